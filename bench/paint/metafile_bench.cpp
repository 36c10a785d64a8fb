// A metafile of 20 000 records drawn at 2000 x 2000 pixels, against the
// same drawing made directly with QPainter on a picture of that size:
// rectangles, ellipses, round rectangles, polygons and lines in eight pens
// and eight brushes, switched every few shapes. Both are timed in every
// iteration, and "ratio" is the reader's time over QPainter's.
//
// Besides, files that cost far more than their size: rectangles each over
// the whole of the largest picture the paint tool (8192 pixels a side) or
// the viewer (16000) opens, with their limits, 1000 of them and the 64
// that the reader still draws; and 70 000 object records (60 000 pens
// made and never deleted, 10 000 selections). Their time is the whole
// read, a refusal included ("refused" is 1 then).

#include "tests/platform/wmfwriter.h"
#include "toolkit/platform/metafile.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int side = 2000;
constexpr int records = 20000;
constexpr int styles = 8;

struct Shape {
    int kind; // 0 rectangle, 1 ellipse, 2 round rectangle, 3 polygon, 4 line
    QRect box;
    int style; // the pen and brush selected before it, or -1 for none
};

std::vector<Shape> shapes()
{
    std::mt19937 random(11);
    std::uniform_int_distribution<int> place(0, side - 120);
    std::uniform_int_distribution<int> size(10, 110);
    std::vector<Shape> list;
    // Three records set the mapping, one makes each pen and brush, one
    // ends the file; a line takes two, a change of style two more.
    int used = 3 + 2 * styles + 1;
    for (int i = 0; used < records; ++i) {
        Shape s{i % 5, QRect(place(random), place(random), size(random), size(random)),
                i % 6 == 0 ? (i / 6) % styles : -1};
        used += (s.kind == 4 ? 2 : 1) + (s.style >= 0 ? 2 : 0);
        list.push_back(s);
    }
    return list;
}

QColor colourOf(int i)
{
    return QColor((i * 70) % 256, (i * 150) % 256, (i * 40 + 90) % 256);
}

QPolygon pentagon(const QRect& r)
{
    return QPolygon({r.topLeft() + QPoint(r.width() / 2, 0), r.topRight(), r.bottomRight(),
                     r.bottomLeft(), r.topLeft() + QPoint(0, r.height() / 2)});
}

QByteArray metafile(const std::vector<Shape>& list, const QString& path)
{
    wmf::Writer w(path, side * 15, side * 15);
    w.pixels(side, side);
    std::vector<uint32_t> pens;
    std::vector<uint32_t> brushes;
    for (int i = 0; i < styles; ++i) {
        const QColor c = colourOf(i);
        pens.push_back(w.pen(U_PS_SOLID, static_cast<uint16_t>(1 + i % 3),
                             wmf::rgb(c.red(), c.green(), c.blue())));
        brushes.push_back(w.brush(U_BS_SOLID, wmf::rgb(c.blue(), c.red(), c.green())));
    }
    for (const Shape& s : list) {
        if (s.style >= 0)
            w.select(pens[static_cast<size_t>(s.style)])
                .select(brushes[static_cast<size_t>(s.style)]);
        const QRect& r = s.box;
        const U_RECT16 box = wmf::box(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
        switch (s.kind) {
        case 0:
            w.add(U_WMRRECTANGLE_set(box));
            break;
        case 1:
            w.add(U_WMRELLIPSE_set(box));
            break;
        case 2:
            w.add(U_WMRROUNDRECT_set(20, 20, box));
            break;
        case 3: {
            std::vector<U_POINT16> points;
            for (const QPoint p : pentagon(r))
                points.push_back(wmf::pt(p.x(), p.y()));
            w.add(U_WMRPOLYGON_set(static_cast<uint16_t>(points.size()), points.data()));
            break;
        }
        default:
            w.add(U_WMRMOVETO_set(wmf::pt(r.left(), r.top())));
            w.add(U_WMRLINETO_set(wmf::pt(r.right(), r.bottom())));
            break;
        }
    }
    return w.finish();
}

// The same shapes, pens and brushes straight onto a picture.
QImage drawn(const std::vector<Shape>& list)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    for (const Shape& s : list) {
        if (s.style >= 0) {
            const QColor c = colourOf(s.style);
            painter.setPen(QPen(c, 1 + s.style % 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(QColor(c.blue(), c.red(), c.green()));
        }
        const QRectF outline(s.box.left(), s.box.top(), s.box.width() - 1, s.box.height() - 1);
        switch (s.kind) {
        case 0:
            painter.drawRect(outline);
            break;
        case 1:
            painter.drawEllipse(outline);
            break;
        case 2:
            painter.drawRoundedRect(outline, 10, 10);
            break;
        case 3:
            painter.drawPolygon(pentagon(s.box));
            break;
        default:
            painter.drawLine(s.box.topLeft(), s.box.bottomRight());
            break;
        }
    }
    return image;
}

void Metafile(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::vector<Shape> list = shapes();
    const QByteArray bytes = metafile(list, dir.filePath(QStringLiteral("bench.wmf")));
    double ours = 0;
    double qt = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const tk::LoadedPicture picture = tk::readMetafile(bytes);
        const double read = std::chrono::duration<double>(Clock::now() - start).count();
        if (picture.image.size() != QSize(side, side))
            state.SkipWithError(qPrintable(picture.error));
        ours += read;
        state.SetIterationTime(read);

        const auto direct = Clock::now();
        QImage image = drawn(list);
        benchmark::DoNotOptimize(image);
        qt += std::chrono::duration<double>(Clock::now() - direct).count();
    }
    state.counters["ratio"] = ours / qt;
    state.counters["records"] = static_cast<double>(wmf::records(bytes).size());
}

BENCHMARK(Metafile)->UseManualTime()->Unit(benchmark::kMillisecond);

void timeRead(benchmark::State& state, const QByteArray& bytes, const tk::MetafileOptions& options)
{
    bool refused = false;
    for (auto _ : state) {
        const tk::LoadedPicture picture = tk::readMetafile(bytes, options);
        refused = picture.image.isNull();
        if (refused)
            state.SetLabel(picture.error.toStdString());
    }
    state.counters["refused"] = refused;
    state.counters["records"] = static_cast<double>(wmf::records(bytes).size());
}

// The arguments: the picture's side in pixels, and how many rectangles
// over the whole of it, in a brush and no pen.
void Rectangles(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    // A frame of one unit a pixel: in twips it would not fit in 16 bits.
    wmf::Writer w(dir.filePath(QStringLiteral("rectangles.wmf")), side, side, 96);
    w.pixels(side, side);
    w.select(w.pen(U_PS_NULL, 0, wmf::rgb(0, 0, 0)));
    w.select(w.brush(U_BS_SOLID, wmf::rgb(200, 30, 30)));
    for (int i = 0; i < state.range(1); ++i)
        w.add(U_WMRRECTANGLE_set(wmf::box(0, 0, side, side)));
    const QByteArray bytes = w.finish();
    // The paint tool's limits are the loader's own; the viewer's allow
    // 16000 pixels a side at 8 bytes a pixel.
    const tk::PictureLimits limits =
        side > 8192 ? tk::PictureLimits{.maxSide = 16000, .maxBytes = 8ll * 16000 * 16000}
                    : tk::PictureLimits{};
    timeRead(state, bytes, {.limits = limits});
}

// 1000, and 64: the most that is drawn.
BENCHMARK(Rectangles)
    ->Args({8192, 1000})
    ->Args({16000, 1000})
    ->Args({8192, 64})
    ->Args({16000, 64})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void SeventyThousandObjects(benchmark::State& state)
{
    QTemporaryDir dir;
    wmf::Writer w(dir.filePath(QStringLiteral("objects.wmf")), 100 * 15, 100 * 15);
    w.pixels(100, 100);
    // Straight records, as libUEMF's own table of handles would take as
    // long to write them as the reader did to read them.
    constexpr int pens = 60000;
    for (int i = 0; i < pens; ++i)
        w.add(U_WMRCREATEPENINDIRECT_set(U_PEN_set(U_PS_SOLID, 1, wmf::rgb(i % 256, 0, 0))));
    for (int i = 0; i < 10000; ++i)
        w.add(U_WMRSELECTOBJECT_set(static_cast<uint16_t>(pens - 1 - i)));
    timeRead(state, w.finish(), {});
}

BENCHMARK(SeventyThousandObjects)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
