#pragma once

// For the benchmarks that open windows in process: what a widget repaints,
// and the left button's events sent straight to a widget.

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QWidget>

namespace bench {

// Adds up the area that a widget repaints, once installed as its filter.
class RepaintCounter : public QObject {
public:
    long long pixels = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                pixels += static_cast<long long>(r.width()) * r.height();
        }
        return false;
    }
};

// A press, move or release of the left button at a point of the widget,
// with the buttons held after it.
inline void sendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, widget->mapTo(widget->window(), at), widget->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace bench
