#pragma once

// Fixtures made in the test: by other programs run as a user's shell would
// (ImageMagick's convert and identify, Python's imaging library, xclip),
// which also look at what the program wrote, picture files of ours where
// no program makes them, and texts as written.

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <string_view>

namespace driver {

// Runs a program to its end and returns its output; a failure to start,
// a crash or a status other than 0 fails the test, naming the program.
QByteArray run(const QString& program, const QStringList& arguments, const QByteArray& input = {});
// ImageMagick's convert with these arguments.
void convert(const QStringList& arguments);
// A picture saved by Qt as PNG beside the path, then turned by convert,
// with the arguments that follow the source (the output among them), into
// the file at the path; returns the path.
QString convertPicture(const QImage& image, const QString& path, const QStringList& how);

// 40 x 30 pixels of 100 colours: few enough for an 8-bit palette, each
// pixel different from its neighbours.
QImage pattern();
// The same in black and white, 13 x 7.
QImage twoColours();
// 40 x 30 pixels in four flat quarters, which survive JPEG's losses in
// their middles: top left, top right, bottom left, bottom right.
QImage quarters(const std::array<QRgb, 4>& colours = {qRgb(255, 0, 0), qRgb(0, 255, 0),
                                                      qRgb(0, 0, 255), qRgb(255, 255, 255)});

// An uncompressed bitmap file's rows turned top down, as some writers
// store them: the height negative, the first row on top.
QByteArray topDown(const QByteArray& bmp);
// A PNG that is all header: its IHDR claims the size, no pixels follow.
QByteArray pngClaiming(quint32 width, quint32 height);

// A picture written by Python's imaging library, for sides that
// ImageMagick's policy refuses: of one colour, with grey ramps across it
// every 512 rows where banded (so that no large part is blank) and a blue
// square at the bottom-right corner where it has a side.
struct PilPicture {
    QSize size;
    QRgb colour = qRgb(200, 40, 40);
    bool banded = false;
    int blueCorner = 0;
    const char* format = "BMP";
};
// Writes it at the path; whether it was written. Defined here, so that the
// benchmarks have it without the driver.
inline bool writePilPicture(const QString& path, const PilPicture& picture)
{
    const QString script = QStringLiteral(
        "import sys\nfrom PIL import Image\n"
        "w, h, r, g, b, banded, corner = map(int, sys.argv[1:8])\n"
        "im = Image.new('RGB', (w, h), (r, g, b))\n"
        "if banded:\n"
        "    band = Image.linear_gradient('L').resize((w, 256)).convert('RGB')\n"
        "    for y in range(0, h, 512): im.paste(band, (0, y))\n"
        "if corner: im.paste((0, 0, 255), (max(0, w - corner), max(0, h - corner), w, h))\n"
        "im.save(sys.argv[8], sys.argv[9])\n");
    QStringList arguments{QStringLiteral("-c"), script};
    for (int value :
         {picture.size.width(), picture.size.height(), qRed(picture.colour), qGreen(picture.colour),
          qBlue(picture.colour), int(picture.banded), picture.blueCorner})
        arguments << QString::number(value);
    arguments << path << QString::fromLatin1(picture.format);
    // Debian's Python, which has the library, whatever else is on the path.
    return QProcess::execute(QStringLiteral("/usr/bin/python3"), arguments) == 0;
}

// A text as written, a leading byte-order mark and NULs included.
QString str(std::u16string_view text);

} // namespace driver
