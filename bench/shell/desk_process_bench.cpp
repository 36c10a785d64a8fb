// The real program as a process on an X server (run it with DISPLAY set,
// e.g. under Xvfb; bench/run.sh does that):
//   StartToSplash: from the fork of the process to the splash window being
//     mapped on the screen (target: at most 150 ms).
//   IdleDesk, PaintToolOverTheDesk, TypingTitleWindow: the program's CPU use
//     and how often its main thread is woken (its voluntary and involuntary
//     context switches), over 60 s of the real clock once it is up, beside
//     a bare Qt program with one 10-ms timer measured over the same 60 s:
//     the idle desk, the desk with the paint tool open over it, and the
//     typing game's title window over the desk, each opened by clicks on
//     the launcher (xdotool). A fall of the figure and three title changes
//     lie in the 60 s. Targets for the idle desk: at most 0.5 times the bare
//     program's CPU, at most 20 wakes a second. CPU time is counted by the
//     scheduler in nanoseconds, so a loaded machine changes the figures
//     little.

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

const char* kantelPath()
{
    const char* path = std::getenv("KANTEL");
    return path ? path : "build/kantel";
}

// The bare program is built beside this benchmark.
std::string barePath()
{
    std::string self(4096, '\0');
    self.resize(std::max<ssize_t>(0, readlink("/proc/self/exe", self.data(), self.size())));
    return self.substr(0, self.rfind('/') + 1) + "bare_timer";
}

pid_t start(const std::string& path)
{
    const pid_t pid = fork();
    if (pid == 0) {
        freopen("/dev/null", "w", stderr);
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

pid_t startKantel()
{
    return start(kantelPath());
}

void stop(pid_t pid)
{
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// The X server resets itself once its last client has gone, as it does
// between two benchmarks, and takes no connection meanwhile: a refused
// connection is tried again for a while.
xcb_connection_t* watchRoot()
{
    xcb_connection_t* connection = nullptr;
    for (int attempt = 0;; ++attempt) {
        connection = xcb_connect(nullptr, nullptr);
        const int error = xcb_connection_has_error(connection);
        if (!error)
            break;
        xcb_disconnect(connection);
        if (attempt == 50) {
            std::fprintf(stderr, "X display %s: connection error %d\n", std::getenv("DISPLAY"),
                         error);
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    return connection;
}

// The CPU time of every thread of the process so far, in seconds.
double cpuSeconds(pid_t pid)
{
    namespace fs = std::filesystem;
    double seconds = 0;
    std::error_code error;
    for (const auto& task :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream stat(task.path() / "schedstat");
        long long nanoseconds = 0;
        if (stat >> nanoseconds)
            seconds += double(nanoseconds) / 1e9;
    }
    return seconds;
}

// How often the main thread has been woken so far: its context switches.
long wakes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                         "/status");
    long count = 0;
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("voluntary_ctxt_switches:") ||
            line.starts_with("nonvoluntary_ctxt_switches:"))
            count += std::stol(line.substr(line.find(':') + 1));
    }
    return count;
}

// Waits up to the timeout for the next top-level window to be mapped.
bool waitForMap(xcb_connection_t* connection, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            free(event);
            if (mapped)
                return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || xcb_connection_has_error(connection))
            return false;
        pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&fd, 1, int(left.count()));
    }
}

// A left click at a point of the screen, as a user makes it.
void clickAt(int x, int y)
{
    const std::string command = "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
                                " click 1 >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "xdotool failed\n");
    // The launcher's 10-ms polls show the next buttons.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

// The launcher's buttons on the maximized desk, by their centres in pixels.
struct Point {
    int x;
    int y;
};
constexpr Point callButton{752, 40};
constexpr Point tools{672, 44};
constexpr Point games{592, 44};
constexpr Point paintTool{672, 92};
constexpr Point typeGame{592, 164};

// What runs over the desk while it is measured.
enum class Over { Nothing, PaintTool, TypingTitle };

void measureBesideBare(benchmark::State& state, Over over)
{
    xcb_connection_t* connection = watchRoot();
    if (!connection) {
        state.SkipWithError("no X display");
        return;
    }
    double desk = 0;
    double bare = 0;
    double deskWakes = 0;
    double bareWakes = 0;
    for (auto _ : state) {
        const pid_t barePid = start(barePath());
        waitForMap(connection, 10000);
        const pid_t deskPid = startKantel();
        const bool up = waitForMap(connection, 10000) && // the splash
                        waitForMap(connection, 10000);   // the desk
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        bool opened = up;
        if (up && over != Over::Nothing) {
            clickAt(callButton.x, callButton.y);
            const Point group = over == Over::PaintTool ? tools : games;
            clickAt(group.x, group.y);
            const Point button = over == Over::PaintTool ? paintTool : typeGame;
            clickAt(button.x, button.y);
            opened = waitForMap(connection, 10000);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const double deskBefore = cpuSeconds(deskPid);
        const double bareBefore = cpuSeconds(barePid);
        const long deskWakesBefore = wakes(deskPid);
        const long bareWakesBefore = wakes(barePid);
        const auto begin = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(60));
        const double deskAfter = cpuSeconds(deskPid);
        const double bareAfter = cpuSeconds(barePid);
        const long deskWakesAfter = wakes(deskPid);
        const long bareWakesAfter = wakes(barePid);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        stop(deskPid);
        stop(barePid);
        if (!opened) {
            state.SkipWithError("the program or its tool never showed");
            break;
        }
        desk = (deskAfter - deskBefore) / seconds;
        bare = (bareAfter - bareBefore) / seconds;
        deskWakes = double(deskWakesAfter - deskWakesBefore) / seconds;
        bareWakes = double(bareWakesAfter - bareWakesBefore) / seconds;
    }
    state.counters["kantel_percent_of_one_core"] = 100 * desk;
    state.counters["bare_percent_of_one_core"] = 100 * bare;
    state.counters["cpu_ratio_to_bare"] = bare > 0 ? desk / bare : 0;
    state.counters["kantel_wakes_per_second"] = deskWakes;
    state.counters["bare_wakes_per_second"] = bareWakes;
    xcb_disconnect(connection);
}

void StartToSplash(benchmark::State& state)
{
    xcb_connection_t* connection = watchRoot();
    if (!connection) {
        state.SkipWithError("no X display");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = startKantel();
        const bool mapped = waitForMap(connection, 10000);
        const auto end = std::chrono::steady_clock::now();
        stop(pid);
        if (!mapped) {
            state.SkipWithError("the splash never showed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    xcb_disconnect(connection);
}
BENCHMARK(StartToSplash)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void IdleDesk(benchmark::State& state)
{
    measureBesideBare(state, Over::Nothing);
}
BENCHMARK(IdleDesk)->Iterations(1)->Unit(benchmark::kSecond);

void PaintToolOverTheDesk(benchmark::State& state)
{
    measureBesideBare(state, Over::PaintTool);
}
BENCHMARK(PaintToolOverTheDesk)->Iterations(1)->Unit(benchmark::kSecond);

void TypingTitleWindow(benchmark::State& state)
{
    measureBesideBare(state, Over::TypingTitle);
}
BENCHMARK(TypingTitleWindow)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
