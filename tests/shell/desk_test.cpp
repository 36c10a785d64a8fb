/*
 * Follows the launcher from the splash, which gives way to the desk after a second, through the
 * desk's look, clock and button groups to the end of the program. A click raises a count kept in a
 * hidden label's caption, and a 10-ms tick reads the counts and shows or hides the groups, so most
 * tests click, advance 10 ms and then look. A press on the bare desk sets the counts back to 1 at
 * once. The menu count is reset whenever it passes 2, but the tools and games counts only at
 * exactly 3, which is why those two can stick.
 */
#include "deskuser.h"
#include "shell/start.h"
#include "tests/driver/pixels.h"
#include "typing/typef.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

using namespace driver;

namespace {

using Launcher = DeskUser;

TEST_F(Launcher, TheSplashShowsForASecondAtItsPlaceThenTheDeskTakesOver)
{
    startProgram();
    tk::Form* splash = loaded("start");
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(onScreen(splash));
    EXPECT_EQ(gui([=] { return splash->Caption(); }), "Welcome Kantel");
    EXPECT_EQ(gui([=] { return splash->geometry(); }), QRect(275, 243, 210, 47));
    EXPECT_FALSE(gui([=] { return splash->windowIcon().isNull(); }));

    // The splash must last through 999 ms and be gone at 1000, so the clock stops on both sides of
    // that edge.
    advance(999);
    EXPECT_EQ(loaded("desk"), nullptr);
    EXPECT_TRUE(onScreen(splash));

    advance(1);
    EXPECT_EQ(loaded("start"), nullptr);
    desk = static_cast<Desk*>(loaded("desk"));
    ASSERT_NE(desk, nullptr);
    EXPECT_TRUE(onScreen(desk));
    // The splash is unloaded here too, but the desk is loaded by now, so the program goes on;
    // closing the splash early ends it.
    EXPECT_FALSE(ended());
}

TEST_F(Launcher, TheSplashIsWhiteWithItsLightOrangeTitleAndOnlyACloseBox)
{
    startProgram();
    auto* splash = static_cast<Start*>(loaded("start"));
    ASSERT_NE(splash, nullptr);
    const Qt::WindowFlags flags = gui([=] { return splash->windowFlags(); });
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    EXPECT_TRUE(gui([=] { return splash->minimumSize() == splash->maximumSize(); }));

    const tk::Label* title = &splash->Label1;
    EXPECT_EQ(gui([=] { return title->Caption(); }), "Kantel");
    // Red is the low byte and blue the high one, so this value is the 255, 224, 192 looked for in
    // the picture below.
    EXPECT_EQ(gui([=] { return title->ForeColor(); }), tk::Color(0xC0E0FF));
    EXPECT_EQ(
        gui([=] { return QRectF(title->Left(), title->Top(), title->Width(), title->Height()); }),
        QRectF(360, -120, 3135, 855));
    // At 15 units to a pixel, 360 becomes 24 and -120 becomes -8. The label starts above the
    // window and ends below its 47 rows, so only the 24 columns on the left are outside it.
    EXPECT_EQ(gui([=] { return title->widget()->geometry(); }), QRect(24, -8, 209, 57));
    // QFontInfo reports the font Qt really uses, where QFont would repeat the one asked for.
    const QFontInfo font = gui([=] { return QFontInfo(title->widget()->font()); });
    EXPECT_EQ(font.family(), "Liberation Sans Narrow"); // what Impact resolves to
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 36);

    // White ground; the title's letters in light orange, on no ground of
    // their own; the window's left strip, outside the label, white.
    const QImage shot = grab(splash);
    // A blend of the orange into white keeps red at 255 and blue at 192 or more: halfway is about
    // 255, 240, 224 and passes, while a grey of 240 fails on its red and counts as other.
    int orange = 0;
    int other = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c == QColor(255, 224, 192))
                ++orange;
            else if (c != QColor(Qt::white) && (c.red() != 255 || c.blue() < 192))
                ++other; // neither white nor a blend of the orange into it
        }
    }
    EXPECT_GT(orange, 100);
    EXPECT_EQ(other, 0);
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ(shot.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
}

TEST_F(Launcher, TheDeskIsABorderlessPlainWindowOverTheWholeScreen)
{
    desk = openDesk();
    // Both rectangles are read in one gui() call; equal ones mean the window has no frame beyond
    // the screen and leaves no strip free.
    const auto [geometry, screen] = gui([this] {
        return std::pair(desk->frameGeometry(), QGuiApplication::primaryScreen()->geometry());
    });
    EXPECT_EQ(geometry, screen);
    // Qt's utility window type also contains the Window bit, so testing that bit alone would
    // accept one. The type is therefore compared whole, under the mask.
    const Qt::WindowFlags flags = gui([this] { return desk->windowFlags(); });
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    // A plain window: a utility window would be kept above the tools.
    // Staying out of the task bar is asked of the window manager, which the
    // end-to-end test on a real X server checks.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window);
    EXPECT_EQ(gui([this] { return desk->WindowState(); }), tk::WindowState::Maximized);
    // White, with the clock's four lines in their colours.
    const QImage shot = grab(desk);
    EXPECT_EQ(shot.pixelColor(100, 300), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(24, 580), QColor(128, 255, 128));  // Line1
    EXPECT_EQ(shot.pixelColor(100, 552), QColor(255, 192, 128)); // Line2
    EXPECT_EQ(shot.pixelColor(232, 580), QColor(192, 192, 255)); // Line3
    EXPECT_EQ(shot.pixelColor(100, 592), QColor(255, 192, 192)); // Line4
}

TEST_F(Launcher, OnlyCallButtonBetaTheEmptyClockAndTheLinesAreVisibleAtFirst)
{
    desk = openDesk();
    EXPECT_TRUE(seen(&desk->Command8));
    EXPECT_TRUE(seen(&desk->Label2));
    EXPECT_TRUE(seen(&desk->timer));
    EXPECT_TRUE(seen(&desk->datel));
    // The groups start hidden and their counts at 1. A count of 2 is what shows a group.
    EXPECT_TRUE(menuHidden());
    EXPECT_TRUE(toolsHidden());
    EXPECT_TRUE(gamesHidden());
    EXPECT_FALSE(seen(&desk->tl));
    EXPECT_FALSE(seen(&desk->tl2));
    EXPECT_FALSE(seen(&desk->calls));
    // Captions can be read though the labels holding them are not visible.
    EXPECT_EQ(caption(&desk->tl), "1");
    EXPECT_EQ(caption(&desk->tl2), "1");
    EXPECT_EQ(caption(&desk->calls), "1");
}

TEST_F(Launcher, TheControlsStandWhereTheLayoutPutsThem)
{
    desk = openDesk();
    struct Place {
        const char* what;
        const tk::Control* control;
        QRect pixels;
        const char* family; // what the named font resolves to
        double points;
    };
    // Neighbouring buttons share one pixel row or column: Paint tool covers rows 56 to 128 and
    // V-Avezud starts at 128, and in the same way cm exec ends at column 552, where Games begins.
    const Place places[] = {
        {"call button", &desk->Command8, {712, 24, 81, 33}, "DejaVu Sans Mono", 8.25},
        {"cm exec", &desk->cm, {472, 32, 81, 25}, "DejaVu Sans Mono", 9.75},
        {"Games", &desk->Command7, {552, 32, 81, 25}, "DejaVu Sans Mono", 11.25},
        {"Tools", &desk->Command6, {632, 32, 81, 25}, "DejaVu Sans Mono", 11.25},
        {"Paint tool", &desk->Command1, {632, 56, 81, 73}, "DejaVu Sans Mono", 9.75},
        {"V-Avezud", &desk->Command2, {632, 128, 81, 73}, "DejaVu Sans Mono", 9.75},
        {"Viewer", &desk->Command4, {632, 200, 81, 73}, "DejaVu Sans Mono", 11.25},
        {"Razor", &desk->Command5, {632, 272, 81, 73}, "DejaVu Sans Mono", 11.25},
        {"Diviri!!", &desk->Command3, {552, 56, 81, 73}, "DejaVu Sans Mono", 9.75},
        {"type game",
         &desk->type1,
         {552, 128, 81, 73},
         "Liberation Sans",
         8.25}, // 8 points, drawn at 11 pixels
        {"beta", &desk->Label2, {752, 0, 41, 17}, "DejaVu Sans Mono", 12},
        {"date", &desk->datel, {32, 560, 89, 25}, "Liberation Sans Narrow", 14.25},
        {"time", &desk->timer, {136, 560, 89, 25}, "Liberation Sans Narrow", 14.25},
    };
    for (const Place& p : places) {
        // Geometry and font are fetched together on the GUI thread. The font is the resolved one,
        // so the families are those of the fonts installed for the tests.
        const auto [rect, info] = gui([&p] {
            return std::pair(p.control->widget()->geometry(),
                             QFontInfo(p.control->widget()->font()));
        });
        EXPECT_EQ(rect, p.pixels) << p.what;
        EXPECT_EQ(info.family(), p.family) << p.what;
        EXPECT_DOUBLE_EQ(info.pointSizeF(), p.points) << p.what;
    }
    EXPECT_EQ(gui([this] { return desk->Command1.Caption(); }), "Paint tool");
    EXPECT_EQ(gui([this] { return desk->type1.Caption(); }), "type game");
}

// On the white desk, each clock box shows its single border on all four
// sides, not an open corner.
TEST_F(Launcher, TheClockBoxesShowTheirBorderOnAllFourSides)
{
    desk = openDesk();
    const QImage shot = grab(desk);
    // Only the date and time boxes have a border to check; the geometry is relative to the desk
    // and so fits the picture of it.
    for (const tk::Label* box : {&desk->datel, &desk->timer}) {
        const QRect rect = gui([=] { return box->widget()->geometry(); });
        EXPECT_EQ(unseenSides(shot, rect, Qt::white, 2), "") << rect.x();
    }
}

TEST_F(Launcher, ThePictureButtonsShowTheirIconAboveTheCaption)
{
    // Each group shows at the tick after its click.
    desk = openDesk();
    // Tools and Games are themselves in the menu group, so the menu has to be up one tick before
    // they are clicked.
    click(&desk->Command8);
    advance(10);
    click(&desk->Command6);
    click(&desk->Command7);
    advance(10);
    for (const tk::CommandButton* button : {&desk->Command1, &desk->Command2, &desk->Command4,
                                            &desk->Command5, &desk->Command3, &desk->type1}) {
        const QImage shot = grab(button->widget());
        // The icon sits centred in the top part: many colours there, and the
        // caption's dark pixels below it.
        QSet<QRgb> iconColours;
        // The scan takes 32 columns about the middle, 24 to 55 on an 81-pixel button, and starts
        // at row 4 to miss the button's edge. A plain face or a missing icon would not give more
        // than four colours.
        for (int y = 4; y < 36; ++y)
            for (int x = shot.width() / 2 - 16; x < shot.width() / 2 + 16; ++x)
                iconColours.insert(shot.pixel(x, y));
        EXPECT_GT(iconColours.size(), 4) << gui([=] { return button->Caption(); }).toStdString();
        int dark = 0;
        // Starts below the icon's rows, so dark pixels in the icon cannot pass for the caption.
        for (int y = 40; y < shot.height() - 4; ++y)
            for (int x = 4; x < shot.width() - 4; ++x)
                dark += qGray(shot.pixel(x, y)) < 100;
        EXPECT_GT(dark, 10) << gui([=] { return button->Caption(); }).toStdString();
    }
}

TEST_F(Launcher, TheClockBoxesStayEmptyUntilTheFirstSecondThenHoldTimeAndDate)
{
    // The start is stepped by hand so that the clock stands exactly at the desk's opening and the
    // 999 ms count from there.
    startProgram();
    advance(1000);
    desk = static_cast<Desk*>(loaded("desk"));
    ASSERT_NE(desk, nullptr);
    advance(999);
    EXPECT_EQ(caption(&desk->timer), "");
    EXPECT_EQ(caption(&desk->datel), "");
    advance(1);
    const QString time = caption(&desk->timer);
    // The hour may have one or two digits; minutes, seconds and the parts of the date have two.
    EXPECT_TRUE(QRegularExpression("^\\d{1,2}:\\d\\d:\\d\\d$").match(time).hasMatch())
        << time.toStdString();
    EXPECT_TRUE(
        QRegularExpression("^\\d\\d/\\d\\d/\\d\\d$").match(caption(&desk->datel)).hasMatch());
    advance(1000);
    EXPECT_NE(caption(&desk->timer), time);
}

TEST_F(Launcher, CallToolsGamesThenCallAgainHidesOnlyTheMenu)
{
    desk = openDesk();
    click(&desk->Command8);
    EXPECT_TRUE(menuHidden()); // acted on at the next tick, not by the click
    advance(10);
    EXPECT_TRUE(menuShown());
    click(&desk->Command6);
    advance(10);
    EXPECT_TRUE(toolsShown());
    click(&desk->Command7);
    advance(10);
    EXPECT_TRUE(gamesShown());

    click(&desk->Command8); // calls 3: reset at the next tick, hidden at the one after
    advance(10);
    EXPECT_EQ(caption(&desk->calls), "1");
    EXPECT_TRUE(menuShown());
    advance(10);
    EXPECT_TRUE(menuHidden());
    // Each group has its own count, so putting the menu away leaves the other two as they were.
    EXPECT_TRUE(toolsShown());
    EXPECT_TRUE(gamesShown());
}

// "call button" hides only the menu group: a revealed tool and game still
// open when clicked, and the desk is back when each closes.
TEST_F(Launcher, ARevealedToolAndGameStillOpenOnceTheMenuIsHidden)
{
    desk = openDesk();
    openAllGroups();
    click(&desk->Command8);
    // Hiding the menu takes two ticks: the first puts the count back from 3 to 1, the second sees
    // the 1 and hides the group. After 10 ms alone the menu would still be up.
    advance(20);
    ASSERT_TRUE(menuHidden());
    ASSERT_TRUE(toolsShown() && gamesShown());

    click(&desk->Command1);
    tk::Form* paint = loaded("frmImgEdit");
    ASSERT_NE(paint, nullptr);
    EXPECT_TRUE(onScreen(paint));
    EXPECT_TRUE(gui([=] { return paint->isModalShown(); }));
    // The path is the tool's File menu and its Exit entry; the texts must match the menu exactly,
    // mnemonics included.
    clickMenu(paint, {"ファイル(&F)", "終了(&X)"});
    EXPECT_EQ(loaded("frmImgEdit"), nullptr);

    click(&desk->type1);
    auto* title = static_cast<Typef*>(loaded("typef"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(onScreen(title));
    EXPECT_TRUE(gui([=] { return title->isModalShown(); }));
    // A click on this label closes the title window, as the next check confirms.
    click(&title->Label4);
    EXPECT_EQ(loaded("typef"), nullptr);
    EXPECT_TRUE(menuHidden());
    EXPECT_TRUE(toolsShown() && gamesShown());
}

TEST_F(Launcher, ToolsAndGamesToggleAndResetInTheSameTick)
{
    desk = openDesk();
    openAllGroups();
    EXPECT_TRUE(toolsShown());
    EXPECT_TRUE(gamesShown());
    click(&desk->Command6);
    click(&desk->Command7);
    // One tick is enough here, unlike for the menu: a count of 3 hides the group and goes back to
    // 1 in the same tick.
    advance(10);
    EXPECT_TRUE(toolsHidden());
    EXPECT_TRUE(gamesHidden());
    EXPECT_EQ(caption(&desk->tl), "1");
    EXPECT_EQ(caption(&desk->tl2), "1");
}

TEST_F(Launcher, ALeftPressOnTheBareBackgroundHidesAllThreeGroups)
{
    desk = openDesk();
    openAllGroups();
    ASSERT_TRUE(menuShown() && toolsShown() && gamesShown());

    // The clock moves on after each press, because a wrong reset would show in the groups only at
    // a tick.
    for (Qt::MouseButton other : {Qt::RightButton, Qt::MiddleButton}) {
        pressBackground(other);
        advance(10);
        EXPECT_TRUE(menuShown() && toolsShown() && gamesShown());
    }
    pressBackground(Qt::LeftButton);
    // The counts are back at 1 before the clock moves. The menu's count is among them, which sets
    // this press apart from one on the title's box.
    EXPECT_EQ(caption(&desk->tl), "1");
    EXPECT_EQ(caption(&desk->tl2), "1");
    EXPECT_EQ(caption(&desk->calls), "1");
    advance(10);
    EXPECT_TRUE(menuHidden());
    EXPECT_TRUE(toolsHidden());
    EXPECT_TRUE(gamesHidden());
    // The buttons work again from there.
    click(&desk->Command8);
    advance(10);
    EXPECT_TRUE(menuShown());
}

TEST_F(Launcher, APressOnALabelIsTheLabelsAndAPressOnALineTheDesks)
{
    desk = openDesk();
    click(&desk->Command8);
    advance(10);
    click(&desk->Command6);
    advance(10);
    // If these presses reached the desk they would reset the counts, and the next tick would hide
    // the groups; the advance gives that tick its chance.
    click(&desk->timer);
    click(&desk->datel);
    advance(10);
    EXPECT_TRUE(menuShown());
    EXPECT_TRUE(toolsShown());
    // Lines take no input: a press on one falls through to the desk.
    pressDesk(QPoint(24, 590));
    advance(10);
    EXPECT_TRUE(menuHidden());
}

TEST_F(Launcher, TwoPressesBetweenTicksStickToolsAndGamesAtFourUntilAReset)
{
    desk = openDesk();
    openAllGroups();
    // With the groups open the counts are 2. Two clicks before a tick take them past 3 to 4, a
    // value the tick does nothing with.
    click(&desk->Command6);
    click(&desk->Command6);
    click(&desk->Command7);
    click(&desk->Command7);
    advance(10);
    EXPECT_EQ(caption(&desk->tl), "4");
    EXPECT_EQ(caption(&desk->tl2), "4");
    EXPECT_TRUE(toolsShown());
    EXPECT_TRUE(gamesShown());
    click(&desk->Command6);
    // Five ticks pass and the count stays at 5: more clicks only lead further from 3, so a reset
    // must come from a press elsewhere.
    advance(50);
    EXPECT_EQ(caption(&desk->tl), "5");
    EXPECT_TRUE(toolsShown());

    pressBackground(Qt::LeftButton);
    advance(10);
    EXPECT_TRUE(toolsHidden());
    EXPECT_TRUE(gamesHidden());
    // The background press hid the menu as well, so it has to be called up before Tools can be
    // clicked.
    click(&desk->Command8);
    advance(10);
    click(&desk->Command6);
    advance(10);
    EXPECT_TRUE(toolsShown());
}

TEST_F(Launcher, CallsAboveTwoAreAlwaysReset)
{
    desk = openDesk();
    // Each round starts with the count at 1, so the presses make it 3, 4 and 6. The tick resets
    // any of these, so the menu cannot stick as tools and games do.
    for (int presses : {2, 3, 5}) {
        for (int i = 0; i < presses; ++i)
            click(&desk->Command8);
        advance(10);
        EXPECT_EQ(caption(&desk->calls), "1") << presses;
        advance(10);
        EXPECT_TRUE(menuHidden()) << presses;
    }
}

TEST_F(Launcher, AClickBetweenTwoTicksIsActedOnAtTheNextTick)
{
    desk = openDesk();
    // The click falls 3 ms into a tick and the next check comes at 9 ms, which relies on
    // openDesk() leaving the clock on a tick.
    advance(3);
    click(&desk->Command8);
    advance(6);
    EXPECT_TRUE(menuHidden());
    advance(1);
    EXPECT_TRUE(menuShown());
}

// The pollers sleep while their counters stay as they are; a click after a
// quiet while, a title change or a fall is still acted on at the first
// tick after it, as when every tick ran.
TEST_F(Launcher, AfterAQuietWhileAClickIsActedOnAtTheFirstTickAfterIt)
{
    desk = openDesk();
    struct Row {
        int64_t clickAt; // ms after the desk opened
        const tk::Control* button;
        int64_t changeAt;
        std::function<bool()> before;
        std::function<bool()> after;
    };
    // The rows build on one another: the menu opened by the first must still be up for Tools and
    // Games to be clicked in the next two, and the last closes it. Their times fall after a quiet
    // start, just after the title change at 20000 ms, during the first fall and after the second.
    const Row rows[] = {
        {5003, &desk->Command8, 5010, [this] { return menuHidden(); },
         [this] { return menuShown(); }},
        {20004, &desk->Command6, 20010, [this] { return toolsHidden(); },
         [this] { return toolsShown(); }},
        {35009, &desk->Command7, 35010, [this] { return gamesHidden(); },
         [this] { return gamesShown(); }},
        // calls goes to 3: one tick resets it, the next hides the menu.
        {95001, &desk->Command8, 95020, [this] { return menuShown(); },
         [this] { return menuHidden(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.clickAt);
        at(row.clickAt);
        click(row.button);
        // One millisecond before the expected tick. In the third row this is the moment of the
        // click itself, so no time passes.
        at(row.changeAt - 1);
        EXPECT_TRUE(row.before());
        at(row.changeAt);
        EXPECT_TRUE(row.after());
    }
    EXPECT_EQ(caption(&desk->calls), "1");
}

TEST_F(Launcher, ClosingTheSplashBeforeItsTickEndsTheProgramWithoutTheDesk)
{
    startProgram();
    advance(500);
    // Half a second before the splash would open the desk. The advance below runs past that moment
    // to show that the desk does not come up after all.
    requestClose(loaded("start"));
    EXPECT_TRUE(ended());
    advance(1000);
    EXPECT_EQ(loaded("desk"), nullptr);
}

TEST_F(Launcher, BetaEndsTheProgramAtOnce)
{
    desk = openDesk();
    click(&desk->Label2);
    // No tick is needed: the click itself ends the program and unloads every form.
    EXPECT_TRUE(ended());
    EXPECT_TRUE(gui([] { return tk::Form::loadedForms().empty(); }));
}

// A stand-in for a tool window, shown modal over the desk.
class Tool : public tk::Form {
public:
    static constexpr char Name[] = "tool";
    // At 15 units to a pixel the window stands at 200, 200 and is 200 pixels wide, well to the
    // left of the buttons, which begin at column 472. Clicks on them are thus stopped by its being
    // modal, not by its lying over them.
    Tool()
        : Form(Name, {.caption = "Tool", .left = 3000, .top = 3000, .width = 3000, .height = 2000})
    {
    }
};

TEST_F(Launcher, AModalWindowOverTheDeskBlocksItWhileTheClockGoesOn)
{
    desk = openDesk();
    click(&desk->Command8);
    advance(10);
    click(&desk->Command6);
    // A whole second, so that the time box has been filled before its text is compared.
    advance(1000);
    act([] { tk::Form::get<Tool>().Show(); });
    ASSERT_TRUE(onScreen(form<Tool>()));

    const QString time = caption(&desk->timer);
    // Each of these would show if it got through: the clicks would raise the three counts or end
    // the program, the press would set the counts to 1, and the space key would press the button
    // with the focus.
    click(&desk->Command8);
    click(&desk->Command6);
    click(&desk->Command7);
    click(&desk->Label2);
    pressBackground(Qt::LeftButton);
    keyTo(desk, Qt::Key_Space, Qt::NoModifier, " ");
    advance(2000);
    EXPECT_FALSE(ended());
    EXPECT_NE(caption(&desk->timer), time);
    // The counts are those from before the tool opened: menu and tools up at 2, games still at 1.
    EXPECT_EQ(caption(&desk->calls), "2");
    EXPECT_EQ(caption(&desk->tl), "2");
    EXPECT_EQ(caption(&desk->tl2), "1");
    // The desk's buttons stay enabled, so it is the modal window that keeps input from them and
    // they do not turn grey.
    EXPECT_TRUE(gui([this] { return desk->Command8.widget()->isEnabled(); }));

    act([] { tk::Form::get<Tool>().Unload(); });
    EXPECT_TRUE(menuShown());
    EXPECT_TRUE(toolsShown());
    // With the tool gone the desk takes input again, and the blocked clicks were dropped: this
    // single click takes games from 1 to 2.
    click(&desk->Command7);
    advance(10);
    EXPECT_TRUE(gamesShown());
}

} // namespace
