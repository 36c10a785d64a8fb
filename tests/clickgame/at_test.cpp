// The click game as a player meets it: opened from the desk's "Diviri!!"
// button, on the virtual clock.

#include "clickgame/at.h"
#include "shell/desk.h"
#include "tests/driver/driver.h"
#include "tests/driver/lists.h"
#include "tests/shell/launcher.h"
#include "toolkit/fonts.h"

#include <QApplication>
#include <QFontInfo>
#include <functional>
#include <ostream>
#include <utility>
#include <vector>

using namespace driver;

namespace {

// Compared whole with the text of the boxes, so a change of the game's wording must be made here
// too.
const QString instructions =
    QStringLiteral("下に出てくるボタンをクリックすると1増えます。制限時間は20秒です。");
const QString over = QStringLiteral("終了");

// The game's parts, where a player points at them.
QWidget* windowOf(At* game)
{
    return gui([game] { return static_cast<QWidget*>(game); });
}

QWidget* barOf(At* game)
{
    return gui([game] { return game->Image1.widget(); });
}

QWidget* countOf(At* game)
{
    return gui([game] { return game->Label1.widget(); });
}

// Call openGame first, then startPlaying. Both pointers are null before that, and once the window
// is unloaded game must be fetched again through loaded before further use.
class Player : public UserTest {
protected:
    // The desk, then call button, Games and "Diviri!!".
    void openGame()
    {
        desk = launcher::showGames();
        ASSERT_TRUE(seen(&desk->Command3));
        click(&desk->Command3);
        // loaded finds an open window by its name and gives null when there is none; the cast
        // relies on the name belonging to At.
        game = static_cast<At*>(loaded("at"));
        ASSERT_NE(game, nullptr);
    }
    // "start", then OK on the instruction box: the twenty seconds begin.
    void startPlaying()
    {
        // The click returns while the box still stands, so the box can be checked before it is
        // answered.
        click(&game->st);
        ASSERT_TRUE(boxShown());
        answer(QMessageBox::Ok);
    }
    QString count()
    {
        return gui([this] { return game->Label1.Caption(); });
    }
    QWidget* bar() { return barOf(game); }

    Desk* desk = nullptr;
    At* game = nullptr;
};

TEST_F(Player, TheDesksDiviriButtonOpensTheGameModalOverTheDesk)
{
    openGame();
    EXPECT_TRUE(onScreen(game));
    EXPECT_EQ(gui([] { return QApplication::activeModalWidget(); }), game);
    // The caption of calls serves as a probe: a click that reaches Command8 changes it, so an
    // unchanged one shows that the desk is blocked.
    const QString calls = gui([this] { return desk->calls.Caption(); });
    click(&desk->Command8);
    EXPECT_EQ(gui([this] { return desk->calls.Caption(); }), calls);
}

TEST_F(Player, TheWindowAndItsControlsStandAsTheLayoutHasThem)
{
    openGame();
    EXPECT_EQ(gui([this] { return game->Caption(); }), "Diviri!!Mouse");
    EXPECT_EQ(gui([this] { return game->geometry(); }), QRect(356, 323, 150, 88));
    const Qt::WindowFlags flags = gui([this] { return game->windowFlags(); });
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(flags & Qt::FramelessWindowHint);
    // A sizable border.
    EXPECT_NE(gui([this] { return game->minimumSize(); }),
              gui([this] { return game->maximumSize(); }));
    // Both points lie two pixels in from opposite corners of the 150 by 88 window, so the
    // background must reach across it.
    const QImage shot = grab(game);
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(192, 192, 255));
    EXPECT_EQ(shot.pixelColor(147, 85), QColor(192, 192, 255));

    struct Row {
        const tk::Control* control;
        QRect pixels;
        bool visible;
    };
    // The count and the bar cover the place of the two buttons, so just one pair is visible at a
    // time; before the start it is the buttons.
    const Row layout[] = {
        {&game->st, {16, 8, 121, 33}, true},
        {&game->Command1, {16, 48, 121, 33}, true},
        {&game->Label1, {8, 8, 137, 49}, false},
        {&game->Image1, {24, 64, 100, 20}, false},
    };
    for (const Row& row : layout) {
        EXPECT_EQ(gui([&] { return row.control->widget()->geometry(); }), row.pixels);
        EXPECT_EQ(seen(row.control), row.visible);
    }
    EXPECT_EQ(gui([this] { return game->st.Caption(); }), "start");
    EXPECT_EQ(gui([this] { return game->Command1.Caption(); }), "End");
    EXPECT_EQ(count(), "0");
    const QFontInfo font = gui([this] { return QFontInfo(game->Label1.widget()->font()); });
    // Impact goes through the same lookup on both sides, so the check also holds where the system
    // puts another font in its place.
    EXPECT_EQ(font.family(), QFontInfo(tk::toQFont({"Impact", 26.25})).family());
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 26.25);
}

TEST_F(Player, TheBarIsASalmonPinkRaisedBar)
{
    openGame();
    startPlaying();
    const QImage picture = gui([this] { return game->Image1.Picture(); });
    ASSERT_EQ(picture.size(), QSize(100, 20));
    // On the screen as in the picture.
    const QImage shot = grab(game);
    // Images of different formats do not compare equal, so both are brought to one format and the
    // pixels alone decide. The rectangle is the bar's place in the window.
    EXPECT_EQ(shot.copy(24, 64, 100, 20).convertToFormat(QImage::Format_RGB32),
              picture.convertToFormat(QImage::Format_RGB32));
    const QColor face = picture.pixelColor(50, 10);
    EXPECT_GT(face.red(), 220);
    EXPECT_GT(face.red() - face.green(), 60);
    EXPECT_GT(face.blue(), face.green()); // pink, not orange
    // Light falls from the top left: the edges there are lighter than the face, measured in the
    // middle of the bar, and (1, 1) shows that the corner is at least two pixels deep. The shaded
    // points below mirror these.
    for (const QPoint lit : {QPoint(0, 0), QPoint(50, 0), QPoint(0, 10), QPoint(1, 1)})
        EXPECT_GT(picture.pixelColor(lit).lightness(), face.lightness())
            << lit.x() << "," << lit.y();
    for (const QPoint shaded : {QPoint(99, 19), QPoint(50, 19), QPoint(99, 10), QPoint(98, 18)})
        EXPECT_LT(picture.pixelColor(shaded).lightness(), face.lightness())
            << shaded.x() << "," << shaded.y();
}

TEST_F(Player, StartShowsTheInstructionsThenTheCountAndTheBarInPlaceOfTheButtons)
{
    openGame();
    click(&game->st);
    ASSERT_TRUE(boxShown());
    EXPECT_EQ(boxText(), instructions);
    EXPECT_EQ(boxTitle(), "Kantel");
    EXPECT_EQ(boxButtons(), QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    EXPECT_EQ(
        gui([] { return static_cast<QMessageBox*>(QApplication::activeModalWidget())->icon(); }),
        QMessageBox::NoIcon);
    // Behind the box the buttons still stand.
    EXPECT_TRUE(seen(&game->st));
    EXPECT_FALSE(seen(&game->Label1));
    answer(QMessageBox::Ok);
    EXPECT_FALSE(seen(&game->st));
    EXPECT_FALSE(seen(&game->Command1));
    EXPECT_TRUE(seen(&game->Label1));
    EXPECT_TRUE(seen(&game->Image1));
    EXPECT_EQ(count(), "0");
}

TEST_F(Player, TheTwentySecondsStartWhenTheInstructionBoxIsClosed)
{
    openGame();
    // A minute without a start, then a minute behind the instruction box: neither may use up any
    // of the twenty seconds.
    advance(60000);
    EXPECT_FALSE(boxShown());
    click(&game->st);
    advance(60000);
    EXPECT_EQ(boxText(), instructions);
    answer(QMessageBox::Ok);
    // The end is pinned to the millisecond: 19999 after OK nothing stands, one more brings the
    // box.
    advance(19999);
    EXPECT_FALSE(boxShown());
    EXPECT_EQ(loaded("at"), game);
    advance(1);
    ASSERT_TRUE(boxShown());
    EXPECT_EQ(boxText(), over);
    EXPECT_EQ(boxTitle(), "Kantel");
    EXPECT_EQ(boxButtons(), QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    EXPECT_FALSE(boxHasWarningIcon());
    // The timer is off: no second box however long it stays open.
    advance(60000);
    answer(QMessageBox::Ok);
    EXPECT_FALSE(boxShown());
    EXPECT_EQ(loaded("at"), nullptr);
    EXPECT_FALSE(ended());
}

// What the player does during the twenty seconds, and the count it leaves.
struct Round {
    // Becomes the end of the test's name, so it must be unique within the list and hold just
    // letters, digits and underscores.
    const char* name;
    std::function<void(At* game)> play;
    const char* count;
};

// GoogleTest finds this by the type's namespace and prints the name in its messages instead of the
// raw bytes.
void PrintTo(const Round& round, std::ostream* os)
{
    *os << round.name;
}

class Rounds : public Player, public ::testing::WithParamInterface<Round> {};

TEST_P(Rounds, TheCountShowsTheLeftClicksOnTheBarAndStaysBehindTheFinalBox)
{
    openGame();
    startPlaying();
    GetParam().play(game);
    // The full time is advanced whatever play has used up: after twelve_clicks, which takes 6
    // seconds, the clock stands at 26, and the box has been waiting since 20.
    advance(20000);
    ASSERT_EQ(boxText(), over);
    // The final count stands behind the box, and the window takes no click.
    EXPECT_TRUE(seen(&game->Label1));
    EXPECT_EQ(count(), GetParam().count);
    click(bar());
    click(bar());
    EXPECT_EQ(count(), GetParam().count);
    answer(QMessageBox::Ok);
    EXPECT_EQ(loaded("at"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    ClickGame, Rounds,
    ::testing::Values(
        Round{"no_clicks", [](At*) {}, "0"},
        Round{"one_click", [](At* game) { click(barOf(game)); }, "1"},
        Round{"twelve_clicks",
              [](At* game) {
                  for (int i = 0; i < 12; ++i) {
                      click(barOf(game));
                      advance(500);
                  }
              },
              "12"},
        Round{
            "clicks_at_the_bars_corners",
            [](At* game) {
                // The last pixels inside a bar of 100 by 20 are 99 and 19.
                for (const QPoint at : {QPoint(0, 0), QPoint(99, 0), QPoint(0, 19), QPoint(99, 19)})
                    click(barOf(game), Qt::LeftButton, at);
            },
            "4"},
        Round{"a_double_click", [](At* game) { doubleClick(barOf(game)); }, "2"},
        Round{"right_and_middle_clicks",
              [](At* game) {
                  click(barOf(game), Qt::RightButton);
                  click(barOf(game), Qt::MiddleButton);
                  click(barOf(game), Qt::RightButton);
              },
              "0"},
        Round{"clicks_on_the_count",
              [](At* game) {
                  for (int i = 0; i < 3; ++i)
                      click(countOf(game));
                  doubleClick(countOf(game));
              },
              "0"},
        Round{"clicks_on_the_background",
              [](At* game) {
                  // The points lie left of the bar, right of it, and between the count, which ends
                  // at 57, and the bar, which starts at 64.
                  for (const QPoint at : {QPoint(4, 80), QPoint(140, 70), QPoint(12, 62)})
                      click(windowOf(game), Qt::LeftButton, at);
              },
              "0"},
        Round{"a_press_on_the_bar_let_go_off_it",
              [](At* game) {
                  // A click needs both the press and the release on the bar; (140, 86) is inside
                  // the window but outside the bar.
                  press(barOf(game));
                  release(windowOf(game), Qt::LeftButton, QPoint(140, 86));
              },
              "0"},
        Round{"mixed",
              [](At* game) {
                  // 1 + 0 + 0 + 2 + 1 = 4: the right click and the one on the background add
                  // nothing, the double click adds two.
                  click(barOf(game));
                  click(barOf(game), Qt::RightButton);
                  click(windowOf(game), Qt::LeftButton, QPoint(4, 80));
                  doubleClick(barOf(game));
                  click(barOf(game));
              },
              "4"}),
    [](const auto& info) { return std::string(info.param.name); });

// Keys pressed during play, as a player might try them.
struct Keys {
    const char* name;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
};

void PrintTo(const Keys& keys, std::ostream* os)
{
    *os << keys.name;
}

class KeysDuringPlay : public Player, public ::testing::WithParamInterface<Keys> {};

// The buttons are hidden while the game runs: no key reaches them, so the
// round goes on as it was, and ends once.
TEST_P(KeysDuringPlay, ChangeNothingAndTheRoundEndsOnce)
{
    openGame();
    click(&game->st); // the button takes the focus, as a click gives it
    answer(QMessageBox::Ok);
    // One click first: a key that began the game afresh would show as 0, one that counted as a
    // click as 2.
    click(bar());
    for (const auto& [code, modifiers] : GetParam().keys)
        key(code, modifiers, code == Qt::Key_Space ? QStringLiteral(" ") : QString());
    ASSERT_EQ(loaded("at"), game) << "the window was closed";
    EXPECT_FALSE(boxShown()) << boxText().toStdString();
    EXPECT_FALSE(seen(&game->st));
    EXPECT_FALSE(seen(&game->Command1));
    EXPECT_TRUE(seen(&game->Label1));
    EXPECT_EQ(count(), "1");

    // The player answers whatever box stands, as long as one does.
    advance(20000);
    // Boxes are counted by their text, so a stray instruction box is answered without passing for
    // an end.
    int overBoxes = 0;
    // Four answers at most, so a game that kept opening boxes would fail the test and not hang it.
    for (int answered = 0; boxShown() && answered < 4; ++answered) {
        overBoxes += boxText() == over;
        answer(QMessageBox::Ok);
    }
    EXPECT_EQ(overBoxes, 1);
    EXPECT_EQ(loaded("at"), nullptr);
    // Time for two more rounds, in which a timer still running would show itself.
    advance(40000);
    EXPECT_FALSE(boxShown());
    EXPECT_FALSE(ended());
    // Back at the desk, which takes clicks again.
    const QString calls = gui([this] { return desk->calls.Caption(); });
    click(&desk->Command8);
    EXPECT_NE(gui([this] { return desk->calls.Caption(); }), calls);
}

// Alt with S and E tries the initials of the buttons' captions, Alt+F4 the system's key for
// closing a window. The last entry moves the focus forward and back and presses a key at either
// stop.
INSTANTIATE_TEST_SUITE_P(ClickGame, KeysDuringPlay,
                         ::testing::Values(Keys{"space", {{Qt::Key_Space, Qt::NoModifier}}},
                                           Keys{"enter", {{Qt::Key_Return, Qt::NoModifier}}},
                                           Keys{"keypad_enter",
                                                {{Qt::Key_Enter, Qt::KeypadModifier}}},
                                           Keys{"escape", {{Qt::Key_Escape, Qt::NoModifier}}},
                                           Keys{"access_keys",
                                                {{Qt::Key_S, Qt::AltModifier},
                                                 {Qt::Key_E, Qt::AltModifier},
                                                 {Qt::Key_F4, Qt::AltModifier}}},
                                           Keys{"tab_then_space",
                                                {{Qt::Key_Tab, Qt::NoModifier},
                                                 {Qt::Key_Space, Qt::NoModifier},
                                                 {Qt::Key_Backtab, Qt::ShiftModifier},
                                                 {Qt::Key_Return, Qt::NoModifier}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Player, ASecondGameStartsAtZero)
{
    openGame();
    startPlaying();
    click(bar());
    click(bar());
    advance(20000);
    // Read while the final box stands: the answer below unloads the window and its label with it.
    EXPECT_EQ(count(), "2");
    answer(QMessageBox::Ok);
    ASSERT_EQ(loaded("at"), nullptr);

    click(&desk->Command3);
    // A new window has been loaded, so the old pointer is replaced. The count of 2 must not carry
    // over.
    game = static_cast<At*>(loaded("at"));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(count(), "0");
    EXPECT_TRUE(seen(&game->st));
    EXPECT_FALSE(seen(&game->Label1));
    startPlaying();
    click(bar());
    advance(20000);
    EXPECT_EQ(count(), "1");
}

TEST_F(Player, EndBeforeStartClosesTheWindowWithNoBox)
{
    openGame();
    advance(5000);
    click(&game->Command1);
    EXPECT_FALSE(boxShown());
    EXPECT_EQ(loaded("at"), nullptr);
    // The button's "End" closes the game alone, not the program.
    EXPECT_FALSE(ended());
    // Back at the desk, which takes clicks again.
    const QString calls = gui([this] { return desk->calls.Caption(); });
    click(&desk->Command8);
    EXPECT_NE(gui([this] { return desk->calls.Caption(); }), calls);
}

TEST_F(Player, TheWindowHasNoWayOutWhilePlaying)
{
    openGame();
    startPlaying();
    // The request to close leaves the game loaded, and its End button is hidden, so the round has
    // to run out.
    requestClose(game);
    EXPECT_EQ(loaded("at"), game);
    EXPECT_FALSE(seen(&game->Command1));
}

} // namespace
