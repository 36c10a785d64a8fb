#include "wavestream.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <pulse/simple.h>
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

// A playback stream on the sound server, or null. A server that takes the
// connection and never answers would hold the simple API's connection for
// its own half a minute, so the connection is made on a thread of its own
// and given up after connectTimeout; a stream that comes later is freed
// there.
pa_simple* connect(const pa_sample_spec& spec, const pa_channel_map& map)
{
    struct Attempt {
        std::mutex mutex;
        std::condition_variable done;
        bool answered = false;
        bool givenUp = false;
        pa_simple* stream = nullptr;
    };
    const auto attempt = std::make_shared<Attempt>();
    try {
        std::thread([attempt, spec, map] {
            int error = 0;
            pa_simple* stream = pa_simple_new(nullptr, "Kantel", PA_STREAM_PLAYBACK, nullptr,
                                              "sound", &spec, &map, nullptr, &error);
            std::lock_guard lock(attempt->mutex);
            if (attempt->givenUp) {
                if (stream)
                    pa_simple_free(stream);
                return;
            }
            attempt->stream = stream;
            attempt->answered = true;
            attempt->done.notify_one();
        }).detach();
    } catch (const std::system_error&) {
        return nullptr;
    }
    std::unique_lock lock(attempt->mutex);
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
