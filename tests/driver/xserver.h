#pragma once

// An X server of the test program's own (Xvfb), for what the offscreen
// screen cannot show: the pointer's shape on the screen, the display's
// bell, real pointer input that queues up while the program's thread is
// held, and a window manager's frames and states.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <chrono>
#include <functional>
#include <map>
#include <string>

namespace driver::x11 {

// Starts Xvfb (1024 x 768), points DISPLAY at it and has the tests run on
// it rather than offscreen (KANTEL_TEST_PLATFORM). Call from main before
// any other thread exists; false, with the reason, when it does not start.
bool startServer(std::string& error);

// Starts a window manager (openbox or xfwm4) on the server and waits until
// it manages windows; call after startServer. False, with the reason, when
// it does not start.
bool startWindowManager(std::string& error, const std::string& name = "openbox");

// The main of a test program whose tests run on an X server of its own,
// under the window manager named, if any ("openbox", "xfwm4"): the private
// mounts first, as threads keep the mount namespace they started in, then
// the server, then the tests. Listing the tests starts nothing. What kept
// the server or the window manager from starting is in setupError().
int runTestsOnServer(int argc, char** argv, const std::string& windowManager = {});
const std::string& setupError();

// A top-level window's frame as the window manager put it on the screen:
// the window manager's own window around it, border included, or the
// window itself where there is none; empty while it is not on the screen.
QRect frameGeometry(unsigned long window);
// The names of the atoms that a window's property of type ATOM holds
// (_NET_WM_STATE, _NET_WM_ALLOWED_ACTIONS).
QStringList atoms(unsigned long window, const char* property);
// The smallest and largest sizes in a window's WM_NORMAL_HINTS; empty
// sizes where it gives none.
struct SizeHints {
    QSize smallest;
    QSize largest;
};
SizeHints sizeHints(unsigned long window);

// Real input through the server, from the test thread: the pointer moved
// to a point of the screen, and a click there.
void movePointer(QPoint global);
void clickAt(QPoint global, int button = 1);

// A key pressed and released through the server, by its X key symbol
// (XK_Down), to the window that has the input focus.
void tapKey(unsigned long keysym);

// Whether a window is mapped and all its ancestors are, as the server has
// it now.
bool viewable(unsigned long window);

// The pointer's shape as the screen shows it.
QImage pointerImage();

// How often the bell has rung since the server started.
int bells();

// What the X server holds for the client that made a window, as xrestop
// counts it (the X-Resource extension): how many of each kind of resource
// (WINDOW, PIXMAP, GC, CURSOR, ...), by the kind's name. Empty when the
// server does not know the window's client.
std::map<std::string, int> clientResources(unsigned long window);

// Polls until the condition holds or the time is up; whether it held.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));

} // namespace driver::x11
