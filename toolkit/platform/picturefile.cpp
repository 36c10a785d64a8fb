#include "picturefile.h"

#include "bitmap.h"
#include "metafile.h"
#include "savefile.h"
#include "toolkit/timer.h"
#include "toolkit/units.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>
#include <cerrno>
#include <cstring>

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

// The formats whose readers stop where the picture's own lengths and end
// marks say. Their readers ask for more at the file's end only when the
// picture goes on beyond it, and then make up what is missing (JPEG, GIF,
// run-length bitmaps, XBM) or fail (PNG). The readers of formats that may
// end with the file itself (the textual portable bitmaps) fail by
// themselves on a file cut short.
bool endsItself(const QByteArray& format)
{
    return format == "bmp" || format == "gif" || format == "jpeg" || format == "png" ||
           format == "xbm";
}

// Hands a reader the bytes of a device and notes whether the reader asked
// for bytes at its end. Unbuffered, so that each of the reader's requests
// comes here once, as the reader made it; the bytes come from a buffer of
// its own, so that a reader that takes a byte at a time takes it from
// memory.
class EndWatch : public QIODevice {
public:
    explicit EndWatch(QIODevice& bytes)
        : bytes_(bytes)
    {
        Q_ASSERT(bytes.pos() == 0);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return bytes_.isSequential(); }
    qint64 size() const override { return bytes_.size(); }
    bool seek(qint64 pos) override
    {
        if (!QIODevice::seek(pos))
            return false;
        const qint64 from = pos - bufferAt_;
        if (from >= 0 && from <= buffer_.size()) {
            taken_ = from;
            return true;
        }
        buffer_.clear();
        taken_ = 0;
        bufferAt_ = pos;
        return bytes_.seek(pos);
    }

    bool readAtEnd = false;

protected:
    // All that was asked for unless the device ends first: Qt's PNG
    // reader garbles a request answered in two parts.
    qint64 readData(char* data, qint64 maxSize) override
    {
        qint64 done = take(data, maxSize);
        if (done < maxSize) {
            // A large request goes to the device as it is, a small one
            // fills the buffer first.
            buffer_.clear();
            taken_ = 0;
            qint64 got = 0;
            if (maxSize - done >= bufferBytes) {
                got = bytes_.read(data + done, maxSize - done);
                bufferAt_ = bytes_.pos();
            } else {
                bufferAt_ = bytes_.pos();
                buffer_ = bytes_.read(bufferBytes);
                got = buffer_.isEmpty() && !bytes_.atEnd() ? -1 : take(data + done, maxSize - done);
            }
            if (got < 0)
                return done > 0 ? done : -1;
            done += got;
        }
        if (done == 0 && maxSize > 0 && bytes_.atEnd())
            readAtEnd = true;
        return done;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    static constexpr qint64 bufferBytes = 1 << 16;

    // From the buffer, as much as it holds of what is asked for.
    qint64 take(char* data, qint64 maxSize)
    {
        const qint64 count = qMin(maxSize, buffer_.size() - taken_);
        if (count > 0) {
            std::memcpy(data, buffer_.constData() + taken_, size_t(count));
            taken_ += count;
        }
        return qMax<qint64>(count, 0);
    }

    QIODevice& bytes_;
    QByteArray buffer_;
    qint64 bufferAt_ = 0; // where the buffer's first byte lies in the device
    qint64 taken_ = 0;    // of the buffer's bytes
};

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

QString pictureCutShort()
{
    return QStringLiteral("The file ends before the picture does");
}

LoadedPicture DecodePicture(QIODevice& device, const PictureLimits& limits)
{
    // Bitmaps are checked from their header, the others from what Qt's
    // reader makes of theirs.
    const BitmapHeader bitmap = ReadBitmapHeader(device.peek(bitmapHeaderBytes), device.size());
    if (bitmap.valid && exceedsLimits(bitmap.width, bitmap.height, bitmap.decodedBits, limits))
        return failed(tooLarge(bitmap.width, bitmap.height));
    if (bitmap.cutShort)
        return failed(pictureCutShort());
    if (bitmap.ours)
        return ReadBitmap(device, bitmap);

    QByteArray format;
    {
        // The header by a reader of its own, not watched: finding a GIF's
        // size reads the file to its end. The format is named from the
        // bytes at the device's place, so first.
        QImageReader header(&device);
        format = header.format();
        const QSize claimed = header.size();
        if (claimed.isValid() && exceedsLimits(claimed.width(), claimed.height(),
                                               decodedBits(header.imageFormat()), limits))
            return failed(tooLarge(claimed.width(), claimed.height()));
    }
    if (!device.seek(0))
        return failed(device.errorString());
    // Only the formats that end themselves are watched: the watch costs
    // a call for each byte that a reader takes one at a time.
    EndWatch watch(device);
    QImageReader reader(endsItself(format) ? static_cast<QIODevice*>(&watch) : &device);
    QImage image;
    const bool read = reader.read(&image);
    if (watch.readAtEnd)
        return failed(pictureCutShort());
    if (!read)
        return failed(reader.errorString());
    if (exceedsLimits(image.width(), image.height(), image.depth(), limits))
        return failed(tooLarge(image.width(), image.height()));
    return {image, {}, format};
}

LoadedPicture LoadPicture(const QString& path, const PictureLimits& limits,
                          const QColor& metafileBackground)
{
    unwatched();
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
    return DecodePicture(file, limits);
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
    unwatched();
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
    unwatched();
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
