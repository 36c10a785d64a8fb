// The real program as a process on an X server (run it with DISPLAY set,
// e.g. under Xvfb; bench/run.sh does that):
//   StartToSplash: from the fork of the process to the splash window being
//     mapped on the screen (target: at most 150 ms).
//   IdleDeskCpu: the desk's CPU use over 60 s once it is up (a fall of the
//     figure, three title changes, the banner all along), as a share of one
//     core, beside a bare Qt program with one 10-ms timer measured over the
//     same 60 s (targets: at most 1.5%, and at most 0.5 points above the
//     bare program).

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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

// Waits for the next top-level window to be mapped.
bool waitForMap(xcb_connection_t* connection)
{
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
        free(event);
        if (mapped)
            return true;
    }
    return false;
}

xcb_connection_t* watchRoot()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return nullptr;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    return connection;
}

long cpuTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the command name, which is in parentheses.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    long utime = 0;
    long stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stol(field);
        if (i == 15)
            stime = std::stol(field);
    }
    return utime + stime;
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
        const bool mapped = waitForMap(connection);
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

void IdleDeskCpu(benchmark::State& state)
{
    xcb_connection_t* connection = watchRoot();
    if (!connection) {
        state.SkipWithError("no X display");
        return;
    }
    double desk = 0;
    double bare = 0;
    for (auto _ : state) {
        const pid_t barePid = start(barePath());
        waitForMap(connection);
        const pid_t deskPid = startKantel();
        waitForMap(connection); // the splash
        waitForMap(connection); // the desk
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const long deskBefore = cpuTicks(deskPid);
        const long bareBefore = cpuTicks(barePid);
        const auto begin = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(60));
        const long deskAfter = cpuTicks(deskPid);
        const long bareAfter = cpuTicks(barePid);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        stop(deskPid);
        stop(barePid);
        desk = double(deskAfter - deskBefore) / sysconf(_SC_CLK_TCK) / seconds;
        bare = double(bareAfter - bareBefore) / sysconf(_SC_CLK_TCK) / seconds;
    }
    state.counters["desk_percent_of_one_core"] = 100 * desk;
    state.counters["bare_percent_of_one_core"] = 100 * bare;
    state.counters["points_above_bare"] = 100 * (desk - bare);
    xcb_disconnect(connection);
}
BENCHMARK(IdleDeskCpu)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
