// Any bytes read as a picture: no crash, and either a picture within the
// limits or a description of why not; a bitmap header's checks of ours
// run before Qt's readers.

#include "toolkit/platform/picturefile.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir(QStringLiteral("/dev/shm/picture_fuzz-XXXXXX"));
    static const QString path = dir.filePath(QStringLiteral("input"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    const tk::PictureLimits limits{.maxSide = 4096, .maxBytes = 64ll << 20};
    const tk::LoadedPicture loaded = tk::LoadPicture(path, limits);
    if (loaded.image.isNull() == loaded.error.isEmpty())
        std::abort();
    if (!loaded.image.isNull() &&
        (loaded.image.width() > limits.maxSide || loaded.image.height() > limits.maxSide ||
         loaded.image.sizeInBytes() > limits.maxBytes))
        std::abort();
    return 0;
}
