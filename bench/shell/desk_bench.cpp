// The desk on the virtual clock, in process (offscreen):
//   IdleTick: one 10-ms step of the idle desk, with the allocations and
//     repaints per step in which nothing shown changes (both should be 0:
//     the pollers set values that have not changed), and per step overall,
//     the clock's own change once a second and the decorations' moves
//     included.
//   DecorationSteps: ten simulated minutes in 10-ms steps; for the steps in
//     which only the banner moves, only the figure moves, or only the title
//     changes, the pixels repainted per step beside the area that changed
//     (the control's old and new rectangles, or the title's box). The
//     banner's wrap is counted apart: within that step it stands at 8040
//     before it goes back to 180, and that place is repainted too.
//   SimulatedHour: one simulated hour of the desk; reports the timer ticks
//     due per second of real time, whether they run or are skipped by a
//     timer asleep on values that have not changed.

#include "shell/desk.h"
#include "toolkit/form.h"
#include "toolkit/timer.h"

#include <QApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QRegion>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> allocations{0};

// Counts the repaints of the desk and of its controls, and gathers the
// pixels they paint, in the desk's coordinates.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* desk)
        : desk_(desk)
    {
    }
    long paints = 0;
    QRegion painted;

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            ++paints;
        if (event->type() == QEvent::Paint) {
            ++paints;
            auto* widget = static_cast<QWidget*>(target);
            if (widget == desk_ || desk_->isAncestorOf(widget))
                painted += static_cast<QPaintEvent*>(event)->region().translated(
                    widget->mapTo(desk_, QPoint(0, 0)));
        }
        return false;
    }

private:
    QWidget* desk_;
};

long area(const QRegion& region)
{
    long pixels = 0;
    for (const QRect& r : region)
        pixels += long(r.width()) * r.height();
    return pixels;
}

Desk& openDesk()
{
    tk::clock::useVirtual(); // before any timer exists
    Desk& desk = tk::Form::get<Desk>();
    desk.Show(tk::Modality::Modeless);
    tk::clock::advance(2000);
    QCoreApplication::processEvents();
    return desk;
}

// What a user sees change from one step to the next.
struct Seen {
    QString time;
    QRect banner;
    QRect figure;
    bool figureShown;
    QString title;

    static Seen of(const Desk& d)
    {
        return {d.timer.Caption(), d.ber.widget()->geometry(), d.ka.widget()->geometry(),
                d.ka.widget()->isVisible(), d.lb.Caption()};
    }
    bool operator==(const Seen&) const = default;
};

void IdleTick(benchmark::State& state)
{
    Desk& desk = openDesk();
    PaintCounter counter(&desk);
    qApp->installEventFilter(&counter);
    long steps = 0;
    long quietSteps = 0;
    long quietAllocations = 0;
    long quietPaints = 0;
    const long start = allocations;
    for (auto _ : state) {
        state.PauseTiming();
        const Seen before = Seen::of(desk);
        state.ResumeTiming();
        const long allocationsBefore = allocations;
        const long paintsBefore = counter.paints;
        tk::clock::advance(10);
        QCoreApplication::processEvents();
        const long stepAllocations = allocations - allocationsBefore;
        const long stepPaints = counter.paints - paintsBefore;
        ++steps;
        state.PauseTiming();
        if (Seen::of(desk) == before) {
            ++quietSteps;
            quietAllocations += stepAllocations;
            quietPaints += stepPaints;
        }
        state.ResumeTiming();
    }
    state.counters["quiet_steps"] = double(quietSteps);
    state.counters["quiet_allocations_per_step"] = double(quietAllocations) / double(quietSteps);
    state.counters["quiet_repaints_per_step"] = double(quietPaints) / double(quietSteps);
    state.counters["allocations_per_step"] = double(allocations - start) / double(steps);
    state.counters["repaints_per_step"] = double(counter.paints) / double(steps);
    qApp->removeEventFilter(&counter);
}
BENCHMARK(IdleTick);

void DecorationSteps(benchmark::State& state)
{
    Desk& desk = openDesk();
    PaintCounter counter(&desk);
    qApp->installEventFilter(&counter);
    struct Kind {
        long steps = 0;
        long painted = 0;
        long changed = 0;
    } banner, wrap, figure, title;
    for (auto _ : state) {
        const Seen before = Seen::of(desk);
        counter.painted = QRegion();
        tk::clock::advance(10);
        QCoreApplication::processEvents();
        const Seen after = Seen::of(desk);
        const bool time = after.time != before.time;
        const bool moved = after.banner != before.banner;
        const bool fell = after.figure != before.figure || after.figureShown != before.figureShown;
        const bool retitled = after.title != before.title;
        Kind* kind = nullptr;
        QRegion changed;
        if (moved && !time && !fell && !retitled) {
            kind = after.banner.x() > before.banner.x() ? &banner : &wrap;
            changed = QRegion(before.banner) + after.banner;
        } else if (fell && !time && !moved && !retitled) {
            kind = &figure;
            changed = QRegion(before.figureShown ? before.figure : QRect()) +
                      (after.figureShown ? after.figure : QRect());
        } else if (retitled && !time && !moved && !fell) {
            kind = &title;
            changed = desk.lb.widget()->geometry();
        }
        if (kind) {
            ++kind->steps;
            kind->painted += area(counter.painted);
            kind->changed += area(changed);
        }
    }
    const auto report = [&state](const char* name, const Kind& k) {
        state.counters[std::string(name) + "_steps"] = double(k.steps);
        state.counters[std::string(name) + "_painted_px"] = double(k.painted) / double(k.steps);
        state.counters[std::string(name) + "_changed_px"] = double(k.changed) / double(k.steps);
    };
    report("banner", banner);
    report("wrap", wrap);
    report("figure", figure);
    report("title", title);
    qApp->removeEventFilter(&counter);
}
// Ten simulated minutes.
BENCHMARK(DecorationSteps)->Iterations(60000)->Unit(benchmark::kMicrosecond);

void SimulatedHour(benchmark::State& state)
{
    openDesk();
    for (auto _ : state)
        tk::clock::advance(3600 * 1000);
    // Five 10-ms pollers, the 1-s clock, the banner's 200-ms step, the title's
    // 20-s step, and the figure's 300-ms steps for 38 of every 41.4 s.
    const double ticksPerHour =
        5 * 360000.0 + 3600.0 + 18000.0 + 180.0 + 38 * 3600.0 / 41.4 + 3600.0 / 41.4;
    state.counters["ticks_per_second"] =
        benchmark::Counter(ticksPerHour * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(SimulatedHour)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

void* operator new(std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
