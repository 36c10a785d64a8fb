#include "picturebox.h"

#include "units.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace tk {

namespace {

// Far beyond any image, and small enough for exact arithmetic in doubles.
constexpr double farAway = 1 << 24;

// Rows repainted at a time; see paintEvent.
constexpr int bandRows = 32;

bool isMouseEvent(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        return true;
    default:
        return false;
    }
}

QRgb toRgb(Color color)
{
    return toQColor(color).rgb();
}

// Clips the segment from a to b to a box (Liang-Barsky); false when none of
// it lies inside.
bool clipSegment(QPointF a, QPointF b, const QRectF& box, QPointF& from, QPointF& to)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    double t0 = 0;
    double t1 = 1;
    auto clip = [&](double p, double q) {
        if (p == 0)
            return q >= 0;
        const double r = q / p;
        if (p < 0) {
            if (r > t1)
                return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0)
                return false;
            t1 = std::min(t1, r);
        }
        return true;
    };
    if (!clip(-dx, a.x() - box.left()) || !clip(dx, box.right() - a.x()) ||
        !clip(-dy, a.y() - box.top()) || !clip(dy, box.bottom() - a.y()))
        return false;
    from = a + (b - a) * t0;
    to = a + (b - a) * t1;
    return true;
}

// The pixels near a segment, as a chain of small rectangles rather than one
// bounding box, so that a long diagonal repaints only its own band. The
// segment is first clipped to the image, so far-off ends cost nothing.
void addSegment(QRegion& region, QPointF a, QPointF b, int margin, const QRect& bounds)
{
    const QRectF box = QRectF(bounds).adjusted(-margin, -margin, margin, margin);
    QPointF p;
    QPointF q;
    if (!clipSegment(a, b, box, p, q))
        return;
    const double length = std::max(std::abs(q.x() - p.x()), std::abs(q.y() - p.y()));
    const int pieces = std::max(1, static_cast<int>(std::ceil(length / 32)));
    for (int i = 0; i < pieces; ++i) {
        const QPointF s = p + (q - p) * (static_cast<double>(i) / pieces);
        const QPointF e = p + (q - p) * (static_cast<double>(i + 1) / pieces);
        const QRect piece(QPoint(static_cast<int>(std::floor(std::min(s.x(), e.x()))) - margin,
                                 static_cast<int>(std::floor(std::min(s.y(), e.y()))) - margin),
                          QPoint(static_cast<int>(std::floor(std::max(s.x(), e.x()))) + margin,
                                 static_cast<int>(std::floor(std::max(s.y(), e.y()))) + margin));
        region += piece & bounds;
    }
}

} // namespace

class PictureBox::View : public QWidget {
public:
    // The box is not built yet: nothing here may send an event, which
    // would reach the box too early.
    View(QWidget* parent, PictureBox& box)
        : QWidget(parent)
        , box_(box)
    {
    }

protected:
    bool event(QEvent* event) override
    {
        if (isMouseEvent(event) && box_.border()) {
            const int b = box_.border();
            // Positions count from the inner area, inside the border.
            auto* mouse = static_cast<QMouseEvent*>(event);
            QMouseEvent inner(mouse->type(), mouse->position() - QPointF(b, b),
                              mouse->scenePosition(), mouse->globalPosition(), mouse->button(),
                              mouse->buttons(), mouse->modifiers(), mouse->pointingDevice());
            box_.handleMouse(&inner);
            event->accept();
            return true;
        }
        if (box_.handleMouse(event))
            return true;
        return QWidget::event(event);
    }

    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        const int b = box_.border();
        const QImage& image = box_.image_;
        for (const QRect& rect : event->region()) {
            const QRect source = rect.translated(-b, -b) & image.rect();
            // In bands of a few rows: the painter hands a tall copy to a
            // pool of threads, which costs more than the copy itself.
            for (int top = source.top(); top <= source.bottom(); top += bandRows) {
                const QRect band(source.left(), top, source.width(),
                                 std::min(bandRows, source.bottom() + 1 - top));
                painter.drawImage(band.topLeft() + QPoint(b, b), image, band);
            }
        }
        if (b) {
            // A sunken single border, two pixels deep.
            const QPalette& p = palette();
            const QRect outer = rect().adjusted(0, 0, -1, -1);
            const QRect inner = outer.adjusted(1, 1, -1, -1);
            auto frame = [&](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
                painter.setPen(topLeft);
                painter.drawLine(r.topLeft(), r.topRight());
                painter.drawLine(r.topLeft(), r.bottomLeft());
                painter.setPen(bottomRight);
                painter.drawLine(r.bottomLeft(), r.bottomRight());
                painter.drawLine(r.topRight(), r.bottomRight());
            };
            frame(outer, p.color(QPalette::Dark), p.color(QPalette::Light));
            frame(inner, p.color(QPalette::Shadow), p.color(QPalette::Midlight));
        }
    }

private:
    PictureBox& box_;
};

PictureBox::PictureBox(QWidget* parent, const Design& design, const PictureDesign& picture)
    : Control(new View(parent, *this), design)
    , autoRedraw_(picture.autoRedraw)
    , autoSize_(picture.autoSize)
    , border_(design.border)
    , backColor_(design.backColor)
    , foreColor_(design.foreColor)
{
    widget_->setMouseTracking(true);
    widget_->setFocusPolicy(Qt::StrongFocus);
    widget_->setAttribute(Qt::WA_OpaquePaintEvent);
    // The design size becomes whole pixels too, and the image gets it.
    Move(left_, top_, width_, height_);
    if (!design.picture.isEmpty())
        setPicture(QImage(design.picture));
}

void PictureBox::Move(double left, double top, double width, double height)
{
    unwatched();
    const double w = std::max(0, toPixelsX(width)) * unitsPerPixelX();
    const double h = std::max(0, toPixelsY(height)) * unitsPerPixelY();
    Control::Move(left, top, w, h);
    const int b = border();
    resizeImage(QSize(std::max(0, toPixelsX(w) - 2 * b), std::max(0, toPixelsY(h) - 2 * b)));
}

double PictureBox::ScaleWidth() const
{
    unwatched();
    return image_.width() * unitsPerPixelX();
}

double PictureBox::ScaleHeight() const
{
    unwatched();
    return image_.height() * unitsPerPixelY();
}

void PictureBox::resizeImage(QSize size)
{
    if (size == image_.size())
        return;
    // What was drawn stays at its place; new area gets the background.
    QImage next(size, QImage::Format_RGB32);
    next.fill(toQColor(backColor_));
    if (!image_.isNull() && !next.isNull()) {
        QPainter painter(&next);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, image_);
    }
    image_ = std::move(next);
    widget_->update();
}

void PictureBox::setPicture(const QImage& picture)
{
    unwatched();
    if (picture.hasAlphaChannel()) {
        picture_ = QImage(picture.size(), QImage::Format_RGB32);
        if (!picture_.isNull()) {
            picture_.fill(toQColor(backColor_));
            QPainter painter(&picture_);
            painter.drawImage(0, 0, picture);
        }
    } else {
        picture_ = picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_RGB32);
    }
    if (autoSize_ && !picture_.isNull()) {
        // The image starts afresh from the picture, so what it held need
        // not be carried over to the new size.
        image_ = picture_;
        const int b = border();
        Move(left_, top_, (picture_.width() + 2 * b) * unitsPerPixelX(),
             (picture_.height() + 2 * b) * unitsPerPixelY());
    }
    Cls();
}

void PictureBox::setBackColor(Color color)
{
    unwatched();
    backColor_ = color;
    Cls();
}

void PictureBox::setForeColor(Color color)
{
    unwatched();
    foreColor_ = color;
}

void PictureBox::setDrawMode(tk::DrawMode mode)
{
    unwatched();
    drawMode_ = mode;
}

void PictureBox::setFillStyle(tk::FillStyle style)
{
    unwatched();
    fillStyle_ = style;
}

void PictureBox::setFillColor(Color color)
{
    unwatched();
    fillColor_ = color;
}

QImage& PictureBox::imageToPaint()
{
    unwatched();
    return image_;
}

void PictureBox::setDrawWidth(int pixels)
{
    unwatched();
    drawWidth_ = std::max(1, pixels);
}

int PictureBox::pixelX(double units) const
{
    return static_cast<int>(std::clamp(std::floor(units / unitsPerPixelX()), -farAway, farAway));
}

int PictureBox::pixelY(double units) const
{
    return static_cast<int>(std::clamp(std::floor(units / unitsPerPixelY()), -farAway, farAway));
}

// Where the pen goes for a point: the middle of its pixel for odd widths,
// the pixel's corner for even ones, so that a pen of width w covers exactly
// w pixels across and a shape lies evenly around its centre.
QPointF PictureBox::penPoint(double x, double y) const
{
    const double shift = drawWidth_ % 2 == 1 ? 0.5 : 0.0;
    return QPointF(pixelX(x) + shift, pixelY(y) + shift);
}

namespace {

// Writes runs of pixels into an RGB32 image in a draw mode. A run is given
// by a row and an interval of x: it covers the pixels whose middles lie in
// the interval. Every shape is drawn as runs that do not overlap, so that
// the XOR pen inverts each pixel once and a second drawing restores it;
// the copy pen and the XOR pen cover the very same pixels.
class Rows {
public:
    Rows(QImage& image, DrawMode mode)
        : pixels_(reinterpret_cast<QRgb*>(image.bits()))
        , stride_(image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb)))
        , width_(image.width())
        , height_(image.height())
        , xor_(mode == DrawMode::XorPen)
    {
    }

    int height() const { return height_; }

    void run(int y, double from, double to, QRgb color)
    {
        if (y < 0 || y >= height_ || !(from <= to))
            return;
        const double first = std::ceil(std::max(from - 0.5, -1.0));
        const double last = std::floor(std::min(to - 0.5, static_cast<double>(width_)));
        const int a = std::max(0, static_cast<int>(first));
        const int b = std::min(width_ - 1, static_cast<int>(last));
        if (a > b)
            return;
        QRgb* row = pixels_ + y * stride_;
        if (xor_) {
            const QRgb bits = color & 0x00FFFFFFu;
            for (int x = a; x <= b; ++x)
                row[x] ^= bits;
        } else {
            std::fill(row + a, row + b + 1, color | 0xFF000000u);
        }
    }

    void pixel(int x, int y, QRgb color)
    {
        if (x < 0 || y < 0 || x >= width_ || y >= height_)
            return;
        QRgb& p = pixels_[y * stride_ + x];
        p = xor_ ? p ^ (color & 0x00FFFFFFu) : color | 0xFF000000u;
    }

    // The rows that a shape reaching from top to bottom (in pixel
    // coordinates) can touch, limited to the image.
    std::pair<int, int> rowsOf(double top, double bottom) const
    {
        const int first = static_cast<int>(std::max(0.0, std::floor(top - 0.5)));
        const int last = static_cast<int>(std::min(height_ - 1.0, std::ceil(bottom + 0.5)));
        return {first, last};
    }

private:
    QRgb* pixels_;
    qsizetype stride_;
    int width_;
    int height_;
    bool xor_;
};

struct Span {
    double from;
    double to;
};

// Where a row crosses a disc.
bool discRow(QPointF centre, double radius, double y, Span& span)
{
    const double dy = y - centre.y();
    if (std::abs(dy) > radius)
        return false;
    const double dx = std::sqrt(radius * radius - dy * dy);
    span = {centre.x() - dx, centre.x() + dx};
    return true;
}

// Where a row crosses a capsule: the points within a radius of a segment.
// The capsule is convex, so the row meets it in one interval, made of where
// it meets the two end discs and the band between them.
bool capsuleRow(QPointF a, QPointF b, double radius, double y, Span& span)
{
    double from = std::numeric_limits<double>::infinity();
    double to = -from;
    auto take = [&](const Span& s) {
        from = std::min(from, s.from);
        to = std::max(to, s.to);
    };
    Span s;
    if (discRow(a, radius, y, s))
        take(s);
    if (discRow(b, radius, y, s))
        take(s);
    const QPointF d = b - a;
    const double length = std::hypot(d.x(), d.y());
    if (length > 0) {
        const QPointF n(-d.y() / length * radius, d.x() / length * radius);
        const QPointF corners[4] = {a + n, b + n, b - n, a - n};
        for (int i = 0; i < 4; ++i) {
            const QPointF p = corners[i];
            const QPointF q = corners[(i + 1) % 4];
            if ((p.y() - y) * (q.y() - y) > 0)
                continue;
            if (p.y() == q.y()) {
                take({std::min(p.x(), q.x()), std::max(p.x(), q.x())});
                continue;
            }
            const double x = p.x() + (y - p.y()) * (q.x() - p.x()) / (q.y() - p.y());
            take({x, x});
        }
    }
    if (!(from <= to))
        return false;
    span = {from, to};
    return true;
}

// Runs the union of a few spans of one row, each pixel once.
void runUnion(Rows& rows, int y, Span* spans, int count, QRgb color)
{
    for (int i = 1; i < count; ++i) {
        for (int j = i; j > 0 && spans[j].from < spans[j - 1].from; --j)
            std::swap(spans[j], spans[j - 1]);
    }
    for (int i = 0; i < count;) {
        Span merged = spans[i++];
        // Only spans that meet can share a pixel centre; a gap between two
        // spans, however narrow, stays unpainted.
        while (i < count && spans[i].from <= merged.to)
            merged.to = std::max(merged.to, spans[i++].to);
        rows.run(y, merged.from, merged.to, color);
    }
}

// The one-pixel line, from end to end inclusive (Bresenham), on the part of
// it that can reach the image.
void thinLine(Rows& rows, QPoint a, QPoint b, const QRect& bounds, QRgb color)
{
    // Clip the ideal segment to the image grown by a pixel (Liang-Barsky),
    // so that far ends cost nothing; both drawings of a shape clip alike.
    const QRectF box = QRectF(bounds).adjusted(-1, -1, 1, 1);
    QPointF from;
    QPointF to;
    if (!clipSegment(a, b, box, from, to))
        return;
    int x = static_cast<int>(std::lround(from.x()));
    int y = static_cast<int>(std::lround(from.y()));
    const int xEnd = static_cast<int>(std::lround(to.x()));
    const int yEnd = static_cast<int>(std::lround(to.y()));
    const int stepX = x < xEnd ? 1 : -1;
    const int stepY = y < yEnd ? 1 : -1;
    const int ex = std::abs(xEnd - x);
    const int ey = -std::abs(yEnd - y);
    int error = ex + ey;
    for (;;) {
        rows.pixel(x, y, color);
        if (x == xEnd && y == yEnd)
            break;
        const int e2 = 2 * error;
        if (e2 >= ey) {
            error += ey;
            x += stepX;
        }
        if (e2 <= ex) {
            error += ex;
            y += stepY;
        }
    }
}

// How far a filled inside stays short of the border drawn around it, so
// that the two never share a pixel.
constexpr double inside = 1e-7;

} // namespace

void PictureBox::Line(double x1, double y1, double x2, double y2, Color color)
{
    unwatched();
    Q_ASSERT(autoRedraw_);
    const QPointF a = penPoint(x1, y1);
    const QPointF b = penPoint(x2, y2);
    // A line of no length draws nothing, whatever its pen.
    if (a == b)
        return;
    Rows rows(image_, drawMode_);
    const QRgb rgb = toRgb(color);
    if (drawWidth_ == 1) {
        thinLine(rows, QPoint(pixelX(x1), pixelY(y1)), QPoint(pixelX(x2), pixelY(y2)),
                 image_.rect(), rgb);
    } else {
        const double r = drawWidth_ / 2.0;
        const auto [first, last] =
            rows.rowsOf(std::min(a.y(), b.y()) - r, std::max(a.y(), b.y()) + r);
        for (int y = first; y <= last; ++y) {
            Span span;
            if (capsuleRow(a, b, r, y + 0.5, span))
                rows.run(y, span.from, span.to, rgb);
        }
    }
    QRegion changed;
    addSegment(changed, a, b, drawWidth_ / 2 + 2, image_.rect());
    showChanged(changed);
}

void PictureBox::Box(double x1, double y1, double x2, double y2, Color color)
{
    unwatched();
    Q_ASSERT(autoRedraw_);
    const QPointF a = penPoint(std::min(x1, x2), std::min(y1, y2));
    const QPointF c = penPoint(std::max(x1, x2), std::max(y1, y2));
    const double left = a.x();
    const double top = a.y();
    const double right = c.x();
    const double bottom = c.y();
    const double r = drawWidth_ / 2.0;
    const bool solid = fillStyle_ == tk::FillStyle::Solid;
    Rows rows(image_, drawMode_);
    const QRgb pen = toRgb(color);
    const QRgb fill = toRgb(fillColor_);
    // The border is the union of the four edges drawn with the pen, each an
    // axis-aligned capsule; the inside, when filled, lies strictly within.
    const auto [first, last] = rows.rowsOf(top - r, bottom + r);
    for (int y = first; y <= last; ++y) {
        const double yc = y + 0.5;
        Span spans[4];
        int count = 0;
        for (const double edge : {top, bottom}) {
            if (std::abs(yc - edge) <= r) {
                const double dx = std::sqrt(r * r - (yc - edge) * (yc - edge));
                spans[count++] = {left - dx, right + dx};
            }
        }
        for (const double edge : {left, right}) {
            Span s;
            if (yc >= top && yc <= bottom)
                spans[count++] = {edge - r, edge + r};
            else if (discRow(QPointF(edge, yc < top ? top : bottom), r, yc, s))
                spans[count++] = s;
        }
        runUnion(rows, y, spans, count, pen);
        if (solid && yc > top + r && yc < bottom - r)
            rows.run(y, left + r + inside, right - r - inside, fill);
    }
    const int margin = drawWidth_ / 2 + 2;
    QRegion changed;
    if (solid) {
        changed = QRectF(left - margin, top - margin, right - left + 2 * margin + 1,
                         bottom - top + 2 * margin + 1)
                      .toAlignedRect() &
                  image_.rect();
    } else {
        const QPointF corners[4] = {a, QPointF(c.x(), a.y()), c, QPointF(a.x(), c.y())};
        for (int i = 0; i < 4; ++i)
            addSegment(changed, corners[i], corners[(i + 1) % 4], margin, image_.rect());
    }
    showChanged(changed);
}

void PictureBox::Circle(double x, double y, double radius, Color color)
{
    unwatched();
    Q_ASSERT(autoRedraw_);
    const QPointF centre = penPoint(x, y);
    const double r = std::min(std::abs(radius) / unitsPerPixelX(), farAway);
    const double half = drawWidth_ / 2.0;
    const double outer = r + half;
    const double inner = std::max(0.0, r - half);
    const bool solid = fillStyle_ == tk::FillStyle::Solid;
    Rows rows(image_, drawMode_);
    const QRgb pen = toRgb(color);
    const QRgb fill = toRgb(fillColor_);
    // The ring of the pen's width around the circle, and inside it the fill.
    const auto [first, last] = rows.rowsOf(centre.y() - outer, centre.y() + outer);
    for (int row = first; row <= last; ++row) {
        const double yc = row + 0.5;
        Span out;
        if (!discRow(centre, outer, yc, out))
            continue;
        Span in;
        if (discRow(centre, inner, yc, in) && in.from < in.to) {
            rows.run(row, out.from, in.from, pen);
            rows.run(row, in.to, out.to, pen);
            if (solid)
                rows.run(row, in.from + inside, in.to - inside, fill);
        } else {
            rows.run(row, out.from, out.to, pen);
        }
    }
    // The ring as a chain of chords about 32 pixels long, each grown by how
    // far the arc bulges out of it.
    const int pieces =
        std::clamp(static_cast<int>(std::ceil(2 * std::numbers::pi * r / 32)), 8, 4096);
    const double bulge = r * (1 - std::cos(std::numbers::pi / pieces));
    const int margin = drawWidth_ / 2 + 2 + static_cast<int>(std::ceil(bulge));
    QRegion changed;
    if (solid || margin > 64) {
        changed = QRectF(centre.x() - r - margin, centre.y() - r - margin, 2 * (r + margin) + 1,
                         2 * (r + margin) + 1)
                      .toAlignedRect() &
                  image_.rect();
    } else {
        QPointF last(centre.x() + r, centre.y());
        for (int i = 1; i <= pieces; ++i) {
            const double angle = 2 * std::numbers::pi * i / pieces;
            const QPointF next(centre.x() + r * std::cos(angle), centre.y() + r * std::sin(angle));
            addSegment(changed, last, next, margin, image_.rect());
            last = next;
        }
    }
    showChanged(changed);
}

void PictureBox::PSet(double x, double y, Color color)
{
    unwatched();
    Q_ASSERT(autoRedraw_);
    // A disc of the pen's width: the pixels whose middles lie within half
    // the width of the dot's centre.
    const QPointF centre = penPoint(x, y);
    const double r = drawWidth_ / 2.0;
    Rows rows(image_, drawMode_);
    const QRgb rgb = toRgb(color);
    const auto [first, last] = rows.rowsOf(centre.y() - r, centre.y() + r);
    for (int row = first; row <= last; ++row) {
        Span span;
        if (discRow(centre, r, row + 0.5, span))
            rows.run(row, span.from, span.to, rgb);
    }
    showChanged(
        QRectF(centre.x() - r - 1, centre.y() - r - 1, 2 * r + 3, 2 * r + 3).toAlignedRect() &
        image_.rect());
}

void PictureBox::Cls()
{
    unwatched();
    // A picture that covers the image is the image, shared until the first
    // drawing copies it.
    if (picture_.size() == image_.size() && !picture_.isNull()) {
        image_ = picture_;
        widget_->update();
        return;
    }
    image_.fill(toQColor(backColor_));
    if (!picture_.isNull()) {
        QPainter painter(&image_);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, picture_);
    }
    widget_->update();
}

void PictureBox::PaintPicture(const QImage& picture, double x1, double y1, double width,
                              double height, double x2, double y2)
{
    unwatched();
    Q_ASSERT(autoRedraw_);
    const QSize size(toPixelsX(width), toPixelsY(height));
    const QRect source(QPoint(pixelX(x2), pixelY(y2)), size);
    const QRect target(QPoint(pixelX(x1), pixelY(y1)), size);
    if (target.isEmpty() || picture.isNull())
        return;
    // The rows are copied as they are. The picture is read through its
    // reference: a copy would share the image's pixels and make
    // writing to them copy the whole image first.
    QImage converted;
    const QImage* from = &picture;
    if (picture.format() != QImage::Format_RGB32) {
        converted = picture.convertToFormat(QImage::Format_RGB32);
        from = &converted;
    }
    const QPoint shift = source.topLeft() - target.topLeft();
    const QRect copy = target & image_.rect() & (source & from->rect()).translated(-shift);
    if (copy.isEmpty())
        return;
    const auto bytes = static_cast<size_t>(copy.width()) * sizeof(QRgb);
    for (int y = copy.top(); y <= copy.bottom(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(from->constScanLine(y + shift.y())) +
                         copy.left() + shift.x();
        auto* out = reinterpret_cast<QRgb*>(image_.scanLine(y)) + copy.left();
        // The picture may be this very image.
        std::memmove(out, in, bytes);
    }
    showChanged(copy);
}

Color PictureBox::Point(double x, double y) const
{
    unwatched();
    const int i = pixelX(x);
    const int j = pixelY(y);
    if (!image_.rect().contains(i, j))
        return NoPoint;
    const QRgb pixel = image_.pixel(i, j);
    return rgb(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

void PictureBox::showChanged(const QRegion& pixels)
{
    unwatched();
    if (pixels.isEmpty())
        return;
    const int b = border();
    widget_->update(pixels.translated(b, b));
}

void PictureBox::SetFocus()
{
    unwatched();
    widget_->setFocus(Qt::OtherFocusReason);
}

} // namespace tk
