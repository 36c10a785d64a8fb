#include "game.h"

#include <QGuiApplication>
#include <random>

using namespace driver;
using namespace typing;

namespace {

// What one key press did to the game, read on the GUI thread right before
// and right after it, so that no tick falls in between.
struct Press {
    State before;
    State after;
};

class TypingInput : public Player {
protected:
    Press press(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text, bool autoRepeat)
    {
        return gui([=, this] {
            Press p{stateOf(*game), {}};
            if (QWindow* window = QGuiApplication::focusWindow())
                sendKey(window, QEvent::KeyPress, key, modifiers, text, autoRepeat);
            p.after = stateOf(*game);
            return p;
        });
    }
    // A key of another layout, pressed and released.
    Press pressAtPlace(Qt::Key key, quint32 scanCode, const QString& text)
    {
        return gui([=, this] {
            Press p{stateOf(*game), {}};
            if (QWindow* window = QGuiApplication::focusWindow()) {
                sendKeyAtPlace(window, QEvent::KeyPress, key, scanCode, text);
                sendKeyAtPlace(window, QEvent::KeyRelease, key, scanCode, text);
            }
            p.after = stateOf(*game);
            return p;
        });
    }
    void release(Qt::Key key, const QString& text)
    {
        act([=] {
            if (QWindow* window = QGuiApplication::focusWindow())
                sendKey(window, QEvent::KeyRelease, key, Qt::NoModifier, text);
        });
    }
    // One press scores 100 in the lane whose current letter it is and
    // changes nothing else; any other press changes nothing at all.
    static void expectOnePressAtMostOneHit(const Press& p, Qt::Key key)
    {
        int hitLane = 0;
        for (int lane = 1; lane <= 3; ++lane) {
            if (p.before.counter[lane - 1] >= 1 &&
                keyOf(lane, p.before.counter[lane - 1]).key == key)
                hitLane = lane;
        }
        if (!hitLane) {
            ASSERT_EQ(p.after, p.before) << "key " << std::hex << key;
            return;
        }
        ASSERT_EQ(p.after.score.toInt(), p.before.score.toInt() + 100);
        ASSERT_EQ(p.after.left[hitLane - 1], 6720);
        ASSERT_GE(p.after.counter[hitLane - 1], 1);
        ASSERT_LE(p.after.counter[hitLane - 1], laneSize(hitLane));
        for (int lane = 1; lane <= 3; ++lane) {
            if (lane == hitLane)
                continue;
            ASSERT_EQ(p.after.counter[lane - 1], p.before.counter[lane - 1]);
            ASSERT_EQ(p.after.left[lane - 1], p.before.left[lane - 1]);
        }
    }
};

// Each auto-repeat of a held key is a new press: it scores again only when
// the lane has drawn the same letter again.
TEST_F(TypingInput, AHeldKeyScoresOncePerRepeatAndOnlyWhileItsLetterIsUp)
{
    startLanes();
    click(&game->Label2);
    bool scoredAgain = false;
    for (int hold = 0; hold < 400 && !scoredAgain; ++hold) {
        const Key& k = keyOf(3, counter(3));
        const QString text(QChar(k.letter).toLower());
        Press p = press(k.key, Qt::NoModifier, text, false);
        expectOnePressAtMostOneHit(p, k.key);
        ASSERT_EQ(p.after.score.toInt(), p.before.score.toInt() + 100);
        for (int repeat = 0; repeat < 5; ++repeat) {
            p = press(k.key, Qt::NoModifier, text, true);
            expectOnePressAtMostOneHit(p, k.key);
            if (p.after.score != p.before.score)
                scoredAgain = true;
        }
        release(k.key, text);
    }
    EXPECT_TRUE(scoredAgain) << "no letter came twice in a row in 400 holds";
}

// A player mashing the keyboard through the count-in, play and pauses,
// now and then hitting a letter that is up.
TEST_F(TypingInput, MashedKeysNeverScoreTwiceForOnePress)
{
    openGame();
    std::mt19937 random(20240611);
    const Qt::Key pool[] = {
        Qt::Key_Q,      Qt::Key_W,     Qt::Key_E,      Qt::Key_P,       Qt::Key_A,
        Qt::Key_S,      Qt::Key_L,     Qt::Key_Z,      Qt::Key_X,       Qt::Key_M,
        Qt::Key_G,      Qt::Key_B,     Qt::Key_1,      Qt::Key_0,       Qt::Key_Space,
        Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Tab,     Qt::Key_Backtab,
        Qt::Key_Shift,  Qt::Key_Alt,   Qt::Key_F4,     Qt::Key_F10,     Qt::Key_Menu,
        Qt::Key_Left,   Qt::Key_Up,    Qt::Key_Home,   Qt::Key_unknown, Qt::Key_Kanji,
    };
    const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::ShiftModifier,
                                               Qt::ControlModifier, Qt::AltModifier,
                                               Qt::KeypadModifier};
    int presses = 0;
    int hits = 0;
    auto mash = [&] {
        const int what = int(random() % 100);
        if (what < 5) {
            advance(int(random() % 60));
            return;
        }
        if (what == 5) {
            click(&game->Label2);
            return;
        }
        if (what == 6) {
            click(&game->PS);
            return;
        }
        Qt::Key k = pool[random() % std::size(pool)];
        if (what < 40) {
            const int lane = int(random() % 3) + 1;
            if (const int n = counter(lane))
                k = keyOf(lane, n).key;
        }
        const Qt::KeyboardModifiers m = modifiers[random() % std::size(modifiers)];
        const QString text =
            k >= Qt::Key_A && k <= Qt::Key_Z ? QString(QChar(char(k))).toLower() : QString();
        const Press p = press(k, m, text, random() % 3 == 0);
        ++presses;
        expectOnePressAtMostOneHit(p, k);
        hits += p.after.score != p.before.score;
        if (random() % 2)
            release(k, text);
    };
    while (counter(1) == 0 && !HasFatalFailure())
        mash();
    hitUntil(50000); // far from 0, so that this game goes on
    for (int step = 0; step < 3000; ++step) {
        mash();
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(presses, 2500);
    EXPECT_GT(hits, 300);
    EXPECT_FALSE(boxShown());
    EXPECT_EQ(loaded("typega"), game);
}

// On AZERTY the comma lies where QWERTY has M, and M where QWERTY has the
// semicolon: the key that types M scores the M, the comma nothing.
TEST_F(TypingInput, AzertysCommaOnTheMPlaceScoresNothingWhileLaneThreeShowsM)
{
    startLanes();
    click(&game->Label2); // paused, so that no letter gets through meanwhile
    for (int tries = 0; tries < 1000 && counter(3) != 7; ++tries)
        hit(3);
    ASSERT_EQ(counter(3), 7) << "lane 3 never drew M";

    const Press comma = pressAtPlace(Qt::Key_Comma, 58, ",");
    EXPECT_EQ(comma.after, comma.before);
    const Press m = pressAtPlace(Qt::Key_M, 47, "m");
    EXPECT_EQ(m.after.score.toInt(), m.before.score.toInt() + 100);
    EXPECT_EQ(m.after.left[2], 6720);
}

TEST_F(TypingInput, KeysDuringTheGameOverBoxDoNothingToTheGame)
{
    startLanes();
    advance(8360);
    hit(1);
    hit(3); // -200 + 200
    advance(10);
    ASSERT_TRUE(boxShown());
    const State behind = state();
    for (Qt::Key k : {Qt::Key_Q, Qt::Key_A, Qt::Key_Z, Qt::Key_W, Qt::Key_1, Qt::Key_F1,
                      Qt::Key_Shift, Qt::Key_Tab}) {
        keyTo(game, k, Qt::NoModifier, QString(QChar(char(k))).toLower());
        key(k, Qt::NoModifier, QString(QChar(char(k))).toLower());
        if (!boxShown())
            break;
        ASSERT_EQ(state(), behind);
    }
    // Enter closes the box like its OK button.
    if (boxShown())
        key(Qt::Key_Return, Qt::NoModifier, "\r");
    expectBackAtTheDesk();
}

TEST_F(TypingInput, KeysAfterTheGameHasClosedReachNoGame)
{
    startLanes();
    click(&game->Label5);
    ASSERT_EQ(loaded("typega"), nullptr);
    for (const Key& k : keys) {
        keyTo(desk, k.key, Qt::NoModifier, QString(QChar(k.letter)).toLower());
        keyTo(desk, k.key, Qt::ShiftModifier, QString(QChar(k.letter)));
    }
    advance(10000);
    EXPECT_EQ(loaded("typega"), nullptr);
    expectBackAtTheDesk();
}

} // namespace
