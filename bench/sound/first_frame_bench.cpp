// From the call to the first frame at the sink, for a 1-second and a
// 10-minute wave, beside a bare libsndfile + pa_simple player of the same
// files: a player that decoded the whole file first would fall far behind
// on the long one. The sink is a pipe sink clocked by the system, as in the
// tests; it takes sound in blocks of 1024 frames (23.2 ms), timed from the
// server's start. So the rounds make their calls at points spread evenly
// over a block, as a user's calls fall anywhere in it, and each figure is
// the mean over them: rounds that all started at the same point would
// count a player a little slower than another as a whole block slower in
// every round, or as no slower at all. Each round ends its sound by killing
// the server, which is then started again.
//
// The first frame comes with the block the sink takes next, so a round's
// time is the wait for a block boundary: two players a millisecond apart
// mostly land in the same block, and now and then one a block later. So
// each ratio is one of means, over rounds in which the three players make
// their calls at the same point of a block, in an order that turns round
// by round; a median of per-round ratios would read 1 for any player less
// than half a block behind. Beside each ratio, twice the standard error of
// the per-round differences from the bare player, over its mean: the ratio
// is within that of the true one in 19 runs of 20.

#include "tests/driver/soundserver.h"
#include "toolkit/form.h"
#include "toolkit/platform/multimedia.h"
#include "toolkit/platform/sound.h"

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <functional>
#include <numeric>
#include <pulse/simple.h>
#include <sndfile.h>
#include <thread>
#include <vector>

using namespace driver;
using namespace std::chrono_literals;

namespace {

std::string files[2]; // 1 second, 10 minutes

// The plainest player: read, write, drain.
void barePlay(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return;
    const pa_sample_spec spec{PA_SAMPLE_S16LE, uint32_t(info.samplerate), uint8_t(info.channels)};
    pa_simple* stream = pa_simple_new(nullptr, "bare", PA_STREAM_PLAYBACK, nullptr, "bare", &spec,
                                      nullptr, nullptr, nullptr);
    std::vector<short> buffer(4096 * size_t(info.channels));
    sf_count_t frames = 0;
    while (stream && (frames = sf_readf_short(file, buffer.data(), 4096)) > 0) {
        if (pa_simple_write(stream, buffer.data(), size_t(frames) * info.channels * 2, nullptr) < 0)
            break;
    }
    if (stream) {
        pa_simple_drain(stream, nullptr);
        pa_simple_free(stream);
    }
    sf_close(file);
}

enum class Player { Bare, Synchronous, Command };

constexpr double blockMs = 1024 * 1000.0 / sinkRate;

// Waits until the sink has just taken a block, then for that share of the
// next one.
void waitForPhase(double phase)
{
    const size_t at = sound::mark();
    while (sound::mark() == at)
        std::this_thread::sleep_for(100us);
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(phase * blockMs));
}

// One round, its call made at that share of a block: milliseconds from the
// call to the first frame at the sink.
double round(Player player, const std::string& path, double phase)
{
    waitForPhase(phase);
    const size_t from = sound::mark();
    SteadyClock::time_point first{};
    const auto called = SteadyClock::now();
    auto hearAndStop = [&] {
        sound::waitForSound(from, 10s, &first);
        sound::killServer();
    };
    switch (player) {
    case Player::Bare: {
        std::thread listener(hearAndStop);
        barePlay(path);
        listener.join();
        break;
    }
    case Player::Synchronous: {
        std::thread listener(hearAndStop);
        tk::sndPlaySound(QString::fromStdString(path));
        listener.join();
        break;
    }
    case Player::Command:
        tk::mciExecute(QString::fromStdString("play " + path));
        hearAndStop();
        break;
    }
    std::string error;
    if (!sound::startServer(error))
        std::fprintf(stderr, "the sound server did not start again: %s\n", error.c_str());
    return std::chrono::duration<double, std::milli>(first - called).count();
}

void FirstFrame(benchmark::State& state)
{
    const std::string& path = files[state.range(0)];
    constexpr int rounds = 192;
    constexpr Player players[] = {Player::Bare, Player::Synchronous, Player::Command};
    std::vector<double> ms[3]; // by player
    for (auto _ : state) {
        for (int i = 0; i < rounds; ++i) {
            const double phase = (i + 0.5) / rounds;
            double took[3];
            for (int k = 0; k < 3; ++k) {
                const int p = (i + k) % 3;
                took[p] = round(players[p], path, phase);
            }
            for (int p = 0; p < 3; ++p)
                ms[p].push_back(took[p]);
        }
    }
    auto mean = [](const std::vector<double>& v) {
        return std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
    };
    const double bare = mean(ms[0]);
    // Twice the standard error of the mean difference from the bare player.
    auto spread = [&](const std::vector<double>& v) {
        std::vector<double> d(v.size());
        for (size_t i = 0; i < v.size(); ++i)
            d[i] = v[i] - ms[0][i];
        const double m = mean(d);
        double squares = 0;
        for (double x : d)
            squares += (x - m) * (x - m);
        return 2 * std::sqrt(squares / double(d.size() - 1) / double(d.size()));
    };
    state.counters["bare_ms"] = bare;
    state.counters["sync_ms"] = mean(ms[1]);
    state.counters["command_ms"] = mean(ms[2]);
    state.counters["sync_ratio"] = mean(ms[1]) / bare;
    state.counters["sync_ratio_err"] = spread(ms[1]) / bare;
    state.counters["command_ratio"] = mean(ms[2]) / bare;
    state.counters["command_ratio_err"] = spread(ms[2]) / bare;
}
BENCHMARK(FirstFrame)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    if (!sound::startServer(error)) {
        std::fprintf(stderr, "no sound server: %s\n", error.c_str());
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tk::startToolkit();
    QTemporaryDir folder;
    files[0] = makeTone(folder.path().toStdString(), "second.wav", "-b 16 -c 2 -r 44100", 1);
    files[1] = makeTone(folder.path().toStdString(), "ten_minutes.wav", "-b 16 -c 2 -r 44100", 600);
    if (files[0].empty() || files[1].empty()) {
        std::fprintf(stderr, "sox could not make the files\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
