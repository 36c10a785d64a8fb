#pragma once

class QWidget;

namespace tk {

// Asks the window manager to leave a window out of the task bar (and the
// pager), keeping it an ordinary window otherwise. Call it before the window
// is first shown; where there is no X11 display it does nothing.
void keepOutOfTaskbar(QWidget* window);

} // namespace tk
