// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_ticks.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <string>

using namespace forms::ticks;

namespace {
const double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

// A round step divides a span into about four parts; a wider one is the next of 1, 2, 5, 10
// times a power of ten; labels carry the step's decimals. Steps that are tenths and
// hundredths are not exact in binary: their decimals must still come out whole.
TEST(ChartTicks, StepsAreRoundAndLabelledWithTheirDecimals) {
    const struct {
        double span, step;
    } rounds[] = {{100, 20}, {1, 0.2}, {4, 1},   {5.9, 1},       {6, 2},
                  {12, 5},   {28, 10}, {30, 10}, {0.004, 0.001}, {3e6, 1e6}};
    for (const auto& r : rounds)
        EXPECT_DOUBLE_EQ(roundStep(r.span), r.step) << r.span;
    const struct {
        double step, wider;
        int decimals;
    } steps[] = {{1, 2, 0},     {2, 5, 0},    {5, 10, 0},      {0.1, 0.2, 1},
                 {0.2, 0.5, 1}, {0.5, 1, 1},  {0.01, 0.02, 2}, {0.001, 0.002, 3},
                 {20, 50, 0},   {50, 100, 0}, {1e-5, 2e-5, 5}};
    for (const auto& s : steps) {
        EXPECT_DOUBLE_EQ(widerStep(s.step), s.wider) << s.step;
        EXPECT_EQ(stepDecimals(s.step), s.decimals) << s.step;
    }
}

// Ticks cannot be counted along a range with an end that is no number, or one so narrow for
// the size of its values that a step leaves a value where it was: Qt Charts would loop for
// ever adding the step. Pixels and values convert across a range with finite ends and width.
TEST(ChartTicks, RangesThatCannotBeCountedOrDrawnAreTold) {
    const struct {
        double lo, hi, step;
    } counts[] = {{0, 100, 20}, {-1, 1, 0.5},        {0, Inf, 0},        {-Inf, 0, 0}, {NaN, 1, 0},
                  {0, NaN, 0},  {1e16, 1e16 + 4, 0}, {-1e308, 1e308, 0}, {5, 5, 0}};
    for (const auto& c : counts)
        EXPECT_EQ(countableStep({c.lo, c.hi}), c.step) << c.lo << " " << c.hi;

    const struct {
        double a, b, lo, hi;
        bool drawable;
    } ranges[] = {{0, 10, 0, 10, true},       {10, 0, 0, 10, true},
                  {3, 3, 2.7, 3.3, true},     {0, 0, -1, 1, true},
                  {-2, -2, -2.2, -1.8, true}, {-1e308, 1e308, -1.1e308, 1.1e308, false}};
    for (const auto& r : ranges) {
        const auto [lo, hi] = usable(r.a, r.b);
        EXPECT_DOUBLE_EQ(lo, r.lo) << r.a << " " << r.b;
        EXPECT_DOUBLE_EQ(hi, r.hi) << r.a << " " << r.b;
        EXPECT_EQ(drawable({lo, hi}), r.drawable) << r.a << " " << r.b;
    }
    EXPECT_FALSE(drawable({NaN, 1}));
    EXPECT_FALSE(drawable({0, Inf}));
}

// Ticks are summed from the first one: the sum reaches a tick at zero as "0", never "-0",
// and starts on the first multiple of the step at or past the range's start.
TEST(ChartTicks, TicksSummedFromTheFirstReadZeroAsZero) {
    const struct {
        double min, step, first;
    } cases[] = {{-1, 0.1, -1}, {-3, 2, -2}, {0.05, 0.1, 0.1}, {-0.7, 0.2, -0.6}, {-30, 7.5, -30}};
    for (const auto& c : cases) {
        const double first = firstTick(c.min, c.step);
        EXPECT_NEAR(first, c.first, 1e-6 * c.step) << c.min;
        const int decimals = stepDecimals(c.step);
        double v = first;
        while (v < -0.5 * c.step)
            v += c.step;
        char text[32];
        std::snprintf(text, sizeof text, "%.*f", decimals, v);
        EXPECT_EQ(std::string(text).find('-'), std::string::npos) << c.min << " reads " << text;
    }
}
