/*
 * Sends a keyboard context-menu event directly to the widget, giving the point in both widget and
 * screen coordinates, since a handler may read either.
 */
#include "menukey.h"

#include "driver.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QWidget>

namespace driver {

void pressMenuKey(QWidget* widget, std::optional<QPoint> at)
{
    act([=] {
        const QPoint pos = at.value_or(widget->rect().center());
        QContextMenuEvent event(QContextMenuEvent::Keyboard, pos, widget->mapToGlobal(pos));
        QApplication::sendEvent(widget, &event);
    });
}

} // namespace driver
