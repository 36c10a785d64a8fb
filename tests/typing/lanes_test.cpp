/*
 * Checks how the play window looks at load and how its three lanes step, score and draw letters.
 * Each test gets its window from openGame() or startLanes(), and those about movement then pass
 * time with advance() and read the result back as labels, a State or a grabbed picture. Lane
 * positions are in fifteenths of a pixel, so the starting value 6720 is pixel 448. The expected
 * times are counted from the moment startLanes() returns and rest on lane intervals of 400, 380
 * and 450 ms, so an extra advance() early in a test shifts the numbers after it.
 */
#include "game.h"
#include "toolkit/system.h"

#include <QApplication>
#include <QFontInfo>
#include <QPainter>
#include <set>
#include <vector>

using namespace driver;
using namespace typing;

namespace {

using TypingLanes = Player;

// A letter's picture as the black window shows it.
QImage onBlack(const QString& path)
{
    // Painting over black turns the picture's transparent pixels black, as they appear in a grab
    // of the window. Comparing with the raw file would fail wherever it has transparency.
    const QImage picture(path);
    QImage expected(picture.size(), QImage::Format_RGB32);
    expected.fill(Qt::black);
    QPainter painter(&expected);
    painter.drawImage(0, 0, picture);
    return expected;
}

TEST_F(TypingLanes, ThePlayWindowIsBlackAtItsPlaceWithTheMagentaTAndNoCloseBox)
{
    openGame();
    EXPECT_EQ(gui([this] { return game->Caption(); }), "GAME SCREEN");
    EXPECT_EQ(gui([this] { return game->geometry(); }), QRect(115, 101, 566, 435));
    const Qt::WindowFlags flags = gui([this] { return game->windowFlags(); });
    EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowMaximizeButtonHint));
    // Both icons are brought to one format, because QImage counts images of different formats as
    // unequal even when their pixels look the same.
    const QImage icon = gui([this] { return game->windowIcon().pixmap(32, 32).toImage(); });
    EXPECT_EQ(icon.convertToFormat(QImage::Format_ARGB32),
              QImage(":/icons/typing_t.png").convertToFormat(QImage::Format_ARGB32));
    // A bare spot of the window: the title label ends at x = 408 and the lanes begin further down.
    EXPECT_EQ(grab(game).pixelColor(540, 20), QColor(Qt::black));
    // Input methods would take letter keys for composing.
    EXPECT_FALSE(gui([this] { return game->testAttribute(Qt::WA_InputMethodEnabled); }));
    // No control can take the focus, so the window gets every key.
    EXPECT_TRUE(gui([this] {
        // findChildren() searches the whole tree, so a focusable widget nested inside a control
        // would be found too.
        for (const QWidget* child : game->findChildren<QWidget*>())
            if (child->focusPolicy() != Qt::NoFocus)
                return false;
        return true;
    }));
}

TEST_F(TypingLanes, TheLabelsStandWhereTheLayoutPutsThemInTheirFontsAndColours)
{
    openGame();
    // The expected look of one label. The rectangle is in window pixels, so it serves both for the
    // geometry check and for finding the label's pixels in the grab.
    struct Place {
        const tk::Label* label;
        const char* caption;
        QRect pixels;
        const char* family;
        double points;
        QColor colour;
        bool shown;
        tk::Align alignment;
    };
    const QColor white(255, 255, 255);
    const Place places[] = {
        {&game->title,
         "TYPING GAME!!!",
         {208, 8, 201, 25},
         "Noto Sans CJK JP",
         15.75,
         white,
         true,
         tk::Align::Left},
        {&game->start,
         "ready",
         {272, 56, 89, 41},
         "Noto Sans CJK JP",
         20.25,
         white,
         true,
         tk::Align::Left},
        {&game->PS,
         "休憩中",
         {296, 160, 81, 33},
         "Noto Serif CJK JP",
         18,
         white,
         false,
         tk::Align::Left},
        {&game->Label3,
         "LEVEL",
         {344, 328, 97, 33},
         "Noto Sans CJK JP",
         20.25,
         QColor(192, 192, 255),
         true,
         tk::Align::Left},
        {&game->level,
         "1",
         {440, 336, 65, 33},
         "Noto Sans CJK JP",
         20.25,
         QColor(255, 255, 192),
         true,
         tk::Align::Right},
        {&game->Label1,
         "SCORE",
         {40, 376, 129, 41},
         "Noto Sans CJK JP",
         24,
         white,
         true,
         tk::Align::Left},
        {&game->score,
         "100",
         {192, 376, 105, 41},
         "Noto Sans CJK JP",
         24,
         QColor(255, 192, 192),
         true,
         tk::Align::Right},
        {&game->Label2,
         "PAUSE",
         {328, 400, 81, 25},
         "Noto Sans CJK JP",
         15.75,
         QColor(255, 255, 192),
         true,
         tk::Align::Left},
        {&game->Label5,
         "END GAME",
         {424, 400, 129, 25},
         "Noto Sans CJK JP",
         15.75,
         QColor(255, 192, 192),
         true,
         tk::Align::Left},
    };
    const QImage shot = grab(game);
    for (const Place& p : places) {
        // QFontInfo describes the font Qt really resolved, not the one asked for, so a substitute
        // for a missing family fails the checks below.
        const auto [text, rect, info] = gui([&p] {
            return std::tuple(p.label->Caption(), p.label->widget()->geometry(),
                              QFontInfo(p.label->widget()->font()));
        });
        EXPECT_EQ(text, QString::fromUtf8(p.caption));
        EXPECT_EQ(rect, p.pixels) << p.caption;
        EXPECT_EQ(info.family(), p.family) << p.caption;
        EXPECT_DOUBLE_EQ(info.pointSizeF(), p.points) << p.caption;
        EXPECT_EQ(seen(p.label), p.shown) << p.caption;
        // A hidden label has no pixels of its own to look for, so for PS the check ends with its
        // caption, place, font and visibility.
        if (!p.shown)
            continue;
        // Drawn in its colour on the black window, against the right end of
        // its box when right-aligned, else against the left end.
        int inColour = 0;
        // The two bounds start at the wrong ends and move as pixels are found. If none matches
        // they stay there, and the alignment check fails as well as the count.
        int first = rect.right();
        int last = rect.left();
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                // Only exact matches count. Smoothed edge pixels are blends with the black behind
                // them, which is why the margin check below allows up to 4 pixels.
                if (shot.pixelColor(x, y) == p.colour) {
                    ++inColour;
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        }
        EXPECT_GT(inColour, 15) << p.caption;
        if (p.alignment == tk::Align::Right)
            EXPECT_LE(rect.right() - last, 4) << p.caption;
        else
            EXPECT_LE(first - rect.left(), 4) << p.caption;
    }
}

TEST_F(TypingLanes, TheLinesAreDrawnInTheirColours)
{
    openGame();
    // The colours are checked at one probe pixel per line. A probe has to keep clear of labels and
    // of crossing lines, so moving a control may mean moving a probe.
    const struct {
        const char* line;
        QPoint at; // a pixel of the line that no text covers
        QColor colour;
    } lines[] = {
        {"Line1", {20, 40}, {255, 192, 192}},    {"Line2", {20, 120}, {192, 255, 192}},
        {"Line3", {20, 136}, {192, 192, 255}},   {"Line4", {20, 216}, {255, 192, 255}},
        {"Line5", {20, 232}, {255, 224, 192}},   {"Line6", {20, 312}, {192, 255, 255}},
        {"Line15", {88, 200}, {255, 255, 255}},  {"Line13", {508, 336}, {192, 255, 192}},
        {"Line12", {508, 360}, {255, 224, 192}}, {"Line11", {344, 358}, {255, 192, 192}},
        {"Line14", {512, 350}, {255, 255, 255}}, {"Line8", {35, 384}, {255, 192, 192}},
        {"Line9", {35, 416}, {192, 192, 255}},   {"Line7", {32, 400}, {255, 255, 255}},
        {"Line10", {304, 400}, {255, 192, 255}}, {"Line17", {10, 432}, {255, 128, 255}},
    };
    const QImage shot = grab(game);
    for (const auto& l : lines) {
        EXPECT_EQ(shot.pixelColor(l.at), l.colour) << l.line;
        // One pixel wide: black just beside it.
        const bool vertical = QStringList{"Line15", "Line11", "Line14", "Line7", "Line10"}.contains(
            QLatin1String(l.line));
        // The neighbour is taken across the line, not along it: Line15 at (88, 200) is checked at
        // (89, 200), Line1 at (20, 40) at (20, 41).
        const QPoint beside = l.at + (vertical ? QPoint(1, 0) : QPoint(0, 1));
        EXPECT_EQ(shot.pixelColor(beside), QColor(Qt::black)) << l.line;
    }
}

TEST_F(TypingLanes, AtLoadTheLanesAreEmptyTheCountersZeroAndTheMarkerShown)
{
    openGame();
    for (int lane = 1; lane <= 3; ++lane) {
        EXPECT_EQ(caption(counterLabel(lane)), "0");
        EXPECT_FALSE(seen(&counterLabel(lane)));
        // 6720 is 448 × 15, the same place as the pixel position 448 checked for the three images
        // below.
        EXPECT_EQ(left(lane), 6720);
        EXPECT_TRUE(gui([&] { return obj(lane).Picture().isNull(); }));
    }
    EXPECT_EQ(gui([this] { return game->obj1.widget()->pos(); }), QPoint(448, 48));
    EXPECT_EQ(gui([this] { return game->obj2.widget()->pos(); }), QPoint(448, 144));
    EXPECT_EQ(gui([this] { return game->obj3.widget()->pos(); }), QPoint(448, 240));
    EXPECT_EQ(gui([this] { return game->Image1.widget()->geometry(); }), QRect(80, 16, 23, 21));
    const QImage shot = grab(game);
    EXPECT_EQ(shot.copy(80, 16, 23, 21), onBlack(":/typing/marker.gif"));
    // Nothing is drawn in the lanes yet.
    for (int y = 44; y < 310; ++y) {
        // These four rows hold Line2 to Line5, which cross the area. Line1 at y = 40 and Line6 at
        // y = 312 lie outside the scanned rows.
        if (y == 120 || y == 136 || y == 216 || y == 232)
            continue;
        // From 8 pixels left of the lanes' starting place to the window's right edge at 565. The
        // check inside is an ASSERT, so the first wrong pixel ends the test instead of flooding
        // the log.
        for (int x = 440; x < 566; ++x)
            ASSERT_EQ(shot.pixelColor(x, y), QColor(Qt::black)) << x << "," << y;
    }

    const struct {
        const char* name;
        const tk::Timer* timer;
        int interval;
        bool enabled;
    } timers[] = {
        {"ready", &game->ready, 2000, true},   {"go", &game->go, 50, false},
        {"speed1", &game->speed1, 400, false}, {"speed2", &game->speed2, 380, false},
        {"speed3", &game->speed3, 450, false}, {"Timer1", &game->Timer1, 10, true},
        {"Timer2", &game->Timer2, 10, true},   {"Timer3", &game->Timer3, 10, true},
        {"sc", &game->sc, 10, true},
    };
    // At load only the count-in timer and the four 10 ms polls run. The three lane timers must be
    // off, or the lanes would leave 6720 before the count-in is over.
    for (const auto& t : timers) {
        EXPECT_EQ(gui([&] { return t.timer->Interval(); }), t.interval) << t.name;
        EXPECT_EQ(gui([&] { return t.timer->Enabled(); }), t.enabled) << t.name;
    }
}

TEST_F(TypingLanes, TheFirstLettersAreQAAndZEachShownInItsLane)
{
    startLanes();
    // The counters are set when the lanes start, but the pictures come from the 10 ms choosers, so
    // one tick has to pass before the grab.
    advance(10);
    const QImage shot = grab(game);
    const struct {
        int lane;
        const char* picture;
        QPoint at;
    } firsts[] = {
        {1, ":/typing/q.gif", {448, 48}},
        {2, ":/typing/a.gif", {448, 144}},
        {3, ":/typing/z.gif", {448, 240}},
    };
    for (const auto& f : firsts) {
        EXPECT_EQ(counter(f.lane), 1);
        // The flattened picture also gives the size of the area to cut from the grab, so letters
        // of different widths need no table of sizes.
        const QImage expected = onBlack(f.picture);
        EXPECT_EQ(shot.copy(QRect(f.at, expected.size())), expected) << f.picture;
        // The lane image takes its picture's size.
        EXPECT_EQ(gui([&] { return obj(f.lane).Width(); }), expected.width() * 15);
    }
}

// The picture choosers and the poll read the lanes and the score only: they
// sleep while those stay as they are and wake for a step or a hit.
TEST_F(TypingLanes, ThePollsSleepBetweenStepsAndWakeForAHit)
{
    startLanes();
    advance(20); // the choosers have shown Q, A and Z, then found them shown
    // All four timers are read in one call on the GUI thread, so the answers belong to the same
    // moment.
    const auto asleep = [this] {
        return gui([this] {
            return std::vector<bool>{game->Timer1.isAsleep(), game->Timer2.isAsleep(),
                                     game->Timer3.isAsleep(), game->sc.isAsleep()};
        });
    };
    EXPECT_EQ(asleep(), (std::vector<bool>{true, true, true, true}));
    // Lanes 2 and 1 step at 380 and 400 ms; each chooser ticks once after
    // its lane's step and finds its picture shown.
    advance(400);
    // It is now 420 ms since the start. Lane 1 stepped at 400 and its chooser has had its tick at
    // 410; lane 3 takes its first step only at 450.
    EXPECT_EQ(asleep(), (std::vector<bool>{true, true, true, true}));
    hit(1);
    // Only the chooser of the lane that was hit and the score poll have something new to read; the
    // other two choosers must sleep on.
    EXPECT_EQ(asleep(), (std::vector<bool>{false, true, true, false}));
    // Two ticks, one to act on the change and one to find nothing new. This ends at 440 ms, before
    // lane 3's step at 450 could wake its chooser.
    advance(20);
    EXPECT_EQ(asleep(), (std::vector<bool>{true, true, true, true}));
}

// A fixture of its own, because TEST_P needs the parameter interface. The parameter is the lane,
// numbered from 1.
class TypingLaneHit : public Player, public ::testing::WithParamInterface<int> {};

TEST_P(TypingLaneHit, ARightKeyScores100AndSendsItsLaneBackWithANewLetterOfItsSet)
{
    const int lane = GetParam();
    startLanes();
    // Long enough for each lane to have left its start: lanes 1 and 2 have taken three steps to
    // 5820, lane 3 two steps to 6120. No letter has got through, so the score is still 100.
    advance(1200);
    const State before = state();
    for (int l = 0; l < 3; ++l)
        EXPECT_LT(before.left[l], 6720);
    hit(lane);
    const State after = state();
    EXPECT_EQ(after.score, "200");
    EXPECT_EQ(after.left[lane - 1], 6720);
    // The draw may give the same letter again, so only the range is checked, not that the letter
    // changed.
    EXPECT_GE(after.counter[lane - 1], 1);
    EXPECT_LE(after.counter[lane - 1], laneSize(lane));
    for (int other = 1; other <= 3; ++other) {
        if (other == lane)
            continue;
        // No time is passed between the two readings, so any movement here would come from the key
        // press itself.
        EXPECT_EQ(after.left[other - 1], before.left[other - 1]);
        EXPECT_EQ(after.counter[other - 1], before.counter[other - 1]);
    }
    // The chooser shows the new letter from its next tick.
    advance(10);
    const Key& shown = keyOf(lane, after.counter[lane - 1]);
    EXPECT_TRUE(shows(gui([&] { return obj(lane).Picture(); }), shown)) << shown.letter;
}

INSTANTIATE_TEST_SUITE_P(EachLane, TypingLaneHit, ::testing::Values(1, 2, 3));

// Each lane is played until every letter of its set has come up and been
// typed; each time only that letter's key scores.
TEST_F(TypingLanes, EveryLetterScoresInItsLaneAndShowsItsOwnPicture)
{
    startLanes();
    click(&game->Label2); // paused: only keys change the game
    for (int lane = 1; lane <= 3; ++lane) {
        std::set<int> typed;
        // Letters are drawn at random, so the number of rounds varies. The limit of 500 turns a
        // letter that never comes up into a failure below instead of an endless loop.
        for (int round = 0; round < 500 && int(typed.size()) < laneSize(lane); ++round) {
            // Lets the chooser show the letter drawn by the previous hit. The pause holds the
            // lanes but not the choosers, so the picture still follows the counter.
            advance(10);
            const State before = state();
            const Key& current = keyOf(lane, before.counter[lane - 1]);
            ASSERT_TRUE(shows(gui([&] { return obj(lane).Picture(); }), current)) << current.letter;
            // The lane's other letters change nothing.
            for (const Key& k : keys) {
                if (k.lane == lane && k.number != current.number) {
                    type(k);
                    // The whole State is compared, so a wrong key that moved a lane or drew a new
                    // letter would fail even with the score unchanged.
                    ASSERT_EQ(state(), before) << k.letter << " while " << current.letter;
                }
            }
            type(current);
            const State after = state();
            ASSERT_EQ(after.score.toInt(), before.score.toInt() + 100) << current.letter;
            ASSERT_GE(after.counter[lane - 1], 1);
            ASSERT_LE(after.counter[lane - 1], laneSize(lane));
            typed.insert(current.number);
        }
        EXPECT_EQ(int(typed.size()), laneSize(lane)) << "lane " << lane;
    }
}

TEST_F(TypingLanes, LetterKeysScoreWithOrWithoutShiftAndCapsLock)
{
    startLanes();
    const struct {
        const char* how;
        Qt::KeyboardModifiers modifiers;
        // Shift and Caps Lock cancel each other, so this can't be derived from the modifiers
        // alone. The key code is the same in all four ways; only modifiers and text differ.
        bool upper; // the text the key types
    } ways[] = {
        {"plain", Qt::NoModifier, false},
        {"Shift", Qt::ShiftModifier, true},
        {"Caps Lock", Qt::NoModifier, true},
        {"Shift with Caps Lock", Qt::ShiftModifier, false},
    };
    // The game starts at 100, and four ways in three lanes make twelve hits, so the last expected
    // score is 1300.
    int expected = 100;
    for (const auto& w : ways) {
        for (int lane = 1; lane <= 3; ++lane) {
            // Read anew for each press, because the hit before it in this lane has drawn another
            // letter.
            const Key& k = keyOf(lane, counter(lane));
            const QString text(w.upper ? QChar(k.letter) : QChar(k.letter).toLower());
            type(k, w.modifiers, text);
            expected += 100;
            EXPECT_EQ(score(), QString::number(expected)) << w.how << " " << k.letter;
            EXPECT_EQ(left(lane), 6720);
        }
    }
}

TEST_F(TypingLanes, WrongKeysAndOtherLanesLettersChangeNothing)
{
    startLanes();
    advance(1200);
    const State before = state(); // Q, A and Z on their way
    // Letters of each lane that are not up, then keys that are no letters. Key_unknown carries the
    // text "q" while lane 1 shows Q: the text alone must not score.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
    } wrong[] = {
        {Qt::Key_W, Qt::NoModifier, "w"},         {Qt::Key_P, Qt::NoModifier, "p"},
        {Qt::Key_S, Qt::NoModifier, "s"},         {Qt::Key_L, Qt::ShiftModifier, "L"},
        {Qt::Key_X, Qt::NoModifier, "x"},         {Qt::Key_M, Qt::NoModifier, "m"},
        {Qt::Key_1, Qt::NoModifier, "1"},         {Qt::Key_1, Qt::KeypadModifier, "1"},
        {Qt::Key_Space, Qt::NoModifier, " "},     {Qt::Key_Return, Qt::NoModifier, "\r"},
        {Qt::Key_Escape, Qt::NoModifier, ""},     {Qt::Key_Tab, Qt::NoModifier, "\t"},
        {Qt::Key_Backspace, Qt::NoModifier, ""},  {Qt::Key_F1, Qt::NoModifier, ""},
        {Qt::Key_Shift, Qt::ShiftModifier, ""},   {Qt::Key_CapsLock, Qt::NoModifier, ""},
        {Qt::Key_Semicolon, Qt::NoModifier, ";"}, {Qt::Key_Left, Qt::NoModifier, ""},
        {Qt::Key_Delete, Qt::NoModifier, ""},     {Qt::Key_unknown, Qt::NoModifier, "q"},
        {Qt::Key_Agrave, Qt::NoModifier, "à"},
    };
    for (const auto& w : wrong) {
        key(w.key, w.modifiers, QString::fromUtf8(w.text));
        // Each press is compared with the state before the first one, so a change made by an
        // earlier key can't slip into the baseline.
        EXPECT_EQ(state(), before) << w.text << " " << std::hex << w.key;
    }
    // Escape and Return were among the keys, and neither may have closed the game.
    EXPECT_EQ(loaded("typega"), game);
}

TEST_F(TypingLanes, TwoLanesHitOneAfterTheOtherScore100Each)
{
    startLanes();
    advance(1200);
    type(keyOf(1, 1));
    type(keyOf(2, 1));
    EXPECT_EQ(score(), "300");
    EXPECT_EQ(left(1), 6720);
    EXPECT_EQ(left(2), 6720);
    // Lane 3 stepped at 450 and 900 ms and keeps its place at 6120, while the two hits sent lanes
    // 1 and 2 back from 5820.
    EXPECT_EQ(left(3), 6720 - 2 * 300);
}

TEST_F(TypingLanes, ALaneStepsBy300AtItsIntervalAndALetterThatGetsThroughCosts300)
{
    startLanes();
    // Lane 2 steps every 380 ms: 21 steps to 420, its last visible place,
    // and the 22nd costs 300 and brings it back to 6720 within the tick.
    for (int step = 1; step <= 21; ++step) {
        // Stopping 1 ms short and then adding it pins each step to its exact time: the first is
        // still to come at 379 ms and done at 380.
        advance(379);
        EXPECT_EQ(left(2), 6720 - (step - 1) * 300) << step;
        advance(1);
        EXPECT_EQ(left(2), 6720 - step * 300) << step;
    }
    EXPECT_EQ(left(2), 420);
    EXPECT_EQ(score(), "100");
    // This is 22 × 380 = 8360 ms. Lane 1 has taken 20 steps and lane 3 18, so the 300 lost here
    // are lane 2's alone.
    advance(380);
    EXPECT_EQ(left(2), 6720);
    EXPECT_EQ(score(), "-200");
    EXPECT_EQ(counter(2), 1);
    // The box shows a minus sign and 200, right-aligned, in the score's
    // colour on black, over the score box's upper and lower rules.
    const QFont font = gui([this] { return game->score.widget()->font(); });
    // The size of the score label, which stands at (192, 376). Row 8 of this picture is therefore
    // window row 384, where Line8 runs, and row 40 is row 416, that of Line9.
    QImage expected(105, 41, QImage::Format_RGB32);
    expected.fill(Qt::black);
    {
        // The inner block ends the painter before the picture is compared. The rules are drawn
        // first, so that the digits lie over them as in the window.
        QPainter painter(&expected);
        painter.setPen(QColor(255, 192, 192));
        painter.drawLine(0, 8, 104, 8);
        painter.setPen(QColor(192, 192, 255));
        painter.drawLine(0, 40, 104, 40);
        painter.setFont(font);
        painter.setPen(QColor(255, 192, 192));
        painter.drawText(expected.rect(), Qt::AlignTop | Qt::AlignRight, "-200");
    }
    const QImage box = grab(game).copy(192, 376, 105, 41).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(box, expected);

    // The other lanes get through later, and each letter comes back the same.
    advance(8800 - 8360);
    // Lane 1 gets through at 22 × 400 = 8800 ms and lane 3 at 22 × 450 = 9900. Going down by 300
    // from 100, the score passes over 0, which would bring up the game-over box.
    EXPECT_EQ(score(), "-500");
    advance(9900 - 8800);
    EXPECT_EQ(score(), "-800");
    advance(5 * 8360);
    EXPECT_EQ(counter(1), 1);
    EXPECT_EQ(counter(2), 1);
    EXPECT_EQ(counter(3), 1);
    const int t = 9900 + 5 * 8360; // since the lanes started
    // Whole divisions count the finished trips of each lane. With t = 51700 they give 6 + 5 + 5 =
    // 16 misses, so the score is 100 - 4800 = -4700, and -4600 after the hit below.
    const int misses = t / 8360 + t / 8800 + t / 9900;
    EXPECT_EQ(score(), QString::number(100 - 300 * misses));
    // Hits count up from a negative score.
    type(keyOf(2, 1));
    EXPECT_EQ(score(), QString::number(100 - 300 * misses + 100));
}

// Each load of the play window seeds the generator afresh from the clock:
// two games started from the same fixed seed still draw different letters.
TEST_F(TypingLanes, EachGameDrawsItsOwnSequence)
{
    // Thirty hits, the lanes in turn, paused so that nothing gets through;
    // then END GAME.
    auto draws = [this] {
        std::vector<int> drawn;
        click(&game->Label2);
        for (int i = 0; i < 30; ++i) {
            const int lane = i % 3 + 1;
            hit(lane);
            // Read after the hit, so this is the newly drawn letter. The opening Q, A and Z are
            // left out, being the same in every game.
            drawn.push_back(counter(lane));
        }
        click(&game->Label5);
        return drawn;
    };
    // Both games are given the same seed just before they are opened. If loading the window did
    // not seed again, the two lists would be equal and the last check would fail.
    act([] { tk::randomize(20240611); });
    startLanes();
    const std::vector<int> first = draws();

    act([] { tk::randomize(20240611); });
    click(&desk->type1); // the games group is still shown
    // The desk is already open, so the way to the game is walked by hand here. Both pointers must
    // be fetched again, since draws() works through game and the first window has been closed.
    title = static_cast<Typef*>(loaded("typef"));
    ASSERT_NE(title, nullptr);
    click(&title->Label2);
    game = static_cast<Typega*>(loaded("typega"));
    ASSERT_NE(game, nullptr);
    // The count-in, 4250 ms, as in startLanes(). Until it is over the counters are 0 and there is
    // no letter for hit() to type.
    advance(2000 + 45 * 50);
    const std::vector<int> second = draws();
    // Thirty draws are compared as a whole, because single letters may well agree by chance.
    EXPECT_NE(first, second);
}

} // namespace
