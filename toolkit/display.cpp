/*
 * Probes for a usable display, and rings its bell or brings it up to date through Qt.
 */
#include "display.h"

#include "timer.h"

#include <QApplication>
#include <QString>
#include <QWidget>
#include <QtGlobal>
#include <xcb/xcb.h>

namespace tk {

bool displayAvailable()
{
    // The first of the platforms that QT_QPA_PLATFORM lists, without its
    // options ("xcb:option=value;offscreen").
    const QString platform =
        qEnvironmentVariable("QT_QPA_PLATFORM").section(u';', 0, 0).section(u':', 0, 0).trimmed();
    if (!platform.isEmpty() && platform != QLatin1String("xcb"))
        return true;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool opened = xcb_connection_has_error(connection) == 0;
    // A failed xcb_connect still returns a connection object, which has to be released like an
    // open one.
    xcb_disconnect(connection);
    if (opened)
        return true;
    // With xcb named outright, a Wayland session does not count.
    return platform.isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void Beep()
{
    unwatched();
    QApplication::beep();
}

void updateDisplay()
{
    unwatched();
    if (QWidget* window = QApplication::activeWindow())
        window->repaint();
    QGuiApplication::sync();
}

} // namespace tk
