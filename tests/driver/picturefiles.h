#pragma once

// Picture files of every kind the picture loader reads, each with the
// pixels it holds as ImageMagick reads them: written by ImageMagick and,
// for the kinds no program here writes, rewritten from its files byte by
// byte (other headers, masks, row order) or written here (run-length
// 4-bit bitmaps), so that the pixels stay the ones ImageMagick read.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <string>

namespace driver {

struct PictureFile {
    QString name; // says its kind; no folder
    QByteArray bytes;
    QImage pixels;                                // ARGB32
    QImage::Format held = QImage::Format_Invalid; // as our bitmap reader holds it
};

// Uncompressed bitmaps of every kind: 1, 4, 8, 16, 24 and 32 bits; the
// core, info (with colour masks after it), V4 and V5 headers; bottom up
// and top down; rows padded. Made in the folder.
QList<PictureFile> bitmapKinds(const QString& folder);

// A whole file of each format: bitmaps of each depth, run-length ones of 4
// and 8 bits, JPEG baseline and progressive, GIF and PNG.
QList<PictureFile> formatKinds(const QString& folder);

// Where a picture's pixels (in ARGB32) differ from the wanted ones, for a
// test's message; empty when they are the same.
std::string pixelDifference(const QImage& got, const QImage& want);

// Writes the bytes to the folder under the file's name; its path.
QString written(const QString& folder, const QString& name, const QByteArray& bytes);

} // namespace driver
