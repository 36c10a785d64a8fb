// The play window's lane timers on the real clock at the top level
// ("鉄人": 60, 40 and 20 ms) and its 10-ms poll, with the desk under it as
// in the program. Reports, per timer, the mean and the 99th-percentile
// interval between ticks as ratios to the nominal interval, and how far the
// 99th percentile lies above nominal in ms (targets: mean within 2%, 99th
// percentile within 2 ms). About 35 s of real time.
//
// Run from the top of the tree after building:
//   build/bench/typing/lane_timers_bench --benchmark_counters_tabular=true

#include "shell/desk.h"
#include "toolkit/form.h"
#include "toolkit/timer.h"
#include "typing/typega.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Records the moment of every tick of a timer, then runs its handler.
struct Recorder {
    const char* name;
    tk::Timer* timer;
    int nominal;
    std::vector<Clock::time_point> ticks;

    void attach()
    {
        std::function<void()> handler = timer->onTimer;
        // The recording is an effect the toolkit does not see: it keeps
        // the 10-ms poll, which would sleep on its unchanged score, ticking.
        timer->onTimer = [this, handler] {
            tk::unwatched();
            ticks.push_back(Clock::now());
            handler();
        };
    }
};

void runUntil(const std::function<bool()>& done, int limitMs)
{
    QEventLoop loop;
    QTimer check;
    check.setInterval(20);
    QElapsedTimer elapsed;
    elapsed.start();
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done() || elapsed.elapsed() > limitMs)
            loop.quit();
    });
    check.start();
    loop.exec();
}

void IronManLaneTimers(benchmark::State& state)
{
    for (auto _ : state) {
        tk::Form::get<Desk>().Show(tk::Modality::Modeless);
        Typega& game = tk::Form::get<Typega>();
        game.Show(tk::Modality::Modeless);
        // Wait out the count-in, then put the score on the top threshold; the
        // next poll sets the top intervals.
        runUntil([&] { return game.speed1.Enabled(); }, 10000);
        game.score.setCaption("80000");
        runUntil([&] { return game.speed1.Interval() == 60; }, 1000);
        if (game.speed1.Interval() != 60) {
            state.SkipWithError("the level did not reach its top");
            return;
        }

        Recorder recorders[] = {
            {"speed1", &game.speed1, 60, {}},
            {"speed2", &game.speed2, 40, {}},
            {"speed3", &game.speed3, 20, {}},
            {"sc", &game.sc, 10, {}},
        };
        for (Recorder& r : recorders)
            r.attach();
        // 600 ticks of the slowest lane: at least 500 intervals of each.
        runUntil([&] { return recorders[0].ticks.size() > 600; }, 60000);

        for (const Recorder& r : recorders) {
            std::vector<double> intervals;
            for (size_t i = 1; i < r.ticks.size(); ++i)
                intervals.push_back(
                    std::chrono::duration<double, std::milli>(r.ticks[i] - r.ticks[i - 1]).count());
            if (intervals.size() < 500) {
                state.SkipWithError("too few ticks");
                return;
            }
            const double mean =
                std::accumulate(intervals.begin(), intervals.end(), 0.0) / intervals.size();
            std::sort(intervals.begin(), intervals.end());
            const double p99 = intervals[size_t(0.99 * (intervals.size() - 1))];
            const std::string n = r.name;
            state.counters[n + "_ticks"] = double(intervals.size());
            state.counters[n + "_mean"] = mean / r.nominal;
            state.counters[n + "_p99"] = p99 / r.nominal;
            state.counters[n + "_p99_over_ms"] = p99 - r.nominal;
        }
        game.Unload();
    }
}

BENCHMARK(IronManLaneTimers)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
