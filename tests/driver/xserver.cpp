#include "xserver.h"

#include "process.h"

#include <X11/XKBlib.h>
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
std::mutex mutex;
int bellCount = 0;
int xkbEventBase = 0;

void stopServer()
{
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
