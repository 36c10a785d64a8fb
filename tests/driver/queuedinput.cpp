/*
 * Posts press and release pairs to a widget's window, not to the widget, so that Qt picks the
 * receiver itself once the event loop gets to them.
 */
#include "queuedinput.h"

#include "driver.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace driver {

void queueClicks(QWidget* widget, int count)
{
    act([widget, count] {
        QWindow* window = widget->window()->windowHandle();
        if (!window) {
            ADD_FAILURE() << "the widget's window is not on the screen";
            return;
        }
        // Worked out once, before the first click is handled, so the later clicks fall on the same
        // spot even if that click moves the widget.
        const QPointF local = widget->mapTo(widget->window(), widget->rect().center());
        const QPointF global = window->mapToGlobal(local);
        for (int i = 0; i < count; ++i) {
            // The event queue owns a posted event and deletes it, hence the new.
            QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonPress, local,
                                                                local, global, Qt::LeftButton,
                                                                Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonRelease, local,
                                                                local, global, Qt::LeftButton,
                                                                Qt::NoButton, Qt::NoModifier));
        }
    });
}

} // namespace driver
