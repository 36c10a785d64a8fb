#pragma once

// A real PulseAudio server of the test program's own, so that test programs
// running side by side do not hear each other. Its one sink plays by the
// system clock, as a sound card would, into a FIFO that is read here: what
// the program played can be heard back bit for bit, with the moment each
// part of it arrived.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace driver {

using SteadyClock = std::chrono::steady_clock;

// What reached the sink: 44.1 kHz, 16-bit stereo.
constexpr int sinkRate = 44100;

// A sound as the sink played it, from its first sounding frame to its
// last. Samples are interleaved, left then right. Its times are on the
// sink's own clock, which plays a frame every 1/44100 s: a reader held up
// by a busy machine reads late, but not the sink.
struct Heard {
    std::vector<int16_t> samples;
    size_t at = 0;                 // the sink's number of its first frame, as mark() counts
    SteadyClock::time_point start; // when its first frame reached the sink
    SteadyClock::time_point end;   // when its last frame did
    bool empty() const { return samples.empty(); }
    size_t frames() const { return samples.size() / 2; }
    // The sink's number of the frame after its last.
    size_t over() const { return at + frames(); }
    double seconds() const { return double(frames()) / sinkRate; }
    // The strongest frequency in the left channel, in Hz.
    double pitch() const;
    // The amplitude of one frequency in the left channel, in sample units.
    double amplitude(double hertz) const;
};

namespace sound {

// Starts the server, with PULSE_SERVER pointing the program and its
// children at it. Call from main before any other thread exists; false,
// with the reason, when it does not start. Started again after a kill, it
// listens at the same place.
bool startServer(std::string& error);
// Whether it started, and why not.
bool serverRunning();
const std::string& serverError();
// Kills the server as a crash would.
void killServer();

// The number of frames the sink has played so far; a mark to listen from.
size_t mark();
// The sound heard after the mark, once it has been followed by `quiet` of
// silence; empty when nothing sounded within the timeout.
Heard listen(size_t from, std::chrono::milliseconds timeout = std::chrono::seconds(5),
             std::chrono::milliseconds quiet = std::chrono::milliseconds(200));
// Waits until something sounds after the mark; the moment its first frame
// arrived, or nothing within the timeout.
bool waitForSound(size_t from, std::chrono::milliseconds timeout,
                  SteadyClock::time_point* arrival = nullptr);

} // namespace sound

// A wave file made by sox: a 440 Hz tone (or another synth) of the given
// length in the given output options ("-b 16 -c 2 -r 44100", "-e ima-adpcm").
// The path, or empty when sox failed.
std::string makeTone(const std::string& folder, const std::string& name, const std::string& options,
                     double seconds = 0.3, double hertz = 440);
// What sox reads from a sound file, as 16-bit samples at its own rate and
// channels.
std::vector<int16_t> rawSamples(const std::string& path);

} // namespace driver
