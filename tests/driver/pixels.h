#pragma once

// Reading what a user sees in a grabbed picture.

#include <QColor>
#include <QImage>
#include <QRect>
#include <string>

namespace driver {

// The sides ("top bottom left right") of a frame drawn inside a rectangle
// that cannot be told from the background: along each, some point has only
// the background's colour within the given depth from the edge. Corners
// are left out; empty when every side shows.
std::string unseenSides(const QImage& shot, const QRect& frame, const QColor& background,
                        int depth);

} // namespace driver
