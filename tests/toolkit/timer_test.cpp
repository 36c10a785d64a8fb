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

// ---------------------------------------------------------------- sleeping polls

// A poll as the desk has them: a hidden counter label that the button
// raises, and a 10-ms timer that hides the group while the counter holds 1
// and shows it while it holds 2, resetting 3 to 1. Its twin does the same
// for a group of its own and reads the clock besides, which keeps it from
// ever sleeping: it shows what the poll showed when every tick ran. Two
// more timers of the same period, one made before the poll and one after
// it, raise the counter when told to.
class Poller : public tk::Form {
public:
    static constexpr char Name[] = "poller";
    Poller()
        : Form(Name, {.caption = "Poller",
                      .left = 1500,
                      .top = 1500,
                      .width = 4500,
                      .height = 3000,
                      .border = tk::Border::FixedSingle})
    {
        raise.onClick = [this] { tk::raiseCounter(counter); };
        before.onTimer = [this] { raiseIfTold(raisesBefore); };
        poll.onTimer = [this] { showFromCounter(group); };
        twin.onTimer = [this] {
            tk::clock::nowMs();
            showFromCounter(twinGroup);
        };
        after.onTimer = [this] { raiseIfTold(raisesAfter); };
    }

    tk::CommandButton raise{
        this, {.caption = "raise", .left = 120, .top = 120, .width = 1215, .height = 375}};
    tk::Label counter{this, {.caption = "1", .width = 255, .height = 255, .visible = false}};
    tk::Label group{this,
                    {.caption = "group",
                     .left = 120,
                     .top = 720,
                     .width = 1500,
                     .height = 255,
                     .visible = false}};
    tk::Label twinGroup{this,
                        {.caption = "twin",
                         .left = 120,
                         .top = 1080,
                         .width = 1500,
                         .height = 255,
                         .visible = false}};
    tk::Timer before{this, 10, true};
    tk::Timer poll{this, 10, true};
    tk::Timer twin{this, 10, true};
    tk::Timer after{this, 10, true};
    int raisesBefore = 0;
    int raisesAfter = 0;

private:
    void showFromCounter(tk::Label& shown)
    {
        if (tk::counter(counter) == 3)
            tk::resetCounter(counter);
        if (tk::counter(counter) == 1)
            shown.setVisible(false);
        if (tk::counter(counter) == 2)
            shown.setVisible(true);
    }
    void raiseIfTold(int& raises)
    {
        if (raises > 0) {
            --raises;
            tk::raiseCounter(counter);
        }
    }
};

class Polls : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        act([] { tk::Form::get<Poller>().Show(tk::Modality::Modeless); });
        poller = form<Poller>();
        start = gui([] { return tk::clock::nowMs(); });
    }
    // What the poll and its twin show, millisecond by millisecond, from now
    // for that long: the moments at which either changes, with what each
    // then shows.
    struct Change {
        int64_t at;
        bool poll;
        bool twin;
        bool operator==(const Change&) const = default;
        friend void PrintTo(const Change& c, std::ostream* os)
        {
            *os << c.at << " ms: poll " << (c.poll ? "shown" : "hidden") << ", twin "
                << (c.twin ? "shown" : "hidden");
        }
    };
    std::vector<Change> watch(int milliseconds)
    {
        return gui([this, milliseconds] {
            std::vector<Change> changes;
            bool poll = poller->group.Visible();
            bool twin = poller->twinGroup.Visible();
            for (int i = 0; i < milliseconds; ++i) {
                tk::clock::advance(1);
                if (poller->group.Visible() != poll || poller->twinGroup.Visible() != twin) {
                    poll = poller->group.Visible();
                    twin = poller->twinGroup.Visible();
                    changes.push_back({tk::clock::nowMs() - start, poll, twin});
                }
            }
            return changes;
        });
    }
    bool asleep()
    {
        return gui([this] { return poller->poll.isAsleep(); });
    }
    // Moves the clock to that many milliseconds after the poller opened.
    void at(int64_t ms)
    {
        advance(int(start + ms - gui([] { return tk::clock::nowMs(); })));
    }

    Poller* poller = nullptr;
    int64_t start = 0;
};

TEST_F(Polls, APollWhoseTickChangesNothingSleepsAndTheTwinThatReadsTheClockNever)
{
    EXPECT_FALSE(asleep());
    advance(10); // the first tick hides what is hidden already
    EXPECT_TRUE(asleep());
    EXPECT_FALSE(gui([this] { return poller->twin.isAsleep(); }));
    advance(5000);
    EXPECT_TRUE(asleep());
    click(&poller->raise);
    EXPECT_FALSE(asleep());
    advance(10); // shows the group: a change, so it stays awake
    EXPECT_FALSE(asleep());
    advance(10); // shows it again, which changes nothing
    EXPECT_TRUE(asleep());
}

// Each row: the poll asleep for a while, then clicks at a moment between
// two ticks; the group shows and hides at the first tick after each, with
// the twin, as it always did.
struct ClickRow {
    const char* name;
    int64_t clickAt;  // ms after the poller opened
    int clicks;       // in a row, between two ticks
    int64_t changeAt; // when the group shows or hides; 0: never
    bool shown;
};

void PrintTo(const ClickRow& row, std::ostream* os)
{
    *os << row.name;
}

class PollClicks : public Polls, public testing::WithParamInterface<ClickRow> {};

TEST_P(PollClicks, TheGroupChangesAtTheFirstTickAfterTheClickAsWithEveryTickRun)
{
    const ClickRow& row = GetParam();
    at(row.clickAt);
    if (row.clickAt >= 20) {
        EXPECT_TRUE(asleep());
    }
    for (int i = 0; i < row.clicks; ++i)
        click(&poller->raise);
    const std::vector<Change> changes = watch(100);
    if (row.changeAt == 0) {
        EXPECT_TRUE(changes.empty());
    } else {
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0], (Change{row.changeAt, row.shown, row.shown}));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, PollClicks,
                         testing::Values(ClickRow{"just_after_the_first_tick", 10, 1, 20, true},
                                         ClickRow{"between_ticks", 13, 1, 20, true},
                                         ClickRow{"just_before_a_tick", 19, 1, 20, true},
                                         ClickRow{"after_a_second_asleep", 1000, 1, 1010, true},
                                         ClickRow{"after_a_minute_asleep", 60007, 1, 60010, true},
                                         // 3 is reset to 1 and the group stays hidden.
                                         ClickRow{"twice", 5003, 2, 0, false},
                                         // 4 matches nothing: the group stays as it is.
                                         ClickRow{"three_times", 5003, 3, 0, false}),
                         [](const testing::TestParamInfo<ClickRow>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Polls, AScriptOfClicksAndPausesShowsTheSameTimelineAsThePollThatNeverSleeps)
{
    // Clicks at odd moments, some two between ticks, some long pauses.
    const std::pair<int64_t, int> script[] = {
        {13, 1},   {47, 1},   {48, 1},    {95, 1},    {2001, 1},  {2009, 2},
        {2100, 1}, {9999, 1}, {10000, 1}, {10004, 1}, {30003, 3}, {30020, 1},
    };
    std::vector<Change> changes;
    for (const auto& [ms, clicks] : script) {
        const int64_t now = gui([] { return tk::clock::nowMs(); }) - start;
        for (const Change& c : watch(int(ms - now)))
            changes.push_back(c);
        for (int i = 0; i < clicks; ++i)
            click(&poller->raise);
    }
    for (const Change& c : watch(100))
        changes.push_back(c);
    ASSERT_FALSE(changes.empty());
    for (const Change& c : changes) {
        EXPECT_EQ(c.poll, c.twin) << c.at << " ms";
        EXPECT_EQ(c.at % 10, 0) << c.at << " ms";
    }
}

// Another timer's tick raises the counter at a moment the poll ticks too:
// a timer made before the poll raises it before the poll's tick, which
// sees it then; one made after it raises it after, and the poll sees it
// at its next tick.
TEST_F(Polls, AChangeMadeByAnotherTimersTickWakesThePollForTheTickThatSeesIt)
{
    at(1000);
    ASSERT_TRUE(asleep());
    gui([this] { return poller->raisesBefore = 1; });
    EXPECT_EQ(watch(30), (std::vector<Change>{{1010, true, true}}));
    at(2000);
    ASSERT_TRUE(asleep());
    gui([this] { return poller->raisesAfter = 2; }); // 2 to 3, then 1 to 2 a tick later
    EXPECT_EQ(watch(40), (std::vector<Change>{{2020, false, false}, {2030, true, true}}));
    at(3000);
    ASSERT_TRUE(asleep());
    // A timer of its own period, which ticks between the poll's.
    act([this] {
        poller->before.setInterval(25);
        poller->raisesBefore = 1;
    });
    EXPECT_EQ(watch(40), (std::vector<Change>{{3030, false, false}}));
}

// A poll sleeps on what it set as much as on what it read: a handler that
// shows the group behind its back is undone at the poll's next tick.
TEST_F(Polls, AValueThePollSetsChangedByAHandlerIsSetBackAtItsNextTick)
{
    at(507);
    ASSERT_TRUE(asleep());
    act([this] {
        poller->group.setVisible(true);
        poller->twinGroup.setVisible(true);
    });
    EXPECT_EQ(watch(20), (std::vector<Change>{{510, false, false}}));
}

// Ticks that read or do something that no watched value records run at
// every interval: each row's timer reads the counter and then does that.
TEST_F(Polls, ATickThatUsesSomethingUnwatchedNeverSleeps)
{
    const std::pair<const char*, std::function<void()>> rows[] = {
        {"the clock", [] { tk::clock::nowMs(); }},
        {"the time of day", [] { tk::timeText(); }},
        {"a random number", [] { tk::rnd(); }},
        {"another window looked up", [] { tk::Form::find("probe"); }},
        {"the window's caption", [this] { poller->Caption(); }},
    };
    for (const auto& [name, use] : rows) {
        act([this, use] {
            poller->after.onTimer = [this, use] {
                tk::counter(poller->counter);
                use();
            };
        });
        advance(100);
        EXPECT_FALSE(gui([this] { return poller->after.isAsleep(); })) << name;
    }
    // Reading nothing watched, a tick may keep something of its own: it
    // never sleeps either.
    act([this] { poller->after.onTimer = [] {}; });
    advance(100);
    EXPECT_FALSE(gui([this] { return poller->after.isAsleep(); }));
}

TEST_F(Polls, ASleepingTimerSwitchedOffAndOnStartsAFreshInterval)
{
    at(1003);
    ASSERT_TRUE(asleep());
    act([this] {
        poller->poll.setEnabled(false);
        poller->poll.setEnabled(true);
    });
    EXPECT_FALSE(asleep());
    click(&poller->raise);
    // The twin shows it at 1010, the poll 10 ms after it was switched on.
    EXPECT_EQ(watch(20), (std::vector<Change>{{1010, false, true}, {1013, true, true}}));
}
