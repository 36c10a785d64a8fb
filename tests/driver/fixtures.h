#pragma once

// Fixtures made in the test: by other programs run as a user's shell would
// (ImageMagick's convert and identify, xclip), which also look at what the
// program wrote, and picture files of ours where no program makes them.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <array>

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

// A 24-bit bitmap file's rows turned top down, as some writers store them:
// the height negative, the first row on top.
QByteArray topDown(const QByteArray& bmp, int width, int height);
// A PNG that is all header: its IHDR claims the size, no pixels follow.
QByteArray pngClaiming(quint32 width, quint32 height);

} // namespace driver
