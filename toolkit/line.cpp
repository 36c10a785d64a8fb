#include "line.h"

#include "units.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace tk {

namespace {

Design boundsOf(const LineDesign& d)
{
    Design bounds;
    bounds.left = std::min(d.x1, d.x2);
    bounds.top = std::min(d.y1, d.y2);
    // One pixel more than the span, so that both end points are drawn.
    bounds.width = std::fabs(d.x2 - d.x1) + twipsPerPixelX() * d.width;
    bounds.height = std::fabs(d.y2 - d.y1) + twipsPerPixelY() * d.width;
    return bounds;
}

} // namespace

class Line::View : public QWidget {
public:
    View(QWidget* parent, const LineDesign& design)
        : QWidget(parent)
        , design_(design)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QPen pen(toQColor(design_.color));
        pen.setWidth(design_.width);
        pen.setCapStyle(Qt::SquareCap);
        painter.setPen(pen);
        const double left = std::min(design_.x1, design_.x2);
        const double top = std::min(design_.y1, design_.y2);
        // Through the middles of the end pixels for an odd width, so that the
        // pen covers whole pixels, and whole device pixels where a pixel has
        // more than one, rather than half of two.
        const double middle = design_.width % 2 == 1 ? 0.5 : 0.0;
        const QPointF from(twipsToPixelsX(design_.x1 - left) + middle,
                           twipsToPixelsY(design_.y1 - top) + middle);
        const QPointF to(twipsToPixelsX(design_.x2 - left) + middle,
                         twipsToPixelsY(design_.y2 - top) + middle);
        painter.drawLine(from, to);
    }

private:
    const LineDesign& design_;
};

Line::Line(QWidget* parent, const LineDesign& design)
    : Control(new View(parent, design_), boundsOf(design))
    , design_(design)
{
}

} // namespace tk
