// The desk on the virtual clock, in process (offscreen):
//   IdleTick: one 10-ms step of the idle desk, with the allocations and
//     repaints per step in which nothing shown changes (both should be 0:
//     the pollers set values that have not changed), and per step overall,
//     the clock's own change once a second and the decorations' moves
//     included. Every allocation counts: malloc, calloc, realloc and the
//     aligned ones, which operator new and Qt's containers both come to.
//   DecorationSteps: ten simulated minutes in 10-ms steps; for the steps in
//     which only the banner moves, only the figure moves, or only the title
//     changes, the pixels repainted per step beside the area that changed
//     (the control's old and new rectangles, or the title's box), the pixels
//     repainted outside that area, and the pixels of that area on the screen
//     (the window's backing store) that differ from a fresh drawing of the
//     desk (both should be 0). Less than the area may be repainted: Qt moves
//     an opaque control by scrolling what it already shows, and repaints
//     only what comes into view. The banner's wrap is counted apart: within
//     that step it stands at 8040 before it goes back to 180, and that place
//     is part of the area that changed.
//   SimulatedHour: one simulated hour of the desk; reports the timer ticks
//     due per second of real time, whether they run or are skipped by a
//     timer asleep on values that have not changed.

#include "shell/desk.h"
#include "toolkit/form.h"
#include "toolkit/timer.h"
#include "toolkit/units.h"

#include <QApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <cstddef>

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
    double bannerLeft; // twips
    QRect figure;
    bool figureShown;
    QString title;

    static Seen of(const Desk& d)
    {
        return {d.timer.Caption(),         d.ber.widget()->geometry(), d.ber.Left(),
                d.ka.widget()->geometry(), d.ka.widget()->isVisible(), d.lb.Caption()};
    }
    bool operator==(const Seen&) const = default;
};

// The pixels of the area that the screen shows otherwise than a fresh
// drawing of the desk does.
long wrongPixels(QWidget& desk, const QRect& area)
{
    const QRect r = area & desk.rect();
    if (r.isEmpty())
        return 0;
    const QImage shown = desk.screen()
                             ->grabWindow(desk.winId(), r.x(), r.y(), r.width(), r.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QImage drawn = desk.grab(r).toImage().convertToFormat(QImage::Format_RGB32);
    if (shown.size() != drawn.size())
        return long(r.width()) * r.height();
    long wrong = 0;
    for (int y = 0; y < shown.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x)
            wrong += a[x] != b[x];
    }
    return wrong;
}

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
        long outside = 0; // painted outside the area that changed
        long wrong = 0;   // shown otherwise than drawn afresh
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
            if (kind == &wrap) {
                // Where it stood for a moment, one 200-twip step on.
                QRect between = before.banner;
                between.moveLeft(tk::twipsToPixelsX(before.bannerLeft + 200));
                changed += between;
            }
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
            kind->outside += area(counter.painted - changed);
            kind->wrong += wrongPixels(desk, changed.boundingRect());
        }
    }
    const auto report = [&state](const char* name, const Kind& k) {
        state.counters[std::string(name) + "_steps"] = double(k.steps);
        state.counters[std::string(name) + "_painted_px"] = double(k.painted) / double(k.steps);
        state.counters[std::string(name) + "_changed_px"] = double(k.changed) / double(k.steps);
        state.counters[std::string(name) + "_outside_px"] = double(k.outside);
        state.counters[std::string(name) + "_wrong_px"] = double(k.wrong);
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

// Every allocation of the process passes through these, operator new's
// too. Under the address sanitizer, whose allocator stands in for them, its
// hook counts instead.
#if defined(__SANITIZE_ADDRESS__)
// GCC ships the runtime without its header.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));

namespace {

const int hooked = __sanitizer_install_malloc_and_free_hooks(
    [](const volatile void*, size_t) { ++allocations; }, [](const volatile void*) {});

} // namespace
#else
extern "C" {

void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);

void* malloc(size_t size)
{
    ++allocations;
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size)
{
    ++allocations;
    return __libc_calloc(count, size);
}

void* realloc(void* p, size_t size)
{
    ++allocations;
    return __libc_realloc(p, size);
}

void* memalign(size_t alignment, size_t size)
{
    ++allocations;
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size)
{
    return memalign(alignment, size);
}

int posix_memalign(void** p, size_t alignment, size_t size)
{
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* block = memalign(alignment, size);
    if (!block)
        return ENOMEM;
    *p = block;
    return 0;
}

} // extern "C"
#endif
