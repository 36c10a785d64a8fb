#include "xserver.h"

#include "process.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace driver::x11 {

namespace {

pid_t serverPid = 0;
pid_t managerPid = 0;
std::mutex mutex;
int bellCount = 0;
int xkbEventBase = 0;

void stopServer()
{
    if (managerPid > 0) {
        ::kill(managerPid, SIGKILL);
        ::waitpid(managerPid, nullptr, 0);
        managerPid = 0;
    }
    if (serverPid > 0) {
        ::kill(serverPid, SIGKILL);
        ::waitpid(serverPid, nullptr, 0);
        serverPid = 0;
    }
}

// A window asked about may be gone already: that is an answer, not a
// reason to stop the program, as Xlib's own handler would.
int ignoreError(Display*, XErrorEvent*)
{
    return 0;
}

// The test thread's own connection, opened on first use.
Display* display()
{
    static Display* connection = [] {
        XSetErrorHandler(ignoreError);
        Display* d = XOpenDisplay(nullptr);
        int opcode = 0;
        int error = 0;
        int major = XkbMajorVersion;
        int minor = XkbMinorVersion;
        if (d && XkbQueryExtension(d, &opcode, &xkbEventBase, &error, &major, &minor))
            XkbSelectEvents(d, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
        return d;
    }();
    return connection;
}

void countBells()
{
    Display* d = display();
    XSync(d, False);
    while (XPending(d)) {
        XEvent event;
        XNextEvent(d, &event);
        if (event.type == xkbEventBase &&
            reinterpret_cast<XkbAnyEvent*>(&event)->xkb_type == XkbBellNotify)
            ++bellCount;
    }
}

} // namespace

bool startServer(std::string& error)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error = "no pipe for Xvfb";
        return false;
    }
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    serverPid = startChild({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                            "1024x768x24", "-nolisten", "tcp", "-noreset"},
                           std::move(environment), fds[1]);
    ::close(fds[1]);
    if (serverPid < 0) {
        ::close(fds[0]);
        error = "cannot start Xvfb";
        return false;
    }
    std::atexit(stopServer);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (::poll(&p, 1, 15000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
    if (number.empty()) {
        error = "Xvfb did not start";
        return false;
    }
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    // Animated pointers stand still at their first picture, so that the
    // shape on the screen can be compared with another.
    ::setenv("XCURSOR_ANIM", "false", 1);
    ::setenv("KANTEL_TEST_PLATFORM", "xcb", 1);
    ::unsetenv("WAYLAND_DISPLAY");
    return true;
}

bool startWindowManager(std::string& error)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    managerPid =
        startChild({"openbox", "--config-file", "/etc/xdg/openbox/rc.xml"}, std::move(environment));
    if (managerPid < 0) {
        error = "cannot start openbox";
        return false;
    }
    // A window manager says so on the root window as it starts, but it
    // manages windows only once it has read its theme, which can take
    // seconds on a busy machine: it manages one of ours first.
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        error = "no X display for openbox";
        return false;
    }
    const Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 50, 50, 0, 0, 0);
    XMapWindow(d, probe);
    XFlush(d);
    const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
    const bool managing = waitUntil(
        [&] {
            Atom type = None;
            int format = 0;
            unsigned long count = 0;
            unsigned long left = 0;
            unsigned char* data = nullptr;
            XGetWindowProperty(d, probe, extents, 0, 4, False, AnyPropertyType, &type, &format,
                               &count, &left, &data);
            if (data)
                XFree(data);
            return count == 4;
        },
        std::chrono::seconds(60));
    XDestroyWindow(d, probe);
    XCloseDisplay(d);
    if (!managing)
        error = "openbox does not manage windows";
    return managing;
}

void movePointer(QPoint global)
{
    std::lock_guard lock(mutex);
    Display* d = display();
    XTestFakeMotionEvent(d, -1, global.x(), global.y(), CurrentTime);
    XSync(d, False);
}

void clickAt(QPoint global, int button)
{
    std::lock_guard lock(mutex);
    Display* d = display();
    XTestFakeMotionEvent(d, -1, global.x(), global.y(), CurrentTime);
    XTestFakeButtonEvent(d, unsigned(button), True, CurrentTime);
    XTestFakeButtonEvent(d, unsigned(button), False, CurrentTime);
    XSync(d, False);
}

void tapKey(unsigned long keysym)
{
    std::lock_guard lock(mutex);
    Display* d = display();
    const KeyCode code = XKeysymToKeycode(d, keysym);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XSync(d, False);
}

bool viewable(unsigned long window)
{
    std::lock_guard lock(mutex);
    XWindowAttributes attributes;
    return XGetWindowAttributes(display(), window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

QRect frame(unsigned long window)
{
    std::lock_guard lock(mutex);
    Display* d = display();
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(d, window, &attributes) || attributes.map_state != IsViewable)
        return {};
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(d, window, XInternAtom(d, "_NET_FRAME_EXTENTS", False), 0, 4, False,
                       XA_CARDINAL, &type, &format, &count, &left, &data);
    QRect result;
    if (count == 4) {
        const auto* extents = reinterpret_cast<const long*>(data); // left, right, top, bottom
        result =
            QRect(x, y, attributes.width, attributes.height)
                .adjusted(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
    }
    if (data)
        XFree(data);
    return result;
}

QImage pointerImage()
{
    std::lock_guard lock(mutex);
    XFixesCursorImage* cursor = XFixesGetCursorImage(display());
    if (!cursor)
        return {};
    QImage image(cursor->width, cursor->height, QImage::Format_ARGB32);
    for (int y = 0; y < cursor->height; ++y) {
        for (int x = 0; x < cursor->width; ++x)
            image.setPixel(x, y, uint32_t(cursor->pixels[y * cursor->width + x]));
    }
    XFree(cursor);
    return image;
}

int bells()
{
    std::lock_guard lock(mutex);
    countBells();
    return bellCount;
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace driver::x11
