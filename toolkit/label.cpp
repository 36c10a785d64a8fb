#include "label.h"

#include <QPainter>
#include <QWidget>

namespace tk {

class Label::View : public QWidget {
public:
    View(QWidget* parent, Label& label)
        : QWidget(parent)
        , label_(label)
    {
    }

protected:
    bool event(QEvent* event) override
    {
        if (label_.handleMouse(event))
            return true;
        return QWidget::event(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const Design& d = label_.design_;
        QRect area = rect();
        if (!d.transparent)
            painter.fillRect(area, toQColor(d.backColor));
        if (d.border) {
            // A sunken single border, two pixels deep: a darker and a lighter
            // line on every side, so that each side shows on any background.
            const QPalette& p = palette();
            drawEdge(painter, area, p.color(QPalette::Dark), p.color(QPalette::Light));
            drawEdge(painter, area.adjusted(1, 1, -1, -1), p.color(QPalette::Shadow),
                     p.color(QPalette::Midlight));
            area.adjust(2, 2, -2, -2);
        }
        painter.setFont(font());
        painter.setPen(toQColor(label_.foreColor_));
        int flags = Qt::AlignTop | Qt::TextWordWrap;
        switch (d.alignment) {
        case Align::Left:
            flags |= Qt::AlignLeft;
            break;
        case Align::Right:
            flags |= Qt::AlignRight;
            break;
        case Align::Center:
            flags |= Qt::AlignHCenter;
            break;
        }
        painter.drawText(area, flags, label_.caption_);
    }

private:
    // One ring of a sunken edge: its top and left in one colour, its bottom
    // and right in the other. Rows and columns of whole pixels: a line drawn
    // from pixel to pixel would straddle two device pixels where a pixel has
    // more than one, and lose half of itself at the label's edge.
    static void drawEdge(QPainter& painter, const QRect& ring, const QColor& topLeft,
                         const QColor& bottomRight)
    {
        painter.fillRect(QRect(ring.left(), ring.top(), ring.width(), 1), topLeft);
        painter.fillRect(QRect(ring.left(), ring.top(), 1, ring.height()), topLeft);
        painter.fillRect(QRect(ring.left(), ring.bottom(), ring.width(), 1), bottomRight);
        painter.fillRect(QRect(ring.right(), ring.top(), 1, ring.height()), bottomRight);
    }

    Label& label_;
};

Label::Label(QWidget* parent, const Design& design)
    : Control(new View(parent, *this), design)
    , caption_(design.caption)
    , design_(design)
    , foreColor_(design.foreColor)
{
    widget_->setFont(toQFont(design.font));
}

void Label::setCaption(const QString& caption)
{
    if (caption == caption_) {
        watched_.read();
        return;
    }
    caption_ = caption;
    watched_.changed();
    widget_->update();
}

void Label::setForeColor(Color color)
{
    if (color == foreColor_) {
        watched_.read();
        return;
    }
    foreColor_ = color;
    watched_.changed();
    widget_->update();
}

} // namespace tk

#include "numbers.h"

namespace tk {

double counter(const Label& label)
{
    return counterValue(label.Caption());
}

void raiseCounter(Label& label)
{
    label.setCaption(numberText(counter(label) + 1));
}

void resetCounter(Label& label)
{
    label.setCaption(QStringLiteral("1"));
}

} // namespace tk
