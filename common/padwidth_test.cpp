// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/padwidth.h"

#include "runtime/numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using common::PadWidth;

TEST(PadWidth, CountsIntegerDigitsAndTheSign) {
    struct Case {
        double x;
        int offset; // result - w
    };
    const Case cases[] = {
        {0, -1},
        {0.3, -1},
        {0.5, -1},
        {9.99, -1},
        {-0.5, -2},
        {-1.5, -2},
        {-0.0, -1},
        {10, -2},
        {-10, -3},
        {99.999, -2},
        {100, -3},
        {12345.678, -5},
        {1e11, -12},
        {999999999999.5, -12},
        {1e12, -13},
        {-1e12, -14},
        {1e15, -13},
        {-1e300, -14},
        {std::numeric_limits<double>::infinity(), -13},
    };
    for (int w : {20, 5}) {
        for (const Case& c : cases)
            EXPECT_EQ(PadWidth(c.x, w), w + c.offset) << "x = " << c.x << ", w = " << w;
    }
}

// Every power of ten from 10 to 10^12 adds a digit exactly at the power, not just above it.
TEST(PadWidth, EachPowerOfTenStartsANewDigit) {
    double p = 1;
    for (int k = 1; k <= 12; ++k) {
        p *= 10;
        EXPECT_EQ(PadWidth(p, 30), 30 - (k + 1)) << "10^" << k;
        EXPECT_EQ(PadWidth(std::nextafter(p, 0.0), 30), 30 - k) << "just below 10^" << k;
    }
}

TEST(PadWidth, TextIsPlacedLikeTheNumberItReads) {
    struct Case {
        const char* text;
        int offset;
    };
    const Case cases[] = {
        {"12.5", -2},   {" -3 ", -2},      {"1E+05", -6}, {"-.5", -2}, {"0", -1},
        {"n/a", 0},     {"", 0},           {"12abc", 0},  {"1,5", 0},  {"-", 0},
        {"1e999", -13}, {" -1E+999", -14}, // numeric, though beyond a double
        {"1e-999", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PadWidth(std::string(c.text), 20), 20 + c.offset) << '"' << c.text << '"';
}

// The promise to the report writers: formatted at the returned column, the decimal point
// falls in column w and the number ends in column w - 1 without decimals.
TEST(PadWidth, PutsTheDecimalPointInColumnW) {
    const int w = 20;
    for (double x : {0.25, -0.25, 7.0, -7.125, 42.5, -4321.0, 98765.4321}) {
        const std::string withDecimals = rt::format(x, "0.000");
        EXPECT_EQ(PadWidth(x, w) + static_cast<int>(withDecimals.find('.')), w) << withDecimals;
        // None of these rounds up to one more integer digit under "0".
        const std::string whole = rt::format(x, "0");
        EXPECT_EQ(PadWidth(x, w) + static_cast<int>(whole.size()) - 1, w - 1) << whole;
    }
}

} // namespace
