#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace tk {

// Reads the decimal number that a text begins with: optional sign, digits,
// fraction and exponent, with blanks, tabs and line feeds skipped wherever
// they stand. "12abc" is 12, "2 000" is 2000; a text that does not begin
// with a decimal number is 0. "." is the separator whatever the locale.
double toNumber(QStringView text);

// The shortest decimal text of a number: "2", "-200", "0.5", "1E+20".
QString numberText(double value);
// The shortest text that reads back as the same single-precision number:
// "110", "-5", "110.06667", "1E+20".
QString singleText(float value);

// Reads a text that is a decimal number and nothing else: blanks and tabs
// around it, an optional sign, digits with an optional fraction ("." whatever
// the locale) and an optional exponent. "12abc", "", "inf" and "0x10" are not
// numbers; "1e999" is, and reads as infinity.
std::optional<double> readNumber(QStringView text);

// Reads a text as a truth value: a number as above (any but zero is true),
// or the word True or False in any letter case, with blanks around it.
std::optional<bool> readTruth(QStringView text);

// Reads a counter label's text as a whole number, without allocating;
// anything but plain decimal digits with an optional "-" falls back to
// toNumber.
double counterValue(QStringView text);

} // namespace tk
