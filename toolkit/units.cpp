/*
 * Converts between twips and pixels with a whole number of twips per pixel, read from the primary
 * screen anew on each call. Going to pixels divides and rounds through roundHalfEven; going to
 * twips only multiplies, so a fraction survives. The 16-bit and 32-bit conversions share one
 * template that rounds first and limits afterwards.
 */
#include "units.h"

#include <QGuiApplication>
#include <QScreen>
#include <cfenv>
#include <cmath>
#include <limits>

namespace tk {

namespace {

int twipsPerPixel(double dpi)
{
    if (dpi <= 0)
        return 15;
    // 120 dots per inch give 12. From 2880 up the quotient rounds to 0, which the conversions to
    // pixels would divide by, so 15 stands in.
    const int value = static_cast<int>(roundHalfEven(1440.0 / dpi));
    return value > 0 ? value : 15;
}

// A value rounded half to even and limited to the range of an integer type;
// not a number gives the lowest.
template <class Int> Int roundedInto(double value)
{
    const double r = roundHalfEven(value);
    // Negated so that not a number, which fails every comparison, ends here too instead of
    // reaching the cast.
    if (!(r >= std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    if (r > std::numeric_limits<Int>::max())
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(r);
}

} // namespace

int twipsPerPixelX()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return twipsPerPixel(screen ? screen->logicalDotsPerInchX() : 0);
}

int twipsPerPixelY()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return twipsPerPixel(screen ? screen->logicalDotsPerInchY() : 0);
}

double roundHalfEven(double value)
{
    // nearbyint rounds in the current mode, which is to-nearest-even unless
    // someone changed it; make sure of it.
    if (std::fegetround() != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    return std::nearbyint(value);
}

int16_t toInt16(double value)
{
    return roundedInto<int16_t>(value);
}

int32_t toInt32(double value)
{
    return roundedInto<int32_t>(value);
}

int twipsToPixelsX(double twips)
{
    // At 15 twips per pixel, 22.5 and 37.5 twips both give 2 pixels.
    return static_cast<int>(roundHalfEven(twips / twipsPerPixelX()));
}

int twipsToPixelsY(double twips)
{
    return static_cast<int>(roundHalfEven(twips / twipsPerPixelY()));
}

double pixelsToTwipsX(double pixels)
{
    return pixels * twipsPerPixelX();
}

double pixelsToTwipsY(double pixels)
{
    return pixels * twipsPerPixelY();
}

double unitsPerPixelX(ScaleMode mode)
{
    return mode == ScaleMode::Pixel ? 1 : twipsPerPixelX();
}

double unitsPerPixelY(ScaleMode mode)
{
    return mode == ScaleMode::Pixel ? 1 : twipsPerPixelY();
}

double screenWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen this is 0, though the scale falls back to 15.
    return pixelsToTwipsX(screen ? screen->geometry().width() : 0);
}

double screenHeight()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return pixelsToTwipsY(screen ? screen->geometry().height() : 0);
}

} // namespace tk
