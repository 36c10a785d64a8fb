#pragma once

#include <QMargins>
#include <optional>

class QWidget;

// What the program asks of an X11 window manager beyond what Qt asks.
// Where there is no X11 display, none of it does anything.
namespace tk {

// Asks the window manager to leave a window out of the task bar (and the
// pager), keeping it an ordinary window otherwise. Call it before the window
// is first shown.
void keepOutOfTaskbar(QWidget* window);

// The frame that the window manager will draw around a window that it has
// not framed yet, as it says when asked: left, top, right and bottom, in
// pixels. Nothing where it does not say. Makes the window's native window.
std::optional<QMargins> expectedFrame(QWidget* window);

} // namespace tk
