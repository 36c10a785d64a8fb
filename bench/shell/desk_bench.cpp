// The desk on the virtual clock, in process (offscreen):
//   IdleTick: one 10-ms step of the idle desk, with the allocations and
//     repaints per step that falls between two clock seconds (both should
//     be 0: the pollers set values that have not changed), and per step
//     overall, the clock's own change once a second included.
//   SimulatedHour: one simulated hour of the desk; reports the timer ticks
//     handled per second of real time.

#include "shell/desk.h"
#include "toolkit/form.h"
#include "toolkit/timer.h"

#include <QApplication>
#include <QEvent>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> allocations{0};

// Counts the repaints of the desk and of its controls.
class PaintCounter : public QObject {
public:
    long paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest)
            ++paints;
        return false;
    }
};

Desk& openDesk()
{
    tk::clock::useVirtual(); // before any timer exists
    Desk& desk = tk::Form::get<Desk>();
    desk.Show(tk::Modality::Modeless);
    tk::clock::advance(2000);
    QCoreApplication::processEvents();
    return desk;
}

void IdleTick(benchmark::State& state)
{
    Desk& desk = openDesk();
    PaintCounter counter;
    qApp->installEventFilter(&counter);
    long steps = 0;
    long pollerSteps = 0;
    long pollerAllocations = 0;
    long pollerPaints = 0;
    const long start = allocations;
    for (auto _ : state) {
        const QString time = desk.timer.Caption();
        const long allocationsBefore = allocations;
        const long paintsBefore = counter.paints;
        tk::clock::advance(10);
        QCoreApplication::processEvents();
        ++steps;
        // Once a second the clock changes its text; the other steps are
        // the pollers' alone.
        if (desk.timer.Caption() == time) {
            ++pollerSteps;
            pollerAllocations += allocations - allocationsBefore;
            pollerPaints += counter.paints - paintsBefore;
        }
    }
    state.counters["poller_allocations_per_step"] = double(pollerAllocations) / double(pollerSteps);
    state.counters["poller_repaints_per_step"] = double(pollerPaints) / double(pollerSteps);
    state.counters["allocations_per_step"] = double(allocations - start) / double(steps);
    state.counters["repaints_per_step"] = double(counter.paints) / double(steps);
    qApp->removeEventFilter(&counter);
}
BENCHMARK(IdleTick);

void SimulatedHour(benchmark::State& state)
{
    openDesk();
    for (auto _ : state)
        tk::clock::advance(3600 * 1000);
    // Three 10-ms pollers and the 1-s clock.
    const double ticksPerHour = 3 * 360000.0 + 3600.0;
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
