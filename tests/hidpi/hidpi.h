#pragma once

// The program on a screen of device-pixel ratio 2 (main.cpp), read as a
// user with a HiDPI screen sees it. A window's grab holds its device
// pixels; the same window rendered into a picture of ratio 1 is what a
// screen without scaling would show, so the two are compared place by
// place.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QString>

class QWidget;

namespace hidpi {

constexpr int ratio = 2;

// A rectangle of logical pixels as device pixels.
QRect device(const QRect& logical);

// The widget, or a part of it in logical pixels, as this screen shows it,
// in device pixels: what the screen holds, as the window painted it piece
// by piece when something changed. And as a screen of ratio 1 would show
// it, drawn afresh, one pixel to a logical pixel.
QImage atRatio2(QWidget* widget, const QRect& part = {});
QImage atRatio1(QWidget* widget, const QRect& part = {});

// A picture scaled up with each pixel an exact 2 x 2 block.
QImage doubled(const QImage& picture);

// The 2 x 2 blocks of a device picture that do not hold one colour: none
// when the picture is a ratio-1 picture scaled up.
int mixedBlocks(const QImage& devicePicture);

// Where a picture differs from what is expected of it, for a failure.
QString firstDifference(const QImage& got, const QImage& expected);

// The pixels of a picture that are not the background, and the smallest
// rectangle that holds them (empty when there are none).
QRect inkBounds(const QImage& picture, QColor background);

// Of the ink of a text on a plain background, the share of pixels drawn in
// the full text colour rather than a blend at an edge.
double solidShare(const QImage& picture, QColor background, QColor text);

// The pointer at a point of a widget in logical pixels, which need not be
// whole: a device pixel of this screen lies half a logical pixel in. The
// events go through the window as the platform's do, at the screen's
// device pixels.
void pressAt(QWidget* widget, QPointF at, Qt::MouseButton button = Qt::LeftButton);
void moveTo(QWidget* widget, QPointF at);
void releaseAt(QWidget* widget, QPointF at, Qt::MouseButton button = Qt::LeftButton);

} // namespace hidpi
