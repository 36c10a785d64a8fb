#pragma once

class QWidget;

namespace tk {

// What the program tells the window manager about its windows, where that is
// an X11 one; elsewhere these do nothing.

// Asks the window manager to leave a window out of the task bar (and the
// pager), keeping it an ordinary window otherwise. Call it before the window
// is first shown; where there is no X11 display it does nothing.
void keepOutOfTaskbar(QWidget* window);

// Keeps a window that is shown full screen so: where the window manager
// takes the state away (weston's, for X programs, before it has seen the
// window on the screen), it is asked for it again.
void keepFullScreen(QWidget* window);

} // namespace tk
