#pragma once

// Input that the platform has queued while the program was busy. Each
// piece runs on the GUI thread in its own turn of the event loop, in
// order, so that a handler that lets waiting events run (a yield) takes
// the later pieces inside it.

#include <QPoint>
#include <QWidget>
#include <functional>
#include <vector>

namespace driver {

// Queues the pieces all at once and returns when the GUI is idle again.
void queued(std::vector<std::function<void()>> inputs);

// Pieces of input, to be run on the GUI thread: a pointer move over a
// widget with buttons held, a key pressed and released with the widget's
// window as its target, and a left click on the widget's centre through its
// window (a modal window stops it as it stops a real click; a widget gone
// by its turn takes nothing).
std::function<void()> moveInput(QWidget* widget, QPoint at, Qt::MouseButtons held);
std::function<void()> keyInput(QWidget* widget, Qt::Key key,
                               Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                               const QString& text = {});
std::function<void()> clickInput(QWidget* widget);

} // namespace driver
