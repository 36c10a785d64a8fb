#include "game.h"
#include "toolkit/timer.h"

#include <QApplication>

using namespace driver;
using namespace typing;

namespace {

const char* const titleTexts[] = {"Velmora",  "Mouse",       "Keybord", "DOS/V", "mac OS",
                                  "BeOS",     "TurboLinux",  "UNIX OS", "imac",  "mac clasic",
                                  "mac plus", "PRESARIO433", "SOTEC ",  "Kantel"};

// Where the desk's decorations are `ms` after it opened: the banner's first
// pass of 39 steps, then passes of 40 from 180; a fall of 38 steps every
// 41.4 s from 30 s on; a new title every 20 s, the fourteen texts over and
// over after the design text.
double bannerLeft(int64_t ms)
{
    const int64_t steps = ms / 200;
    return steps < 39 ? 240 + 200 * steps : 180 + 200 * ((steps - 39) % 40);
}

std::pair<bool, double> figure(int64_t ms)
{
    if (ms < 30000)
        return {false, 480};
    const int64_t intoCycle = (ms - 30000) % 41400;
    if (intoCycle >= 11400)
        return {false, 480};
    return {true, 480 + 200 * (intoCycle / 300)};
}

QString titleText(int64_t ms)
{
    const int64_t raised = ms / 20000;
    return raised == 0 ? QStringLiteral("Kantel") : titleTexts[(raised - 1) % 14];
}

using Road = Player;

// The user's road through the system as the overview tells it: from the
// desk's launcher into the typing game and back to the desk.
TEST_F(Road, CallButtonGamesTypeGameAGameOverAndBackAtTheDeskWithItsDecorations)
{
    const int64_t opened = gui([] { return tk::clock::nowMs(); });
    openTitle(); // call button, Games, type game
    ASSERT_TRUE(onScreen(title));
    EXPECT_EQ(gui([] { return QApplication::activeModalWidget(); }), title);
    click(&title->Label2); // TYPE GAME: the title window unloads and the play window shows
    game = static_cast<Typega*>(loaded("typega"));
    EXPECT_EQ(loaded("typef"), nullptr);
    ASSERT_TRUE(onScreen(game));
    EXPECT_EQ(caption(game->start), "ready");

    advance(2000 + 45 * 50); // the count-in
    EXPECT_FALSE(seen(&game->start));
    EXPECT_EQ(score(), "100");
    hit(1);
    hit(1);
    EXPECT_EQ(score(), "300");
    // The second lane's first letter gets through 22 steps of 380 ms later.
    advance(8360);
    EXPECT_EQ(score(), "0");
    advance(10);
    ASSERT_TRUE(boxShown());
    EXPECT_EQ(boxText(), "GAME OVER");
    answer(QMessageBox::Ok);

    EXPECT_EQ(loaded("typega"), nullptr);
    EXPECT_EQ(loaded("typef"), nullptr);
    EXPECT_EQ(gui([] { return QApplication::activeModalWidget(); }), nullptr);
    EXPECT_TRUE(onScreen(desk));
    advance(10);
    EXPECT_TRUE(seen(&desk->Command6) && seen(&desk->Command7) && seen(&desk->cm));
    EXPECT_TRUE(seen(&desk->Command3) && seen(&desk->type1));
    EXPECT_FALSE(seen(&desk->Command1) || seen(&desk->Command2) || seen(&desk->Command4) ||
                 seen(&desk->Command5));

    // The decorations went on all along; checked over the next minute.
    for (int i = 0; i < 60; ++i) {
        const int64_t ms = gui([] { return tk::clock::nowMs(); }) - opened;
        EXPECT_EQ(gui([this] { return desk->ber.Left(); }), bannerLeft(ms)) << ms << " ms";
        const auto [shown, top] = figure(ms);
        EXPECT_EQ(seen(&desk->ka), shown) << ms << " ms";
        EXPECT_EQ(gui([this] { return desk->ka.Top(); }), top) << ms << " ms";
        EXPECT_EQ(caption(desk->lb), titleText(ms)) << ms << " ms";
        advance(1010);
    }
}

} // namespace
