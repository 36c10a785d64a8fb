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

// The program's command line: the arguments that Qt leaves after the
// program's name, joined by single spaces. Tests may put another text in
// its place.
QString commandLine();
void setCommandLine(const QString& text);

// Lets the window events that are waiting run, then returns (a yield):
// handlers of any window may run inside it.
void doEvents();

} // namespace tk
