#pragma once

// A player at the typing game: opens it from the desk as a user does, reads
// what the play window shows and presses keys through the window.

#include "shell/desk.h"
#include "tests/driver/driver.h"
#include "typing/typef.h"
#include "typing/typega.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWindow>
#include <ostream>

// Colours in failure messages as a person reads them.
inline void PrintTo(const QColor& colour, std::ostream* os)
{
    *os << "RGB(" << colour.red() << ", " << colour.green() << ", " << colour.blue() << ")";
}

inline void PrintTo(const QImage& image, std::ostream* os)
{
    *os << "a " << image.width() << " x " << image.height() << " picture";
}

namespace typing {

// The letters as the keyboard has them: lane, number in the lane, key.
struct Key {
    char letter;
    int lane;
    int number;
    Qt::Key key;
};
extern const Key keys[26];
const Key& keyOf(int lane, int number);
// Letters in each lane.
int laneSize(int lane);
// The resource picture of a letter.
QString picturePath(const Key& key);
// Whether a lane's picture is the letter's, pixel for pixel.
bool shows(const QImage& shown, const Key& key);

// The game's own state as a user could read it off the window, taken in
// one go on the GUI thread.
struct State {
    QString score;
    QString level;
    int counter[3];
    double left[3];
    bool operator==(const State&) const = default;
};

// A key event as the platform sends it to a window, on the GUI thread.
void sendKey(QWindow* window, QEvent::Type type, Qt::Key key,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {},
             bool autoRepeat = false);
// The same with the key's place on the keyboard, as X11 numbers it (evdev
// code plus 8): a key of another layout.
void sendKeyAtPlace(QWindow* window, QEvent::Type type, Qt::Key key, quint32 scanCode,
                    const QString& text);

class Player : public driver::UserTest {
protected:
    void openDesk();
    // Through the desk: call button, Games, type game.
    void openTitle();
    // TYPE GAME on the title window; the play window has just loaded.
    void openGame();
    // Until the moment the lanes start, 2000 + 45 × 50 ms after the load.
    void startLanes();

    static QString caption(const tk::Label& label);
    int counter(int lane);
    double left(int lane);
    tk::Image& obj(int lane);
    tk::Label& counterLabel(int lane);
    QString score();
    State state();
    static State stateOf(Typega& game);

    // Presses and releases a letter key as a user types it (lower case).
    void type(const Key& key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              const QString& text = {});
    // Types the current letter of a lane.
    void hit(int lane);
    // Types lane letters on the GUI thread until the score reaches the
    // target (a multiple of 100 above the present score), taking the lanes
    // in turn.
    void hitUntil(int target);

    // Back at the desk: no game, no title window, no modal window, and
    // the desk takes clicks again.
    void expectBackAtTheDesk();

    Desk* desk = nullptr;
    Typef* title = nullptr;
    Typega* game = nullptr;
};

} // namespace typing
