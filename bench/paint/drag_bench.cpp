// One pointer move while a 1000 x 1000 selection is dragged on a 2000 x 2000
// canvas shown whole (offscreen): the outline moves and the window repaints
// what it uncovered and covered, down to the platform's backing store;
// beside it one move of the selection tool's rubber band of that rectangle.
// "ratio" is the drag's move over the rubber band's.

#include "bench/windowbench.h"
#include "canvas.h"
#include "paint/frmimgedit.h"
#include "toolkit/form.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// One move to the point, shown.
double move(QWidget* widget, QPoint at)
{
    const auto start = Clock::now();
    bench::sendMouse(widget, QEvent::MouseMove, at, Qt::LeftButton);
    QApplication::processEvents();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void DragMove(benchmark::State& state)
{
    FrmImgEdit& window = largeCanvas(4);
    QWidget* canvas = window.picCanvas.widget();

    // The rubber band of the rectangle, moved back and forth by a pixel.
    bench::sendMouse(canvas, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton);
    move(canvas, QPoint(1099, 1099));
    const QPoint ends[2] = {QPoint(1099, 1099), QPoint(1100, 1100)};
    double band = 0;
    double drag = 0;
    long long moves = 0;
    for (auto _ : state) {
        const double once = move(canvas, ends[moves % 2]);
        band += once;
        state.SetIterationTime(once);
        ++moves;
    }
    // It ends on the rectangle's corner, and the release makes the selection.
    move(canvas, ends[0]);
    bench::sendMouse(canvas, QEvent::MouseButtonRelease, ends[0], Qt::NoButton);
    QApplication::processEvents();
    // The selection made from it, grabbed in its middle and carried back
    // and forth by a pixel.
    QWidget* clip = window.picClip.widget();
    if (!window.mblnClipShown || clip->width() != 1000)
        state.SkipWithError("no selection of 1000 x 1000 pixels");
    // The moves go to the selection, which holds the mouse while its
    // button is down, in its own pixels.
    bench::sendMouse(clip, QEvent::MouseButtonPress, QPoint(500, 500), Qt::LeftButton);
    const QPoint to[2] = {QPoint(800, 800), QPoint(801, 801)};
    move(clip, to[1]);
    for (long long i = 0; i < moves; ++i)
        drag += move(clip, to[i % 2]);
    bench::sendMouse(clip, QEvent::MouseButtonRelease, to[0], Qt::NoButton);
    if (window.picClip.Left() != 400 * 15)
        state.SkipWithError("the selection was not carried");
    QApplication::processEvents();
    state.counters["band ms"] = band / moves * 1000;
    state.counters["drag ms"] = drag / moves * 1000;
    state.counters["ratio"] = drag / band;
    window.Unload();
    QApplication::processEvents();
}

BENCHMARK(DragMove)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(400);

} // namespace
