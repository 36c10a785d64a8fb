#include "scrollbar.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace tk {

class ScrollBar::View : public QScrollBar {
public:
    View(QWidget* parent, ScrollBar& bar, Qt::Orientation orientation)
        : QScrollBar(orientation, parent)
        , bar_(bar)
    {
        // The value, and with it Change, moves when the thumb is released.
        setTracking(false);
        // The bar has no menu of its own, here or from its parents.
        setContextMenuPolicy(Qt::PreventContextMenu);
        connect(this, &QAbstractSlider::valueChanged, this, [this] {
            if (bar_.onChange)
                bar_.onChange();
        });
    }

protected:
    // The left button works the arrows, the trough and the thumb; the other
    // buttons do nothing (Qt jumps the thumb to a middle click), and neither
    // does the wheel.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            QScrollBar::mousePressEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            QScrollBar::mouseDoubleClickEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // Qt waits for every button to be up before it ends a drag; the
        // other buttons' releases never reach it here.
        QMouseEvent release(event->type(), event->position(), event->scenePosition(),
                            event->globalPosition(), Qt::LeftButton, Qt::NoButton,
                            event->modifiers());
        QScrollBar::mouseReleaseEvent(&release);
    }
    void wheelEvent(QWheelEvent* event) override { event->accept(); }

private:
    ScrollBar& bar_;
};

namespace {

QScrollBar* viewOf(QWidget* widget)
{
    return static_cast<QScrollBar*>(widget);
}

} // namespace

ScrollBar::ScrollBar(QWidget* parent, const Design& design, const ScrollDesign& scroll)
    : Control(
          new View(parent, *this,
                   scroll.orientation == Orientation::Horizontal ? Qt::Horizontal : Qt::Vertical),
          design)
{
    QScrollBar* view = viewOf(widget_);
    view->setRange(scroll.min, scroll.max);
    view->setSingleStep(scroll.smallChange);
    view->setPageStep(scroll.largeChange);
    view->setValue(scroll.value);
}

int ScrollBar::Min() const
{
    unwatched();
    return viewOf(widget_)->minimum();
}

void ScrollBar::setMin(int value)
{
    unwatched();
    viewOf(widget_)->setMinimum(value);
}

int ScrollBar::Max() const
{
    unwatched();
    return viewOf(widget_)->maximum();
}

void ScrollBar::setMax(int value)
{
    unwatched();
    viewOf(widget_)->setMaximum(value);
}

int ScrollBar::Value() const
{
    unwatched();
    return viewOf(widget_)->value();
}

void ScrollBar::setValue(int value)
{
    unwatched();
    viewOf(widget_)->setValue(value);
}

int ScrollBar::SmallChange() const
{
    unwatched();
    return viewOf(widget_)->singleStep();
}

void ScrollBar::setSmallChange(int value)
{
    unwatched();
    viewOf(widget_)->setSingleStep(value);
}

int ScrollBar::LargeChange() const
{
    unwatched();
    return viewOf(widget_)->pageStep();
}

void ScrollBar::setLargeChange(int value)
{
    unwatched();
    viewOf(widget_)->setPageStep(value);
}

} // namespace tk
