// Any bytes as a file to play: the decoder refuses them or decodes them to
// their end, with no crash and no endless stream of frames.

#include "toolkit/platform/wavestream.h"

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int fd = ::memfd_create("wave", MFD_CLOEXEC);
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != ssize_t(size))
        std::abort();
    tk::wave::Decoder decoder(fd);
    if (!decoder.isOpen())
        return 0;
    if (decoder.frameBytes() == 0)
        std::abort();
    constexpr size_t chunk = 1024;
    std::vector<char> buffer(chunk * decoder.frameBytes());
    // No encoding makes more than a few hundred frames of a byte; a file
    // that goes on for ever would be a hang in the player.
    const size_t most = 1000 * size + 100000;
    size_t frames = 0;
    while (const size_t n = decoder.read(buffer.data(), chunk)) {
        if (n > chunk)
            std::abort();
        frames += n;
        if (frames > most)
            std::abort();
    }
    return 0;
}
