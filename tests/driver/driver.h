#pragma once

// Tests that act like a user. The Qt application runs on the main thread;
// the test body runs on a driver thread and posts each action to the GUI
// thread, then waits until the GUI is idle again, at whatever modal depth
// it is waiting. Input goes through the window, so modality applies.

#include "toolkit/control.h"
#include "toolkit/form.h"

#include <QColor>
#include <QMessageBox>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <iomanip>
#include <memory>
#include <optional>

class QWidget;

namespace driver {

// Runs an action on the GUI thread; returns once the GUI is idle, also
// when the action is still waiting in a nested loop (a modal window).
void act(std::function<void()> action);

// Runs f on the GUI thread and returns its result. For reading what is on
// the screen: f must not open a modal window.
template <class F> auto gui(F f) -> decltype(f())
{
    using R = decltype(f());
    if constexpr (std::is_void_v<R>) {
        act(std::move(f));
    } else {
        auto result = std::make_shared<std::optional<R>>();
        act([result, f] { result->emplace(f()); });
        return std::move(**result);
    }
}

// The window of a given kind, loaded if it is not (as any use of it does).
template <class F> F* form()
{
    return gui([] { return &tk::Form::get<F>(); });
}
// The loaded window of that name, or null.
tk::Form* loaded(const QString& name);

// Moves the virtual clock on by that many milliseconds, firing every tick
// that falls due.
void advance(int milliseconds);

// Mouse input at a point of a widget (its centre if none is given).
void press(QWidget* widget, Qt::MouseButton button = Qt::LeftButton, std::optional<QPoint> at = {});
void release(QWidget* widget, Qt::MouseButton button = Qt::LeftButton,
             std::optional<QPoint> at = {});
void move(QWidget* widget, QPoint at, Qt::MouseButtons held = Qt::LeftButton);
void click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton, std::optional<QPoint> at = {});
void click(const tk::Control* control, Qt::MouseButton button = Qt::LeftButton);

// Keys, to the window that has the keyboard focus.
void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {});
void keyPress(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              const QString& text = {}, bool autoRepeat = false);
void keyRelease(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                const QString& text = {});

// A key pressed and released with the given window as the target, as the
// platform would send it there (it may be blocked by a modal window).
void keyTo(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           const QString& text = {});

// A close request from the window manager (the close box, Alt+F4).
void requestClose(tk::Form* form);

// The message box on top, if one is open.
bool boxShown();
QString boxText();
QString boxTitle();
bool boxHasWarningIcon();
QList<QMessageBox::StandardButton> boxButtons();
// Clicks a button of the message box on top.
void answer(QMessageBox::StandardButton button);

// What a user can see of a control: its own Visible and that of every
// container up to a window that is on the screen.
bool seen(const tk::Control* control);
bool onScreen(const tk::Form* form);
// What the screen shows of the widget, or of a part of it in its own
// logical pixels: that place in the picture its window holds on the
// screen, as the window painted it piece by piece when something changed,
// in device pixels. A repaint that never came shows as the old picture.
QImage grab(QWidget* widget, const QRect& part = {});
// The widget, or a part of it, drawn afresh as it would paint now,
// whether the screen shows it so or not, in device pixels.
QImage painted(QWidget* widget, const QRect& part = {});

// End: whether the program has ended since the test began.
bool ended();

// Every test starts with no window loaded and ends the program when done,
// closing whatever it left open.
class UserTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// A release delivered as it stands, with no move to its place first: Qt
// puts a move before a button event that lands where the pointer was not.
void releaseWithoutMove(QWidget* widget, Qt::MouseButton button, QPoint at);

// Menus, by their captions as written ("ファイル(&F)"). clickMenu clicks a
// menu of the window's menu bar, then each item along the path in the
// menu that opens.
void clickMenu(QWidget* window, const QStringList& captions);
// The popup menu on top (a menu of the bar or a right-button menu), if one
// is open: its place on the screen and its captions ("-" a separator).
bool popupShown();
QRect popupGeometry();
QStringList popupCaptions();
// Clicks an item of the popup menu on top.
void clickPopupItem(const QString& caption, Qt::MouseButton button = Qt::LeftButton);

// The colour dialog on top: picks a colour and clicks OK, or clicks Cancel.
bool colorDialogShown();
void answerColor(const QColor& color);
void cancelColor();

// Types text into the widget that has the keyboard focus, key by key.
void type(const QString& text);

} // namespace driver

// Texts in test failures, with line ends and other control characters
// written out so that CR LF and LF tell apart.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"';
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\r')
            *out << "\\r";
        else if (u == u'\n')
            *out << "\\n";
        else if (u < 0x20 || (u >= 0x7F && u < 0xA0) || c.isSurrogate() || u == 0xFEFF ||
                 u == 0x2028 || u == 0x2029 || (u >= 0xFDD0 && u <= 0xFDEF))
            *out << "\\u" << std::hex << std::setw(4) << std::setfill('0') << int(u) << std::dec;
        else
            *out << QString(c).toStdString();
    }
    *out << '"';
}
