#pragma once

#include <QString>

namespace tk {

// The current time of day and today's date as text, in the classic
// short formats "H:mm:ss" and "yy/MM/dd", which fit the desk's clock boxes.
QString timeText();
QString dateText();

// Pseudo-random numbers, uniform in [0, 1). randomize() seeds the generator
// from the clock; until then it gives a fixed sequence.
void randomize();
void randomize(unsigned long long seed);
double rnd();

} // namespace tk
