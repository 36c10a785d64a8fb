#pragma once

// An X server of the test program's own (Xvfb), for what the offscreen
// screen cannot show: the pointer's shape on the screen, the display's
// bell, real pointer input that queues up while the program's thread is
// held, and a window manager's frames.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <chrono>
#include <functional>
#include <string>

namespace driver::x11 {

// Starts Xvfb (1024 x 768), points DISPLAY at it and has the tests run on
// it rather than offscreen (KANTEL_TEST_PLATFORM). Call from main before
// any other thread exists; false, with the reason, when it does not start.
bool startServer(std::string& error);

// Starts openbox, as it comes, on that server; returns once it manages the
// screen. Call from main after startServer; false, with the reason, when
// it does not start.
bool startWindowManager(std::string& error);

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

// A window's frame on the screen as the window manager has drawn it round
// the window (its _NET_FRAME_EXTENTS), or an empty rectangle while it has
// none.
QRect frame(unsigned long window);

// The pointer's shape as the screen shows it.
QImage pointerImage();

// How often the bell has rung since the server started.
int bells();

// Polls until the condition holds or the time is up; whether it held.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));

} // namespace driver::x11
