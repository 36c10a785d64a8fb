#pragma once

#include "picturefile.h"

#include <QByteArray>
#include <QColor>

namespace tk {

// Whether the bytes begin like a Windows metafile with the placeable
// header, the form that carries its own size.
bool isPlaceableMetafile(const QByteArray& start);

struct MetafileOptions {
    double dotsPerInch = 96;       // of the screen the picture is for
    QColor background = Qt::white; // what the metafile draws on
    PictureLimits limits;          // the picture's and each bitmap's
};

// Draws a Windows metafile with the placeable header: a picture as large
// as the header's frame, in its units per inch, at the screen's dots per
// inch, on the background. The common records are drawn (mapping, saved
// states, pens, brushes, fonts, lines, shapes, arcs, pies, chords, text,
// bitmaps, clip rectangles, raster operations), without smoothing; others
// are skipped. A damaged file, or a picture or bitmap larger than the
// limits, gives no picture and the reason; nothing is allocated for a
// size that the limits refuse. Nor is a file drawn whose records together
// would paint more than 64 times the picture's pixels (64 times 1024 x
// 1024 for a smaller picture): the reason then says how many they had come
// to.
// The picture is RGB32.
LoadedPicture readMetafile(const QByteArray& data, const MetafileOptions& options = {});

} // namespace tk
