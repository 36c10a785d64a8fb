#pragma once

#include <cstdint>

// Positions and sizes in the windows are twips (1/1440 inch); the screen is
// in pixels. Every conversion between the two goes through here.
namespace tk {

// Twips per pixel of the primary screen, horizontally and vertically
// (15 at 96 dots per inch, and 15 when no screen tells).
int twipsPerPixelX();
int twipsPerPixelY();

// Rounds to the nearest integer, halves to the even neighbour.
double roundHalfEven(double value);

// A fractional value stored in a 16-bit variable: rounded half to even and
// limited to the 16-bit range.
int16_t toInt16(double value);
// The same for a 32-bit variable.
int32_t toInt32(double value);

int twipsToPixelsX(double twips);
int twipsToPixelsY(double twips);
double pixelsToTwipsX(double pixels);
double pixelsToTwipsY(double pixels);

// The unit that a window or container measures its contents in: twips, or
// pixels (ScaleMode 3).
enum class ScaleMode { Twip = 1, Pixel = 3 };

// How many of a scale's units make one pixel.
double unitsPerPixelX(ScaleMode mode);
double unitsPerPixelY(ScaleMode mode);

// The primary screen's full width and height, in twips.
double screenWidth();
double screenHeight();

} // namespace tk
