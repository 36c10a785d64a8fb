#include "display.h"

#include "toolkit/timer.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtGlobal>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace tk {

namespace {

// Opens the X display as Qt will, so a server that listens only on its
// abstract socket counts.
bool xDisplayReachable()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool opened = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return opened;
}

// Connects to the compositor's socket as a Wayland client does: WAYLAND_SOCKET
// is one handed over already; WAYLAND_DISPLAY names a socket in
// XDG_RUNTIME_DIR (wayland-0 unless it says otherwise) or gives its full path.
bool waylandReachable()
{
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
        return true;
    QString name = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    if (!name.startsWith(u'/')) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        name = runtime + u'/' + name;
    }
    const QByteArray path = QFile::encodeName(name);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

bool waylandPluginInstalled()
{
    const QString folder =
        QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/");
    return QFileInfo::exists(folder + QStringLiteral("libqwayland-generic.so")) ||
           QFileInfo::exists(folder + QStringLiteral("libqwayland-egl.so"));
}

} // namespace

QString chooseDisplay()
{
    const QString none = QStringLiteral("no display to show its windows on: neither an X server "
                                        "nor a Wayland compositor can be reached");
    const QString noPlugin = QStringLiteral("Qt's Wayland platform is not installed "
                                            "(the package qt6-wayland)");
    // A platform the user names is the user's; Qt tries the ones of a list
    // ("wayland;xcb") in turn, each without its options ("xcb:option=value").
    const QString named = qEnvironmentVariable("QT_QPA_PLATFORM").trimmed();
    if (!named.isEmpty()) {
        bool waylandWithoutPlugin = false;
        for (const QString& entry : named.split(u';', Qt::SkipEmptyParts)) {
            const QString platform = entry.section(u':', 0, 0).trimmed();
            if (platform == u"xcb") {
                if (xDisplayReachable())
                    return {};
            } else if (platform.startsWith(u"wayland")) {
                if (waylandReachable() && waylandPluginInstalled())
                    return {};
                waylandWithoutPlugin |= waylandReachable();
            } else {
                // offscreen, vnc and the like need no display.
                return {};
            }
        }
        return waylandWithoutPlugin ? noPlugin : none;
    }
    // The layouts put windows at places on the screen, which only X lets a
    // program do: a Wayland desktop's X server (XWayland) comes first, and
    // Qt, which would take Wayland in a Wayland session, is told so.
    if (xDisplayReachable()) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        return {};
    }
    if (waylandReachable()) {
        if (!waylandPluginInstalled())
            return noPlugin;
        qputenv("QT_QPA_PLATFORM", "wayland");
        return {};
    }
    return none;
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
