/*
 * Drives the desk on a stepped clock and checks its ornaments: the running banner, the falling
 * figure, the changing title and the start-up sound. The timeline tests sample one value every 10
 * ms into a map keyed by milliseconds since the desk opened, then look up single moments; they run
 * with the desk alone and under the paint tool, against the same tables. The other tests check
 * layout, stacking, drawn pixels and what presses do to the button groups. A press changes only
 * counts held in captions, and the groups follow at a later tick, so tests advance the clock
 * before looking at them.
 */
#include "deskuser.h"
#include "paint/frmimgedit.h"
#include "toolkit/platform/multimedia.h"
#include "toolkit/timer.h"

#include <QFontMetrics>
#include <map>
#include <vector>

using namespace driver;

namespace {

// The title texts in the order th chooses them, 1 to 14.
const char* const titleTexts[] = {"Velmora",  "Mouse",       "Keybord", "DOS/V", "mac OS",
                                  "BeOS",     "TurboLinux",  "UNIX OS", "imac",  "mac clasic",
                                  "mac plus", "PRESARIO433", "SOTEC ",  "Kantel"};

// The desk's title box and bar, in pixels.
const QRect titleBox(184, 248, 425, 137);
// In desk coordinates, and the same rectangle the layout test expects of Image1.
const QRect bar(0, 0, 738, 20);
const QColor barColour(128, 128, 255);

enum class Over { Nothing, PaintTool };

// GoogleTest takes only letters, digits and underscores in a parameter name, and names in one
// suite must differ, so a new Over value needs its own branch here.
std::string nameOf(const testing::TestParamInfo<Over>& info)
{
    return info.param == Over::Nothing ? "DeskAlone" : "UnderThePaintTool";
}

// The falling figure as it is seen.
struct Figure {
    bool shown;
    // Left and top are in layout units, 15 to a pixel: the resting place 240, 480 is pixel 16, 32.
    double left;
    double top;
    bool operator==(const Figure&) const = default;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in Figure's namespace;
// without it a failed comparison would print raw bytes.
void PrintTo(const Figure& f, std::ostream* os)
{
    *os << (f.shown ? "shown" : "hidden") << " at " << f.left << ", " << f.top;
}

class Decorations : public DeskUser {
protected:
    // What a decoration shows at each 10-ms step from now to `until` ms
    // after the desk opened, read between the steps on the GUI thread.
    template <class Read> auto record(int64_t until, Read read)
    {
        // One gui() call covers the whole walk, so nothing the test thread does can fall between a
        // step and its reading.
        return gui([this, until, read] {
            std::map<int64_t, decltype(read())> seen;
            // The keys start at the present moment and go up by 10, so a table can name only
            // moments on that grid. Starting at 40 with `until` 200 gives 40, 50 and so on to 200;
            // asking for 45 would make at() throw.
            for (int64_t t = tk::clock::nowMs() - openedAt; t <= until; t += 10) {
                // False on the first pass alone, where the value is read before the clock moves.
                if (t > tk::clock::nowMs() - openedAt)
                    tk::clock::advance(10);
                seen[t] = read();
            }
            return seen;
        });
    }
    Figure figure()
    {
        return gui([this] { return figureOf(*desk); });
    }
    // Touches the widget directly, so the caller must already be on the GUI thread, as record()'s
    // reader is.
    static Figure figureOf(const Desk& d)
    {
        // Qt's isVisible() stays true for a widget that another window covers, so the figure still
        // counts as shown under the paint tool.
        return {d.ka.widget()->isVisible(), d.ka.Left(), d.ka.Top()};
    }
};

// Runs each timeline for both values of Over. The expected times are the same in both, which is
// how the tests show that a modal window does not hold up the desk's timers.
class Timelines : public Decorations, public testing::WithParamInterface<Over> {
protected:
    // The desk, with the paint tool opened over it from the launcher when
    // the test says so; 40 ms after the desk opened.
    void openDeskAndTool()
    {
        openDesk();
        titleAtTen = caption(&desk->lb);
        // Both branches end at 40 ms, so the recordings have the same first key and one table
        // serves both.
        if (GetParam() == Over::Nothing) {
            at(40);
            return;
        }
        // The menu must be up before Tools can be clicked, and Tools before the paint tool. Each
        // group appears only at the tick after its click, hence a 10-ms step between them.
        click(&desk->Command8);
        advance(10);
        click(&desk->Command6);
        advance(10);
        click(&desk->Command1);
        ASSERT_NE(loaded("frmImgEdit"), nullptr);
        ASSERT_TRUE(onScreen(loaded("frmImgEdit")));
        at(40);
    }
    QString titleAtTen;
};

TEST_P(Timelines, TheBannerRunsAlongTheBarAndWrapsAt8000)
{
    openDeskAndTool();
    const auto lefts = record(16000, [this] { return desk->ber.Left(); });
    // The banner moves 200 units every 200 ms and goes back to 180 when a move would leave it at
    // 8000 or more. From 240 it reaches 7840 at 7600 ms; the next move would give 8040, so 7800 ms
    // reads 180. The second run gets to 7980 at 15600 ms and wraps at 15800.
    const std::pair<int64_t, double> table[] = {
        {40, 240},   {200, 440},    {7790, 7840}, {7800, 180},  {7810, 180},
        {8000, 380}, {15600, 7980}, {15800, 180}, {15810, 180}, {16000, 380},
    };
    for (const auto& [ms, left] : table)
        EXPECT_EQ(lefts.at(ms), left) << ms << " ms";
    // A position of 8000 or more may be caught by one reading, but two readings in a row would
    // mean the wrap came late.
    for (auto it = lefts.begin(); std::next(it) != lefts.end(); ++it)
        EXPECT_FALSE(it->second >= 8000 && std::next(it)->second >= 8000) << it->first << " ms";
    EXPECT_EQ(gui([this] { return desk->ber.Top(); }), 0);
    EXPECT_TRUE(seen(&desk->ber));
}

TEST_P(Timelines, TheFigureFallsThirtySecondsAfterTheDeskOpensAndEveryFortyOnePointFour)
{
    openDeskAndTool();
    const auto falls = record(83000, [this] { return figureOf(*desk); });
    // Once shown, the figure drops 200 units every 300 ms. After 37 drops, at 41100 ms, it is at
    // 480 + 7400 = 7880; the 38th would pass 8000, so at 41400 it is hidden and back at 480. The
    // next fall starts 30 s after that, at 71400.
    const std::pair<int64_t, Figure> table[] = {
        {40, {false, 240, 480}},    {29990, {false, 240, 480}}, {30000, {true, 240, 480}},
        {30290, {true, 240, 480}},  {30300, {true, 240, 680}},  {41100, {true, 240, 7880}},
        {41390, {true, 240, 7880}}, {41400, {false, 240, 480}}, {71390, {false, 240, 480}},
        {71400, {true, 240, 480}},  {82500, {true, 240, 7880}}, {82800, {false, 240, 480}},
        {83000, {false, 240, 480}},
    };
    for (const auto& [ms, figure] : table)
        EXPECT_EQ(falls.at(ms), figure) << ms << " ms";
}

TEST_P(Timelines, TheTitleChangesEveryTwentySecondsAndComesBackToVelmoraAfterKantel)
{
    openDeskAndTool();
    EXPECT_EQ(titleAtTen, "Kantel");
    const auto titles = record(600000, [this] { return desk->lb.Caption(); });
    // The first round ends with a tick that still shows Kantel: it stays at 300000 and Velmora
    // follows at 300010. The same happens at 580000, one round of 280 s later.
    std::vector<std::pair<int64_t, QString>> table = {
        {40, "Kantel"},      {19990, "Kantel"},   {280000, "Kantel"}, {299990, "Kantel"},
        {300000, "Kantel"},  {300010, "Velmora"}, {560000, "Kantel"}, {580000, "Kantel"},
        {580010, "Velmora"}, {600000, "Mouse"},
    };
    for (int k = 1; k <= 14; ++k) {
        // Text k from 20k s for 20 s, and again 280 s later.
        table.emplace_back(20000 * k, titleTexts[k - 1]);
        table.emplace_back(20000 * k + 19990, titleTexts[k - 1]);
        // Text 1 is left out because its second turn starts 10 ms late, as the table above has it,
        // and because k - 2 would index before the array. For k = 2 the pair reads Velmora at
        // 319990 and Mouse at 320000.
        if (k > 1) {
            table.emplace_back(20000 * k + 280000, titleTexts[k - 1]);
            table.emplace_back(20000 * k + 280000 - 10, titleTexts[k - 2]);
        }
    }
    for (const auto& [ms, text] : table)
        EXPECT_EQ(titles.at(ms), text) << ms << " ms";
    // The trailing space belongs to the text and must survive in the caption.
    EXPECT_EQ(titles.at(260000), "SOTEC ");
}

TEST_P(Timelines, TheStartUpSoundIsSentOnceInTenMinutes)
{
    // The log already holds whatever was sent earlier, so its size is taken before the desk opens
    // and only later entries are compared.
    const qsizetype before = gui([] { return tk::mciExecuteLog().size(); });
    openDeskAndTool();
    at(600000);
    EXPECT_EQ(gui([] { return tk::mciExecuteLog(); }).mid(before),
              QStringList{"play c:\\Windows\\Media\\Logoff.wav"});
}

// Four timelines with two values give eight tests, whose names end in DeskAlone or
// UnderThePaintTool.
INSTANTIATE_TEST_SUITE_P(Desk, Timelines, testing::Values(Over::Nothing, Over::PaintTool), nameOf);

TEST_F(Decorations, TheStartUpSoundIsTheLogOffSoundAtTheFirstTick)
{
    const auto sent = [] { return gui([] { return tk::mciExecuteLog(); }); };
    const QStringList before = sent();
    startProgram();
    advance(1000); // the desk opens
    ASSERT_NE(loaded("desk"), nullptr);
    // One millisecond short of the first tick nothing may have been sent yet.
    advance(9);
    EXPECT_EQ(sent(), before);
    advance(1);
    EXPECT_EQ(sent().mid(before.size()), QStringList{"play c:\\Windows\\Media\\Logoff.wav"});
}

TEST_F(Decorations, TheDecorationsStandWhereTheLayoutPutsThem)
{
    openDesk();
    struct Place {
        const char* what;
        const tk::Control* control;
        QRect pixels;
        bool shown;
    };
    // Label3 has the title's exact rectangle and no text; the stacking test puts it in front of
    // the title.
    const Place places[] = {
        {"Image1", &desk->Image1, {0, 0, 738, 20}, true},
        {"ber", &desk->ber, {16, 0, 177, 25}, true},
        {"ka", &desk->ka, {16, 32, 19, 19}, false},
        {"lb", &desk->lb, titleBox, true},
        {"Label3", &desk->Label3, titleBox, true},
        {"th", &desk->th, {328, 384, 17, 17}, false},
    };
    for (const Place& p : places) {
        EXPECT_EQ(gui([&p] { return p.control->widget()->geometry(); }), p.pixels) << p.what;
        EXPECT_EQ(seen(p.control), p.shown) << p.what;
    }
    EXPECT_EQ(caption(&desk->ber), "Kantel for WINDOWS98");
    EXPECT_EQ(caption(&desk->lb), "Kantel");
    EXPECT_EQ(caption(&desk->Label3), "");
    EXPECT_EQ(caption(&desk->th), "0");
    // The colour value has blue in its high byte and red in its low one, so this is red 255, green
    // 192, blue 192.
    EXPECT_EQ(gui([this] { return desk->lb.ForeColor(); }), 0xC0C0FF);
}

// Stacking as the toolkit keeps it: a later sibling lies in front.
TEST_F(Decorations, TheBannerLiesOverTheBarTheFigureOverLabelsAndLinesTheButtonsOverAll)
{
    openDesk();
    // Qt keeps a parent's child widgets in stacking order, back to front, so a higher index is
    // nearer the viewer.
    const auto place = [this](const tk::Control& c) {
        return gui([this, &c] { return desk->children().indexOf(c.widget()); });
    };
    EXPECT_GT(place(desk->ber), place(desk->Image1));
    EXPECT_GT(place(desk->Label3), place(desk->lb));
    const tk::Control* labelsAndLines[] = {&desk->ber,    &desk->lb,    &desk->Label3, &desk->th,
                                           &desk->Label2, &desk->datel, &desk->timer,  &desk->tl,
                                           &desk->tl2,    &desk->calls, &desk->Image1};
    for (const tk::Control* c : labelsAndLines)
        EXPECT_GT(place(desk->ka), place(*c));
    const tk::Control* buttons[] = {
        &desk->Command8, &desk->cm,       &desk->Command7, &desk->Command6, &desk->Command1,
        &desk->Command2, &desk->Command4, &desk->Command5, &desk->Command3, &desk->type1};
    for (const tk::Control* b : buttons)
        EXPECT_GT(place(*b), place(desk->ka));
}

TEST_F(Decorations, TheBannersLettersShowOverTheBar)
{
    openDesk();
    for (int64_t ms : {10, 5000}) {
        at(ms);
        const QRect banner = gui([this] { return desk->ber.widget()->geometry(); });
        const QImage shot = grabDesk();
        int barPixels = 0;
        int letterPixels = 0;
        int whitePixels = 0;
        for (int y = 0; y < bar.height(); ++y) {
            // QRect::right() is the last column inside the rectangle, hence the <= here. Rows stop
            // at the bar's height because the banner is 25 pixels high and hangs below the 20 of
            // the bar.
            for (int x = banner.left(); x <= banner.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                barPixels += c == barColour;
                letterPixels += qGray(c.rgb()) < 60;
                whitePixels += c == QColor(Qt::white);
            }
        }
        // More than half the overlap, 1770 of 3540 pixels, must still be bar colour, and no pixel
        // white: the banner paints letters but no ground.
        EXPECT_GT(barPixels, banner.width() * bar.height() / 2) << ms << " ms";
        EXPECT_GT(letterPixels, 100) << ms << " ms";
        EXPECT_EQ(whitePixels, 0) << ms << " ms";
        // Away from the banner the bar is plain.
        const int away = banner.left() > 300 ? 100 : 600;
        for (int y = 0; y < bar.height(); ++y)
            EXPECT_EQ(shot.pixelColor(away, y), barColour) << ms << " ms, row " << y;
    }
}

TEST_F(Decorations, EachTitleTextShowsWholeOnOneLineInItsBox)
{
    openDesk();
    const QFont font = gui([this] { return desk->lb.widget()->font(); });
    for (int k = 1; k <= 14; ++k) {
        at(20000 * k);
        ASSERT_EQ(caption(&desk->lb), titleTexts[k - 1]);
        // The whole text on one line, as the font draws it.
        const QRect whole =
            gui([&] { return QFontMetrics(font).tightBoundingRect(titleTexts[k - 1]); });
        const QImage shot = grabDesk().copy(titleBox);
        // Starts null, and uniting a null QRect with another gives the other, so it grows into the
        // bounding box of the non-white pixels.
        QRect ink;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixelColor(x, y) != QColor(Qt::white))
                    ink |= QRect(x, y, 1, 1);
        ASSERT_FALSE(ink.isEmpty()) << titleTexts[k - 1];
        // Cut text would run into the box's last column or row, and a
        // wrapped one would leave a word out of sight or take a second line.
        EXPECT_LT(ink.right(), titleBox.width() - 1) << titleTexts[k - 1];
        EXPECT_LT(ink.bottom(), titleBox.height() - 1) << titleTexts[k - 1];
        EXPECT_NEAR(ink.width(), whole.width(), 2) << titleTexts[k - 1];
        EXPECT_NEAR(ink.height(), whole.height(), 2) << titleTexts[k - 1];
        // The title is light red.
        EXPECT_EQ(shot.pixelColor(ink.center()).red(), 255) << titleTexts[k - 1];
    }
}

TEST_F(Decorations, AClickOnTheTitlesBoxHidesToolsAndGamesAndLeavesTheMenu)
{
    openDesk();
    openAllGroups();
    // QRect::bottomRight() is the last pixel inside, here 608, 384, so the corners test the box's
    // very edge.
    const QPoint points[] = {titleBox.center(), titleBox.topLeft(), titleBox.bottomRight(),
                             titleBox.topLeft() + QPoint(400, 5),
                             titleBox.topLeft() + QPoint(3, 130)};
    for (const QPoint& p : points) {
        // Each press hides tools and games but leaves the menu, so from the second point on they
        // are opened again through its buttons.
        if (!toolsShown()) {
            click(&desk->Command6);
            click(&desk->Command7);
            advance(10);
        }
        ASSERT_TRUE(menuShown() && toolsShown() && gamesShown());
        pressDesk(p);
        // The press itself sets these counts, before any tick; the groups are hidden only after
        // the advance below.
        EXPECT_EQ(caption(&desk->tl), "1") << p.x() << ", " << p.y();
        EXPECT_EQ(caption(&desk->tl2), "1") << p.x() << ", " << p.y();
        EXPECT_EQ(caption(&desk->calls), "2") << p.x() << ", " << p.y();
        advance(10);
        EXPECT_TRUE(toolsHidden()) << p.x() << ", " << p.y();
        EXPECT_TRUE(gamesHidden()) << p.x() << ", " << p.y();
        EXPECT_TRUE(menuShown()) << p.x() << ", " << p.y();
    }
    // Just outside the box is the bare desk, which hides the menu too.
    click(&desk->Command6);
    advance(10);
    pressDesk(titleBox.topLeft() - QPoint(1, 0));
    advance(10);
    EXPECT_TRUE(menuHidden() && toolsHidden());
}

TEST_F(Decorations, AClickOnTheTitleFreesToolsAndGamesStuckAtFour)
{
    openDesk();
    openAllGroups();
    // An open group's count is 2, and two clicks with no tick between them make it 4. The tick
    // acts on 3, so it passes over 4 and the group stays open.
    for (int i = 0; i < 2; ++i) {
        click(&desk->Command6);
        click(&desk->Command7);
    }
    advance(10);
    ASSERT_EQ(caption(&desk->tl), "4");
    ASSERT_EQ(caption(&desk->tl2), "4");
    pressDesk(titleBox.center());
    advance(10);
    EXPECT_TRUE(toolsHidden() && gamesHidden() && menuShown());
    // The press put both counts back to 1, so one click makes 2 and opens the group again.
    click(&desk->Command6);
    click(&desk->Command7);
    advance(10);
    EXPECT_TRUE(toolsShown() && gamesShown());
}

TEST_F(Decorations, APressOnTheBarTheBannerOrTheFigureHidesNothing)
{
    openDesk();
    openAllGroups();
    // The figure is hidden until 30000 ms, so there is nothing to press on before then.
    at(30000);
    ASSERT_TRUE(seen(&desk->ka));
    const QPoint onBar(600, 10);
    // The centres are read once and stay right: the loop ends at 30030 ms, before the banner's
    // next move at 30200 and the figure's first drop at 30300.
    const QPoint onBanner = gui([this] { return desk->ber.widget()->geometry().center(); });
    const QPoint onFigure = gui([this] { return desk->ka.widget()->geometry().center(); });
    for (const QPoint& p : {onBar, onBanner, onFigure}) {
        pressDesk(p);
        advance(10);
        EXPECT_TRUE(menuShown() && toolsShown() && gamesShown()) << p.x() << ", " << p.y();
        EXPECT_EQ(caption(&desk->calls), "2");
    }
}

} // namespace
