// Any bytes offered on the clipboard as pictures of another program: no
// crash, and either no picture or one within the limits of opened
// pictures.

#include "toolkit/platform/clipboard.h"
#include "toolkit/platform/picturefile.h"

#include <QMimeData>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Under two types, as other programs offer them: PNG is read first,
    // and the other when that fails.
    QMimeData mime;
    mime.setData(QStringLiteral("image/bmp"), bytes);
    mime.setData(QStringLiteral("image/png"), bytes);
    const QImage picture = tk::Clipboard::PictureIn(mime);
    if (!picture.isNull() &&
        tk::exceedsLimits(picture.width(), picture.height(), picture.depth(), tk::PictureLimits{}))
        std::abort();
    return 0;
}
