// The colour pour on a 2000 x 2000 canvas, in megapixels per second, on one
// open area and on a maze of 1-pixel corridors, beside a plain fill that
// visits pixel by pixel through a queue; at the end, for each case, how many
// times faster than the plain fill the pour was. Each run fills the area
// back and forth between two colours, so every iteration does the same work.
// Beside the fill routine, the tool's whole step in the paint window shown
// whole (offscreen): the click of the pour tool, the fill, the picture's
// update and the repaint of the area it changed, down to the platform's
// backing store; at the end, how long the step takes as a multiple of the
// fill routine alone.

#include "bench/windowbench.h"
#include "canvas.h"
#include "paint/frmimgedit.h"
#include "toolkit/floodfill.h"
#include "toolkit/form.h"

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int side = 2000;
constexpr QRgb white = 0xFFFFFFFF;
constexpr QRgb black = 0xFF000000;
constexpr QRgb red = 0xFFFF0000;

QImage openArea()
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(white);
    return image;
}

// A perfect maze: walls and corridors one pixel wide, every corridor
// reachable from (1, 1).
QImage maze()
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(black);
    std::mt19937 random(7);
    std::vector<QPoint> path{QPoint(1, 1)};
    image.setPixel(1, 1, white);
    const QPoint steps[4] = {{2, 0}, {-2, 0}, {0, 2}, {0, -2}};
    while (!path.empty()) {
        const QPoint cell = path.back();
        QPoint options[4];
        int count = 0;
        for (const QPoint step : steps) {
            const QPoint next = cell + step;
            if (next.x() > 0 && next.y() > 0 && next.x() < side - 1 && next.y() < side - 1 &&
                image.pixel(next) == black)
                options[count++] = next;
        }
        if (count == 0) {
            path.pop_back();
            continue;
        }
        const QPoint next = options[random() % count];
        image.setPixel((cell + next) / 2, white);
        image.setPixel(next, white);
        path.push_back(next);
    }
    return image;
}

long long countOf(const QImage& image, QRgb colour)
{
    long long count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += line[x] == colour;
    }
    return count;
}

// The plain fill to compare with: one pixel at a time through a queue.
void queueFill(QImage& image, QPoint start, QRgb fill)
{
    const QRgb target = image.pixel(start);
    if (target == fill)
        return;
    const int w = image.width();
    const int h = image.height();
    auto* pixels = reinterpret_cast<QRgb*>(image.bits());
    std::vector<QPoint> queue;
    queue.reserve(1 << 16);
    size_t head = 0;
    pixels[start.y() * w + start.x()] = fill;
    queue.push_back(start);
    while (head < queue.size()) {
        const QPoint p = queue[head++];
        const QPoint around[4] = {
            {p.x() - 1, p.y()}, {p.x() + 1, p.y()}, {p.x(), p.y() - 1}, {p.x(), p.y() + 1}};
        for (const QPoint q : around) {
            if (q.x() < 0 || q.y() < 0 || q.x() >= w || q.y() >= h)
                continue;
            QRgb& pixel = pixels[q.y() * w + q.x()];
            if (pixel == target) {
                pixel = fill;
                queue.push_back(q);
            }
        }
        if (head > (1 << 20)) {
            queue.erase(queue.begin(), queue.begin() + static_cast<long>(head));
            head = 0;
        }
    }
}

void spanFill(QImage& image, QPoint start, QRgb fill)
{
    tk::fillSurface(image, start, fill);
}

void pour(benchmark::State& state, QImage (*make)(), void (*fill)(QImage&, QPoint, QRgb))
{
    QImage image = make();
    const long long pixels = countOf(image, white);
    QRgb from = white;
    QRgb to = red;
    for (auto _ : state) {
        fill(image, QPoint(1, 1), to);
        std::swap(from, to);
        benchmark::ClobberMemory();
    }
    if (countOf(image, from) != pixels)
        state.SkipWithError("the fill did not cover the area");
    state.counters["Mpx/s"] = benchmark::Counter(static_cast<double>(pixels) / 1e6,
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

void Pour(benchmark::State& state, QImage (*make)())
{
    pour(state, make, spanFill);
}

void PlainQueueFill(benchmark::State& state, QImage (*make)())
{
    pour(state, make, queueFill);
}

// A click of the pour tool at the area's corner, until the window has
// repainted; the colour is switched before each one.
void PourStep(benchmark::State& state, QImage (*make)())
{
    FrmImgEdit& window = largeCanvas(5);
    window.picCanvas.setPicture(make());
    QApplication::processEvents();
    QWidget* canvas = window.picCanvas.widget();
    bench::RepaintCounter counter;
    canvas->installEventFilter(&counter);
    const long long pixels = countOf(window.picCanvas.Image(), white);
    const tk::Color colours[2] = {tk::rgb(255, 0, 0), tk::rgb(255, 255, 255)};
    long long steps = 0;
    for (auto _ : state) {
        window.mlngColor = colours[steps++ % 2];
        bench::sendMouse(canvas, QEvent::MouseButtonPress, QPoint(1, 1), Qt::LeftButton);
        bench::sendMouse(canvas, QEvent::MouseButtonRelease, QPoint(1, 1), Qt::NoButton);
        QApplication::processEvents();
    }
    canvas->removeEventFilter(&counter);
    if (countOf(window.picCanvas.Image(), steps % 2 ? red : white) != pixels)
        state.SkipWithError("the pour did not cover the area");
    state.counters["Mpx/s"] = benchmark::Counter(static_cast<double>(pixels) / 1e6,
                                                 benchmark::Counter::kIsIterationInvariantRate);
    state.counters["repainted px/step"] = static_cast<double>(counter.pixels) / double(steps);
    window.Unload();
    QApplication::processEvents();
}

BENCHMARK_CAPTURE(Pour, OpenArea, openArea)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainQueueFill, OpenArea, openArea)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PourStep, OpenArea, openArea)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pour, Maze, maze)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainQueueFill, Maze, maze)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PourStep, Maze, maze)->Unit(benchmark::kMillisecond);

// The console's report, and after it the pour's speed as a multiple of the
// plain fill's, case by case, from the CPU time of the same runs, and the
// whole step's time as a multiple of the pour's, from their real time.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter()
        : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
                continue;
            const double iterations = static_cast<double>(run.iterations);
            keepBest(cpu_, run.benchmark_name(), run.cpu_accumulated_time / iterations);
            keepBest(real_, run.benchmark_name(), run.real_accumulated_time / iterations);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const std::string pour = "Pour/";
        for (const auto& [name, seconds] : cpu_) {
            if (name.rfind(pour, 0) != 0)
                continue;
            const std::string which = name.substr(pour.size());
            if (const double* plain = find(cpu_, "PlainQueueFill/" + which))
                std::printf("%-10s the pour is %.1fx as fast as the plain fill\n", which.c_str(),
                            *plain / seconds);
            const double* fill = find(real_, name);
            if (const double* step = find(real_, "PourStep/" + which); step && fill)
                std::printf("%-10s the whole step takes %.2fx the pour's own time\n", which.c_str(),
                            *step / *fill);
        }
    }

private:
    using Times = std::vector<std::pair<std::string, double>>;

    // The best of repeated runs.
    static void keepBest(Times& times, const std::string& name, double seconds)
    {
        auto at = std::find_if(times.begin(), times.end(),
                               [&](const auto& t) { return t.first == name; });
        if (at == times.end())
            times.emplace_back(name, seconds);
        else if (seconds < at->second)
            at->second = seconds;
    }

    static const double* find(const Times& times, const std::string& name)
    {
        for (const auto& [n, seconds] : times) {
            if (n == name)
                return &seconds;
        }
        return nullptr;
    }

    Times cpu_;
    Times real_;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tk::startToolkit();
    tk::Form::setEndHandler([] {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
