/*
 * Sends one wheel event straight to a widget's window and has it handled before returning, leaving
 * Qt to find the receiver under the point.
 */
#include "wheel.h"

#include "driver.h"

#include <QGuiApplication>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

namespace driver {

void turnWheel(QWidget* widget, int notches, std::optional<QPoint> at, Qt::Orientation orientation)
{
    act([=] {
        QWindow* window = widget->window()->windowHandle();
        if (!window) {
            ADD_FAILURE() << "the widget's window is not on the screen";
            return;
        }
        const QPointF local = widget->mapTo(widget->window(), at.value_or(widget->rect().center()));
        // One notch is 120 eighths of a degree.
        const QPoint delta =
            orientation == Qt::Vertical ? QPoint(0, 120 * notches) : QPoint(120 * notches, 0);
        // The pixel delta stays null and only the angle is given: -3 vertical notches make (0,
        // -360).
        QWheelEvent event(local, window->mapToGlobal(local), QPoint(), delta, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(window, &event);
    });
}

} // namespace driver
