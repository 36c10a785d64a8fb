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
        const QPoint from(twipsToPixelsX(design_.x1 - left), twipsToPixelsY(design_.y1 - top));
        const QPoint to(twipsToPixelsX(design_.x2 - left), twipsToPixelsY(design_.y2 - top));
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
