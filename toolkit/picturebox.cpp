#include "picturebox.h"

#include "units.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tk {

namespace {

// Far beyond any image, and small enough for the painter's fixed point.
constexpr double farAway = 1 << 24;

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

// The pixels near a segment, as a chain of small rectangles rather than one
// bounding box, so that a long diagonal repaints only its own band. The
// segment is first clipped to the image, so far-off ends cost nothing.
void addSegment(QRegion& region, QPointF a, QPointF b, int margin, const QRect& bounds)
{
    const QRectF box = QRectF(bounds).adjusted(-margin, -margin, margin, margin);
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
        return;
    const QPointF p = a + (b - a) * t0;
    const QPointF q = a + (b - a) * t1;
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
    View(QWidget* parent, PictureBox& box)
        : QWidget(parent)
        , box_(box)
    {
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    bool event(QEvent* event) override
    {
        const int b = box_.border();
        if (b && isMouseEvent(event)) {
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
            if (!source.isEmpty())
                painter.drawImage(source.topLeft() + QPoint(b, b), image, source);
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
    // The design size becomes whole pixels too, and the image gets it.
    Move(left_, top_, width_, height_);
    if (!design.picture.isEmpty())
        setPicture(QImage(design.picture));
}

void PictureBox::Move(double left, double top, double width, double height)
{
    const double w = pixelsToTwipsX(std::max(0, twipsToPixelsX(width)));
    const double h = pixelsToTwipsY(std::max(0, twipsToPixelsY(height)));
    Control::Move(left, top, w, h);
    const int b = border();
    resizeImage(QSize(std::max(0, twipsToPixelsX(w) - 2 * b), std::max(0, twipsToPixelsY(h) - 2 * b)));
}

double PictureBox::ScaleWidth() const
{
    return pixelsToTwipsX(image_.width());
}

double PictureBox::ScaleHeight() const
{
    return pixelsToTwipsY(image_.height());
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
    picture_ = picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_RGB32);
    if (autoSize_ && !picture_.isNull()) {
        const int b = border();
        Move(left_, top_, pixelsToTwipsX(picture_.width() + 2 * b),
             pixelsToTwipsY(picture_.height() + 2 * b));
    }
    Cls();
}

void PictureBox::setBackColor(Color color)
{
    backColor_ = color;
    Cls();
}

void PictureBox::setDrawWidth(int pixels)
{
    drawWidth_ = std::max(1, pixels);
}

int PictureBox::pixelX(double twips) const
{
    return static_cast<int>(std::clamp(std::floor(twips / twipsPerPixelX()), -farAway, farAway));
}

int PictureBox::pixelY(double twips) const
{
    return static_cast<int>(std::clamp(std::floor(twips / twipsPerPixelY()), -farAway, farAway));
}

// Where the pen goes for a point: the middle of its pixel for odd widths,
// the pixel's corner for even ones, so that a pen of width w covers exactly
// w pixels across and a shape lies evenly around its centre.
QPointF PictureBox::penPoint(double x, double y) const
{
    const double shift = drawWidth_ % 2 == 1 ? 0.5 : 0.0;
    return QPointF(pixelX(x) + shift, pixelY(y) + shift);
}

QPen PictureBox::pen(Color color) const
{
    QPen pen(toQColor(color));
    if (drawWidth_ <= 1) {
        pen.setWidth(1);
        pen.setCosmetic(true);
        pen.setCapStyle(Qt::SquareCap);
    } else {
        pen.setWidth(drawWidth_);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    return pen;
}

namespace {

void beginDrawing(QPainter& painter, DrawMode mode)
{
    painter.setCompositionMode(mode == DrawMode::XorPen ? QPainter::RasterOp_SourceXorDestination
                                                        : QPainter::CompositionMode_Source);
}

} // namespace

void PictureBox::Line(double x1, double y1, double x2, double y2, Color color)
{
    Q_ASSERT(autoRedraw_);
    const QPointF a = penPoint(x1, y1);
    const QPointF b = penPoint(x2, y2);
    // A line of no length draws nothing, whatever its pen.
    if (a == b)
        return;
    {
        QPainter painter(&image_);
        beginDrawing(painter, drawMode_);
        painter.setPen(pen(color));
        painter.drawLine(a, b);
    }
    QRegion changed;
    addSegment(changed, a, b, drawWidth_ / 2 + 2, image_.rect());
    showChanged(changed);
}

void PictureBox::Box(double x1, double y1, double x2, double y2, Color color)
{
    Q_ASSERT(autoRedraw_);
    const QPointF a = penPoint(std::min(x1, x2), std::min(y1, y2));
    const QPointF c = penPoint(std::max(x1, x2), std::max(y1, y2));
    const QPointF corners[4] = {a, QPointF(c.x(), a.y()), c, QPointF(a.x(), c.y())};
    const bool solid = fillStyle_ == tk::FillStyle::Solid;
    {
        QPainter painter(&image_);
        beginDrawing(painter, drawMode_);
        painter.setPen(pen(color));
        painter.setBrush(solid ? QBrush(toQColor(fillColor_)) : QBrush());
        painter.drawPolygon(corners, 4);
    }
    const int margin = drawWidth_ / 2 + 2;
    QRegion changed;
    if (solid) {
        changed = QRect(QPoint(static_cast<int>(a.x()) - margin, static_cast<int>(a.y()) - margin),
                        QPoint(static_cast<int>(c.x()) + margin, static_cast<int>(c.y()) + margin)) &
                  image_.rect();
    } else {
        for (int i = 0; i < 4; ++i)
            addSegment(changed, corners[i], corners[(i + 1) % 4], margin, image_.rect());
    }
    showChanged(changed);
}

void PictureBox::Circle(double x, double y, double radius, Color color)
{
    Q_ASSERT(autoRedraw_);
    const QPointF centre = penPoint(x, y);
    const double r = std::min(std::abs(radius) / twipsPerPixelX(), farAway);
    const bool solid = fillStyle_ == tk::FillStyle::Solid;
    {
        QPainter painter(&image_);
        beginDrawing(painter, drawMode_);
        painter.setPen(pen(color));
        painter.setBrush(solid ? QBrush(toQColor(fillColor_)) : QBrush());
        painter.drawEllipse(centre, r, r);
    }
    // The ring as a chain of chords about 32 pixels long, each grown by how
    // far the arc bulges out of it.
    const int pieces = std::clamp(static_cast<int>(std::ceil(2 * std::numbers::pi * r / 32)), 8, 4096);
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
    Q_ASSERT(autoRedraw_);
    // A disc of the pen's width: the pixels whose middles lie within half
    // the width of the dot's centre.
    const int w = drawWidth_;
    const double shift = w % 2 == 1 ? 0.5 : 0.0;
    const double cx = pixelX(x) + shift;
    const double cy = pixelY(y) + shift;
    const double reach = w / 2.0;
    const QRect area = QRect(static_cast<int>(std::floor(cx - reach)),
                             static_cast<int>(std::floor(cy - reach)), w + 1, w + 1) &
                       image_.rect();
    const QRgb rgb = toRgb(color);
    for (int j = area.top(); j <= area.bottom(); ++j) {
        auto* line = reinterpret_cast<QRgb*>(image_.scanLine(j));
        const double dy = j + 0.5 - cy;
        for (int i = area.left(); i <= area.right(); ++i) {
            const double dx = i + 0.5 - cx;
            if (dx * dx + dy * dy > reach * reach)
                continue;
            line[i] = drawMode_ == DrawMode::XorPen ? (line[i] ^ rgb) | 0xFF000000u : rgb;
        }
    }
    showChanged(area);
}

void PictureBox::Cls()
{
    image_.fill(toQColor(backColor_));
    if (!picture_.isNull()) {
        QPainter painter(&image_);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, picture_);
    }
    widget_->update();
}

Color PictureBox::Point(double x, double y) const
{
    const int i = pixelX(x);
    const int j = pixelY(y);
    if (!image_.rect().contains(i, j))
        return NoPoint;
    const QRgb pixel = image_.pixel(i, j);
    return rgb(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

void PictureBox::showChanged(const QRegion& pixels)
{
    if (pixels.isEmpty())
        return;
    const int b = border();
    widget_->update(pixels.translated(b, b));
}

void PictureBox::SetFocus()
{
    widget_->setFocus(Qt::OtherFocusReason);
}

} // namespace tk
