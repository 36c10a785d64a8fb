// The viewer with a 16000 x 16000 24-bit bitmap, in process (offscreen, on
// a 1280 x 800 screen), all in one run:
//   PeakMemory: the peak memory that loading it and ten arrow-key steps add
//     to the process, over the bytes of the picture at 24 bits a pixel.
//   LoadToShown: LoadFile until the picture is on the screen, over a plain
//     read() of the file's bytes into memory, and a plain QImageReader::read
//     of the same file over it; the median of three of each.
//   PanStep: an arrow-key step and a drag move of the maximized window,
//     repaint included, over the same with a 1400 x 900 picture; medians of
//     five batches.
// The pictures are made by Python's imaging library in a temporary folder.

#include "bench/memory.h"
#include "bench/windowbench.h"
#include "tests/driver/fixtures.h"
#include "toolkit/form.h"
#include "viewer/view.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

// A screen of 1280 x 800 for the offscreen platform, chosen before the
// application starts.
const bool screenChosen = [] {
    const QString path = QDir::tempPath() + QStringLiteral("/kantel-view-bench-screen.json");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(R"({"windowFrameMargins": false, "screens": [{"name": "bench", "x": 0,)"
                   R"( "y": 0, "width": 1280, "height": 800, "logicalDpi": 96,)"
                   R"( "logicalBaseDpi": 96, "dpr": 1}]})");
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + path.toLocal8Bit());
    return true;
}();

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A picture of one colour with a gradient band, so that no part is blank.
QString picture(int width, int height)
{
    const QString path = folder().filePath(QStringLiteral("%1x%2.bmp").arg(width).arg(height));
    if (QFile::exists(path))
        return path;
    if (!driver::writePilPicture(path, {.size = QSize(width, height), .banded = true}))
        std::fprintf(stderr, "python3-pil could not make %s\n", qPrintable(path));
    return path;
}

QString huge()
{
    return picture(16000, 16000);
}

View& openViewer()
{
    View& view = tk::Form::get<View>();
    view.Show(tk::Modality::Modeless);
    view.setWindowState(tk::WindowState::Maximized);
    QApplication::processEvents();
    return view;
}

void closeViewer()
{
    if (tk::Form* view = tk::Form::find(QStringLiteral("view")))
        view->Unload();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

void keyStep(View& view, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&view, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(&view, &release);
    QApplication::processEvents();
}

using Clock = std::chrono::steady_clock;

double secondsOf(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void PeakMemory(benchmark::State& state)
{
    const QString path = huge();
    for (auto _ : state) {
        View& view = openViewer();
        const long long before = bench::kibibytes("VmRSS:");
        bench::resetPeak();
        view.LoadFile(path);
        QApplication::processEvents();
        for (int i = 0; i < 10; ++i)
            keyStep(view, i % 2 ? Qt::Key_Left : Qt::Key_Up);
        const long long added = bench::kibibytes("VmHWM:") - before;
        const QImage& shown = view.picScrollData.Picture();
        const double decoded = double(shown.sizeInBytes());
        const double bytes24 = double((qint64(shown.width()) * 3 + 3) / 4 * 4) * shown.height();
        state.counters["decoded MiB"] = decoded / (1 << 20);
        state.counters["24-bit MiB"] = bytes24 / (1 << 20);
        state.counters["added MiB"] = double(added) / 1024;
        state.counters["added / 24-bit"] = double(added) * 1024 / bytes24;
        closeViewer();
    }
}

// The file's bytes read into fresh memory, as a program that only wants
// them does; the memory is let go outside the timing.
double plainRead(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return 0;
    const off_t size = ::lseek(fd, 0, SEEK_END);
    ::lseek(fd, 0, SEEK_SET);
    char* bytes = nullptr;
    const double seconds = secondsOf([&] {
        bytes = static_cast<char*>(std::malloc(size_t(size)));
        for (off_t at = 0; bytes && at < size;) {
            const ssize_t got = ::read(fd, bytes + at, size_t(std::min<off_t>(size - at, 1 << 26)));
            if (got <= 0)
                break;
            at += got;
        }
    });
    benchmark::DoNotOptimize(bytes);
    std::free(bytes);
    ::close(fd);
    return seconds;
}

void LoadToShown(benchmark::State& state)
{
    const QString path = huge();
    for (auto _ : state) {
        std::vector<double> plain;
        std::vector<double> reader;
        std::vector<double> viewer;
        for (int round = 0; round < 3; ++round) {
            plain.push_back(plainRead(path));
            // The picture is let go outside the timing, as the viewer's is.
            QImage image;
            reader.push_back(secondsOf([&] {
                QImageReader plain(path);
                image = plain.read();
            }));
            benchmark::DoNotOptimize(image.constBits());
            image = QImage();
            View& view = openViewer();
            viewer.push_back(secondsOf([&] {
                view.LoadFile(path);
                QApplication::processEvents();
            }));
            closeViewer();
        }
        state.counters["read() s"] = median(plain);
        state.counters["QImageReader s"] = median(reader);
        state.counters["LoadFile s"] = median(viewer);
        state.counters["LoadFile / read()"] = median(viewer) / median(plain);
        state.counters["reader / LoadFile"] = median(reader) / median(viewer);
    }
}

struct StepTimes {
    double key;
    double drag;
    double repainted; // pixels of the picture repainted per step
};

// One step of each kind on the maximized window showing a picture, from
// the middle of it, back and forth: medians of five batches, in seconds.
StepTimes panSteps(const QString& path, int steps)
{
    View& view = openViewer();
    view.LoadFile(path);
    QApplication::processEvents();
    for (int i = 0; i < 5; ++i)
        keyStep(view, Qt::Key_Left);
    std::vector<double> keys;
    std::vector<double> drags;
    QWidget* data = view.picScrollData.widget();
    bench::RepaintCounter counter;
    data->installEventFilter(&counter);
    for (int batch = 0; batch < 5; ++batch) {
        keys.push_back(secondsOf([&] {
                           for (int i = 0; i < steps; ++i)
                               keyStep(view, i % 2 ? Qt::Key_Right : Qt::Key_Left);
                       }) /
                       steps);
        // Points of the window, where the picture moves under the pointer.
        const QPoint grip(400, 300);
        auto on = [&](QPoint at) { return data->mapFromGlobal(view.mapToGlobal(at)); };
        bench::sendMouse(data, QEvent::MouseButtonPress, on(grip), Qt::LeftButton);
        drags.push_back(secondsOf([&] {
                            for (int i = 0; i < steps; ++i) {
                                const QPoint to = grip + QPoint(i % 2 ? 0 : -20, 0);
                                bench::sendMouse(data, QEvent::MouseMove, on(to), Qt::LeftButton);
                                QApplication::processEvents();
                            }
                        }) /
                        steps);
        bench::sendMouse(data, QEvent::MouseButtonRelease, on(grip), Qt::NoButton);
    }
    data->removeEventFilter(&counter);
    closeViewer();
    return {median(keys), median(drags), double(counter.pixels) / (2 * 5 * steps)};
}

void PanStep(benchmark::State& state)
{
    const QString large = huge();
    const QString small = picture(1400, 900);
    constexpr int steps = 200;
    for (auto _ : state) {
        const StepTimes big = panSteps(large, steps);
        const StepTimes less = panSteps(small, steps);
        View& view = openViewer();
        const QSize area = view.menuBar.area()->size();
        closeViewer();
        state.counters["key ms"] = big.key * 1e3;
        state.counters["drag ms"] = big.drag * 1e3;
        state.counters["1400x900 key ms"] = less.key * 1e3;
        state.counters["1400x900 drag ms"] = less.drag * 1e3;
        state.counters["repainted px/step"] = big.repainted;
        state.counters["area px"] = double(area.width()) * area.height();
        state.counters["key / 1400x900"] = big.key / less.key;
        state.counters["drag / 1400x900"] = big.drag / less.drag;
    }
}

} // namespace

// The peak comes first, before anything else has touched much memory.
BENCHMARK(PeakMemory)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(LoadToShown)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(PanStep)->Iterations(1)->Unit(benchmark::kSecond);
