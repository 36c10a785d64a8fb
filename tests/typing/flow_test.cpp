#include "game.h"

#include <QApplication>

using namespace driver;
using namespace typing;

namespace {

using TypingFlow = Player;

struct Speeds {
    int speed1;
    int speed2;
    int speed3;
    bool operator==(const Speeds&) const = default;
};

void PrintTo(const Speeds& s, std::ostream* os)
{
    *os << s.speed1 << ", " << s.speed2 << ", " << s.speed3;
}

// The levels as the player meets them.
const struct Level {
    int score;
    const char* caption;
    Speeds speeds;
} levels[] = {
    {3500, "2", {380, 350, 430}},  {8000, "3", {340, 310, 400}},  {14000, "4", {300, 280, 370}},
    {19000, "5", {270, 260, 330}}, {24000, "6", {230, 238, 300}}, {30000, "7", {200, 250, 150}},
    {37000, "8", {180, 150, 260}}, {45000, "9", {180, 130, 210}}, {60000, "MAX", {120, 210, 80}},
    {80000, "鉄人", {60, 40, 20}},
};

class Game : public Player {
protected:
    Speeds speeds()
    {
        return gui([this] {
            return Speeds{game->speed1.Interval(), game->speed2.Interval(),
                          game->speed3.Interval()};
        });
    }
    bool lanesRun()
    {
        return gui([this] {
            return game->speed1.Enabled() && game->speed2.Enabled() && game->speed3.Enabled();
        });
    }
    bool lanesStopped()
    {
        return gui([this] {
            return !game->speed1.Enabled() && !game->speed2.Enabled() && !game->speed3.Enabled();
        });
    }
    // Whether lane n takes its next step exactly `ms` from now.
    void expectNextStepIn(int lane, int ms)
    {
        const double before = left(lane);
        advance(ms - 1);
        EXPECT_EQ(left(lane), before) << "lane " << lane << " stepped early";
        advance(1);
        EXPECT_EQ(left(lane), before - 300) << "lane " << lane << " did not step at " << ms;
    }
};

using TypingGame = Game;

TEST_F(TypingGame, TheCountInShowsReadyThenGoFallsFor45TicksThenTheLanesStartWithQAZ)
{
    openGame();
    const struct {
        int ms; // since the load
        const char* caption;
        double top;
    } steps[] = {
        {0, "ready", 840},      {1999, "ready", 840},   {2000, "GO!!!!", 840},
        {2049, "GO!!!!", 840},  {2050, "GO!!!!", 940},  {2100, "GO!!!!", 1040},
        {4200, "GO!!!!", 5240}, {4249, "GO!!!!", 5240},
    };
    int now = 0;
    for (const auto& s : steps) {
        advance(s.ms - now);
        now = s.ms;
        EXPECT_EQ(caption(game->start), s.caption) << s.ms;
        EXPECT_EQ(gui([this] { return game->start.Top(); }), s.top) << s.ms;
        EXPECT_TRUE(seen(&game->start)) << s.ms;
        // Until the lanes start no key scores and no lane moves.
        for (int lane = 1; lane <= 3; ++lane) {
            type(keyOf(lane, 1));
            EXPECT_EQ(counter(lane), 0) << s.ms;
            EXPECT_EQ(left(lane), 6720) << s.ms;
        }
        EXPECT_EQ(score(), "100") << s.ms;
        EXPECT_TRUE(lanesStopped()) << s.ms;
    }
    advance(1); // 2000 + 45 × 50 ms after the load
    EXPECT_FALSE(seen(&game->start));
    EXPECT_EQ(gui([this] { return game->start.Top(); }), 5340);
    for (int lane = 1; lane <= 3; ++lane)
        EXPECT_EQ(counter(lane), 1);
    EXPECT_TRUE(lanesRun());
    EXPECT_FALSE(gui([this] { return game->go.Enabled() || game->ready.Enabled(); }));
    expectNextStepIn(1, 400);
    // "ready" shows once only: the label stays hidden.
    advance(10000);
    EXPECT_FALSE(seen(&game->start));
}

TEST_F(TypingGame, AtThreeHundredALetterThatGetsThroughEndsTheGame)
{
    startLanes();
    hit(1);
    hit(1);
    ASSERT_EQ(score(), "300");
    // Lane 2 is the first through, 22 × 380 ms after the start. The poll at
    // that moment comes first and sees 300; the next one sees 0.
    advance(8360);
    EXPECT_EQ(score(), "0");
    EXPECT_FALSE(boxShown());
    advance(10);
    ASSERT_TRUE(boxShown());
    EXPECT_EQ(boxText(), "GAME OVER");
    EXPECT_EQ(boxTitle(), "Kantel");
    EXPECT_EQ(boxButtons(), QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    EXPECT_FALSE(boxHasWarningIcon());

    // Nothing of the game moves behind the box and no second box comes,
    // while the desk's clock goes on.
    const State behind = state();
    const QString time = caption(desk->timer);
    advance(5000);
    EXPECT_EQ(state(), behind);
    EXPECT_NE(caption(desk->timer), time);
    const bool anyTimer = gui([this] {
        for (const tk::Timer* t :
             {&game->ready, &game->go, &game->speed1, &game->speed2, &game->speed3, &game->Timer1,
              &game->Timer2, &game->Timer3, &game->sc})
            if (t->Enabled())
                return true;
        return false;
    });
    EXPECT_FALSE(anyTimer);
    // Keys to the game window are blocked by the box.
    keyTo(game, Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_EQ(state(), behind);

    answer(QMessageBox::Ok);
    expectBackAtTheDesk();
    advance(2000);
    EXPECT_FALSE(boxShown());
    EXPECT_EQ(loaded("typega"), nullptr);
}

TEST_F(TypingGame, AtMinusOneHundredAHitEndsTheGame)
{
    startLanes();
    advance(8360); // lane 2 gets through: -200
    ASSERT_EQ(score(), "-200");
    hit(1);
    EXPECT_EQ(score(), "-100");
    advance(10);
    EXPECT_FALSE(boxShown());
    hit(3);
    EXPECT_EQ(score(), "0");
    advance(10);
    ASSERT_TRUE(boxShown());
    EXPECT_EQ(boxText(), "GAME OVER");
    answer(QMessageBox::Ok);
    expectBackAtTheDesk();
}

TEST_F(TypingGame, WithNoKeyPressedTheScoreFallsForeverAndTheGameNeverEnds)
{
    startLanes();
    for (int t = 10000; t <= 300000; t += 10000) {
        advance(10000);
        ASSERT_FALSE(boxShown()) << t;
        const int misses = t / (22 * 400) + t / (22 * 380) + t / (22 * 450);
        ASSERT_EQ(score(), QString::number(100 - 300 * misses)) << t;
    }
    EXPECT_EQ(caption(game->level), "1");
    EXPECT_EQ(speeds(), (Speeds{400, 380, 450}));
    EXPECT_EQ(loaded("typega"), game);
}

TEST_F(TypingGame, ThreeThousandFiveHundredRisingGivesLevelTwoAndItsSpeeds)
{
    startLanes();
    hitUntil(3400);
    advance(10);
    EXPECT_EQ(caption(game->level), "1");
    hitUntil(3500);
    advance(10); // this poll finds 3500 and restarts the running lanes
    EXPECT_EQ(caption(game->level), "2");
    EXPECT_EQ(speeds(), (Speeds{380, 350, 430}));
    expectNextStepIn(2, 350);
    expectNextStepIn(1, 380 - 350);
    expectNextStepIn(3, 430 - 380);
    // Above the threshold nothing changes until the next one.
    hitUntil(3600);
    advance(10);
    EXPECT_EQ(caption(game->level), "2");
}

TEST_F(TypingGame, ThreeThousandFiveHundredFallenOntoFromAboveGivesLevelTwoAgain)
{
    startLanes();
    hitUntil(8000);
    advance(10);
    ASSERT_EQ(caption(game->level), "3");
    ASSERT_EQ(speeds(), (Speeds{340, 310, 400}));
    // Fifteen letters get through: 8000 − 15 × 300 lands on 3500.
    for (int poll = 0; poll < 10000 && score() != "3500"; ++poll) {
        advance(10);
        ASSERT_EQ(caption(game->level), "3");
    }
    ASSERT_EQ(score(), "3500");
    advance(10);
    EXPECT_EQ(caption(game->level), "2");
    EXPECT_EQ(speeds(), (Speeds{380, 350, 430}));
    // Below it the level stays where the last threshold put it.
    for (int poll = 0; poll < 10000 && score().toInt() >= 3500; ++poll)
        advance(10);
    advance(10);
    EXPECT_EQ(caption(game->level), "2");
}

TEST_F(TypingGame, APausedGameTakesTheNewSpeedsOnlyFromTheResume)
{
    startLanes();
    advance(1000);
    click(&game->Label2);
    hitUntil(3500); // keys score during a pause
    advance(10);
    EXPECT_EQ(caption(game->level), "2");
    EXPECT_EQ(speeds(), (Speeds{380, 350, 430}));
    const State paused = state();
    advance(3000);
    EXPECT_EQ(state(), paused);
    click(&game->PS);
    expectNextStepIn(2, 350);
    expectNextStepIn(1, 380 - 350);
    expectNextStepIn(3, 430 - 380);
}

TEST_F(TypingGame, EachLevelComesAtItsScoreAndAbove80000TheLevelStaysIronMan)
{
    startLanes();
    click(&game->Label2); // paused, so that only keys move the score
    for (const Level& l : levels) {
        hitUntil(l.score - 100);
        advance(10);
        hitUntil(l.score);
        advance(10);
        EXPECT_EQ(caption(game->level), QString::fromUtf8(l.caption)) << l.score;
        EXPECT_EQ(speeds(), l.speeds) << l.score;
        hitUntil(l.score + 100);
        advance(10);
        EXPECT_EQ(caption(game->level), QString::fromUtf8(l.caption)) << l.score + 100;
    }
    hitUntil(95000);
    advance(10);
    EXPECT_EQ(caption(game->level), "鉄人");
    // Playing on at the top speeds: letters get through, the level stays.
    click(&game->PS);
    for (int t = 0; t < 3000; t += 10) {
        advance(10);
        ASSERT_EQ(caption(game->level), "鉄人") << score().toStdString();
    }
    EXPECT_LT(score().toInt(), 95000);
    EXPECT_EQ(speeds(), (Speeds{60, 40, 20}));
}

TEST_F(TypingGame, AScoreHeldForLessThanOnePollIsNotActedOn)
{
    startLanes();
    hitUntil(3400);
    advance(10);
    hitUntil(3600); // past 3500 between two polls
    advance(10);
    EXPECT_EQ(caption(game->level), "1");
    EXPECT_EQ(speeds(), (Speeds{400, 380, 450}));
}

TEST_F(TypingGame, PauseStopsOnlyTheLanesAndTheRestResumesThem)
{
    startLanes();
    advance(1000);
    click(&game->Label2);
    EXPECT_TRUE(seen(&game->PS));
    EXPECT_EQ(caption(game->PS), "休憩中");
    const State paused = state();
    advance(20000);
    EXPECT_EQ(state(), paused);
    // Keys still score, and a hit still sends its lane back with a new
    // letter, which the chooser shows.
    hit(2);
    EXPECT_EQ(score(), "200");
    EXPECT_EQ(left(2), 6720);
    advance(10);
    EXPECT_TRUE(shows(gui([this] { return game->obj2.Picture(); }), keyOf(2, counter(2))));
    // PAUSE again changes nothing, and no key resumes.
    click(&game->Label2);
    type(keyOf(1, 2));
    key(Qt::Key_Space, Qt::NoModifier, " ");
    key(Qt::Key_Return, Qt::NoModifier, "\r");
    advance(2000);
    EXPECT_TRUE(lanesStopped());
    EXPECT_TRUE(seen(&game->PS));

    click(&game->PS);
    EXPECT_FALSE(seen(&game->PS));
    EXPECT_TRUE(lanesRun());
    // Each lane counts a fresh interval from the resume.
    expectNextStepIn(2, 380);
    expectNextStepIn(1, 400 - 380);
    expectNextStepIn(3, 450 - 400);
}

TEST_F(TypingGame, PauseDuringTheCountInShowsTheRestAndTheLanesStillStart)
{
    openGame();
    advance(1000);
    click(&game->Label2);
    EXPECT_TRUE(seen(&game->PS));
    advance(4250 - 1000);
    EXPECT_FALSE(seen(&game->start));
    EXPECT_TRUE(seen(&game->PS));
    EXPECT_TRUE(lanesRun());
    expectNextStepIn(1, 400);
    // The rest label is only hidden now; the lanes keep their beat.
    click(&game->PS);
    EXPECT_FALSE(seen(&game->PS));
    expectNextStepIn(1, 400);
}

class TypingRestInCountIn : public Game, public ::testing::WithParamInterface<int> {};

TEST_P(TypingRestInCountIn, ARestClickDuringTheCountInOnlyHidesItAndTheLanesStartOnTime)
{
    const int clickAt = GetParam();
    openGame();
    advance(1000);
    click(&game->Label2);
    advance(clickAt - 1000);
    click(&game->PS);
    EXPECT_FALSE(seen(&game->PS));
    EXPECT_TRUE(lanesStopped());
    advance(4249 - clickAt);
    for (int lane = 1; lane <= 3; ++lane) {
        EXPECT_EQ(left(lane), 6720);
        EXPECT_EQ(counter(lane), 0);
    }
    advance(1);
    EXPECT_TRUE(lanesRun());
    expectNextStepIn(1, 400);
    // No letter is charged before its time: lane 2 is the first through,
    // 22 × 380 ms after the start.
    advance(8360 - 400 - 1);
    EXPECT_EQ(score(), "100");
    advance(1);
    EXPECT_EQ(score(), "-200");
}

// During "ready" and during the fall of "GO!!!!".
INSTANTIATE_TEST_SUITE_P(ReadyAndGo, TypingRestInCountIn, ::testing::Values(1500, 3000));

struct Stage {
    const char* stage;
    int ms;
    bool paused;
};

void PrintTo(const Stage& s, std::ostream* os)
{
    *os << s.stage;
}

class TypingEndGame : public Game, public ::testing::WithParamInterface<Stage> {};

TEST_P(TypingEndGame, EndGameClosesAtOnceAtAnyStage)
{
    const Stage& s = GetParam();
    openGame();
    advance(s.ms);
    if (s.paused)
        click(&game->Label2);
    click(&game->Label5);
    EXPECT_FALSE(boxShown());
    expectBackAtTheDesk();
    advance(20000);
    EXPECT_FALSE(boxShown());
    EXPECT_EQ(loaded("typega"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Stages, TypingEndGame,
                         ::testing::Values(Stage{"ready", 1000, false},
                                           Stage{"falling GO", 3000, false},
                                           Stage{"playing", 8000, false},
                                           Stage{"paused", 8000, true},
                                           Stage{"paused during ready", 1000, true}),
                         [](const auto& info) {
                             QString name = QString::fromLatin1(info.param.stage);
                             name.remove(u' ');
                             return name.toStdString();
                         });

} // namespace
