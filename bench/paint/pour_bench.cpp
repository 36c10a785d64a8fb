// The colour pour on a 2000 x 2000 canvas, in megapixels per second, on one
// open area and on a maze of 1-pixel corridors, beside a plain fill that
// visits pixel by pixel through a queue; at the end, for each case, how many
// times faster than the plain fill the pour was. Each run fills the area
// back and forth between two colours, so every iteration does the same work.

#include "toolkit/floodfill.h"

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

BENCHMARK_CAPTURE(Pour, OpenArea, openArea)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainQueueFill, OpenArea, openArea)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pour, Maze, maze)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainQueueFill, Maze, maze)->Unit(benchmark::kMillisecond);

// The console's report, and after it the pour's speed as a multiple of the
// plain fill's, case by case, from the CPU time of the same runs.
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
            const double seconds = run.cpu_accumulated_time / static_cast<double>(run.iterations);
            // The best of repeated runs.
            auto at = std::find_if(seconds_.begin(), seconds_.end(),
                                   [&](const auto& s) { return s.first == run.benchmark_name(); });
            if (at == seconds_.end())
                seconds_.emplace_back(run.benchmark_name(), seconds);
            else if (seconds < at->second)
                at->second = seconds;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const std::string pour = "Pour/";
        for (const auto& [name, seconds] : seconds_) {
            if (name.rfind(pour, 0) != 0)
                continue;
            const std::string which = name.substr(pour.size());
            for (const auto& [plainName, plainSeconds] : seconds_) {
                if (plainName == "PlainQueueFill/" + which)
                    std::printf("%-10s the pour is %.1fx as fast as the plain fill\n",
                                which.c_str(), plainSeconds / seconds);
            }
        }
    }

private:
    std::vector<std::pair<std::string, double>> seconds_;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
