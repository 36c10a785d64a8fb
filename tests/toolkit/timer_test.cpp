#include "probe.h"
#include "tests/driver/driver.h"
#include "toolkit/msgbox.h"
#include "toolkit/system.h"

#include <QRegularExpression>
#include <vector>

using namespace driver;

namespace {

// Several timers of one window that write down when each ticks.
class Clockwork : public tk::Form {
public:
    static constexpr char Name[] = "clockwork";
    Clockwork()
        : Form(Name, {.caption = "Clockwork", .width = 3000, .height = 2000})
    {
        a.onTimer = [this] {
            log.push_back({'a', tk::clock::nowMs()});
            if (onA)
                onA();
        };
        b.onTimer = [this] {
            log.push_back({'b', tk::clock::nowMs()});
            if (onB)
                onB();
        };
        c.onTimer = [this] { log.push_back({'c', tk::clock::nowMs()}); };
    }
    tk::Timer a{this, 100, false};
    tk::Timer b{this, 100, false};
    tk::Timer c{this, 10, false};
    struct Tick {
        char timer;
        int64_t at;
        bool operator==(const Tick&) const = default;
    };
    // Kept outside the window, which a test may unload.
    static inline std::vector<Tick> log;
    std::function<void()> onA;
    std::function<void()> onB;
};

class Timers : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        Clockwork::log.clear();
        work = form<Clockwork>();
        start = gui([] { return tk::clock::nowMs(); });
    }
    std::vector<Clockwork::Tick> log()
    {
        return gui([] { return Clockwork::log; });
    }
    Clockwork::Tick at(char timer, int64_t ms) { return {timer, start + ms}; }

    Clockwork* work = nullptr;
    int64_t start = 0;
};

TEST_F(Timers, ATimerTicksEveryIntervalFromTheMomentItIsSwitchedOn)
{
    advance(30);
    act([this] { work->a.setEnabled(true); });
    advance(350);
    EXPECT_EQ(log(), (std::vector{at('a', 130), at('a', 230), at('a', 330)}));
}

TEST_F(Timers, SwitchingOnAgainStartsAFreshIntervalButSettingItOnWhileOnDoesNot)
{
    act([this] { work->a.setEnabled(true); });
    advance(60);
    act([this] { work->a.setEnabled(true); }); // already on: nothing changes
    advance(60);
    EXPECT_EQ(log(), (std::vector{at('a', 100)}));
    act([this] {
        work->a.setEnabled(false);
        work->a.setEnabled(true);
    });
    advance(150);
    EXPECT_EQ(log(), (std::vector{at('a', 100), at('a', 220)}));
}

TEST_F(Timers, ANewIntervalRestartsTheCountAndTheSameOneChangesNothing)
{
    act([this] { work->a.setEnabled(true); });
    advance(60);
    act([this] { work->a.setInterval(100); });
    advance(40);
    EXPECT_EQ(log(), (std::vector{at('a', 100)}));
    advance(30);
    act([this] { work->a.setInterval(50); });
    advance(120);
    EXPECT_EQ(log(), (std::vector{at('a', 100), at('a', 180), at('a', 230)}));
}

TEST_F(Timers, TicksDueTogetherFireInTheOrderTheirTimersWereSwitchedOn)
{
    act([this] {
        work->b.setEnabled(true);
        work->a.setEnabled(true);
    });
    advance(200);
    EXPECT_EQ(log(), (std::vector{at('b', 100), at('a', 100), at('b', 200), at('a', 200)}));
    // Switching b off and on again puts it after a, even when the ticks
    // meet again at the same moment.
    act([this] {
        work->b.setEnabled(false);
        work->b.setEnabled(true);
    });
    advance(100);
    EXPECT_EQ(log().back(), at('b', 300));
    EXPECT_EQ(log()[log().size() - 2], at('a', 300));
}

TEST_F(Timers, ATimerWaitingInAModalBoxFiresOnceAfterwardsNotInABurst)
{
    Probe* other = form<Probe>();
    act([this] {
        work->a.setEnabled(true);
        work->onA = [this] {
            work->onA = nullptr;
            tk::MsgBox("held up");
        };
    });
    advance(100);
    ASSERT_TRUE(boxShown());
    const int ticks = gui([=] { return other->ticks; });
    advance(1000); // a waits in its box; the other window's timer goes on
    EXPECT_EQ(gui([=] { return other->ticks; }), ticks + 10);
    answer(QMessageBox::Ok);
    advance(100);
    int aTicks = 0;
    for (const auto& tick : log())
        aTicks += tick.timer == 'a';
    EXPECT_EQ(aTicks, 2);
}

TEST_F(Timers, UnloadingAWindowStopsItsTimersAtOnce)
{
    form<Probe>(); // keeps the program alive
    act([this] {
        work->a.setEnabled(true);
        work->b.setEnabled(true);
        work->onA = [this] { work->Unload(); };
    });
    advance(500);
    // b was due at the same moment as a, after it: it never fired.
    EXPECT_EQ(log(), (std::vector{at('a', 100)}));
}

TEST_F(Timers, ADisabledTimerOrOneWithIntervalZeroNeverTicks)
{
    act([this] {
        work->a.setInterval(0);
        work->a.setEnabled(true);
    });
    advance(1000);
    EXPECT_TRUE(log().empty());
    act([this] { work->a.setInterval(10); });
    advance(25);
    EXPECT_EQ(log().size(), 2u);
}

TEST(Clock, TimeAndDateTextHaveTheirParts)
{
    EXPECT_TRUE(QRegularExpression("^\\d{1,2}:\\d\\d:\\d\\d$").match(tk::timeText()).hasMatch())
        << tk::timeText().toStdString();
    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d\\d$").match(tk::dateText()).hasMatch())
        << tk::dateText().toStdString();
}

TEST(Random, NumbersLieInZeroToOneAndSeedsGiveTheirOwnSequence)
{
    tk::randomize(1);
    std::vector<double> first;
    for (int i = 0; i < 1000; ++i) {
        const double r = tk::rnd();
        EXPECT_GE(r, 0.0);
        EXPECT_LT(r, 1.0);
        first.push_back(r);
    }
    tk::randomize(1);
    EXPECT_EQ(tk::rnd(), first[0]);
    tk::randomize(2);
    EXPECT_NE(tk::rnd(), first[0]);
    tk::randomize();
    // Every bucket of ten gets some of 1000 draws.
    int buckets[10] = {};
    for (int i = 0; i < 1000; ++i)
        ++buckets[int(tk::rnd() * 10)];
    for (int count : buckets)
        EXPECT_GT(count, 50);
}

} // namespace
