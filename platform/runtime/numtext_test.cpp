// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/numtext.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Holds the number texts to two kinds of proof. Tables of values with their texts written out by
// hand fix the rules: 15 digits first, then the rounding, signs, zeros and exponents. Long runs of
// generated values then compare appendFixed with rt::format, and displayNumber with the C
// library's "%.15G". The first of these runs proves agreement only, so it is worth as much as the
// tables that pin format itself. The tests may run in any order: what they could leave behind is
// the process locale, which the last one changes and sets back.
struct NumCase {
    double value;
    const char* text;
};

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The form is chosen after rounding to 15 digits, not from the raw value. 9.999999999999996e-5 has
// the exponent -5, but its 15 digits round up to 1.0E-04, which lies in the plain range, so the
// text is "0.0001". In the same way 999999999999999.9 rounds up to 1E15 and leaves the plain
// range.
TEST(Decimal15, FifteenDigitsPlainOrExponent) {
    const NumCase cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1.0, "1"},
        {-1.0, "-1"},
        {21.0, "21"},
        {0.5, "0.5"},
        {-0.5, "-0.5"},
        {25.3, "25.3"},
        {100.0, "100"},
        // binary noise below the 15th digit disappears
        {0.03 * 75, "2.25"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {-2.0 / 3.0, "-0.666666666666667"},
        // the plain range ends at exponents -4 and 14
        {0.0001, "0.0001"},
        {0.00012345, "0.00012345"},
        {0.00001, "1E-05"},
        {-0.00001, "-1E-05"},
        {0.000015, "1.5E-05"},
        {-1.5e-7, "-1.5E-07"},
        {1e14, "100000000000000"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {1.5e20, "1.5E+20"},
        {1234567890123456.0, "1.23456789012346E+15"},
        // the exponent is the one of the rounded value
        {999999999999999.9, "1E+15"},
        {9.999999999999996e-5, "0.0001"},
        {1e100, "1E+100"},
        {1e-300, "1E-300"},
        {std::numeric_limits<double>::max(), "1.79769313486232E+308"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
        {nan, "0"},
        {inf, "0"},
        {-inf, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::decimal15(c.value), c.text) << "value " << c.value;
}

// One row fixes all three texts, as they may differ only in the sign blank and the zero before the
// point. 10.05 shows that a zero elsewhere in the number stays, and 1E-05 that the exponent form
// has no leading zero to drop but still takes the blank.
TEST(NumberTexts, DisplayGeneralShort) {
    struct Case {
        double value;
        const char* display;
        const char* general;
        const char* shortText;
    };
    const Case cases[] = {
        {0.87, " .87", ".87", "0.87"},
        {0.5, " .5", ".5", "0.5"},
        {-0.5, "-.5", "-.5", "-0.5"},
        {21.0, " 21", "21", "21"},
        {-21.0, "-21", "-21", "-21"},
        {0.0, " 0", "0", "0"},
        {-0.0, " 0", "0", "0"},
        {25.3, " 25.3", "25.3", "25.3"},
        {0.15, " .15", ".15", "0.15"},
        {1e-5, " 1E-05", "1E-05", "1E-05"},
        {-1e-5, "-1E-05", "-1E-05", "-1E-05"},
        {-0.1234567, "-.1234567", "-.1234567", "-0.1234567"},
        {1.5e20, " 1.5E+20", "1.5E+20", "1.5E+20"},
        {10.05, " 10.05", "10.05", "10.05"},
    };
    for (const auto& c : cases) {
        // Three expectations share one row, so the trace tells which value a failure belongs to.
        SCOPED_TRACE(c.value);
        EXPECT_EQ(rt::displayNumber(c.value), c.display);
        EXPECT_EQ(rt::generalNumber(c.value), c.general);
        EXPECT_EQ(rt::shortNumber(c.value), c.shortText);
    }
}

struct FormatCase {
    double value;
    const char* pattern;
    const char* text;
};

// Rounding works on the decimal digits, not on the binary value. 2.675 is stored as
// 2.67499999999999982..., which would round to 2.67; its 15-digit form is 2.675 again, a true
// half, and goes away from zero to 2.68. The sign of a negative value outlives rounding to zero
// (-0.001 gives "-0.00"), whereas negative zero itself has none to keep.
TEST(Format, DecimalsAreRoundedHalfAwayFromZeroOnTheShownDigits) {
    const FormatCase cases[] = {
        // halves that the binary value puts just below .5
        {0.125, "0.00", "0.13"},
        {2.675, "0.00", "2.68"},
        {1.005, "0.00", "1.01"},
        {-0.125, "0.00", "-0.13"},
        {2.5, "0", "3"},
        {3.5, "0", "4"},
        {-2.5, "0", "-3"},
        {0.5, "0", "1"},
        {0.49, "0", "0"},
        // carries through nines into a new integer digit
        {9.995, "0.00", "10.00"},
        {99.96, "0.0", "100.0"},
        {0.9999996, "0.000000", "1.000000"},
        // rounding at positions far below the first digit
        {0.004, "0.00", "0.00"},
        {0.005, "0.00", "0.01"},
        {0.0004, "0.00", "0.00"},
        {-0.001, "0.00", "-0.00"},
        {-0.4, "0", "-0"},
        {-0.0, "0.00", "0.00"},
        {0.0, "0.00", "0.00"},
        // 15 significant digits first, then the pattern's rounding
        {0.1 + 0.2, "0.00000", "0.30000"},
        {1.23456789012345678, "0.000000", "1.234568"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::format(c.value, c.pattern), c.text)
            << c.value << " with \"" << c.pattern << "\"";
}

// The zeros of a pattern set the least digits and the '#' after the point only allow more. With
// "0.0####", 152 keeps its one required decimal and -0.1234567 is rounded at the fifth. Trimming
// comes after rounding: under "0.0###", 2.00004 becomes 2.0000 and then "2.0". Integer digits
// beyond the pattern are not cut, and 1e20 is written out in full, never in exponent form.
TEST(Format, MinimumAndMaximumDigitsOfEachPattern) {
    const FormatCase cases[] = {
        {7.0, "00", "07"},
        {7.0, "000", "007"},
        {1234.0, "00", "1234"},
        {12.34, "0.0", "12.3"},
        {0.5, "0.000", "0.500"},
        {0.5, "0.0000", "0.5000"},
        {152.0, "0.0####", "152.0"},
        {152.0, "########0.0#####", "152.0"},
        {152.0, "########0.0###", "152.0"},
        {-0.1234567, "0.0####", "-0.12346"},
        {-0.1234567, "0.0#####", "-0.123457"},
        {0.12, "0.00#", "0.12"},
        {0.1234, "0.00#", "0.123"},
        {0.1, "0.00##", "0.10"},
        {0.12345, "0.00##", "0.1235"},
        {0.1, "0.00###", "0.10"},
        {2.0, "0.0###", "2.0"},
        {2.00005, "0.0###", "2.0001"},
        {2.00004, "0.0###", "2.0"},
        {0.5, "#0.0000", "0.5000"},
        {0.5, "##0.000", "0.500"},
        {1234.5, "##0.000", "1234.500"},
        {3.14159, "0.00000", "3.14159"},
        {1e20, "0.00", "100000000000000000000.00"},
        {1.5e-7, "0.000000", "0.000000"},
        {1e-5, "0.00000", "0.00001"},
        {nan, "0.00", "0.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::format(c.value, c.pattern), c.text)
            << c.value << " with \"" << c.pattern << "\"";
}

// Rounding the mantissa can carry it to 10.00, which must become 1.00 with the exponent one
// higher: 9.995 gives "1.00E+01", and 0.00099999, at first 9.9999E-04, gives "1.00E-03".
TEST(FormatScientific, OneDigitTwoDecimalsSignedExponent) {
    const NumCase cases[] = {
        {0.0005, "5.00E-04"}, {123456.0, "1.23E+05"},  {0.0, "0.00E+00"},
        {-0.0, "0.00E+00"},   {-0.00123, "-1.23E-03"}, {1.0, "1.00E+00"},
        {9.995, "1.00E+01"},  {-9.995, "-1.00E+01"},   {0.00099999, "1.00E-03"},
        {1.125, "1.13E+00"},  {1e100, "1.00E+100"},    {2.5e-200, "2.50E-200"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::formatScientific(c.value), c.text) << "value " << c.value;
}

// The comparison is exact, without a tolerance: the number read back must be the very double that
// the compiler makes of the expected literal.
TEST(RoundVia, ReadsTheFormattedTextBack) {
    const struct {
        double value;
        const char* pattern;
        double expected;
    } cases[] = {
        {2.675, "0.00", 2.68},     {-0.1234567, "0.0####", -0.12346},
        {152.0, "0.0####", 152.0}, {1e20, "0.00", 1e20},
        {0.5, "0", 1.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::roundVia(c.value, c.pattern), c.expected) << c.value << " " << c.pattern;
    // -0.0 compares equal to 0.0, so the equality alone would pass with the sign lost; signbit
    // shows that the "-" of "-0.00" survived being read back.
    double negZero = rt::roundVia(-0.001, "0.00");
    EXPECT_EQ(negZero, 0.0);
    EXPECT_TRUE(std::signbit(negZero));
}

// The fixed-decimal columns of the data files are written by appendFixed() straight into the
// line; their bytes must stay those of format() with the pattern "0.00…0".
std::string fixedPattern(int decimals) {
    // Without decimals the pattern has no point either: 0 gives "0", 4 gives "0.0000".
    return decimals == 0 ? "0" : "0." + std::string(static_cast<std::size_t>(decimals), '0');
}

void expectFixedAsFormat(double value, int decimals) {
    // The text already in the string must stay in front, so a function that assigned instead of
    // appending would fail here.
    std::string fast = "<";
    rt::appendFixed(fast, value, decimals);
    // ASSERT_EQ returns from this helper only; the caller's loop goes on with its next value after
    // a failure. The hexfloat form names the exact double, which the short decimal form beside it
    // cannot.
    ASSERT_EQ(fast, "<" + rt::format(value, fixedPattern(decimals)))
        << std::hexfloat << value << std::defaultfloat << " (" << value << ") with " << decimals
        << " decimals";
}

TEST(AppendFixed, WritesTheTextsOfFormat) {
    const double hard[] = {
        // halves at the 5th and 7th decimal, most of them just below it in binary
        0.00005, 0.00015, 0.00025, 1.00005, 1.00015, 2.67505, 123.45675, 0.12345, 1.23445, -0.00005,
        -1.00015, 4.9999999999999996e-5, 5.0000000000000001e-5, 0.0000005, 1.0000015, 0.1234565,
        33.3333335, -7.0000005,
        // 15 significant digits, where that form and not the binary value decides
        1.23456789012345, 0.123456789012345, 123456789.012345, 99999.99995, 999999999.99995,
        9999999999.99995, 0.1 + 0.2, 1.0 / 3.0, 2.0 / 3.0, 1234567.8901234567,
        // zeros, and negative values that round to zero
        0.0, -0.0, -0.00001, -0.0000499999, -1e-300, 1e-300,
        // rounding up across a power of ten
        0.99995, 9.99995, 99.99995, 9999.99995, -9.99995, 0.9999999, 999999.9999995,
        // huge and tiny magnitudes, and the edges of the plain binary route
        9999999999.9999, 1e10, 1e10 - 0.5, 12345678901.23456, 1e14, 1e15, 1.5e20, 1e100, 1e300,
        std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), 5e-5, 1e-5,
        std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
        -std::numeric_limits<double>::denorm_min(), 99999999.9999999, 1e8, 0.5, 1.5, 2.5,
        // nothing that is not a number reaches a file
        nan, inf, -inf};
    // Each value meets nine decimal counts, so it is a carry for one and plain for another:
    // 0.99995 becomes "1.0000" with four decimals and stays "0.99995" with five.
    for (int decimals = 0; decimals <= 8; ++decimals)
        for (double v : hard)
            expectFixedAsFormat(v, decimals);

    // Every half at the 5th decimal below 3, and random values of every kind: magnitudes
    // from 1E-7 to 1E16, halves at the 5th and 7th decimal, whole numbers and cents.
    for (int k = 0; k < 30000; ++k) {
        // k = 1 gives 0.00015 and k = 29999 gives 2.99995, which carries to "3.0000". The negative
        // twin checks that halves move away from zero on both sides.
        expectFixedAsFormat(k / 10000.0 + 0.00005, 4);
        expectFixedAsFormat(-(k / 10000.0 + 0.00005), 4);
    }
    // The fixed seed repeats the same values on each run with one standard library, so a failure
    // can be reproduced.
    std::mt19937_64 gen(20261213);
    std::uniform_real_distribution<double> power(-7, 16);
    std::uniform_int_distribution<long long> whole(-99999999999, 99999999999);
    std::uniform_int_distribution<int> kind(0, 4);
    for (int i = 0; i < 300000; ++i) {
        const long long n = whole(gen);
        double v = 0;
        switch (kind(gen)) {
        case 0:
            // Drawing the exponent evenly gives small and large magnitudes equal weight; n lends
            // only its sign here.
            v = std::pow(10.0, power(gen)) * (n < 0 ? -1 : 1);
            break;
        case 1:
            v = n / 1e6 + 0.00005;
            break;
        case 2:
            // A half for six decimals: n = 123456 gives 12.3456005, which must be written
            // "12.345601".
            v = n / 1e4 + 0.0000005;
            break;
        case 3:
            v = static_cast<double>(n);
            break;
        default:
            v = n / 100.0;
            break;
        }
        // Four and six decimals are the counts for which a 5 in the 5th or 7th decimal is the
        // deciding digit.
        expectFixedAsFormat(v, 4);
        expectFixedAsFormat(v, 6);
    }
}

// displayNumber against the C library's 15-significant-digit form ("%.15G" switches to the
// exponent form below 1E-4 and from 1E15 as the display form does), with the zero before the
// point dropped and the sign blank added.
std::string displayByPrintf(double v) {
    // "%.15G" would print a sign for negative zero and words for infinity and NaN, so these are
    // answered first.
    if (!std::isfinite(v) || v == 0)
        return " 0";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15G", v);
    std::string s = buf;
    // rfind with position 0 tests only the start of the text: "0.87" loses its zero, while the
    // "0." inside "10.05" stays.
    if (s.rfind("0.", 0) == 0)
        s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0)
        s.erase(1, 1);
    return s[0] == '-' ? s : " " + s;
}

TEST(NumberTexts, DisplayNumberIsTheFifteenDigitForm) {
    std::mt19937_64 gen(7);
    std::uniform_real_distribution<double> power(-9, 18);
    // At most 15 digits, so that a whole number is held exactly by a double and shown in full,
    // without an exponent.
    std::uniform_int_distribution<long long> whole(-999999999999999, 999999999999999);
    std::uniform_int_distribution<int> kind(0, 6);
    std::vector<double> values = {1e15 - 1,          1e15,      -1e15 + 1,
                                  999999999999999.5, 0.0001,    0.000099999999999999995,
                                  123456789012345.6, 0.00015,   99999999999.9999,
                                  9999999999.99999,  634002.61, -25.5};
    for (int i = 0; i < 300000; ++i) {
        const long long n = whole(gen);
        switch (kind(gen)) {
        case 0:
            // Powers from -9 to 18 cross both ends of the plain range, 1E-4 and 1E15.
            values.push_back(std::pow(10.0, power(gen)) * (n < 0 ? -1 : 1));
            break;
        case 1:
            values.push_back(static_cast<double>(n));
            break;
        case 2:
            values.push_back(static_cast<double>(n % 100000));
            break;
        case 3:
            values.push_back(n / 100.0);
            break;
        case 4:
            // The remainder is taken first, in integers, and then divided: values below 1000 with
            // up to four decimals.
            values.push_back(n % 10000000 / 10000.0);
            break;
        case 5:
            values.push_back(n / 1e4);
            break;
        default:
            values.push_back(n / 1e7);
            break;
        }
    }
    for (double v : values)
        ASSERT_EQ(rt::displayNumber(v), displayByPrintf(v)) << std::hexfloat << v;
}

// A locale with a decimal comma must not leak into any text.
TEST(NumberTexts, IgnoreTheLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the text the pointer leads to.
    std::string saved = old ? old : "C";
    // A setlocale that fails leaves the locale as it was, so the skip below has nothing to set
    // back.
    bool haveComma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr ||
                     std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") != nullptr;
    if (!haveComma)
        GTEST_SKIP() << "no locale with a decimal comma installed";
    // EXPECT rather than ASSERT, so that a failure still reaches the line that restores the
    // locale; displayByPrintf relies on snprintf writing a "." in the same process.
    EXPECT_EQ(rt::decimal15(2.25), "2.25");
    EXPECT_EQ(rt::displayNumber(-0.5), "-.5");
    EXPECT_EQ(rt::format(2.675, "0.00"), "2.68");
    EXPECT_EQ(rt::formatScientific(0.0005), "5.00E-04");
    EXPECT_EQ(rt::roundVia(2.675, "0.00"), 2.68);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

} // namespace
