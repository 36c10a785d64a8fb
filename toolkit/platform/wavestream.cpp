#include "wavestream.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <pulse/context.h>
#include <pulse/simple.h>
#include <pulse/thread-mainloop.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tk::wave {

namespace {

// About 46 ms at 44.1 kHz: small enough that nothing is decoded far ahead
// of the server's own buffer.
constexpr size_t chunkFrames = 2048;

// How long a sound server may take to answer before the sound is given up.
constexpr std::chrono::seconds connectTimeout{2};

// The connections to the sound server are made on threads of their own: a
// server that takes the connection and never answers would hold the simple
// API's connection for its own half a minute, so the caller gives it up
// after connectTimeout and the thread frees the stream if it comes later.
// A thread stays once it has connected and waits for the next sound: on a
// busy machine a fresh thread waits milliseconds for its first turn, and
// that wait came before every sound's first frame.
struct Attempt {
    pa_sample_spec spec;
    pa_channel_map map;
    bool answered = false;
    bool givenUp = false;
    pa_simple* stream = nullptr;
    std::condition_variable done;
};

struct Connector {
    std::shared_ptr<Attempt> attempt; // the next to make, null while it waits
    std::condition_variable wake;
};

struct Connectors {
    std::mutex mutex; // guards the attempts and the idle list
    std::vector<Connector*> idle;
};

// Never destroyed: the threads wait on it as the process ends.
Connectors& connectors()
{
    static auto* all = new Connectors;
    return *all;
}

// What the simple API does in a fresh process before it talks to a server,
// done without one: the connection's first allocations on this thread, and
// a thread for the library's own loop started and ended, so that the one
// for the sound finds its stack and its memory ready.
void warmUpHere()
{
    pa_threaded_mainloop* loop = pa_threaded_mainloop_new();
    if (!loop)
        return;
    // A context reads the client's configuration and makes its memory pool;
    // it only talks to a server once it is connected.
    if (pa_context* context = pa_context_new(pa_threaded_mainloop_get_api(loop), "Kantel"))
        pa_context_unref(context);
    if (pa_threaded_mainloop_start(loop) == 0)
        pa_threaded_mainloop_stop(loop);
    pa_threaded_mainloop_free(loop);
}

enum class Warm { Up, No };

void connectLoop(Connector* self, Warm warm)
{
    if (warm == Warm::Up)
        warmUpHere();
    Connectors& all = connectors();
    std::unique_lock lock(all.mutex);
    for (;;) {
        self->wake.wait(lock, [self] { return self->attempt != nullptr; });
        const std::shared_ptr<Attempt> attempt = std::move(self->attempt);
        lock.unlock();
        int error = 0;
        pa_simple* stream = pa_simple_new(nullptr, "Kantel", PA_STREAM_PLAYBACK, nullptr, "sound",
                                          &attempt->spec, &attempt->map, nullptr, &error);
        lock.lock();
        if (attempt->givenUp) {
            if (stream)
                pa_simple_free(stream);
        } else {
            attempt->stream = stream;
            attempt->answered = true;
            attempt->done.notify_one();
        }
        all.idle.push_back(self);
    }
}

// Starts a connector that waits in the idle list, which the caller holds
// locked. False when no thread can be made.
bool startConnector(Warm warm)
{
    auto* connector = new Connector;
    try {
        std::thread(connectLoop, connector, warm).detach();
    } catch (const std::system_error&) {
        delete connector;
        return false;
    }
    connectors().idle.push_back(connector);
    return true;
}

// A playback stream on the sound server, or null.
pa_simple* connect(const pa_sample_spec& spec, const pa_channel_map& map)
{
    const auto attempt = std::make_shared<Attempt>();
    attempt->spec = spec;
    attempt->map = map;
    Connectors& all = connectors();
    std::unique_lock lock(all.mutex);
    // One that was given up on is still connecting; the sound gets another.
    if (all.idle.empty() && !startConnector(Warm::No))
        return nullptr;
    Connector* connector = all.idle.back();
    all.idle.pop_back();
    connector->attempt = attempt;
    connector->wake.notify_one();
    if (!attempt->done.wait_for(lock, connectTimeout, [&] { return attempt->answered; })) {
        attempt->givenUp = true;
        return nullptr;
    }
    return attempt->stream;
}

bool isWaveHeader(const char (&head)[12])
{
    const bool riff = std::memcmp(head, "RIFF", 4) == 0 || std::memcmp(head, "RIFX", 4) == 0 ||
                      std::memcmp(head, "RF64", 4) == 0;
    return riff && std::memcmp(head + 8, "WAVE", 4) == 0;
}

bool isWaveType(int format)
{
    const int type = format & SF_FORMAT_TYPEMASK;
    return type == SF_FORMAT_WAV || type == SF_FORMAT_WAVEX || type == SF_FORMAT_RF64;
}

// Encodings finer than 16 bits go to the server as floats; the others as
// 16-bit samples, which a 16-bit sink then takes bit for bit.
pa_sample_format_t sampleFormatFor(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_DWVW_24:
    case SF_FORMAT_DWVW_N:
        return PA_SAMPLE_FLOAT32NE;
    default:
        return PA_SAMPLE_S16NE;
    }
}

bool isPlainPcm(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
        return true;
    default:
        return false;
    }
}

uint32_t number(const unsigned char* bytes, bool bigEndian)
{
    return bigEndian ? uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 |
                           uint32_t(bytes[2]) << 8 | bytes[3]
                     : uint32_t(bytes[3]) << 24 | uint32_t(bytes[2]) << 16 |
                           uint32_t(bytes[1]) << 8 | bytes[0];
}

// The number of frames a RIFF wave's fact chunk gives, or -1. A compressed
// encoding fills its last block out; the fact chunk says where the sound
// itself ends.
int64_t factLength(int fd, bool bigEndian)
{
    off_t at = 12;
    // The chunks before the data are few; a damaged file gets no longer look.
    for (int chunks = 0; chunks < 64; ++chunks) {
        unsigned char chunk[8];
        if (::pread(fd, chunk, sizeof chunk, at) != sizeof chunk ||
            std::memcmp(chunk, "data", 4) == 0)
            return -1;
        const uint32_t size = number(chunk + 4, bigEndian);
        if (std::memcmp(chunk, "fact", 4) == 0 && size >= 4) {
            unsigned char value[4];
            if (::pread(fd, value, sizeof value, at + 8) != sizeof value)
                return -1;
            return number(value, bigEndian);
        }
        at += off_t(8) + size + (size & 1);
    }
    return -1;
}

using Source = Decoder::Source;

sf_count_t sourceLength(void* user)
{
    struct stat st;
    return ::fstat(static_cast<Source*>(user)->fd, &st) == 0 ? sf_count_t(st.st_size) : 0;
}

sf_count_t sourceSeek(sf_count_t offset, int whence, void* user)
{
    auto* source = static_cast<Source*>(user);
    const sf_count_t base = whence == SEEK_CUR   ? source->offset
                            : whence == SEEK_END ? sourceLength(user)
                                                 : 0;
    if (base + offset >= 0)
        source->offset = base + offset;
    return source->offset;
}

sf_count_t sourceRead(void* buffer, sf_count_t count, void* user)
{
    auto* source = static_cast<Source*>(user);
    const ssize_t n = ::pread(source->fd, buffer, size_t(count), off_t(source->offset));
    if (n <= 0)
        return 0;
    source->offset += n;
    return n;
}

sf_count_t sourceWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t sourceTell(void* user)
{
    return static_cast<Source*>(user)->offset;
}

SF_VIRTUAL_IO sourceIo = {sourceLength, sourceSeek, sourceRead, sourceWrite, sourceTell};

} // namespace

int openSoundFile(const char* path)
{
    struct stat st;
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    // Non-blocking, and checked again once open: what lies at the path may
    // have changed in between, and a FIFO must not hold the open up.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

Decoder::Decoder(int fd)
    : source_{fd, 0}
{
    // Content decides: only a RIFF or RF64 wave goes on to the decoder.
    char head[12];
    if (::pread(fd, head, sizeof head, 0) != sizeof head || !isWaveHeader(head))
        return;
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&sourceIo, SFM_READ, &info, &source_);
    if (!file)
        return;
    const bool fits = isWaveType(info.format) && info.channels > 0 &&
                      info.channels <= int(PA_CHANNELS_MAX) && info.samplerate > 0 &&
                      info.samplerate <= int(PA_RATE_MAX);
    if (fits) {
        spec_.format = sampleFormatFor(info.format);
        spec_.rate = static_cast<uint32_t>(info.samplerate);
        spec_.channels = static_cast<uint8_t>(info.channels);
    }
    // A wave's channels come in the extensible format's order.
    if (!fits || !pa_sample_spec_valid(&spec_) ||
        !pa_channel_map_init_extend(&map_, spec_.channels, PA_CHANNEL_MAP_WAVEEX)) {
        sf_close(file);
        return;
    }
    if (!isPlainPcm(info.format) && std::memcmp(head, "RF64", 4) != 0) {
        const int64_t length = factLength(fd, std::memcmp(head, "RIFX", 4) == 0);
        if (length >= 0 && length < info.frames)
            remaining_ = length;
    }
    file_ = file;
}

Decoder::~Decoder()
{
    if (file_)
        sf_close(file_);
}

size_t Decoder::read(void* buffer, size_t frames)
{
    if (!file_)
        return 0;
    auto count = static_cast<sf_count_t>(frames);
    if (remaining_ >= 0 && remaining_ < count)
        count = remaining_;
    const sf_count_t got = count == 0 ? 0
                           : spec_.format == PA_SAMPLE_S16NE
                               ? sf_readf_short(file_, static_cast<short*>(buffer), count)
                               : sf_readf_float(file_, static_cast<float*>(buffer), count);
    if (got <= 0)
        return 0;
    if (remaining_ >= 0)
        remaining_ -= got;
    return static_cast<size_t>(got);
}

void warmUp()
{
    std::lock_guard lock(connectors().mutex);
    if (connectors().idle.empty())
        startConnector(Warm::Up);
}

bool play(int fd)
{
    Decoder decoder(fd);
    if (!decoder.isOpen())
        return false;
    std::vector<char> buffer(chunkFrames * decoder.frameBytes());
    size_t frames = decoder.read(buffer.data(), chunkFrames);
    if (frames == 0)
        return false;
    pa_simple* stream = connect(decoder.spec(), decoder.channelMap());
    if (!stream)
        return false;
    int error = 0;
    bool ok = true;
    while (ok && frames > 0) {
        ok = pa_simple_write(stream, buffer.data(), frames * decoder.frameBytes(), &error) == 0;
        if (ok)
            frames = decoder.read(buffer.data(), chunkFrames);
    }
    if (ok)
        ok = pa_simple_drain(stream, &error) == 0;
    pa_simple_free(stream);
    return ok;
}

} // namespace tk::wave
