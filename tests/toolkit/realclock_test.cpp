// The timers on the real clock, as the program runs them. Only what does
// not depend on the machine's speed is checked: a timer held up fires once
// and not in a burst, and timers keep firing inside a nested loop.

#include "toolkit/form.h"
#include "toolkit/timer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

class Window : public tk::Form {
public:
    static constexpr char Name[] = "window";
    Window()
        : Form(Name, {.caption = "Window", .width = 3000, .height = 2000})
    {
    }
    tk::Timer fast{this, 10, false};
    tk::Timer slow{this, 50, false};
};

class Window2 : public tk::Form {
public:
    static constexpr char Name[] = "window2";
    Window2()
        : Form(Name, {.caption = "Window2", .width = 3000, .height = 2000})
    {
    }
    tk::Timer ticker{this, 10, false};
};

// Runs the event loop for a while of real time.
void runFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(RealClock, ATimerHeldUpFiresOnceWhenItCanNotInABurst)
{
    Window& window = tk::Form::get<Window>();
    std::vector<qint64> ticks;
    QElapsedTimer elapsed;
    elapsed.start();
    window.fast.onTimer = [&] {
        ticks.push_back(elapsed.elapsed());
        if (ticks.size() == 2) // hold the thread up for ten intervals
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    };
    window.fast.setEnabled(true);
    runFor(200);
    window.fast.setEnabled(false);
    ASSERT_GE(ticks.size(), 4u);
    // One tick for the ten that were missed, then the next an interval on:
    // a burst would put them next to each other. (Half an interval of
    // slack, for a tick that the machine itself delays.)
    EXPECT_GE(ticks[3] - ticks[2], 5);
    EXPECT_LT(ticks.size(), 20u);
    window.Unload();
}

TEST(RealClock, TimersKeepFiringInsideANestedLoop)
{
    Window& window = tk::Form::get<Window>();
    int fast = 0;
    int slow = 0;
    window.fast.onTimer = [&] { ++fast; };
    window.slow.onTimer = [&] {
        if (++slow == 1)
            runFor(150); // as a message box would wait in its own loop
    };
    window.fast.setEnabled(true);
    window.slow.setEnabled(true);
    runFor(60);
    const int before = fast;
    runFor(120); // inside the nested loop now
    EXPECT_GE(fast - before, 5);
    window.Unload();
}

// The case of a message box opened from a poll: the opener ticks in the
// same wake as other timers of its period.
TEST(RealClock, TimersKeepFiringInsideALoopOpenedFromATickOfTheSamePeriod)
{
    Window& window = tk::Form::get<Window>();
    Window2& other = tk::Form::get<Window2>();
    int fast = 0;
    int others = 0;
    bool opened = false;
    window.fast.onTimer = [&] { ++fast; };
    other.ticker.onTimer = [&] { ++others; };
    window.slow.setInterval(10);
    window.slow.onTimer = [&] {
        if (!opened) {
            opened = true;
            runFor(300);
        }
    };
    window.fast.setEnabled(true);
    other.ticker.setEnabled(true);
    window.slow.setEnabled(true);
    runFor(5);
    const int fastBefore = fast;
    const int othersBefore = others;
    runFor(200);
    EXPECT_TRUE(opened);
    EXPECT_GE(fast - fastBefore, 5);
    EXPECT_GE(others - othersBefore, 5);
    other.Unload();
    window.Unload();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tk::startToolkit();
    tk::Form::setEndHandler([] {});
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
