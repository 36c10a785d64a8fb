#pragma once

// The sound path shared by the synchronous play and the command's helper
// process: wave content decoded by libsndfile as it is played, streamed to
// PulseAudio's simple API. No Qt here, so that the helper stays small.

#include <cstddef>
#include <cstdint>
#include <pulse/channelmap.h>
#include <pulse/sample.h>
#include <sndfile.h>

namespace tk::wave {

// Opens a path to play: only a regular file is opened (never a FIFO, a
// device or a folder, whatever its name). The descriptor, or -1.
int openSoundFile(const char* path);

// A wave sound read from an open file as it plays: RIFF WAVE (also with the
// extensible format) or RF64 content, in any encoding libsndfile decodes.
// Other content, even in a file named .wav, is no wave.
class Decoder {
public:
    // The file stays the caller's.
    explicit Decoder(int fd);
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // A wave in a shape the sound server takes.
    bool isOpen() const { return file_ != nullptr; }
    const pa_sample_spec& spec() const { return spec_; }
    const pa_channel_map& channelMap() const { return map_; }
    size_t frameBytes() const { return pa_frame_size(&spec_); }
    // Decodes up to that many frames into the buffer, in spec()'s format:
    // the number decoded, 0 at the end. A damaged or cut-off file ends
    // where its readable part does.
    size_t read(void* buffer, size_t frames);

    // The decoder reads the file through this, at an offset of its own: it
    // never holds, moves or closes the caller's descriptor.
    struct Source {
        int fd = -1;
        sf_count_t offset = 0;
    };

private:
    Source source_;
    SNDFILE* file_ = nullptr;
    int64_t remaining_ = -1; // frames left to the end its fact chunk names; -1: to the end
    pa_sample_spec spec_{};
    pa_channel_map map_{};
};

// Starts the thread that will connect to the sound server and has it run,
// without a server, what a fresh process does first to start a sound, so
// that a process that did this before its sound was handed to it starts
// that sound sooner. Returns at once.
void warmUp();

// Plays the wave sound in the file to its end and returns once it has been
// heard. False at once when there is nothing to play or no sound server,
// within two seconds when the server does not answer, and as soon as the
// server goes away during the sound.
bool play(int fd);

} // namespace tk::wave
