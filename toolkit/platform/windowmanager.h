#pragma once

#include <QMargins>
#include <QObject>
#include <optional>

class QWidget;

// What the program asks of an X11 window manager beyond what Qt asks.
// Where there is no X11 display, none of it does anything.
namespace tk {

// What a window's frame offers, from its layout.
struct TitleBar {
    bool decorated = true; // a border and a title bar at all
    bool sizable = false;  // a border that resizes it
    bool closeBox = false; // the system menu and the close button
    bool minButton = false;
    bool maxButton = false;
};

// Tells the window manager the frame's buttons and what it may do with the
// window (the decorations and the functions of its Motif hints), so that
// none offers what the layout has not. Call it before the window is shown.
// The states the program itself puts the window in are among the functions
// (else a window manager may refuse them) but get no button.
void tellTitleBar(QWidget* window, const TitleBar& bar, Qt::WindowStates programs = {});

// Makes a window the transient of the one it is modal over, which a window
// manager keeps it above. Qt says so itself only for dialogs.
void setTransientFor(QWidget* window, QWidget* owner);

// Some window managers (openbox) offer minimize and maximize whatever the
// hints say. This undoes, at once, a minimize or maximize of its window
// that its title bar does not offer, unless the program asked for it.
class TitleBarKeeper : public QObject {
public:
    TitleBarKeeper(QWidget* window, const TitleBar& bar);
    // The program's own wish, which is always kept.
    void allow(Qt::WindowStates state);

protected:
    bool eventFilter(QObject* target, QEvent* event) override;

private:
    QWidget* window_;
    TitleBar bar_;
    Qt::WindowStates allowed_;
};


// Asks the window manager to leave a window out of the task bar (and the
// pager), keeping it an ordinary window otherwise. Call it before the window
// is first shown.
void keepOutOfTaskbar(QWidget* window);

// The frame that the window manager will draw around a window that it has
// not framed yet, as it says when asked: left, top, right and bottom, in
// pixels. Nothing where it does not say. Makes the window's native window.
std::optional<QMargins> expectedFrame(QWidget* window);

// Keeps a window that is shown full screen so: where the window manager
// takes the state away (weston's, for X programs, before it has seen the
// window on the screen), it is asked for it again.
void keepFullScreen(QWidget* window);


} // namespace tk
