// Open and Save of a 2000 x 2000 picture in the paint window, each beside
// what Qt alone takes for the same: Open of a JPEG and of a bitmap until
// the window has shown it, against QImageReader decoding the file; Save of
// the canvas as a bitmap, against QImage::save through QSaveFile into the
// same folder. Both are timed in every iteration, one after the other, and
// "ratio" is the window's time over Qt's.

#include "paint/frmimgedit.h"
#include "toolkit/form.h"

#include <QAction>
#include <QApplication>
#include <QImageReader>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Smooth colours with some detail, as a photograph has.
QImage picture()
{
    QImage image(2000, 2000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = qRgb(x / 8 % 256, y / 8 % 256, (x * y / 64 + (x ^ y)) % 256);
    }
    return image;
}

double seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

FrmImgEdit& shownWindow()
{
    FrmImgEdit& window = tk::Form::get<FrmImgEdit>();
    window.Show(tk::Modality::Modeless);
    window.resize(700, 600);
    QApplication::processEvents();
    return window;
}

void Open(benchmark::State& state, const char* format)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.") + format);
    picture().save(path, format, 90);
    FrmImgEdit& window = shownWindow();
    double ours = 0;
    double qt = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!window.OpenPicture(path))
            state.SkipWithError("the picture did not open");
        QApplication::processEvents();
        const double open = seconds(start);
        ours += open;
        state.SetIterationTime(open);

        const auto decode = Clock::now();
        QImageReader reader(path);
        QImage image = reader.read();
        benchmark::DoNotOptimize(image);
        qt += seconds(decode);
    }
    state.counters["ratio"] = ours / qt;
    window.Unload();
    QApplication::processEvents();
}

void Save(benchmark::State& state)
{
    QTemporaryDir dir;
    FrmImgEdit& window = shownWindow();
    window.picCanvas.setPicture(picture());
    window.Form_Resize();
    window.mstrFileName = dir.filePath(QStringLiteral("saved.bmp"));
    const QImage& image = window.picCanvas.Image();
    const QString qtPath = dir.filePath(QStringLiteral("qt.bmp"));
    double ours = 0;
    double qt = 0;
    for (auto _ : state) {
        window.mblnModified = true;
        const auto start = Clock::now();
        window.mnuFileSave.action()->trigger();
        const double save = seconds(start);
        if (window.mblnModified)
            state.SkipWithError("the picture was not saved");
        ours += save;
        state.SetIterationTime(save);

        const auto plain = Clock::now();
        QSaveFile file(qtPath);
        if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "BMP") || !file.commit())
            state.SkipWithError("Qt did not save the picture");
        qt += seconds(plain);
    }
    state.counters["ratio"] = ours / qt;
    window.Unload();
    QApplication::processEvents();
}

BENCHMARK_CAPTURE(Open, jpeg, "jpg")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Open, bmp, "bmp")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Save)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
