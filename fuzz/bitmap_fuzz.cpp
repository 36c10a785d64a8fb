// Any bytes read as a picture from memory, bitmaps foremost: no crash, and
// either a picture within the limits or a reason, never both and never
// neither; an uncompressed bitmap that our reader takes comes out at the
// size and in the format its header says.

#include "toolkit/platform/bitmap.h"
#include "toolkit/platform/picturefile.h"

#include <QBuffer>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        std::abort();
    const tk::PictureLimits limits{.maxSide = 4096, .maxBytes = 64ll << 20};
    const tk::LoadedPicture loaded = tk::DecodePicture(buffer, limits);
    if (loaded.image.isNull() == loaded.error.isEmpty())
        std::abort();
    const QImage& image = loaded.image;
    if (!image.isNull() && (image.width() > limits.maxSide || image.height() > limits.maxSide ||
                            image.sizeInBytes() > limits.maxBytes))
        std::abort();
    const tk::BitmapHeader header = tk::ReadBitmapHeader(bytes.left(tk::bitmapHeaderBytes), size);
    if (header.ours && !image.isNull() &&
        (image.width() != header.width || image.height() != header.height ||
         image.format() != header.format))
        std::abort();
    return 0;
}
