/*
 * Drives the title window of the typing game from its opening over the desk to each way out of it,
 * checking its look, the swing of its title and its modality. Every test begins with openTitle(),
 * after which the fixture's title pointer stands for the window. That pointer is good only until
 * the window unloads; a test that goes further fetches the next window with loaded(). Time moves
 * by advance(), so positions can be checked at exact milliseconds.
 */
#include "game.h"

#include <QApplication>
#include <QFontInfo>

using namespace driver;
using namespace typing;

namespace {

using TypingTitle = Player;

// The position in layout units, 15 to a pixel: 1920 here is x = 128 on the widget.
double titleLeft(Typef* title)
{
    return gui([title] { return title->Label1.Left(); });
}

// The widget's own pixel position, to show that a change of Left really moves what is on screen.
int titleX(Typef* title)
{
    return gui([title] { return title->Label1.widget()->x(); });
}

// Pixels of exactly one colour in a part of a window's picture.
int pixelsOf(const QImage& shot, const QRect& part, const QColor& colour)
{
    // QRect's right() and bottom() are the last pixels inside it, hence the inclusive loops.
    int n = 0;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            n += shot.pixelColor(x, y) == colour;
    return n;
}

TEST_F(TypingTitle, TheDesksTypeGameButtonOpensItModalOverTheDesk)
{
    openTitle();
    EXPECT_TRUE(onScreen(title));
    EXPECT_EQ(gui([] { return QApplication::activeModalWidget(); }), title);

    // The desk takes no click while its clock goes on.
    const QString calls = caption(desk->calls);
    // The caption of calls is compared before and after to show that the modal window kept this
    // click from the desk.
    click(&desk->Command8);
    EXPECT_EQ(caption(desk->calls), calls);
    const QString time = caption(desk->timer);
    advance(1000);
    EXPECT_NE(caption(desk->timer), time);
    EXPECT_EQ(loaded("typef"), title);
}

TEST_F(TypingTitle, ABlackWindowAtItsPlaceWithTheMagentaTAndNoCloseBox)
{
    openTitle();
    EXPECT_EQ(gui([this] { return title->Caption(); }), "KEYFEVER ver1.0");
    EXPECT_EQ(gui([this] { return title->geometry(); }), QRect(163, 148, 513, 295));
    const Qt::WindowFlags flags = gui([this] { return title->windowFlags(); });
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::FramelessWindowHint);
    const QImage icon = gui([this] { return title->windowIcon().pixmap(32, 32).toImage(); });
    // Both sides are brought to one format, since images of different formats don't compare as
    // equal.
    EXPECT_EQ(icon.convertToFormat(QImage::Format_ARGB32),
              QImage(":/icons/typing_t.png").convertToFormat(QImage::Format_ARGB32));

    // Black, between the two rules: green above, cyan below.
    const QImage shot = grab(title);
    EXPECT_EQ(shot.pixelColor(500, 280), QColor(Qt::black));
    // Each rule is sampled near both ends of the 513 pixel wide window, so one that stops short is
    // noticed.
    EXPECT_EQ(shot.pixelColor(10, 24), QColor(192, 255, 192));
    EXPECT_EQ(shot.pixelColor(500, 24), QColor(192, 255, 192));
    EXPECT_EQ(shot.pixelColor(10, 104), QColor(192, 255, 255));
    EXPECT_EQ(shot.pixelColor(500, 104), QColor(192, 255, 255));
    EXPECT_EQ(shot.pixelColor(10, 60), QColor(Qt::black));
}

TEST_F(TypingTitle, TheLabelsStandWhereTheLayoutPutsThemInTheirFontsAndColours)
{
    openTitle();
    // What one label should look like; pixels is its rectangle inside the window as x, y, width
    // and height.
    struct Place {
        const tk::Label* label;
        const char* caption;
        QRect pixels;
        const char* family;
        double points;
        QColor colour;
    };
    const Place places[] = {
        {&title->Label1,
         "type game",
         {128, 24, 281, 81},
         "Liberation Sans Narrow",
         48,
         QColor(192, 192, 255)},
        {&title->Label2,
         "TYPE GAME",
         {192, 136, 185, 33},
         "Noto Sans CJK JP",
         20.25,
         QColor(255, 192, 255)},
        {&title->Label4,
         "END TYPE",
         {200, 208, 161, 33},
         "Noto Sans CJK JP",
         20.25,
         QColor(255, 255, 255)},
    };
    const QImage shot = grab(title);
    for (const Place& p : places) {
        // Caption, rectangle and font are read in a single call. QFontInfo reports the font
        // actually in use, so a substituted family shows up as a failure.
        const auto [text, rect, info] = gui([&p] {
            return std::tuple(p.label->Caption(), p.label->widget()->geometry(),
                              QFontInfo(p.label->widget()->font()));
        });
        EXPECT_EQ(text, p.caption);
        EXPECT_EQ(rect, p.pixels) << p.caption;
        EXPECT_EQ(info.family(), p.family) << p.caption;
        EXPECT_DOUBLE_EQ(info.pointSizeF(), p.points) << p.caption;
        // The text is drawn in its colour straight on the black window.
        EXPECT_GT(pixelsOf(shot, p.pixels, p.colour), 50) << p.caption;
        // A point just inside the lower right corner, away from the text. It would not be black if
        // the label painted a background of its own.
        EXPECT_EQ(shot.pixelColor(p.pixels.bottomRight() - QPoint(1, 1)), QColor(Qt::black))
            << p.caption;
    }
}

// The whole title fits on one line of its label: both words show.
TEST_F(TypingTitle, TheTitleShowsBothWordsOnOneLine)
{
    openTitle();
    const QImage shot = grab(title);
    const QRect band(128, 24, 281, 81);
    // The extremes start inside out. If no pixel has the colour, last - first is 128 - 408 = -280
    // and the width check fails.
    int first = band.right();
    int last = band.left();
    int top = band.bottom();
    int bottom = band.top();
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            if (shot.pixelColor(x, y) == QColor(192, 192, 255)) {
                first = std::min(first, x);
                last = std::max(last, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_GT(last - first, 220) << "only part of the title shows";
    EXPECT_LT(bottom - top, 70) << "the title wraps";
}

TEST_F(TypingTitle, TheTitleSwingsThreeTicksRightFirstThenFourteenEachWay)
{
    openTitle();
    // One tick is 200 ms and 170 units. From 1920 three ticks reach 2430 at 600 ms; the 2380 units
    // down to 50 take 14 ticks, so the turns come at 3400, 6200 and 9000 ms.
    const struct {
        int ms; // since the window loaded
        double left;
    } swing[] = {
        {0, 1920},  {199, 1920}, {200, 2090},  {400, 2260},  {600, 2430}, {800, 2260}, {3200, 220},
        {3400, 50}, {3600, 220}, {6200, 2430}, {6400, 2260}, {9000, 50},  {9200, 220},
    };
    int now = 0;
    for (const auto& s : swing) {
        // advance() takes a span, not a moment, so the rows must stay in order of time.
        advance(s.ms - now);
        now = s.ms;
        EXPECT_EQ(titleLeft(title), s.left) << "at " << s.ms << " ms";
        // The pixel position is rounded: 2090 / 15 = 139.33 gives 139, and 2260 / 15 = 150.67
        // gives 151.
        EXPECT_EQ(titleX(title), qRound(s.left / 15)) << "at " << s.ms << " ms";
    }
}

TEST_F(TypingTitle, TheSwingStaysBetween50And2430AndTurnsOnlyThere)
{
    openTitle();
    double previous = titleLeft(title);
    int direction = +1;
    for (int tick = 0; tick < 200; ++tick) {
        advance(200);
        const double now = titleLeft(title);
        // ASSERT stops at the first wrong step, as each later one is measured from it.
        ASSERT_EQ(now - previous, 170 * direction) << "tick " << tick;
        ASSERT_GE(now, 50);
        ASSERT_LE(now, 2430);
        // The direction turns after the checks, because the tick that arrives at an end still
        // moves the old way.
        if (now == 2430)
            direction = -1;
        if (now == 50)
            direction = +1;
        previous = now;
    }
}

TEST_F(TypingTitle, EndTypeUnloadsItAndTheNextOpeningStartsAfresh)
{
    openTitle();
    // Five ticks go up to 2430 and back to 2090, so the title is away from its start when the
    // window unloads.
    advance(1000);
    EXPECT_NE(titleLeft(title), 1920);
    click(&title->Label4);
    expectBackAtTheDesk();

    // Open again: the title is back at its design place and runs right.
    click(&desk->Command8); // the click above wrapped the menu counter
    advance(10);
    click(&desk->type1);
    // The old pointer belonged to the unloaded window and has to be replaced before title is used
    // again.
    title = static_cast<Typef*>(loaded("typef"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(titleLeft(title), 1920);
    advance(200);
    EXPECT_EQ(titleLeft(title), 2090);
}

TEST_F(TypingTitle, ACloseRequestIsRefused)
{
    openTitle();
    requestClose(title);
    // The same pointer means that the window itself stayed, not that it was closed and loaded
    // anew.
    EXPECT_EQ(loaded("typef"), title);
    EXPECT_TRUE(onScreen(title));
}

TEST_F(TypingTitle, TypeGameUnloadsTheTitleAndShowsThePlayWindowModal)
{
    openTitle();
    click(&title->Label2);
    EXPECT_EQ(loaded("typef"), nullptr);
    game = static_cast<Typega*>(loaded("typega"));
    // Stops before game is used if the play window did not load.
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(onScreen(game));
    EXPECT_EQ(gui([] { return QApplication::activeModalWidget(); }), game);
    // The desk must stay blocked although the window that blocked it first is gone.
    const QString calls = caption(desk->calls);
    click(&desk->Command8);
    EXPECT_EQ(caption(desk->calls), calls);
}

} // namespace
