#pragma once

// Fixtures made in the test: by other programs run as a user's shell would
// (ImageMagick's convert and identify, xclip), which also look at what the
// program wrote, and picture files of ours where no program makes them.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace driver {

// Runs a program to its end and returns its output; a failure to start,
// a crash or a status other than 0 fails the test, naming the program.
QByteArray run(const QString& program, const QStringList& arguments, const QByteArray& input = {});
// ImageMagick's convert with these arguments.
void convert(const QStringList& arguments);

// A 24-bit bitmap file's rows turned top down, as some writers store them:
// the height negative, the first row on top.
QByteArray topDown(const QByteArray& bmp, int width, int height);
// A PNG that is all header: its IHDR claims the size, no pixels follow.
QByteArray pngClaiming(quint32 width, quint32 height);

} // namespace driver
