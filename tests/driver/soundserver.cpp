/*
 * Runs a private pulseaudio process whose sink writes into a FIFO, and answers questions about the
 * sound that came through. startServer launches the process, waits until its socket takes a
 * connection and starts a detached thread, readSink, that appends frames to the shared Capture
 * under its mutex. mark, listen and waitForSound read that store by frame number, and the methods
 * of Heard analyse a piece copied out of it. The frame numbers run on over a restart, so a mark
 * taken before a kill still holds after it.
 */
#include "soundserver.h"

#include "process.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace driver {

namespace {

// Shared by the reader thread and the listening calls; the mutex guards all the fields but the
// condition variable. Samples are only appended, two per frame, so frame n starts at samples[2 *
// n] and the totals in reads never decrease.
struct Capture {
    std::mutex mutex;
    std::condition_variable grew;
    std::vector<int16_t> samples;
    // (frames heard once a read was done, when it was done)
    std::vector<std::pair<size_t, SteadyClock::time_point>> reads;
    bool closed = false;
    int generation = 0; // of the server now running; an earlier one's reader closes nothing
};

// Never destroyed: the reader thread may still be running as the program ends.
Capture& capture = *new Capture;
// Positive while there is a child to kill and reap; set back to 0 once it is reaped, so that no
// signal goes to a process that later gets the same number.
pid_t serverPid = 0;
std::string folder;
// Empty only after a start that succeeded; serverRunning relies on that.
std::string failure = "the sound server was not started";

// Silence means exact zeros in both channels, so a single sample of 1 counts as sound.
bool sounding(const int16_t* frame)
{
    return frame[0] != 0 || frame[1] != 0;
}

// When a frame reached the sink, by the sink's clock: a read that found
// n frames in all shows that this one was there (n - 1 - frame) frames'
// time before it at the latest, and of the reads in the seconds after it
// the one least held up tells best.
SteadyClock::time_point arrivalOf(size_t frame)
{
    // Finds the first read whose total exceeds the frame number, which is the one that brought it:
    // with totals 500, 1000 and 1500, frame 999 belongs to the second. The caller holds the mutex.
    auto it = std::upper_bound(capture.reads.begin(), capture.reads.end(), frame,
                               [](size_t f, const auto& read) { return f < read.first; });
    if (it == capture.reads.end())
        return SteadyClock::now();
    SteadyClock::time_point best = it->second;
    // Goes through the reads of the next two seconds of sound and takes the earliest estimate. For
    // frame 100, a read with a total of 541 puts the arrival 440 / 44100 s, about 10 ms, before
    // that read.
    for (; it != capture.reads.end() && it->first - frame <= size_t(2 * sinkRate); ++it) {
        const std::chrono::duration<double> later(double(it->first - 1 - frame) / sinkRate);
        best =
            std::min(best, it->second - std::chrono::duration_cast<SteadyClock::duration>(later));
    }
    return best;
}

// Runs on its own detached thread, owns fd and closes it at the end.
void readSink(int fd, int generation)
{
    std::vector<char> buffer(1 << 16);
    size_t leftover = 0; // bytes of a frame cut by a read
    for (;;) {
        // The wait ends after 200 ms even without data; the read below then gives EAGAIN, as the
        // FIFO is open without blocking, and the loop goes round again.
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 200) < 0 && errno != EINTR)
            break;
        const ssize_t n = ::read(fd, buffer.data() + leftover, buffer.size() - leftover);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        // Zero means that no writer holds the FIFO any more, as when the server has died.
        if (n <= 0)
            break;
        // Taken before the lock, so that waiting for a listener does not make the read look later
        // than it was.
        const auto now = SteadyClock::now();
        const size_t bytes = leftover + size_t(n);
        // Only whole frames of 4 bytes are stored: of 4099 bytes, 4096 go in as 1024 frames, and
        // the other 3 move to the front of the buffer for the next read to complete.
        const size_t whole = bytes / 4 * 4;
        {
            std::lock_guard lock(capture.mutex);
            const auto* samples = reinterpret_cast<const int16_t*>(buffer.data());
            capture.samples.insert(capture.samples.end(), samples, samples + whole / 2);
            capture.reads.emplace_back(capture.samples.size() / 2, now);
        }
        capture.grew.notify_all();
        leftover = bytes - whole;
        std::memmove(buffer.data(), buffer.data() + whole, leftover);
    }
    ::close(fd);
    std::lock_guard lock(capture.mutex);
    // After a restart the old reader may still be finishing; without this test it would mark the
    // new server's capture as closed.
    if (generation == capture.generation)
        capture.closed = true;
    capture.grew.notify_all();
}

bool accepts(const std::string& socketPath)
{
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure starts out as zeros and the last byte is left alone, so the path stays
    // terminated.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return ok;
}

// Runs at exit. The server is reaped before its folder is removed, so that it cannot write there
// meanwhile.
void stopServer()
{
    if (serverPid > 0) {
        ::kill(serverPid, SIGKILL);
        ::waitpid(serverPid, nullptr, 0);
        serverPid = 0;
    }
    if (!folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}

// The squared magnitude of one frequency in the samples (Goertzel).
double power(const std::vector<double>& x, double hertz)
{
    const double w = 2 * M_PI * hertz / sinkRate;
    const double c = 2 * std::cos(w);
    double s1 = 0;
    double s2 = 0;
    for (double v : x) {
        const double s0 = v + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // Gives the squared magnitude from the last two states alone, so that no complex arithmetic is
    // needed.
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

std::vector<double> leftOf(const std::vector<int16_t>& samples)
{
    std::vector<double> left;
    left.reserve(samples.size() / 2);
    for (size_t i = 0; i < samples.size(); i += 2)
        left.push_back(samples[i]);
    return left;
}

} // namespace

// A sine of amplitude A over N samples has a magnitude of about A * N / 2, hence the factor 2 / N:
// 1000 over 4410 samples gives 2205000, and so 1000 again. The max keeps a rounding error below
// zero out of the root.
double Heard::amplitude(double hertz) const
{
    const std::vector<double> left = leftOf(samples);
    return left.empty() ? 0
                        : 2 * std::sqrt(std::max(0.0, power(left, hertz))) / double(left.size());
}

// Tries 50 to 4000 Hz in steps of 2, then the surroundings of the best one in steps of 0.05. An
// empty sound gives 50, since the first power of 0 beats -1 and no later one beats 0.
double Heard::pitch() const
{
    const std::vector<double> left = leftOf(samples);
    double best = 0;
    double bestPower = -1;
    auto scan = [&](double from, double to, double step) {
        for (double f = from; f <= to; f += step) {
            const double p = power(left, f);
            if (p > bestPower) {
                bestPower = p;
                best = f;
            }
        }
    };
    scan(50, 4000, 2);
    // The bounds are passed by value, so the range stays put while the scan changes best.
    scan(best - 2, best + 2, 0.05);
    return best;
}

namespace sound {

bool startServer(std::string& error)
{
    // Started again, it takes the same place, so that PULSE_SERVER holds.
    const bool again = !folder.empty();
    if (!again) {
        char pattern[] = "/tmp/kantel-sound-XXXXXX";
        if (!::mkdtemp(pattern)) {
            error = failure = "no folder for the sound server";
            return false;
        }
        folder = pattern;
    }
    int generation = 0;
    {
        std::lock_guard lock(capture.mutex);
        capture.closed = false;
        generation = ++capture.generation;
    }
    // A killed server leaves both files behind. They are removed before each start, so that
    // accepts cannot meet the old socket, nor the open below the old FIFO.
    const std::string fifo = folder + "/sink";
    const std::string socketPath = folder + "/native";
    std::vector<std::string> args = {
        "pulseaudio",
        "-n",
        "--daemonize=no",
        "--exit-idle-time=-1",
        "--use-pid-file=no",
        "--realtime=no",
        "--high-priority=no",
        "--log-level=error",
        "--load=module-pipe-sink file=" + fifo +
            " sink_name=kantel_pipe format=s16le rate=44100 channels=2"
            " use_system_clock_for_timing=yes",
        "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socketPath,
    };
    // The server gets a home and configuration inside the folder instead of the user's. Dropping
    // the PULSE_ entries matters on a restart too, when PULSE_SERVER is already set in this
    // program.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        if (!entry.starts_with("HOME=") && !entry.starts_with("XDG_CONFIG_HOME=") &&
            !entry.starts_with("PULSE_"))
            env.emplace_back(entry);
    }
    env.push_back("HOME=" + folder);
    env.push_back("XDG_CONFIG_HOME=" + folder + "/config");
    env.push_back("PULSE_RUNTIME_PATH=" + folder + "/runtime");
    ::unlink(fifo.c_str());
    ::unlink(socketPath.c_str());
    serverPid = startChild(std::move(args), std::move(env));
    if (serverPid < 0) {
        error = failure = "cannot start pulseaudio";
        return false;
    }
    // Static, so that restarts do not register the handler again.
    static const bool stopsAtExit = std::atexit(stopServer) == 0;
    (void)stopsAtExit;
    const auto deadline = SteadyClock::now() + std::chrono::seconds(15);
    while (!accepts(socketPath)) {
        int status = 0;
        // The child has ended and this call has reaped it. Without the check, a failed start would
        // wait out the full 15 s.
        if (::waitpid(serverPid, &status, WNOHANG) == serverPid) {
            serverPid = 0;
            std::ostringstream why;
            why << "pulseaudio exited at start with status "
                << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
            error = failure = why.str();
            return false;
        }
        if (SteadyClock::now() > deadline) {
            error = failure = "pulseaudio took more than 15 s to start";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Without O_NONBLOCK the open would wait for a writer. The sink module is loaded before the
    // socket module, so the FIFO is there once a connection is taken.
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = failure = "the sound server's sink made no FIFO";
        return false;
    }
    // Room for seconds of sound, so that a busy machine loses none of it.
    ::fcntl(fd, F_SETPIPE_SZ, 1 << 20);
    std::thread(readSink, fd, generation).detach();
    if (!again) {
        ::setenv("PULSE_SERVER", ("unix:" + socketPath).c_str(), 1);
        ::setenv("PULSE_COOKIE", (folder + "/config/pulse/cookie").c_str(), 1);
    }
    failure.clear();
    return true;
}

bool serverRunning()
{
    return failure.empty() && serverPid > 0;
}

const std::string& serverError()
{
    return failure;
}

// Leaves the folder and the captured samples in place; the reader then meets the end of the FIFO
// and sets closed, which ends a listen that is under way.
void killServer()
{
    if (serverPid > 0) {
        ::kill(serverPid, SIGKILL);
        ::waitpid(serverPid, nullptr, 0);
        serverPid = 0;
    }
}

// Counts the frames that the reader has stored, not those still waiting in the FIFO.
size_t mark()
{
    std::lock_guard lock(capture.mutex);
    return capture.samples.size() / 2;
}

Heard listen(size_t from, std::chrono::milliseconds timeout, std::chrono::milliseconds quiet)
{
    const auto deadline = SteadyClock::now() + timeout;
    // 200 ms make 200 * 44100 / 1000 = 8820 frames. Silence is measured in frames received rather
    // than by this program's clock, so a late reader does not cut a sound short.
    const size_t quietFrames = size_t(quiet.count()) * sinkRate / 1000;
    std::unique_lock lock(capture.mutex);
    size_t first = SIZE_MAX;
    size_t last = 0;
    // Kept between rounds, so that each frame is looked at once.
    size_t scanned = from;
    for (;;) {
        const size_t frames = capture.samples.size() / 2;
        for (; scanned < frames; ++scanned) {
            if (sounding(&capture.samples[scanned * 2])) {
                first = std::min(first, scanned);
                last = scanned;
            }
        }
        // If the last sounding frame is 1000, 8820 quiet frames are reached at a total of 9821. A
        // closed capture ends the sound at once, as no more silence can come.
        const bool over = first != SIZE_MAX && (frames - last - 1 >= quietFrames || capture.closed);
        if (over) {
            Heard heard;
            heard.samples.assign(capture.samples.begin() + std::ptrdiff_t(first * 2),
                                 capture.samples.begin() + std::ptrdiff_t((last + 1) * 2));
            heard.at = first;
            heard.start = arrivalOf(first);
            heard.end = arrivalOf(last);
            return heard;
        }
        if (first == SIZE_MAX && (capture.closed || SteadyClock::now() >= deadline))
            return {};
        // A sound that has begun is heard to its end, however long it is.
        capture.grew.wait_for(lock, std::chrono::milliseconds(50));
    }
}

bool waitForSound(size_t from, std::chrono::milliseconds timeout, SteadyClock::time_point* arrival)
{
    const auto deadline = SteadyClock::now() + timeout;
    std::unique_lock lock(capture.mutex);
    size_t scanned = from;
    for (;;) {
        const size_t frames = capture.samples.size() / 2;
        for (; scanned < frames; ++scanned) {
            if (sounding(&capture.samples[scanned * 2])) {
                // Judged by the reads made so far; the start that listen reports for the same
                // frame can be earlier, as more reads have come in by then.
                if (arrival)
                    *arrival = arrivalOf(scanned);
                return true;
            }
        }
        if (capture.closed || SteadyClock::now() >= deadline)
            return false;
        capture.grew.wait_for(lock, std::chrono::milliseconds(20));
    }
}

} // namespace sound

std::string makeTone(const std::string& folder, const std::string& name, const std::string& options,
                     double seconds, double hertz)
{
    std::vector<std::string> args = {"sox", "-n"};
    // Split at white space only, so an option cannot contain a space. The words go before the path
    // because sox applies format options to the file that follows them.
    std::istringstream words(options);
    for (std::string word; words >> word;)
        args.push_back(word);
    const std::string path = folder + "/" + name;
    args.push_back(path);
    args.insert(args.end(), {"synth", std::to_string(seconds), "sine", std::to_string(hertz)});
    return runProgram(args) == 0 ? path : std::string();
}

std::vector<int16_t> rawSamples(const std::string& path)
{
    std::string out;
    if (runProgram({"sox", path, "-t", "raw", "-e", "signed", "-b", "16", "-L", "-"}, &out) != 0)
        return {};
    // The channels stay interleaved as sox wrote them.
    std::vector<int16_t> samples(out.size() / 2);
    std::memcpy(samples.data(), out.data(), samples.size() * 2);
    return samples;
}

} // namespace driver
