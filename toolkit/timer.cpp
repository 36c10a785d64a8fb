#include "timer.h"

#include "form.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <utility>

namespace tk {

namespace {

// Beyond this many values a tick is taken to depend on too much to sleep.
constexpr size_t mostRead = 32;

} // namespace

struct Scheduler {
    // A place in the order of ticks: a due moment, and among the ticks due
    // then the timer's order.
    using Place = std::pair<int64_t, uint64_t>;
    static constexpr uint64_t afterAll = std::numeric_limits<uint64_t>::max();

    std::vector<Timer*> timers; // the ones that run, asleep or not
    std::vector<Timer*> firing; // handlers under way, innermost last
    uint64_t lastOrder = 0;
    bool isVirtual = false;
    int64_t virtualNow = 0;
    Place passed{0, 0}; // the last tick fired, or the end of the last firing
    QElapsedTimer elapsed;
    QTimer* wake = nullptr;
    int64_t armedFor = -1;

    static Scheduler& get()
    {
        static Scheduler scheduler;
        return scheduler;
    }

    int64_t now()
    {
        if (isVirtual)
            return virtualNow;
        if (!elapsed.isValid())
            elapsed.start();
        return elapsed.nsecsElapsed() / 1000;
    }

    void add(Timer* t) { timers.push_back(t); }

    void remove(Timer* t)
    {
        timers.erase(std::remove(timers.begin(), timers.end(), t), timers.end());
        if (t->asleep_)
            unsleep(t);
    }

    Timer* nextDue(int64_t limit) const
    {
        Timer* next = nullptr;
        for (Timer* t : timers) {
            if (t->busy_ || t->asleep_ || t->due_ > limit)
                continue;
            if (!next || t->due_ < next->due_ ||
                (t->due_ == next->due_ && t->order_ < next->order_))
                next = t;
        }
        return next;
    }

    // Fires, one at a time and in time order, every tick due by the limit.
    void fireDue(int64_t limit)
    {
        while (Timer* t = nextDue(limit)) {
            if (isVirtual)
                virtualNow = std::max(virtualNow, t->due_);
            passed = std::max(passed, Place{t->due_, t->order_});
            t->due_ += int64_t(t->interval_) * 1000;
            t->busy_ = true;
            t->unwatched_ = false;
            t->read_.clear();
            const uint64_t changesBefore = Watched::changes;
            firing.push_back(t);
            Watched::ticking = true;
            if (t->onTimer)
                t->onTimer();
            Timer* self = firing.back();
            firing.pop_back();
            Watched::ticking = !firing.empty();
            if (!self)
                continue;
            self->busy_ = false;
            // A tick held up for longer than its interval fires once, not in
            // a burst, and counts its next interval from now.
            const int64_t current = now();
            if (self->scheduled_ && self->due_ <= current)
                self->due_ = current + int64_t(self->interval_) * 1000;
            const bool idle = self->scheduled_ && !self->unwatched_ && !self->read_.empty() &&
                              Watched::changes == changesBefore;
            if (idle)
                sleep(self);
        }
        passed = std::max(passed, Place{limit, afterAll});
        rearm();
    }

    static void markUnwatched()
    {
        if (!Watched::ticking)
            return;
        if (Timer* t = get().firing.back())
            t->unwatched_ = true;
    }

    void sleep(Timer* t)
    {
        t->asleep_ = true;
        for (const Watched* value : t->read_)
            value->sleepers_.push_back(t);
    }

    void unsleep(Timer* t)
    {
        t->asleep_ = false;
        for (const Watched* value : t->read_) {
            auto& sleepers = value->sleepers_;
            sleepers.erase(std::remove(sleepers.begin(), sleepers.end(), t), sleepers.end());
        }
    }

    // One of the values the timer sleeps on has changed: it ticks at its
    // next due moment after this one, which is where it would tick had it
    // never slept, since the ticks it skipped changed nothing.
    void wakeUp(Timer* t)
    {
        unsleep(t);
        if (!isVirtual && !firing.empty()) {
            // On the real clock a timer's phase is wherever its last late
            // tick left it: woken by another timer's tick, it ticks right
            // after that one, in the same wake, and takes its phase, rather
            // than waking the program again a few milliseconds later.
            t->due_ = std::min(t->due_, passed.first);
            return;
        }
        Place at = passed;
        if (firing.empty())
            at = std::max(at, Place{now(), afterAll});
        const int64_t step = int64_t(t->interval_) * 1000;
        if (Place{t->due_, t->order_} <= at) {
            t->due_ += (at.first - t->due_) / step * step;
            if (Place{t->due_, t->order_} <= at)
                t->due_ += step;
        }
        if (firing.empty())
            rearm();
    }

    void rearm()
    {
        if (isVirtual)
            return;
        int64_t earliest = -1;
        for (Timer* t : timers) {
            if (!t->busy_ && !t->asleep_ && (earliest < 0 || t->due_ < earliest))
                earliest = t->due_;
        }
        if (!wake) {
            wake = new QTimer;
            wake->setTimerType(Qt::PreciseTimer);
            QObject::connect(wake, &QTimer::timeout, [this] {
                const int64_t current = now();
                // A repeating wake comes again one period later; a late one
                // has lost its phase and is armed afresh.
                if (armedFor >= 0 && !wake->isSingleShot()) {
                    armedFor += int64_t(wake->interval()) * 1000;
                    if (armedFor <= current)
                        armedFor = -1;
                } else {
                    armedFor = -1;
                }
                fireDue(current);
            });
            // A handler that waits in a modal window (a message box, a
            // sound) blocks in a nested loop: arm the clock there, so that
            // the other timers go on firing inside it.
            QObject::connect(QAbstractEventDispatcher::instance(),
                             &QAbstractEventDispatcher::aboutToBlock, wake, [this] {
                                 if (!firing.empty())
                                     rearm();
                             });
        }
        if (earliest < 0) {
            wake->stop();
            armedFor = -1;
            return;
        }
        // Inside a handler's nested loop the wake must be armed afresh: Qt
        // does not fire a timer again while its own timeout is running.
        if (wake->isActive() && armedFor == earliest && firing.empty())
            return;
        // The wake repeats at the delay it was armed with: with timers of
        // one period that is their period, and it need not be armed again
        // at every tick.
        const int64_t delay = std::max<int64_t>(0, (earliest - now() + 999) / 1000);
        armedFor = earliest;
        wake->setSingleShot(delay == 0);
        wake->start(static_cast<int>(std::min<int64_t>(delay, 1 << 30)));
    }
};

Watched::~Watched()
{
    // A value that goes (its window unloads) is a change to those that read it.
    ++changes;
    while (!sleepers_.empty())
        Scheduler::get().wakeUp(sleepers_.back());
}

void Watched::noteRead() const
{
    Timer* t = Scheduler::get().firing.back();
    if (!t || t->unwatched_)
        return;
    if (std::find(t->read_.begin(), t->read_.end(), this) != t->read_.end())
        return;
    if (t->read_.size() == mostRead) {
        t->unwatched_ = true;
        return;
    }
    t->read_.push_back(this);
}

void Watched::wakeSleepers()
{
    while (!sleepers_.empty())
        Scheduler::get().wakeUp(sleepers_.back());
}

void unwatched()
{
    Scheduler::markUnwatched();
}

Timer::Timer(Form* owner, int interval, bool enabled)
    : owner_(owner)
    , interval_(interval)
    , enabled_(enabled)
{
    schedule(true);
}

Timer::~Timer()
{
    Scheduler& s = Scheduler::get();
    if (scheduled_)
        s.remove(this);
    std::replace(s.firing.begin(), s.firing.end(), this, static_cast<Timer*>(nullptr));
}

// A timer of an unloaded window stays off, also when a handler of it that
// resumes afterwards switches it on.
bool Timer::runs() const
{
    return enabled_ && interval_ > 0 && !(owner_ && owner_->isUnloaded());
}

void Timer::setInterval(int milliseconds)
{
    if (milliseconds == interval_) {
        watched_.read();
        return;
    }
    const bool wasRunning = runs();
    interval_ = milliseconds;
    watched_.changed();
    schedule(!wasRunning);
}

void Timer::setEnabled(bool on)
{
    if (on == enabled_) {
        watched_.read();
        return;
    }
    enabled_ = on;
    watched_.changed();
    schedule(on);
}

void Timer::schedule(bool switchedOn)
{
    Scheduler& s = Scheduler::get();
    if (scheduled_) {
        s.remove(this);
        scheduled_ = false;
    }
    if (runs()) {
        due_ = s.now() + int64_t(interval_) * 1000;
        if (switchedOn || order_ == 0)
            order_ = ++s.lastOrder;
        s.add(this);
        scheduled_ = true;
    }
    s.rearm();
}

void Timer::stopAll(const Form* owner)
{
    Scheduler& s = Scheduler::get();
    for (Timer* t : std::vector<Timer*>(s.timers)) {
        if (t->owner_ == owner) {
            s.remove(t);
            t->scheduled_ = false;
        }
    }
    s.rearm();
}

namespace clock {

void useVirtual()
{
    Scheduler::get().isVirtual = true;
}

bool isVirtual()
{
    return Scheduler::get().isVirtual;
}

int64_t nowMs()
{
    unwatched();
    return Scheduler::get().now() / 1000;
}

void advance(int64_t milliseconds)
{
    Scheduler& s = Scheduler::get();
    Q_ASSERT(s.isVirtual);
    const int64_t target = s.virtualNow + milliseconds * 1000;
    s.fireDue(target);
    s.virtualNow = std::max(s.virtualNow, target);
}

} // namespace clock

} // namespace tk
