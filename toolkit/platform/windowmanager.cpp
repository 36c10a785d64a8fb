#include "windowmanager.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <xcb/xcb.h>

namespace tk {

namespace {

xcb_connection_t* x11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

using PropertyReply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>;

PropertyReply property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name,
                       xcb_atom_t type, uint32_t longs)
{
    return PropertyReply(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, name, type, 0, longs), nullptr),
        &std::free);
}

bool hasState(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t netWmState,
              xcb_atom_t state)
{
    const PropertyReply reply = property(connection, window, netWmState, XCB_ATOM_ATOM, 64);
    if (!reply || reply->format != 32)
        return false;
    const auto* states = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    return std::find(states, states + count, state) != states + count;
}

void askFullScreen(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t netWmState,
                   xcb_atom_t fullScreen)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = netWmState;
    message.data.data32[0] = 1; // add
    message.data.data32[1] = fullScreen;
    message.data.data32[3] = 1; // asked by a program
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

// The Motif window manager hints, as every X window manager reads them.
struct MotifHints {
    uint32_t flags;
    uint32_t functions;
    uint32_t decorations;
    int32_t inputMode;
    uint32_t status;
};
enum : uint32_t { HintFunctions = 1, HintDecorations = 2 };
enum : uint32_t {
    FunctionResize = 2,
    FunctionMove = 4,
    FunctionMinimize = 8,
    FunctionMaximize = 16,
    FunctionClose = 32
};
enum : uint32_t {
    DecorBorder = 2,
    DecorResizeHandle = 4,
    DecorTitle = 8,
    DecorMenu = 16,
    DecorMinimize = 32,
    DecorMaximize = 64
};

} // namespace

void tellTitleBar(QWidget* window, const TitleBar& bar, Qt::WindowStates programs)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    MotifHints hints{HintFunctions | HintDecorations, 0, 0, 0, 0};
    if (bar.decorated) {
        hints.functions |= FunctionMove;
        hints.decorations |= DecorBorder | DecorTitle;
        if (bar.sizable) {
            hints.functions |= FunctionResize;
            hints.decorations |= DecorResizeHandle;
        }
        if (bar.closeBox) {
            hints.functions |= FunctionClose;
            hints.decorations |= DecorMenu;
            if (bar.minButton) {
                hints.functions |= FunctionMinimize;
                hints.decorations |= DecorMinimize;
            }
            if (bar.maxButton) {
                hints.functions |= FunctionMaximize;
                hints.decorations |= DecorMaximize;
            }
        }
    }
    if (programs & Qt::WindowMinimized)
        hints.functions |= FunctionMinimize;
    // A window manager maximizes only a window it may resize.
    if (programs & Qt::WindowMaximized)
        hints.functions |= FunctionMaximize | FunctionResize;
    const xcb_atom_t motif = atom(connection, "_MOTIF_WM_HINTS");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window->winId()), motif, motif, 32, 5, &hints);
    xcb_flush(connection);
}

void setTransientFor(QWidget* window, QWidget* owner)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(owner->winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window->winId()), XCB_ATOM_WM_TRANSIENT_FOR,
                        XCB_ATOM_WINDOW, 32, 1, &id);
    xcb_flush(connection);
}

TitleBarKeeper::TitleBarKeeper(QWidget* window, const TitleBar& bar)
    : QObject(window)
    , window_(window)
    , bar_(bar)
{
    window->installEventFilter(this);
}

bool TitleBarKeeper::eventFilter(QObject*, QEvent* event)
{
    if (event->type() != QEvent::WindowStateChange)
        return false;
    const Qt::WindowStates state = window_->windowState();
    const bool offered = bar_.decorated && bar_.closeBox;
    Qt::WindowStates undo;
    if ((state & Qt::WindowMinimized) && !(offered && bar_.minButton) &&
        !(allowed_ & Qt::WindowMinimized))
        undo |= Qt::WindowMinimized;
    if ((state & Qt::WindowMaximized) && !(offered && bar_.maxButton) &&
        !(allowed_ & Qt::WindowMaximized))
        undo |= Qt::WindowMaximized;
    if (undo) {
        // After the change is through: Qt is still taking it in.
        QMetaObject::invokeMethod(
            window_,
            [window = window_, undo] {
                window->setWindowState(window->windowState() & ~undo);
                if (undo & Qt::WindowMinimized) {
                    window->raise();
                    window->activateWindow();
                }
            },
            Qt::QueuedConnection);
    } else {
        // The window manager's other changes (a restore) are the user's.
        allow(state);
    }
    return false;
}

// A state the title bar does not offer is among the window's functions
// while it is allowed, so that the window manager carries it out.
void TitleBarKeeper::allow(Qt::WindowStates state)
{
    const auto extra = [this](Qt::WindowStates states) {
        const bool offered = bar_.decorated && bar_.closeBox;
        Qt::WindowStates result;
        if ((states & Qt::WindowMinimized) && !(offered && bar_.minButton))
            result |= Qt::WindowMinimized;
        if ((states & Qt::WindowMaximized) && !(offered && bar_.maxButton))
            result |= Qt::WindowMaximized;
        return result;
    };
    const Qt::WindowStates before = extra(allowed_);
    allowed_ = state;
    if (extra(state) != before)
        tellTitleBar(window_, bar_, extra(state));
}

void keepOutOfTaskbar(QWidget* window)
{
    // Qt's only road to this is a utility window, which a window manager
    // keeps above the program's other windows; the state itself is asked
    // for here instead. Qt keeps states it finds set when it maps the window.
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t states[] = {atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                 atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, atom(connection, "_NET_WM_STATE"),
                        XCB_ATOM_ATOM, 32, 2, states);
    xcb_flush(connection);
}

std::optional<QMargins> expectedFrame(QWidget* window)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // Only a window manager that says it answers is asked: nothing else
    // would ever set the extents.
    const xcb_atom_t request = atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const PropertyReply supported =
        property(connection, root, atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096);
    if (!supported || supported->format != 32)
        return std::nullopt;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.get()));
    const int count = xcb_get_property_value_length(supported.get()) / 4;
    if (std::find(atoms, atoms + count, request) == atoms + count)
        return std::nullopt;

    const auto id = static_cast<xcb_window_t>(window->winId());
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    // The answer is a property on the window. It is polled, so that no
    // event of the program's is handled while it waits; a window manager
    // answers within milliseconds, and one that hangs costs a second.
    const xcb_atom_t extents = atom(connection, "_NET_FRAME_EXTENTS");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    do {
        const PropertyReply answer = property(connection, id, extents, XCB_ATOM_CARDINAL, 4);
        if (answer && answer->format == 32 && xcb_get_property_value_length(answer.get()) == 16) {
            const auto* side = static_cast<const uint32_t*>(xcb_get_property_value(answer.get()));
            return QMargins(int(side[0]), int(side[2]), int(side[1]), int(side[3]));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

void keepFullScreen(QWidget* window)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    // weston's window manager, for X programs, takes the state only once
    // its own surface for the window is there, which no event tells, and
    // writes the state without it when the window maps. So the state is
    // looked at for a while after the window is shown, and asked for again
    // where it is missing.
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t netWmState = atom(connection, "_NET_WM_STATE");
    const xcb_atom_t fullScreen = atom(connection, "_NET_WM_STATE_FULLSCREEN");
    auto* check = new QTimer(window);
    check->setInterval(250);
    auto looks = std::make_shared<int>(0);
    QObject::connect(check, &QTimer::timeout, window, [=] {
        if (!window->isVisible() || ++*looks > 20) {
            check->deleteLater();
            return;
        }
        if (!hasState(connection, id, netWmState, fullScreen))
            askFullScreen(connection, id, netWmState, fullScreen);
    });
    check->start();
}

} // namespace tk
