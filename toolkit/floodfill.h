#pragma once

#include "colors.h"

#include <QImage>
#include <QPoint>
#include <QRect>

namespace tk {

class PictureBox;

// How a flood fill finds its area. Surface: every pixel 4-connected to the
// start pixel that has exactly the given colour.
enum class FloodFillType { Surface = 1 };

// The system's flood fill on a picture box's persistent image, at a pixel
// position: paints the area with the box's fill colour when its fill
// style is solid. Nothing happens when the start pixel lies outside the
// image or does not have the colour.
void ExtFloodFill(PictureBox& box, int x, int y, Color color, FloodFillType type);

// The surface fill itself, on an RGB32 image: the 4-connected pixels of the
// start pixel's colour become fill. Returns the rectangle it painted.
QRect fillSurface(QImage& image, QPoint start, QRgb fill);

} // namespace tk
