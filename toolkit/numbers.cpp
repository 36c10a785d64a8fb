/*
 * Converts between text and numbers with two readers of different strictness. The lenient one
 * gathers the characters that count into a plain ASCII string and converts that; the strict one
 * first checks the whole text against the grammar, then hands it to the lenient one, so both round
 * alike. Truth values build on the strict reader, and the counter reader is a quick path that
 * falls back to the lenient one. The writers share a helper that restyles the exponent. The
 * functions keep no state between calls.
 */
#include "numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace tk {

namespace {

bool isBlank(QChar c)
{
    // Line feeds count here but not in withoutBlanks, so "5\n" is 5 for toNumber and no number for
    // readNumber.
    return c == u' ' || c == u'\t' || c == u'\n';
}

bool isDigit(QChar c)
{
    // Only ASCII digits pass, which is what lets toNumber narrow them to char without loss.
    return c >= u'0' && c <= u'9';
}

// The text without the blanks and tabs around it.
QStringView withoutBlanks(QStringView text)
{
    auto isSpace = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && isSpace(text[first]))
        ++first;
    while (end > first && isSpace(text[end - 1]))
        --end;
    return text.mid(first, end - first);
}

// The characters that to_chars wrote, with the exponent written the
// classic way: "1E+20", "1E-07".
QString classicText(const char* first, const char* last)
{
    QString text = QString::fromLatin1(first, last - first);
    if (const qsizetype e = text.indexOf(u'e'); e >= 0) {
        text[e] = u'E';
        if (text[e + 1] != u'-' && text[e + 1] != u'+')
            text.insert(e + 1, u'+');
    }
    return text;
}

} // namespace

double toNumber(QStringView text)
{
    // Collect the characters of the leading number, then let the C library
    // convert them: its rounding is exact and it works in the "C" locale
    // through from_chars.
    std::string number;
    number.reserve(32);
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && isBlank(text[i]))
            ++i;
    };

    skipBlanks();
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        // A plus is dropped, because from_chars rejects one in front of a number.
        if (text[i] == u'-')
            number += '-';
        ++i;
    }
    bool digits = false;
    // Skipping after a digit too joins "2 000" into "2000" and lets a point or exponent follow a
    // blank.
    for (skipBlanks(); i < n && isDigit(text[i]); skipBlanks()) {
        number += static_cast<char>(text[i].unicode());
        digits = true;
        ++i;
    }
    if (i < n && text[i] == u'.') {
        number += '.';
        ++i;
        for (skipBlanks(); i < n && isDigit(text[i]); skipBlanks()) {
            number += static_cast<char>(text[i].unicode());
            digits = true;
            ++i;
        }
    }
    // Leaves early for "", "-" or ".", so number holds at least one digit from here on.
    if (!digits)
        return 0;

    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        // Gathered apart and added only once it has a digit: "2e" and "2e+" stay 2.
        std::string exponent = "e";
        auto skip = [&] {
            while (j < n && isBlank(text[j]))
                ++j;
        };
        skip();
        if (j < n && (text[j] == u'+' || text[j] == u'-')) {
            exponent += static_cast<char>(text[j].unicode());
            ++j;
        }
        bool expDigits = false;
        for (skip(); j < n && isDigit(text[j]); skip()) {
            exponent += static_cast<char>(text[j].unicode());
            expDigits = true;
            ++j;
        }
        if (expDigits)
            number += exponent;
    }

    double value = 0;
    const char* first = number.data();
    const char* last = first + number.size();
    const auto result = std::from_chars(first, last, value);
    // from_chars leaves value untouched in this case, so the 0 it started with can't serve as the
    // result.
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: the sign of infinity or zero.
        const bool negative = number.front() == '-';
        const bool huge = std::strtod(number.c_str(), nullptr) != 0;
        if (!huge)
            return negative ? -0.0 : 0.0;
        return negative ? -HUGE_VAL : HUGE_VAL;
    }
    return value;
}

QString numberText(double value)
{
    // Catches negative zero too, which to_chars would write as "-0".
    if (value == 0)
        return QStringLiteral("0");
    // Without this branch 100000 would come out as "1E+05", the shorter form. The bound also keeps
    // the cast within long long.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<long long>(value));

    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return classicText(buffer, result.ptr);
}

QString singleText(float value)
{
    if (value == 0)
        return QStringLiteral("0");
    char buffer[64];
    // The float overload stops at the digits that single precision needs; widened to double,
    // 110.06667 would show many more.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return classicText(buffer, result.ptr);
}

std::optional<double> readNumber(QStringView text)
{
    const QStringView number = withoutBlanks(text);
    auto digitsFrom = [&](qsizetype& at) {
        const qsizetype start = at;
        while (at < number.size() && isDigit(number[at]))
            ++at;
        return at - start;
    };
    qsizetype at = 0;
    if (at < number.size() && (number[at] == u'+' || number[at] == u'-'))
        ++at;
    qsizetype digits = digitsFrom(at);
    if (at < number.size() && number[at] == u'.') {
        ++at;
        digits += digitsFrom(at);
    }
    // Digits on either side of the point are enough: "5." and ".5" pass, "." does not.
    if (digits == 0)
        return std::nullopt;
    if (at < number.size() && (number[at] == u'e' || number[at] == u'E')) {
        ++at;
        if (at < number.size() && (number[at] == u'+' || number[at] == u'-'))
            ++at;
        if (digitsFrom(at) == 0)
            return std::nullopt;
    }
    if (at != number.size())
        return std::nullopt;
    // What is left is a plain decimal number, which the lenient reader
    // converts exactly, with its handling of numbers too large for a double.
    return toNumber(number);
}

std::optional<bool> readTruth(QStringView text)
{
    if (const auto number = readNumber(text))
        return *number != 0;
    const QStringView word = withoutBlanks(text);
    if (word.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

double counterValue(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && text[0] == u'-') {
        negative = true;
        i = 1;
    }
    // Fifteen digits stay below 2^53, so the sum neither overflows nor loses precision as a
    // double. An empty text or a lone "-" goes to toNumber, which gives 0.
    if (i == text.size() || text.size() - i > 15)
        return toNumber(text);
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i]))
            return toNumber(text);
        value = value * 10 + (text[i].unicode() - u'0');
    }
    return static_cast<double>(negative ? -value : value);
}

} // namespace tk
