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
            // A sunken single border, two pixels deep.
            const QPalette& p = palette();
            painter.setPen(p.color(QPalette::Dark));
            painter.drawLine(area.topLeft(), area.topRight());
            painter.drawLine(area.topLeft(), area.bottomLeft());
            painter.setPen(p.color(QPalette::Light));
            painter.drawLine(area.bottomLeft(), area.bottomRight());
            painter.drawLine(area.topRight(), area.bottomRight());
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
    if (caption == caption_)
        return;
    caption_ = caption;
    widget_->update();
}

void Label::setForeColor(Color color)
{
    if (color == foreColor_)
        return;
    foreColor_ = color;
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
