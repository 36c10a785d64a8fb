#include "bitmap.h"

#include "savefile.h"

#include <QIODevice>
#include <QtEndian>
#include <bit>
#include <cerrno>
#include <limits>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tk {

namespace {

enum Compression : quint32 {
    Plain = 0,
    RunLength8 = 1,
    RunLength4 = 2,
    BitFields = 3,
    AlphaBitFields = 6,
};

constexpr int fileHeaderBytes = 14;

template <class T> T little(const QByteArray& bytes, qint64 at)
{
    return qFromLittleEndian<T>(bytes.constData() + at);
}

qint64 rowBytesOf(qint64 width, int bits)
{
    return (width * bits + 31) / 32 * 4;
}

// A colour channel of a 16- or 32-bit pixel, by its mask.
struct Channel {
    quint32 mask = 0;
    int shift = 0;
    int bits = 0;

    explicit Channel(quint32 m)
        : mask(m)
        , shift(m ? std::countr_zero(m) : 0)
        , bits(m ? 32 - std::countl_zero(m >> shift) : 0)
    {
    }

    // 0 to 255; narrower channels repeat their bits, so that their largest
    // value becomes 255 and the others spread evenly below it.
    int of(quint32 pixel) const
    {
        if (bits == 0)
            return 0;
        const quint32 value = (pixel & mask) >> shift;
        if (bits >= 8)
            return int(value >> (bits - 8));
        quint32 repeated = 0;
        int filled = 0;
        for (; filled < 8; filled += bits)
            repeated = repeated << bits | value;
        return int(repeated >> (filled - 8));
    }
};

struct Channels {
    Channel red, green, blue, alpha;

    explicit Channels(const std::array<quint32, 4>& masks)
        : red(masks[0])
        , green(masks[1])
        , blue(masks[2])
        , alpha(masks[3])
    {
    }

    QRgb of(quint32 pixel) const
    {
        return qRgba(red.of(pixel), green.of(pixel), blue.of(pixel),
                     alpha.bits ? alpha.of(pixel) : 255);
    }
};

bool standardMasks(const std::array<quint32, 4>& masks)
{
    return masks[0] == 0xff0000 && masks[1] == 0xff00 && masks[2] == 0xff &&
           (masks[3] == 0 || masks[3] == 0xff000000);
}

// How one row of the file becomes a row of the picture.
class Rows {
public:
    explicit Rows(const BitmapHeader& header)
        : header_(header)
        , channels_(header.masks)
    {
        if (header.bitCount == 16) {
            // Every 16-bit value's colour, worked out once.
            table_.resize(1 << 16);
            for (quint32 value = 0; value < table_.size(); ++value)
                table_[value] = channels_.of(value);
        }
    }

    // Whether the rows are the picture's own bytes, read in place.
    bool direct() const
    {
        const int bits = header_.bitCount;
        return bits == 1 || bits == 8 || bits == 24 || (bits == 32 && standardMasks(header_.masks));
    }

    // A row read in place; 32-bit rows without alpha get an opaque one.
    void finish(uchar* row) const
    {
        if (header_.format != QImage::Format_RGB32)
            return;
        auto* pixels = reinterpret_cast<QRgb*>(row);
        for (qint64 x = 0; x < header_.width; ++x)
            pixels[x] |= 0xff000000u;
    }

    void convert(const uchar* from, uchar* to) const
    {
        const qint64 width = header_.width;
        switch (header_.bitCount) {
        case 4:
            for (qint64 x = 0; x < width; ++x)
                to[x] = x % 2 ? from[x / 2] & 0x0f : from[x / 2] >> 4;
            break;
        case 16: {
            auto* pixels = reinterpret_cast<QRgb*>(to);
            for (qint64 x = 0; x < width; ++x)
                pixels[x] = table_[qFromLittleEndian<quint16>(from + 2 * x)];
            break;
        }
        default: {
            auto* pixels = reinterpret_cast<QRgb*>(to);
            for (qint64 x = 0; x < width; ++x)
                pixels[x] = channels_.of(qFromLittleEndian<quint32>(from + 4 * x));
            break;
        }
        }
    }

private:
    const BitmapHeader& header_;
    Channels channels_;
    std::vector<QRgb> table_;
};

LoadedPicture failedWith(const QString& error)
{
    return {QImage(), error};
}

// A read that brought fewer bytes than asked: the system's error, or the
// file's end.
LoadedPicture shortRead(QIODevice& device, qint64 got)
{
    return failedWith(got < 0 ? device.errorString() : pictureCutShort());
}

// Asks the system for the picture's memory before its rows come rather
// than a page at each first touch: for a large picture getting the pages
// takes longer than reading the rows, and a few threads get them faster
// than one. A system that cannot leaves the pages to come one at a time.
void prefault(QImage& picture)
{
#ifdef MADV_POPULATE_WRITE
    const auto page = quintptr(::sysconf(_SC_PAGESIZE));
    const auto start = (quintptr(picture.bits()) + page - 1) / page * page;
    const auto end = (quintptr(picture.bits()) + quintptr(picture.sizeInBytes())) / page * page;
    if (end <= start)
        return;
    constexpr quintptr largePicture = 64 << 20;
    const int parts = end - start < largePicture ? 1 : 4;
    const quintptr part = (end - start) / page / parts * page;
    auto populate = [&](int i) {
        const quintptr from = start + i * part;
        const quintptr to = i == parts - 1 ? end : from + part;
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
    };
    std::vector<std::thread> helpers;
    for (int i = 1; i < parts; ++i)
        helpers.emplace_back(populate, i);
    populate(0);
    for (std::thread& helper : helpers)
        helper.join();
#endif
}

} // namespace

BitmapHeader ReadBitmapHeader(const QByteArray& start, qint64 fileSize)
{
    BitmapHeader bitmap;
    if (start.size() < 26 || !start.startsWith("BM"))
        return bitmap;
    const qint64 offset = little<quint32>(start, 10);
    const quint32 infoSize = little<quint32>(start, 14);
    int planes = 0;
    quint32 compression = Plain;
    quint32 coloursUsed = 0;
    int paletteEntry = 4;
    if (infoSize == 12) {
        bitmap.width = little<quint16>(start, 18);
        bitmap.height = little<quint16>(start, 20);
        planes = little<quint16>(start, 22);
        bitmap.bitCount = little<quint16>(start, 24);
        paletteEntry = 3;
    } else if (infoSize >= 40 && start.size() >= 34) {
        bitmap.width = little<qint32>(start, 18);
        const qint64 height = little<qint32>(start, 22);
        bitmap.topDown = height < 0;
        bitmap.height = qAbs(height);
        planes = little<quint16>(start, 26);
        bitmap.bitCount = little<quint16>(start, 28);
        compression = little<quint32>(start, 30);
        if (start.size() >= 54) {
            bitmap.dotsPerMeterX = qMax(0, little<qint32>(start, 38));
            bitmap.dotsPerMeterY = qMax(0, little<qint32>(start, 42));
            coloursUsed = little<quint32>(start, 46);
        }
    } else {
        return bitmap;
    }
    const int bits = bitmap.bitCount;
    if (bitmap.width <= 0 || bits <= 0 || bits > 32)
        return bitmap;
    bitmap.valid = true;
    // Qt's reader decodes what is not ours at these depths.
    bitmap.decodedBits = bits == 1 ? 1 : bits <= 8 ? 8 : 32;
    const bool uncompressed =
        compression == Plain || compression == BitFields || compression == AlphaBitFields;
    bitmap.cutShort =
        uncompressed && !bitmapRowsFit(bitmap.width, bitmap.height, bits, fileSize - offset);

    const bool knownHeader = infoSize == 12 || infoSize == 40 || infoSize == 52 || infoSize == 56 ||
                             infoSize == 108 || infoSize == 124;
    const bool knownDepth =
        bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    const bool masked = compression == BitFields || compression == AlphaBitFields;
    if (!knownHeader || !knownDepth || planes != 1 || bitmap.height == 0 || !uncompressed ||
        (masked && bits != 16 && bits != 32))
        return bitmap;

    // The masks: after a 40-byte header, inside the longer ones; the
    // alpha mask only where the header has room for it.
    qint64 at = fileHeaderBytes + infoSize;
    if (bits == 16)
        bitmap.masks = {0x7c00, 0x03e0, 0x001f, 0};
    else if (bits == 32)
        bitmap.masks = {0xff0000, 0xff00, 0xff, 0};
    if (masked) {
        const int count = (infoSize == 40 ? compression == AlphaBitFields : infoSize >= 56) ? 4 : 3;
        const qint64 masksAt = infoSize == 40 ? at : fileHeaderBytes + 40;
        if (infoSize == 40)
            at += 4 * count;
        if (start.size() < masksAt + 4 * count) {
            bitmap.cutShort = true;
            return bitmap;
        }
        for (int i = 0; i < count; ++i)
            bitmap.masks[i] = little<quint32>(start, masksAt + 4 * i);
    }

    if (bits <= 8) {
        const qint64 full = qint64(1) << bits;
        const qint64 given = coloursUsed > 0 && coloursUsed < full ? coloursUsed : full;
        if (start.size() < at + given * paletteEntry) {
            bitmap.cutShort = true;
            return bitmap;
        }
        // Indices beyond the palette show black.
        bitmap.colours.fill(qRgb(0, 0, 0), full);
        for (qint64 i = 0; i < given; ++i, at += paletteEntry)
            bitmap.colours[i] =
                qRgb(quint8(start[at + 2]), quint8(start[at + 1]), quint8(start[at]));
    }
    // An offset into the headers is taken to mean the rows follow them.
    bitmap.pixelsAt = qMax(offset, at);
    if (!bitmapRowsFit(bitmap.width, bitmap.height, bits, fileSize - bitmap.pixelsAt)) {
        bitmap.cutShort = true;
        return bitmap;
    }

    switch (bits) {
    case 1:
        bitmap.format = QImage::Format_Mono;
        break;
    case 4:
    case 8:
        bitmap.format = QImage::Format_Indexed8;
        break;
    case 24:
        bitmap.format = QImage::Format_BGR888;
        break;
    default:
        bitmap.format = bitmap.masks[3] ? QImage::Format_ARGB32 : QImage::Format_RGB32;
        break;
    }
    bitmap.decodedBits = QImage::toPixelFormat(bitmap.format).bitsPerPixel();
    bitmap.ours = true;
    return bitmap;
}

LoadedPicture ReadBitmap(QIODevice& device, const BitmapHeader& header)
{
    Q_ASSERT(header.ours);
    constexpr qint64 largestSide = std::numeric_limits<int>::max();
    if (header.width > largestSide || header.height > largestSide)
        return failedWith(systemError(ENOMEM));
    QImage picture(int(header.width), int(header.height), header.format);
    if (picture.isNull())
        return failedWith(systemError(ENOMEM));
    prefault(picture);
    if (!header.colours.isEmpty())
        picture.setColorTable(header.colours);
    if (header.dotsPerMeterX > 0)
        picture.setDotsPerMeterX(header.dotsPerMeterX);
    if (header.dotsPerMeterY > 0)
        picture.setDotsPerMeterY(header.dotsPerMeterY);
    if (!device.seek(header.pixelsAt))
        return failedWith(device.errorString());

    const qint64 rowBytes = rowBytesOf(header.width, header.bitCount);
    const qint64 height = header.height;
    auto rowOf = [&](qint64 i) {
        return picture.scanLine(int(header.topDown ? i : height - 1 - i));
    };
    const Rows rows(header);
    if (rows.direct()) {
        // The file's rows are the picture's, padding and all.
        Q_ASSERT(rowBytes == picture.bytesPerLine());
        for (qint64 i = 0; i < height; ++i) {
            uchar* row = rowOf(i);
            const qint64 got = device.read(reinterpret_cast<char*>(row), rowBytes);
            if (got != rowBytes)
                return shortRead(device, got);
            rows.finish(row);
        }
        return {picture, {}, "bmp"};
    }
    // The others are read a block of rows at a time and converted.
    const qint64 rowsPerBlock = qMax<qint64>(1, (1 << 20) / rowBytes);
    QByteArray block(rowsPerBlock * rowBytes, Qt::Uninitialized);
    for (qint64 first = 0; first < height; first += rowsPerBlock) {
        const qint64 count = qMin(rowsPerBlock, height - first);
        const qint64 got = device.read(block.data(), count * rowBytes);
        if (got != count * rowBytes)
            return shortRead(device, got);
        for (qint64 i = 0; i < count; ++i)
            rows.convert(reinterpret_cast<const uchar*>(block.constData()) + i * rowBytes,
                         rowOf(first + i));
    }
    return {picture, {}, "bmp"};
}

} // namespace tk
