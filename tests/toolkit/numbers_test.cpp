/*
 * Checks how the toolkit turns text into numbers and back, rounds to integers and converts twips
 * to pixels. Two readers are held against each other: tk::toNumber takes what it can from the
 * start of a text and falls back to 0, while tk::readNumber takes the whole text or yields
 * nothing. Their cases sit in tables that drive parameterised tests. The text writers are checked
 * against literal texts and then by reading their output back, so those tests depend on the
 * readers too. Only the unit test runs its checks through driver::gui.
 */
#include "tests/driver/driver.h"
#include "toolkit/numbers.h"
#include "toolkit/units.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace {

// The text points at a string literal, which lives as long as the program, so cases can be copied
// freely.
struct Reading {
    const char16_t* text;
    double value;
};

class NumberReading : public ::testing::TestWithParam<Reading> {};

TEST_P(NumberReading, ReadsTheLeadingDecimalNumber)
{
    const Reading& r = GetParam();
    EXPECT_DOUBLE_EQ(tk::toNumber(QStringView(r.text)), r.value)
        << QString::fromUtf16(r.text).toStdString();
}

// Spaces between the characters are skipped, so "2 000" gives 2000 and "3 e 2" gives 300. An
// exponent without digits is dropped ("2e+" is 2), a comma ends the number, and full-width digits
// do not count as digits.
INSTANTIATE_TEST_SUITE_P(
    Texts, NumberReading,
    ::testing::Values(Reading{u"640", 640}, Reading{u"  480", 480}, Reading{u"12abc", 12},
                      Reading{u"2 000", 2000}, Reading{u"- 5", -5}, Reading{u"+7", 7},
                      Reading{u"8.5", 8.5}, Reading{u".5", 0.5}, Reading{u"5.", 5},
                      Reading{u"1e3", 1000}, Reading{u"1E-2", 0.01}, Reading{u"2e", 2},
                      Reading{u"2e+", 2}, Reading{u"3 e 2", 300}, Reading{u"1,5", 1},
                      Reading{u"", 0}, Reading{u"abc", 0}, Reading{u"-", 0}, Reading{u".", 0},
                      Reading{u"0x10", 0}, Reading{u"inf", 0}, Reading{u"nan", 0},
                      Reading{u"\t\n42", 42}, Reading{u"１２", 0}, Reading{u"007", 7}));

TEST(NumberReading, HugeNumbersAreInfiniteAndTinyOnesZero)
{
    // A double ends near 1.8e308 and its smallest positive value is about 4.9e-324, so these
    // exponents overflow and underflow.
    EXPECT_TRUE(std::isinf(tk::toNumber(u"1e400")));
    EXPECT_LT(tk::toNumber(u"-1e400"), 0);
    EXPECT_EQ(tk::toNumber(u"1e-400"), 0);
    EXPECT_DOUBLE_EQ(tk::toNumber(u"99999999999999999999"), 1e20);
}

TEST(NumberText, IsTheShortestDecimalText)
{
    EXPECT_EQ(tk::numberText(2), "2");
    EXPECT_EQ(tk::numberText(0), "0");
    EXPECT_EQ(tk::numberText(-200), "-200");
    EXPECT_EQ(tk::numberText(100000), "100000");
    EXPECT_EQ(tk::numberText(0.5), "0.5");
    // This sum is not the double nearest to 0.3, so the text needs all 17 digits to tell the two
    // apart.
    EXPECT_EQ(tk::numberText(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(tk::numberText(1e20), "1E+20");
    EXPECT_EQ(tk::numberText(1e-7), "1E-07");
}

TEST(NumberText, RoundTripsThroughReading)
{
    for (double v : {1.0, -1.0, 3500.0, 80100.0, -99999.0, 0.25, 123456.789}) {
        // Compared exactly, not with EXPECT_DOUBLE_EQ and its small tolerance: the text must bring
        // back the very same double.
        EXPECT_EQ(tk::toNumber(tk::numberText(v)), v);
        EXPECT_EQ(tk::counterValue(tk::numberText(v)), v);
    }
}

// An empty value means the text is refused, which keeps it distinct from a text that reads as 0.
struct StrictReading {
    const char16_t* text;
    std::optional<double> value;
};

class StrictNumberReading : public ::testing::TestWithParam<StrictReading> {};

TEST_P(StrictNumberReading, TakesAWholeDecimalNumberOrNothing)
{
    const StrictReading& r = GetParam();
    EXPECT_EQ(tk::readNumber(QStringView(r.text)), r.value)
        << QString::fromUtf16(r.text).toStdString();
}

// Spaces and tabs around the number are accepted, but a space inside it or a newline after it
// makes the whole text fail. "12abc" and "2e", which the lenient reader cuts short, yield nothing
// here.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrictNumberReading,
    ::testing::Values(StrictReading{u"110", 110}, StrictReading{u" \t-5 ", -5},
                      StrictReading{u"+7", 7}, StrictReading{u"8.5", 8.5},
                      StrictReading{u".5", 0.5}, StrictReading{u"5.", 5},
                      StrictReading{u"1e99", 1e99}, StrictReading{u"2E-1", 0.2},
                      StrictReading{u"007", 7}, StrictReading{u"12abc", std::nullopt},
                      StrictReading{u"", std::nullopt}, StrictReading{u"  ", std::nullopt},
                      StrictReading{u"abc", std::nullopt}, StrictReading{u"inf", std::nullopt},
                      StrictReading{u"nan", std::nullopt}, StrictReading{u"0x10", std::nullopt},
                      StrictReading{u"1,5", std::nullopt}, StrictReading{u"- 5", std::nullopt},
                      StrictReading{u"2 000", std::nullopt}, StrictReading{u".", std::nullopt},
                      StrictReading{u"-", std::nullopt}, StrictReading{u"2e", std::nullopt},
                      StrictReading{u"2e+", std::nullopt}, StrictReading{u"1\n", std::nullopt},
                      StrictReading{u"１２", std::nullopt}));

TEST(StrictNumberReading, HugeNumbersAreInfinite)
{
    // Overflow still counts as a number: the result holds a signed infinity and is not empty.
    EXPECT_EQ(tk::readNumber(u"1e400"), HUGE_VAL);
    EXPECT_EQ(tk::readNumber(u"-1e400"), -HUGE_VAL);
    EXPECT_EQ(tk::readNumber(u"1e-400"), 0.0);
}

TEST(TruthReading, NonzeroNumbersAndTheWordTrueAreTrue)
{
    struct Case {
        const char16_t* text;
        std::optional<bool> truth;
    };
    // "0.5" shows that a fraction is not cut to 0 before the test for nonzero. The words match in
    // either case and with spaces around them, but only whole, so "Truey" has no truth value.
    for (const Case& c :
         {Case{u"1", true}, Case{u"-1", true}, Case{u"0.5", true}, Case{u"True", true},
          Case{u" TRUE ", true}, Case{u"true", true}, Case{u"0", false}, Case{u"-0", false},
          Case{u"False", false}, Case{u"fALSE", false}, Case{u"abc", std::nullopt},
          Case{u"", std::nullopt}, Case{u"Truey", std::nullopt}, Case{u"yes", std::nullopt}})
        EXPECT_EQ(tk::readTruth(c.text), c.truth) << QString::fromUtf16(c.text).toStdString();
}

TEST(SingleText, IsTheShortestTextOfTheSinglePrecisionNumber)
{
    EXPECT_EQ(tk::singleText(110), "110");
    EXPECT_EQ(tk::singleText(-5), "-5");
    EXPECT_EQ(tk::singleText(0), "0");
    // The quotient is 110.0666..., and nine digits are enough to single out this float; its exact
    // value written as a double would show more.
    EXPECT_EQ(tk::singleText(1651.0f / 15), "110.066666");
    EXPECT_EQ(tk::singleText(0.1f), "0.1");
    EXPECT_EQ(tk::singleText(1e20f), "1E+20");
    for (float v : {110.0f, -5.0f, 1651.0f / 15, 3.25f, 1e-7f, 123456.79f})
        EXPECT_EQ(static_cast<float>(*tk::readNumber(tk::singleText(v))), v);
}

TEST(CounterValue, AgreesWithReadingOnOddTexts)
{
    // Only agreement between the two functions is checked here; what the texts should read as is
    // fixed by the table for tk::toNumber.
    for (const char16_t* text : {u"", u"-", u" 3", u"3 ", u"1.5", u"abc", u"--2", u"4x"})
        EXPECT_EQ(tk::counterValue(text), tk::toNumber(text))
            << QString::fromUtf16(text).toStdString();
}

TEST(Rounding, HalvesGoToTheEvenNeighbour)
{
    // Rounding halves away from zero would give 1 here and 3 for 2.5.
    EXPECT_EQ(tk::roundHalfEven(0.5), 0);
    EXPECT_EQ(tk::roundHalfEven(1.5), 2);
    EXPECT_EQ(tk::roundHalfEven(2.5), 2);
    EXPECT_EQ(tk::roundHalfEven(-2.5), -2);
    EXPECT_EQ(tk::roundHalfEven(127.5), 128);
    EXPECT_EQ(tk::roundHalfEven(2.4999), 2);
}

TEST(Rounding, SixteenBitValuesAreLimitedToTheirRange)
{
    EXPECT_EQ(tk::toInt16(9600), 9600);
    EXPECT_EQ(tk::toInt16(127.5), 128);
    // Limited to 32767; plain wrapping to 16 bits would give -25536.
    EXPECT_EQ(tk::toInt16(40000), std::numeric_limits<int16_t>::max());
    EXPECT_EQ(tk::toInt16(-40000), std::numeric_limits<int16_t>::min());
    // NaN fails every ordered comparison, so a range check alone does not settle it; the minimum
    // is the expected result.
    EXPECT_EQ(tk::toInt16(std::nan("")), std::numeric_limits<int16_t>::min());
}

TEST(Rounding, ThirtyTwoBitValuesAreLimitedToTheirRange)
{
    EXPECT_EQ(tk::toInt32(40000), 40000);
    EXPECT_EQ(tk::toInt32(162.5), 162);
    EXPECT_EQ(tk::toInt32(-162.5), -162);
    EXPECT_EQ(tk::toInt32(1e10), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(tk::toInt32(-1e10), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(tk::toInt32(std::nan("")), std::numeric_limits<int32_t>::min());
}

TEST(Units, TheTestScreenHasFifteenTwipsPerPixel)
{
    driver::gui([] {
        EXPECT_EQ(tk::twipsPerPixelX(), 15);
        EXPECT_EQ(tk::twipsPerPixelY(), 15);
        // 1215 / 15 is exactly 81, so no rounding is involved, unlike in the next two cases.
        EXPECT_EQ(tk::twipsToPixelsX(1215), 81);
        EXPECT_EQ(tk::twipsToPixelsX(7.5), 0);  // half a pixel goes to even 0
        EXPECT_EQ(tk::twipsToPixelsX(22.5), 2); // and 1.5 to even 2
    });
}

} // namespace
