#pragma once

#include <QString>
#include <QStringView>

namespace tk {

// Reads the decimal number that a text begins with: optional sign, digits,
// fraction and exponent, with blanks, tabs and line feeds skipped wherever
// they stand. "12abc" is 12, "2 000" is 2000; a text that does not begin
// with a decimal number is 0. "." is the separator whatever the locale.
double toNumber(QStringView text);

// The shortest decimal text of a number: "2", "-200", "0.5", "1E+20".
QString numberText(double value);

// Reads a counter label's text as a whole number, without allocating;
// anything but plain decimal digits with an optional "-" falls back to
// toNumber.
double counterValue(QStringView text);

} // namespace tk
