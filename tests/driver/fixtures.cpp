/*
 * Makes test data in two ways: by running outside programs through run(), and by building pictures
 * and file bytes directly. convertPicture joins the two, saving a Qt image and handing it to
 * convert. The drawn pictures follow fixed formulas, so a test can compute the colour expected at
 * a pixel.
 */
#include "fixtures.h"

#include <QProcess>
#include <QtEndian>
#include <gtest/gtest.h>

namespace driver {

// A failure is recorded but does not stop the caller, which still gets whatever output there was.
QByteArray run(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    process.start(program, arguments);
    if (!input.isEmpty())
        process.write(input);
    // Closed even without input, so that a program reading its standard input sees the end instead
    // of waiting for the 60 seconds.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
    }
    return process.readAllStandardOutput();
}

void convert(const QStringList& arguments)
{
    run("convert", arguments);
}

QString convertPicture(const QImage& image, const QString& path, const QStringList& how)
{
    // For a path of a.bmp the source is a.bmp.source.png, and it stays there afterwards.
    const QString source = path + ".source.png";
    EXPECT_TRUE(image.save(source));
    convert(QStringList{source} + how);
    return path;
}

QImage pattern()
{
    QImage image(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        // Pixel (13, 4) gets red 3 * 25 = 75, green 4 * 25 = 100 and blue 200, as 17 is odd. Blue
        // follows from the parity of the other two, so it adds no colours to the 10 x 10.
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x % 10 * 25, y % 10 * 25, (x + y) % 2 * 200));
    }
    return image;
}

QImage twoColours()
{
    QImage image(13, 7, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        // Black where x + 2y divides by 3: x = 0, 3, 6 in the first row, 1, 4, 7 in the second.
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, (x + 2 * y) % 3 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    }
    return image;
}

QImage quarters(const std::array<QRgb, 4>& colours)
{
    QImage image(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        // Pixel (25, 20) gives 1 + 2 = 3, the bottom-right colour.
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, colours[(x >= 20) + 2 * (y >= 15)]);
    }
    return image;
}

// Expects a positive height, meaning rows stored bottom up; bytes after the pixel rows are not
// carried over.
QByteArray topDown(const QByteArray& bmp)
{
    const int offset = qFromLittleEndian<qint32>(bmp.constData() + 10);
    const int width = qFromLittleEndian<qint32>(bmp.constData() + 18);
    const int height = qFromLittleEndian<qint32>(bmp.constData() + 22);
    const int bits = qFromLittleEndian<quint16>(bmp.constData() + 28);
    // Rows are padded to four bytes: 13 pixels of 24 bits are 39 bytes and take 40.
    const int rowBytes = (width * bits + 31) / 32 * 4;
    QByteArray turned = bmp.left(offset);
    qToLittleEndian<qint32>(-height, turned.data() + 22);
    for (int row = height - 1; row >= 0; --row)
        turned += bmp.mid(offset + row * rowBytes, rowBytes);
    return turned;
}

namespace {

quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xffffffff;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? (crc >> 1) ^ 0xedb88320 : crc >> 1;
    }
    return ~crc;
}

} // namespace

QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray ihdr(4 + 13, '\0');
    ihdr.replace(0, 4, "IHDR");
    qToBigEndian(width, ihdr.data() + 4);
    qToBigEndian(height, ihdr.data() + 8);
    ihdr[12] = 8; // bits
    ihdr[13] = 2; // RGB
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    const auto chunk = [](const QByteArray& typeAndData) {
        QByteArray bytes(4, '\0');
        // The length counts the data without the four type bytes, so IHDR's 17 bytes give 13,
        // while the checksum covers both.
        qToBigEndian(quint32(typeAndData.size() - 4), bytes.data());
        QByteArray crc(4, '\0');
        qToBigEndian(crc32(typeAndData), crc.data());
        return bytes + typeAndData + crc;
    };
    // A few bytes of data, so that the reader gets past the header.
    return png + chunk(ihdr) + chunk("IDAT" + QByteArray(10, '\0'));
}

QString str(std::u16string_view text)
{
    // The explicit length keeps NULs, and taking the units as QChar does no decoding that could
    // drop a byte-order mark.
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

} // namespace driver
