#include "picturefile.h"

#include "metafile.h"
#include "savefile.h"
#include "toolkit/units.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>
#include <cerrno>

namespace tk {

namespace {

LoadedPicture failed(const QString& error)
{
    return {QImage(), error.isEmpty() ? QStringLiteral("Unknown error") : error};
}

QString tooLarge(qint64 width, qint64 height)
{
    return QStringLiteral("The picture is too large: %1 × %2 pixels").arg(width).arg(height);
}

// A format that the header does not name is taken at 32 bits a pixel, as
// most pictures decode.
int decodedBits(QImage::Format format)
{
    return format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
}

template <class T> T little(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<T>(bytes.constData() + at);
}

// What a Windows bitmap's header says. Qt's reader refuses some huge
// headers without saying their size, and shows an uncompressed bitmap
// whose file ends early with its missing rows blank.
struct BitmapHeader {
    bool valid = false;
    qint64 width = 0;
    qint64 height = 0;
    int decodedBits = 32;
    bool cutShort = false;
};

BitmapHeader readBitmapHeader(const QByteArray& header, qint64 fileSize)
{
    BitmapHeader bitmap;
    if (header.size() < 26 || !header.startsWith("BM"))
        return bitmap;
    const qint64 offset = little<quint32>(header, 10);
    const quint32 infoSize = little<quint32>(header, 14);
    int bitCount = 0;
    quint32 compression = 0;
    if (infoSize == 12) {
        bitmap.width = little<quint16>(header, 18);
        bitmap.height = little<quint16>(header, 20);
        bitCount = little<quint16>(header, 24);
    } else if (infoSize >= 40 && header.size() >= 34) {
        bitmap.width = little<qint32>(header, 18);
        bitmap.height = qAbs(qint64(little<qint32>(header, 22))); // negative: top down
        bitCount = little<quint16>(header, 28);
        compression = little<quint32>(header, 30);
    } else {
        return bitmap;
    }
    if (bitmap.width <= 0 || bitCount <= 0 || bitCount > 32)
        return bitmap;
    bitmap.valid = true;
    bitmap.decodedBits = bitCount == 1 ? 1 : bitCount <= 8 ? 8 : 32;
    const bool uncompressed = compression == 0 || compression == 3; // plain, bit fields
    bitmap.cutShort =
        uncompressed && !bitmapRowsFit(bitmap.width, bitmap.height, bitCount, fileSize - offset);
    return bitmap;
}

} // namespace

bool exceedsLimits(qint64 width, qint64 height, int bitsPerPixel, const PictureLimits& limits)
{
    if (limits.maxSide > 0 && (width > limits.maxSide || height > limits.maxSide))
        return true;
    const qint64 rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    return rowBytes > 0 && height > limits.maxBytes / rowBytes;
}

bool bitmapRowsFit(qint64 width, qint64 height, int bitsPerPixel, qint64 bytes)
{
    const qint64 rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    return bytes >= 0 && (rowBytes <= 0 || height <= bytes / rowBytes);
}

LoadedPicture LoadPicture(const QString& path, const PictureLimits& limits,
                          const QColor& metafileBackground)
{
    const QFileInfo info(path);
    if (info.isDir())
        return failed(systemError(EISDIR));
    if (info.exists() && !info.isFile())
        return failed(QStringLiteral("Not a regular file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(file.errorString());

    if (isPlaceableMetafile(file.peek(4))) {
        // Its records are read whole, up to as many bytes as the limits
        // allow a decoded picture.
        if (file.size() > limits.maxBytes)
            return failed(QStringLiteral("The metafile is too large"));
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return failed(file.errorString());
        LoadedPicture picture = readMetafile(bytes, {.dotsPerInch = 1440.0 / twipsPerPixelX(),
                                                     .background = metafileBackground,
                                                     .limits = limits});
        picture.format = "wmf";
        return picture;
    }
    // Bitmaps are checked from their header, the others from what Qt's
    // reader makes of theirs.
    const BitmapHeader bitmap = readBitmapHeader(file.peek(34), file.size());
    if (bitmap.valid && exceedsLimits(bitmap.width, bitmap.height, bitmap.decodedBits, limits))
        return failed(tooLarge(bitmap.width, bitmap.height));
    if (bitmap.cutShort)
        return failed(QStringLiteral("The file ends before the picture does"));
    QImageReader reader(&file);
    const QSize claimed = reader.size();
    if (claimed.isValid() &&
        exceedsLimits(claimed.width(), claimed.height(), decodedBits(reader.imageFormat()), limits))
        return failed(tooLarge(claimed.width(), claimed.height()));
    // Known only until the picture has been read.
    const QByteArray format = reader.format();
    QImage image;
    if (!reader.read(&image))
        return failed(reader.errorString());
    if (exceedsLimits(image.width(), image.height(), image.depth(), limits))
        return failed(tooLarge(image.width(), image.height()));
    return {image, {}, format};
}

namespace {

QString nothingToSave()
{
    return QStringLiteral("There is no picture to save");
}

void putLittle16(QByteArray& bytes, int at, quint16 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

void putLittle32(QByteArray& bytes, int at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

} // namespace

QString SavePictureBmp(const QImage& image, const QString& path)
{
    if (image.isNull())
        return nothingToSave();
    const qint64 rowBytes = (qint64(image.width()) * 3 + 3) / 4 * 4;
    const qint64 pixelBytes = rowBytes * image.height();
    constexpr int headerBytes = 14 + 40;
    if (headerBytes + pixelBytes > 0xffffffffll)
        return QStringLiteral("The picture is too large for a bitmap file");

    QByteArray header(headerBytes, '\0');
    header[0] = 'B';
    header[1] = 'M';
    putLittle32(header, 2, quint32(headerBytes + pixelBytes));
    putLittle32(header, 10, headerBytes);
    putLittle32(header, 14, 40);
    putLittle32(header, 18, quint32(image.width()));
    putLittle32(header, 22, quint32(image.height())); // positive: bottom row first
    putLittle16(header, 26, 1);                       // planes
    putLittle16(header, 28, 24);                      // bits a pixel
    putLittle32(header, 30, 0);                       // uncompressed
    putLittle32(header, 34, quint32(pixelBytes));
    putLittle32(header, 38, quint32(qMax(0, image.dotsPerMeterX())));
    putLittle32(header, 42, quint32(qMax(0, image.dotsPerMeterY())));

    return SaveFile(path, [&](QIODevice& out) {
        if (out.write(header) != header.size())
            return false;
        // Rows are converted one at a time and written in chunks, so a huge
        // picture is never copied whole.
        constexpr qint64 chunkBytes = 1 << 20;
        QByteArray chunk;
        chunk.reserve(qMax(chunkBytes, rowBytes));
        const QList<QRgb> colors = image.colorTable();
        for (int y = image.height() - 1; y >= 0; --y) {
            QImage row(image.constScanLine(y), image.width(), 1, image.bytesPerLine(),
                       image.format());
            row.setColorTable(colors);
            const QImage bgr = row.convertToFormat(QImage::Format_BGR888);
            chunk.append(reinterpret_cast<const char*>(bgr.constBits()), image.width() * 3);
            chunk.append(int(rowBytes - image.width() * 3), '\0');
            if (chunk.size() >= chunkBytes || y == 0) {
                if (out.write(chunk) != chunk.size())
                    return false;
                chunk.clear();
            }
        }
        return true;
    });
}

QString SavePictureByName(const QImage& image, const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    const char* format = extension == u"png"                           ? "png"
                         : extension == u"jpg" || extension == u"jpeg" ? "jpeg"
                                                                       : nullptr;
    if (!format)
        return SavePictureBmp(image, path);
    if (image.isNull())
        return nothingToSave();
    return SaveFile(path, [&](QIODevice& out) { return QImageWriter(&out, format).write(image); });
}

} // namespace tk
