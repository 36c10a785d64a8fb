#include "timer.h"

#include "form.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace tk {

struct Scheduler {
    std::vector<Timer*> timers; // the ones that run
    std::vector<Timer*> firing; // handlers under way, innermost last
    uint64_t lastOrder = 0;
    bool isVirtual = false;
    int64_t virtualNow = 0;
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
    }

    Timer* nextDue(int64_t limit) const
    {
        Timer* next = nullptr;
        for (Timer* t : timers) {
            if (t->busy_ || t->due_ > limit)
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
            t->due_ += int64_t(t->interval_) * 1000;
            t->busy_ = true;
            firing.push_back(t);
            if (t->onTimer)
                t->onTimer();
            Timer* self = firing.back();
            firing.pop_back();
            if (!self)
                continue;
            self->busy_ = false;
            // A tick held up for longer than its interval fires once, not in
            // a burst, and counts its next interval from now.
            const int64_t current = now();
            if (self->scheduled_ && self->due_ <= current)
                self->due_ = current + int64_t(self->interval_) * 1000;
        }
        rearm();
    }

    void rearm()
    {
        if (isVirtual)
            return;
        int64_t earliest = -1;
        for (Timer* t : timers) {
            if (!t->busy_ && (earliest < 0 || t->due_ < earliest))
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
        // The wake repeats at the delay it was armed with: with the desk's
        // 10-ms timers that is their period, and it need not be armed again
        // at every tick.
        const int64_t delay = std::max<int64_t>(0, (earliest - now() + 999) / 1000);
        armedFor = earliest;
        wake->setSingleShot(delay == 0);
        wake->start(static_cast<int>(std::min<int64_t>(delay, 1 << 30)));
    }
};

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
    if (milliseconds == interval_)
        return;
    const bool wasRunning = runs();
    interval_ = milliseconds;
    schedule(!wasRunning);
}

void Timer::setEnabled(bool on)
{
    if (on == enabled_)
        return;
    enabled_ = on;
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
