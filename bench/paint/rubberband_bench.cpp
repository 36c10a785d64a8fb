// One rubber-band move on a 2000 x 2000 canvas shown whole (offscreen): the
// mouse move reaches the canvas, the last XOR preview is drawn again to
// erase it, the new one is drawn, and the window repaints what changed,
// down to the platform's backing store. Reported per move, for each tool
// with a preview and pens of 1 and 8 pixels (the selection's band is always
// 1), with the pixels repainted per move beside the canvas's.

#include "bench/windowbench.h"
#include "canvas.h"
#include "paint/frmimgedit.h"
#include "toolkit/form.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

void RubberBandMove(benchmark::State& state)
{
    const int tool = static_cast<int>(state.range(0));
    tk::Form::get<FrmImgEdit>().gintCurPen = static_cast<int16_t>(state.range(1));
    FrmImgEdit& window = largeCanvas(tool);

    QWidget* canvas = window.picCanvas.widget();
    bench::RepaintCounter counter;
    canvas->installEventFilter(&counter);
    const QPoint anchor = tool == 3 ? QPoint(1000, 1000) : QPoint(50, 50);
    const QPoint ends[2] = {QPoint(1950, 1900), QPoint(1900, 1950)};
    bench::sendMouse(canvas, QEvent::MouseButtonPress, anchor, Qt::LeftButton);
    bench::sendMouse(canvas, QEvent::MouseMove, ends[1], Qt::LeftButton);
    QApplication::processEvents();
    counter.pixels = 0;
    long long moves = 0;
    for (auto _ : state) {
        bench::sendMouse(canvas, QEvent::MouseMove, ends[moves % 2], Qt::LeftButton);
        QApplication::processEvents();
        ++moves;
    }
    bench::sendMouse(canvas, QEvent::MouseButtonRelease, ends[(moves + 1) % 2], Qt::NoButton);
    QApplication::processEvents();
    canvas->removeEventFilter(&counter);
    state.counters["repainted px/move"] = static_cast<double>(counter.pixels) / moves;
    state.counters["canvas px"] = 2000.0 * 2000.0;
    window.Unload();
    QApplication::processEvents();
}

BENCHMARK(RubberBandMove)
    ->ArgNames({"tool", "pen"})
    ->ArgsProduct({{1, 2, 3, 4}, {1, 8}})
    ->Unit(benchmark::kMicrosecond);

} // namespace
