#pragma once

#include <QColor>
#include <QImage>
#include <QString>

class QIODevice;

namespace tk {

// How large a picture may be, checked from its header before decoding
// where the format tells, and again once decoded.
struct PictureLimits {
    int maxSide = 0;               // 0: no limit on a side
    qint64 maxBytes = 256ll << 20; // decoded size
};

// Whether a picture of that size, decoded at that many bits a pixel, is
// beyond the limits.
bool exceedsLimits(qint64 width, qint64 height, int bitsPerPixel, const PictureLimits& limits);

// Whether the rows of an uncompressed bitmap of that size, at that many
// bits a pixel, fit in the bytes there are after its header; a reader
// would make up the rows that are missing.
bool bitmapRowsFit(qint64 width, qint64 height, int bitsPerPixel, qint64 bytes);

struct LoadedPicture {
    QImage image;      // null on failure; as decoded, no converted copy
    QString error;     // why it failed, never empty then
    QByteArray format; // what it was read as: "bmp", "jpeg", "png", "gif", "wmf", ...
};

// Why a picture whose file ends before the picture does is refused.
QString pictureCutShort();

// Reads a picture from a device by its content, whatever the extension:
// BMP (RLE too), JPEG, GIF (first frame), PNG, ... A picture whose header
// says it is larger than the limits is refused before it is decoded, and
// so is an uncompressed bitmap whose file ends before its rows do; those
// are read by a reader of our own, straight into the picture (24-bit ones
// stay 24-bit), the others by Qt's. A picture whose reader wants more than
// the file holds is refused too, as cut short. A damaged picture gives the
// reader's description. The device stands at the picture's start.
LoadedPicture DecodePicture(QIODevice& device, const PictureLimits& limits = {});

// Reads a picture file as DecodePicture does. A missing or unreadable file
// gives the system's description. Only regular files are read (a FIFO
// would never end). A Windows metafile with the placeable header is drawn
// on the background at the screen's dots per inch; one without it is no
// picture.
LoadedPicture LoadPicture(const QString& path, const PictureLimits& limits = {},
                          const QColor& metafileBackground = Qt::white);

// Writes a 24-bit uncompressed Windows bitmap through SaveFile, row by
// row; returns an empty string or the failure's description.
QString SavePictureBmp(const QImage& image, const QString& path);

// Writes the format that the name's extension names, in any letter case:
// PNG for ".png", JPEG for ".jpg" and ".jpeg", else a bitmap as
// SavePictureBmp does; through SaveFile, with the same result.
QString SavePictureByName(const QImage& image, const QString& path);

} // namespace tk
