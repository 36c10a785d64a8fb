#include "display.h"

#include "timer.h"

#include <QApplication>
#include <QGuiApplication>
#include <QString>
#include <QWidget>
#include <QtGlobal>
#include <cstdlib>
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
    xcb_disconnect(connection);
    if (opened)
        return true;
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
    // Only the paints that are due: QGuiApplication::sync() would run the
    // event loop and hand waiting input to handlers before the caller's
    // own work, which may unload the window under it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    if (QWidget* window = QApplication::activeWindow())
        window->repaint();
    // A round trip: once the server answers, it has done everything asked
    // of it before (the paints, a pointer shape).
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr)
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

} // namespace tk
