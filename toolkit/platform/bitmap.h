#pragma once

#include "picturefile.h"

#include <QImage>
#include <QList>
#include <QRgb>
#include <array>

class QIODevice;

namespace tk {

// The first bytes of a bitmap file that hold its headers, its colour masks
// and a whole palette, whatever the header's kind.
constexpr int bitmapHeaderBytes = 14 + 124 + 16 + 256 * 4;

// What a Windows bitmap file's headers say: the 12-byte core header, the
// 40-byte info header (with colour masks after it), the 52- and 56-byte
// ones and the V4 and V5 headers (with the masks inside them).
struct BitmapHeader {
    bool valid = false; // a bitmap whose size can be read
    qint64 width = 0;
    qint64 height = 0;
    int decodedBits = 32;  // a pixel of the picture as decoded
    bool cutShort = false; // uncompressed, and the file ends before its rows do
    bool ours = false;     // uncompressed rows that ReadBitmap reads

    // For ReadBitmap.
    int bitCount = 0;
    bool topDown = false;
    qint64 pixelsAt = 0; // where the rows start in the file
    QImage::Format format = QImage::Format_Invalid;
    QList<QRgb> colours;               // the palette, every index given
    std::array<quint32, 4> masks = {}; // red, green, blue, alpha
    int dotsPerMeterX = 0;
    int dotsPerMeterY = 0;
};

// Reads the headers from the first bytes of a file (up to
// bitmapHeaderBytes) of that size; not valid when they are not a bitmap's.
BitmapHeader ReadBitmapHeader(const QByteArray& start, qint64 fileSize);

// Reads the rows of an uncompressed bitmap (one that is ours) from the
// device, which stands at the file's start, straight into the picture:
// 1-bit pictures stay 1-bit, 4- and 8-bit ones 8-bit with their palette,
// 24-bit ones 24-bit, the rest 32-bit, with alpha where the masks give it.
LoadedPicture ReadBitmap(QIODevice& device, const BitmapHeader& header);

} // namespace tk
