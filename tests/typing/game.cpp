/*
 * Drives the typing game the way a player would and reads back what it shows, for tests that
 * derive from the fixture. The open functions build on one another: desk, then title, then game,
 * each keeping the pointer to the window it found, so the reading and typing helpers need openGame
 * or startLanes first. A lane's counter label picks the letter through the key table, and that
 * letter is what gets typed.
 */
#include "game.h"

#include <QApplication>
#include <QKeyEvent>

Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);

using namespace driver;

namespace typing {

// Numbers start at 1 within each lane and match the lane's counter: lane 2 at counter 2 expects S.
const Key keys[26] = {
    {'Q', 1, 1, Qt::Key_Q}, {'W', 1, 2, Qt::Key_W},  {'E', 1, 3, Qt::Key_E}, {'R', 1, 4, Qt::Key_R},
    {'T', 1, 5, Qt::Key_T}, {'Y', 1, 6, Qt::Key_Y},  {'U', 1, 7, Qt::Key_U}, {'I', 1, 8, Qt::Key_I},
    {'O', 1, 9, Qt::Key_O}, {'P', 1, 10, Qt::Key_P}, {'A', 2, 1, Qt::Key_A}, {'S', 2, 2, Qt::Key_S},
    {'D', 2, 3, Qt::Key_D}, {'F', 2, 4, Qt::Key_F},  {'G', 2, 5, Qt::Key_G}, {'H', 2, 6, Qt::Key_H},
    {'J', 2, 7, Qt::Key_J}, {'K', 2, 8, Qt::Key_K},  {'L', 2, 9, Qt::Key_L}, {'Z', 3, 1, Qt::Key_Z},
    {'X', 3, 2, Qt::Key_X}, {'C', 3, 3, Qt::Key_C},  {'V', 3, 4, Qt::Key_V}, {'B', 3, 5, Qt::Key_B},
    {'N', 3, 6, Qt::Key_N}, {'M', 3, 7, Qt::Key_M},
};

// A counter of 0, as before the lanes start, matches no entry: the test is marked failed but runs
// on with Q.
const Key& keyOf(int lane, int number)
{
    for (const Key& k : keys) {
        if (k.lane == lane && k.number == number)
            return k;
    }
    ADD_FAILURE() << "lane " << lane << " has no letter number " << number;
    return keys[0];
}

// These must agree with the table above: 10 + 9 + 7 = 26 letters.
int laneSize(int lane)
{
    return lane == 1 ? 10 : lane == 2 ? 9 : 7;
}

QString picturePath(const Key& key)
{
    return QStringLiteral(":/typing/%1.gif").arg(QChar(key.letter).toLower());
}

// Both sides are brought to one pixel format first, because images stored in different formats
// would not compare as equal.
bool shows(const QImage& shown, const Key& key)
{
    const auto format = QImage::Format_ARGB32_Premultiplied;
    return shown.convertToFormat(format) == QImage(picturePath(key)).convertToFormat(format);
}

void sendKey(QWindow* window, QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers,
             const QString& text, bool autoRepeat)
{
    qt_handleKeyEvent(window, type, key, modifiers, text, autoRepeat, 1);
}

// Builds the event by hand because the other route has no room for a scan code.
void sendKeyAtPlace(QWindow* window, QEvent::Type type, Qt::Key key, quint32 scanCode,
                    const QString& text)
{
    QKeyEvent event(type, key, Qt::NoModifier, scanCode, 0, 0, text);
    QGuiApplication::sendEvent(window, &event);
}

void Player::openDesk()
{
    act([] { tk::Form::get<Desk>().Show(tk::Modality::Modeless); });
    desk = static_cast<Desk*>(loaded("desk"));
    ASSERT_NE(desk, nullptr);
    advance(10);
}

void Player::openTitle()
{
    openDesk();
    click(&desk->Command8);
    advance(10);
    click(&desk->Command7);
    advance(10);
    ASSERT_TRUE(seen(&desk->type1));
    click(&desk->type1);
    title = static_cast<Typef*>(loaded("typef"));
    ASSERT_NE(title, nullptr);
}

void Player::openGame()
{
    openTitle();
    click(&title->Label2);
    title = nullptr;
    game = static_cast<Typega*>(loaded("typega"));
    ASSERT_NE(game, nullptr);
}

void Player::startLanes()
{
    openGame();
    // GO!!!! appears after 2000 ms and falls for 45 ticks of 50 ms, so the lanes start at 4250 ms.
    advance(2000 + 45 * 50);
}

QString Player::caption(const tk::Label& label)
{
    return gui([&label] { return label.Caption(); });
}

tk::Label& Player::counterLabel(int lane)
{
    return lane == 1 ? game->ランダム : lane == 2 ? game->ランダム2 : game->ランダム3;
}

tk::Image& Player::obj(int lane)
{
    return lane == 1 ? game->obj1 : lane == 2 ? game->obj2 : game->obj3;
}

int Player::counter(int lane)
{
    return caption(counterLabel(lane)).toInt();
}

double Player::left(int lane)
{
    tk::Image& image = obj(lane);
    return gui([&image] { return image.Left(); });
}

QString Player::score()
{
    return caption(game->score);
}

// Reads the controls directly, so call it only from code already running inside gui or act.
State Player::stateOf(Typega& game)
{
    return {game.score.Caption(),
            game.level.Caption(),
            {game.ランダム.Caption().toInt(), game.ランダム2.Caption().toInt(),
             game.ランダム3.Caption().toInt()},
            {game.obj1.Left(), game.obj2.Left(), game.obj3.Left()}};
}

State Player::state()
{
    return gui([this] { return stateOf(*game); });
}

void Player::type(const Key& key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    // Only a null text falls back to the lowercase letter; an empty one that is not null is sent
    // as it is.
    const QString typed = text.isNull() ? QString(QChar(key.letter)).toLower() : text;
    driver::key(key.key, modifiers, typed);
}

void Player::hit(int lane)
{
    type(keyOf(lane, counter(lane)));
}

// Takes the lanes in turn, 1, 2, 3, 1, and reads the counter afresh before each key, since a hit
// gives its lane a new letter. A hit adds 100, so the target must be a reachable step not below
// the present score; otherwise the final check fails.
void Player::hitUntil(int target)
{
    act([this, target] {
        QWindow* window = game->windowHandle();
        // Bounded, so that a key that fails to score ends the loop.
        for (int lane = 1, tries = 0; game->score.Caption().toInt() < target && tries < 100000;
             lane = lane % 3 + 1, ++tries) {
            const Key& k = keyOf(lane, stateOf(*game).counter[lane - 1]);
            const QString text(QChar(k.letter).toLower());
            sendKey(window, QEvent::KeyPress, k.key, Qt::NoModifier, text);
            sendKey(window, QEvent::KeyRelease, k.key, Qt::NoModifier, text);
        }
    });
    EXPECT_EQ(score(), QString::number(target));
}

void Player::expectBackAtTheDesk()
{
    EXPECT_EQ(loaded("typega"), nullptr);
    EXPECT_EQ(loaded("typef"), nullptr);
    EXPECT_FALSE(boxShown());
    EXPECT_EQ(gui([] { return QApplication::activeModalWidget(); }), nullptr);
    ASSERT_EQ(loaded("desk"), desk);
    EXPECT_TRUE(onScreen(desk));
    // Read before the click, which must raise it by exactly one; this check therefore leaves the
    // desk's count changed.
    const QString calls = caption(desk->calls);
    click(&desk->Command8);
    EXPECT_EQ(caption(desk->calls).toInt(), calls.toInt() + 1) << "the desk takes clicks again";
    EXPECT_FALSE(ended());
}

} // namespace typing
