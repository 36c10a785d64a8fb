/*
 * Runs the tests against an Xvfb server of their own, with a window manager if one is named, and
 * looks at that server from outside the program's toolkit. runTestsOnServer starts the server
 * first, which sets DISPLAY, then the window manager, then the tests. The queries and the fake
 * input share one Xlib connection, opened on first use and guarded by one mutex. Failures of the
 * setup are kept as text for setupError, and the tests run all the same.
 */
#include "xserver.h"

#include "mounts.h"
#include "process.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/Xfixes.h>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/wait.h>
#include <string_view>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace driver {
int runTests(int argc, char** argv);
}

namespace driver::x11 {

namespace {

pid_t serverPid = 0;
// Guards the connection and the bell count. It is not recursive: display and countBells expect the
// caller to hold it, and waitUntil must be called without it when the condition takes it.
std::mutex mutex;
// A running total that is never reset, so a test compares it with an earlier value.
int bellCount = 0;
// Filled in by display when it opens the connection; countBells needs it to recognise the
// extension's events.
int xkbEventBase = 0;

// Asked to end first, so that the server removes its socket file, which a
// killed one leaves behind for the next server of that number to meet.
void stopServer()
{
    if (serverPid <= 0)
        return;
    ::kill(serverPid, SIGTERM);
    // Up to 100 rounds of 20 ms, so about 2 s, before the server is killed.
    for (int i = 0; i < 100; ++i) {
        if (::waitpid(serverPid, nullptr, WNOHANG) == serverPid) {
            serverPid = 0;
            return;
        }
        ::usleep(20000);
    }
    ::kill(serverPid, SIGKILL);
    ::waitpid(serverPid, nullptr, 0);
    serverPid = 0;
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
    // Opened once and kept, even if it is null, so DISPLAY must be right before the first call.
    static Display* connection = [] {
        XSetErrorHandler(ignoreError);
        Display* d = XOpenDisplay(nullptr);
        int opcode = 0;
        int error = 0;
        int major = XkbMajorVersion;
        int minor = XkbMinorVersion;
        // Bells are reported from here on; those rung before the connection was opened are not
        // counted.
        if (d && XkbQueryExtension(d, &opcode, &xkbEventBase, &error, &major, &minor))
            XkbSelectEvents(d, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
        return d;
    }();
    return connection;
}

void countBells()
{
    Display* d = display();
    // The round trip brings in the events that the server has sent up to now, so a bell it has
    // already handled is not missed.
    XSync(d, False);
    while (XPending(d)) {
        XEvent event;
        XNextEvent(d, &event);
        // The extension's events share one type number, and the kind is in a field of its own.
        if (event.type == xkbEventBase &&
            reinterpret_cast<XkbAnyEvent*>(&event)->xkb_type == XkbBellNotify)
            ++bellCount;
    }
}

} // namespace

namespace {
std::string setupFailure;
}

int runTestsOnServer(int argc, char** argv, const std::string& windowManager)
{
    // A run that only lists the tests needs no screen, so it starts neither process.
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::string_view(argv[i]) == "--gtest_list_tests";
    // Comes before the server is started, so that the child processes are in the private namespace
    // too.
    enterPrivateMounts();
    std::string error;
    if (!listing && !startServer(error))
        setupFailure = "X server: " + error;
    else if (!listing && !windowManager.empty() && !startWindowManager(error, windowManager))
        setupFailure = "window manager: " + error;
    return runTests(argc, argv);
}

const std::string& setupError()
{
    return setupFailure;
}

bool startServer(std::string& error)
{
    // Xvfb picks a free display number itself and writes it with a line end to the descriptor
    // given by -displayfd. Close-on-exec keeps the pipe out of other children; the write end is
    // handed to startChild for this one. The parent's copy is closed after the start, since
    // otherwise the read below would not see the end of the pipe if Xvfb died.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error = "no pipe for Xvfb";
        return false;
    }
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    // With -noreset the server keeps its state when its last client leaves.
    serverPid = startChild({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                            "1024x768x24", "-nolisten", "tcp", "-noreset"},
                           std::move(environment), fds[1]);
    ::close(fds[1]);
    if (serverPid < 0) {
        ::close(fds[0]);
        error = "cannot start Xvfb";
        return false;
    }
    // Registered before the window manager's handler. Exit handlers run in reverse order, so the
    // manager goes first and the server after it.
    std::atexit(stopServer);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    // Reads byte by byte up to the line end, waiting at most 15 s for each: "99" and a line end
    // give the display ":99". An empty number means that the server ended or stayed silent.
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

// Needs a running server with DISPLAY set. Returns true only once the manager has put one of our
// windows into a frame, so tests can show windows straight away.
bool startWindowManager(std::string& error, const std::string& name)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    // Static, so that the exit handler, a lambda without captures, can reach it.
    static pid_t managerPid = 0;
    // xfwm4 wants a session bus, and draws no shadows without compositing;
    // the toolkit under it would have the bus start the accessibility
    // services, which outlive it. A session of its own, so that what it
    // starts (the bus, its settings daemon) ends with it.
    if (name == "xfwm4")
        environment.emplace_back("NO_AT_BRIDGE=1");
    managerPid = startChild(
        name == "xfwm4"
            ? std::vector<std::string>{"setsid", "dbus-run-session", "xfwm4", "--compositor=off"}
            : std::vector<std::string>{"setsid", "openbox", "--config-file",
                                       "/etc/xdg/openbox/rc.xml"},
        std::move(environment));
    if (managerPid < 0) {
        error = "cannot start " + name;
        return false;
    }
    // The minus sign addresses the whole process group that setsid made, not just the first
    // process.
    std::atexit([] {
        ::kill(-managerPid, SIGKILL);
        ::waitpid(managerPid, nullptr, 0);
    });
    // A window manager says it runs by a window named on the root.
    const bool running = waitUntil(
        [] {
            // Locked for each poll rather than around waitUntil, so that the mutex is free during
            // the sleeps.
            std::lock_guard lock(mutex);
            Display* d = display();
            const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
            Atom type = None;
            int format = 0;
            unsigned long count = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            // Asks for one item of type WINDOW; if the property is absent or has another type,
            // count stays 0.
            XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type,
                               &format, &count, &after, &data);
            XFree(data);
            return count == 1;
        },
        std::chrono::seconds(15));
    if (!running) {
        error = name + " did not take the screen";
        return false;
    }
    // It says so as it starts, but manages windows only once it has read
    // its theme, which can take seconds on a busy machine, and may drop a
    // request to show one that comes meanwhile: it manages one of ours
    // first, asked again until it does.
    Window probe = 0;
    {
        std::lock_guard lock(mutex);
        Display* d = display();
        // A plain child of the root, so any parent other than the root that it gets later is the
        // manager's frame.
        probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 50, 50, 0, 0, 0);
        XMapWindow(d, probe);
        XSync(d, False);
    }
    int polls = 0;
    const bool managing = waitUntil(
        [probe, &polls] {
            std::lock_guard lock(mutex);
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(display(), probe, &root, &parent, &children, &count))
                return false;
            XFree(children);
            if (parent != root)
                return true;
            // Every 20th poll, so at least 100 ms apart, as waitUntil sleeps 5 ms between polls.
            if (++polls % 20 == 0) {
                XMapWindow(display(), probe);
                XSync(display(), False);
            }
            return false;
        },
        std::chrono::seconds(60));
    {
        std::lock_guard lock(mutex);
        // Done whether or not it was managed, so that no stray window is left on the tests'
        // screen.
        XDestroyWindow(display(), probe);
        XSync(display(), False);
    }
    if (!managing)
        error = name + " does not manage windows";
    return managing;
}

// The rectangle is in screen coordinates, since the frame's position is relative to the root. It
// is null when the window is gone or not viewable.
QRect frameGeometry(unsigned long window)
{
    std::lock_guard lock(mutex);
    Display* d = display();
    // The window manager's frame is the ancestor just below the root.
    Window frame = window;
    // Climbs until the parent is the root. A window without a frame stops at once and counts as
    // its own; the root itself has parent 0, which ends the loop as well.
    for (;;) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d, frame, &root, &parent, &children, &count))
            return {};
        XFree(children);
        if (parent == root || parent == 0)
            break;
        frame = parent;
    }
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(d, frame, &attributes) || attributes.map_state != IsViewable)
        return {};
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    if (!XGetGeometry(d, frame, &root, &x, &y, &width, &height, &border, &depth))
        return {};
    // X counts the border outside the width and height: a width of 200 with a border of 1 covers
    // 202 pixels.
    return QRect(x, y, int(width + 2 * border), int(height + 2 * border));
}

// The names of the atoms that a property lists, in its order; empty if the property is absent or
// not of type ATOM.
QStringList atoms(unsigned long window, const char* property)
{
    std::lock_guard lock(mutex);
    Display* d = display();
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    QStringList names;
    if (XGetWindowProperty(d, window, XInternAtom(d, property, False), 0, 1024, False, XA_ATOM,
                           &type, &format, &count, &after, &data) == Success &&
        format == 32) {
        // Xlib hands out items of format 32 as longs, which are 8 bytes each on 64-bit systems, so
        // they are read as Atom and not as 32-bit integers.
        const auto* list = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            char* name = XGetAtomName(d, list[i]);
            names << QString::fromLatin1(name);
            XFree(name);
        }
    }
    XFree(data);
    return names;
}

SizeHints sizeHints(unsigned long window)
{
    std::lock_guard lock(mutex);
    XSizeHints hints{};
    long supplied = 0;
    SizeHints sizes;
    if (!XGetWMNormalHints(display(), window, &hints, &supplied))
        return sizes;
    // A size counts only if its flag is set; otherwise the member keeps its default.
    if (hints.flags & PMinSize)
        sizes.smallest = QSize(hints.min_width, hints.min_height);
    if (hints.flags & PMaxSize)
        sizes.largest = QSize(hints.max_width, hints.max_height);
    return sizes;
}

void movePointer(QPoint global)
{
    std::lock_guard lock(mutex);
    Display* d = display();
    XTestFakeMotionEvent(d, -1, global.x(), global.y(), CurrentTime);
    // Returns once the server has processed the motion; the program under test may not have
    // handled the event yet. The same goes for clickAt and tapKey.
    XSync(d, False);
}

void clickAt(QPoint global, int button)
{
    std::lock_guard lock(mutex);
    Display* d = display();
    // A button event carries no position of its own, so the pointer has to be there first.
    XTestFakeMotionEvent(d, -1, global.x(), global.y(), CurrentTime);
    XTestFakeButtonEvent(d, unsigned(button), True, CurrentTime);
    XTestFakeButtonEvent(d, unsigned(button), False, CurrentTime);
    XSync(d, False);
}

void tapKey(unsigned long keysym)
{
    std::lock_guard lock(mutex);
    Display* d = display();
    // Only the key itself is pressed; no modifier is added for a keysym that needs one.
    const KeyCode code = XKeysymToKeycode(d, keysym);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XSync(d, False);
}

bool viewable(unsigned long window)
{
    std::lock_guard lock(mutex);
    XWindowAttributes attributes;
    // Viewable means that the window and all its ancestors are mapped. A window that is gone gives
    // 0 here, and so false, because ignoreError keeps the program running.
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
        // Each pixel comes in an unsigned long with the colour in its low 32 bits, hence the cast
        // instead of a copy of whole rows.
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

std::map<std::string, int> clientResources(unsigned long window)
{
    std::lock_guard lock(mutex);
    Display* d = display();
    std::map<std::string, int> counts;
    int event = 0;
    int error = 0;
    if (!XResQueryExtension(d, &event, &error))
        return counts;
    // The client whose range of resource ids holds the window.
    XResClient* clients = nullptr;
    int clientCount = 0;
    if (!XResQueryClients(d, &clientCount, &clients))
        return counts;
    XID base = 0;
    for (int i = 0; i < clientCount; ++i) {
        // Clearing the bits that a client chooses freely leaves its base: with a mask of 0x1fffff,
        // window 0x400007 gives 0x400000. If no client matches, base stays 0 and the result is
        // empty.
        if ((window & ~clients[i].resource_mask) == clients[i].resource_base)
            base = clients[i].resource_base;
    }
    XFree(clients);
    XResType* types = nullptr;
    int typeCount = 0;
    if (!base || !XResQueryClientResources(d, base, &typeCount, &types))
        return counts;
    for (int i = 0; i < typeCount; ++i) {
        char* name = XGetAtomName(d, types[i].resource_type);
        // Adds up rather than assigns, because several types without a name share the key "?".
        counts[name ? name : "?"] += int(types[i].count);
        XFree(name);
    }
    XFree(types);
    return counts;
}

// The condition is checked before the clock, so it runs at least once even with a timeout of zero.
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
