// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <vector>

namespace {

using common::HasSpread;
using common::MeanSD;
using common::ScoreFault;
using common::SignalScores;
using common::VectorCorrelation;
using common::VectorMeanSD;
using common::VectorMinMax;

TEST(VectorMinMax, RangeOfValues) {
    const struct {
        const char* name;
        std::vector<double> x;
        double min, max;
    } cases[] = {
        {"mixed signs", {3, -2, 7}, -2, 7},
        // The sentinels come back untouched: callers test for them.
        {"empty", {}, 1e24, -1e24},
        // One value must set both ends, so the two tests cannot be an if / else-if pair.
        {"single value", {4.5}, 4.5, 4.5},
        {"descending", {9, 4, 1}, 1, 9},
        {"all negative", {-3, -8, -5}, -8, -3},
        {"all equal", {2, 2, 2}, 2, 2},
    };
    for (const auto& c : cases) {
        auto r = VectorMinMax(c.x);
        EXPECT_EQ(r.min, c.min) << c.name;
        EXPECT_EQ(r.max, c.max) << c.name;
    }
}

TEST(VectorMeanSD, SampleStandardDeviation) {
    const struct {
        const char* name;
        std::vector<double> x;
        double mean, sd, count;
    } cases[] = {
        // Divisor n - 1 = 7: 2.0 would mean the population formula slipped in.
        {"textbook set", {2, 4, 4, 4, 5, 5, 7, 9}, 5, 2.138089935299395, 8},
        {"empty", {}, 0, 0, 0},
        {"one value", {7}, 7, 0, 1},
        {"two values", {1, 3}, 2, 1.4142135623730951, 2},
    };
    for (const auto& c : cases) {
        auto r = VectorMeanSD(c.x);
        EXPECT_DOUBLE_EQ(r.mean, c.mean) << c.name;
        EXPECT_DOUBLE_EQ(r.sd, c.sd) << c.name;
        EXPECT_EQ(r.count, c.count) << c.name;
    }
}

TEST(VectorMeanSD, SpreadSurvivesLargeOffset) {
    // A sum-of-squares shortcut loses this spread entirely to cancellation.
    std::vector<double> x = {1e9 + 1, 1e9 + 2, 1e9 + 3};
    auto r = VectorMeanSD(x);
    EXPECT_EQ(r.mean, 1e9 + 2);
    EXPECT_DOUBLE_EQ(r.sd, 1);
}

TEST(VectorCorrelation, Values) {
    const std::vector<double> up = {1, 2, 3, 4, 5};
    const struct {
        const char* name;
        std::vector<double> x, y;
        double r;
    } cases[] = {
        {"with itself", up, up, 1},
        {"reversed", {1, 2, 3}, {3, 2, 1}, -1},
        {"worked example", up, {2, 4, 5, 4, 5}, 0.7745966692414834},
        // Only the pairs count: the extra 100 must not move the mean of x.
        {"longer x", {1, 2, 3, 100}, {1, 2, 3}, 1},
        {"longer y", {1, 2, 3}, {3, 2, 1, -50}, -1},
        // Readings a unit apart near 1E12 are a spread, however small beside their size.
        {"a unit apart near 1E12", {1e12, 1e12 + 1, 1e12 + 2}, {1, 2, 3}, 1},
        {"a spread of 1E-5", {1, 1.00001, 1}, {1, 2, 1}, 1},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(VectorCorrelation(c.x, c.y), c.r, 1e-12) << c.name;
}

TEST(VectorCorrelation, UndefinedGivesExactlyZero) {
    const struct {
        const char* name;
        std::vector<double> x, y;
    } cases[] = {
        {"constant y", {1, 2, 3}, {4, 4, 4}},
        {"constant x", {4, 4, 4}, {1, 2, 3}},
        // One reading near 1E12 that came back from arithmetic a unit in the last place apart:
        // a "sum of squares" of 3E-8, which a fixed floor of 1E-8 once let through.
        {"equal within rounding near 1E12",
         {1e12, std::nextafter(1e12, 2e12), std::nextafter(1e12, 0)},
         {1, 2, 3}},
        {"one pair", {1}, {2}},
        {"no pairs", {}, {1, 2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VectorCorrelation(c.x, c.y), 0.0) << c.name;
}

// n copies of one reading have no spread whatever the reading, the transform it went through
// and the count: summed in order and divided, their mean is often one unit in the last place
// off, which once left a standard deviation of 1E-16 to 1E-14 that the scores divided by
// (ln 1.87 at 12 sites scored 0.9574 everywhere, 30/35 at 120 sites a second score of 1.40831).
// The same set with one reading a unit in the last place off is still one reading, and with
// one reading off in its ninth digit a real, if small, spread that is scored.
TEST(NoSpread, EqualReadingsAreRefusedAndReadingsThatDifferBeyondRoundingAreScored) {
    const double readings[] = {1.87, 30, 35, 0.1, 0.3, 2.7, 123.456, 4096.01, 1e-7, 98765.4321};
    const struct {
        const char* name;
        std::function<double(double)> apply;
    } transforms[] = {
        {"none", [](double x) { return x; }},
        {"ln", [](double x) { return std::log(x); }},
        {"/35", [](double x) { return x / 35; }},
        {"exp(ln)", [](double x) { return std::exp(std::log(x)); }},
        {"-x/3", [](double x) { return -x / 3; }},
    };
    const int counts[] = {2, 3, 12, 50, 120, 1000, 30000};
    const double inf = std::numeric_limits<double>::infinity();
    for (const auto& t : transforms)
        for (double reading : readings)
            for (int n : counts) {
                const double v = t.apply(reading);
                SCOPED_TRACE(::testing::Message() << t.name << "(" << reading << ") x " << n);
                const std::vector<double> equal(static_cast<std::size_t>(n), v);
                std::vector<double> ramp;
                for (int i = 0; i < n; ++i)
                    ramp.push_back(i % 7);
                std::vector<double> lastBit = equal;
                const std::size_t at = lastBit.size() / 2;
                lastBit[at] = std::nextafter(v, inf);
                const std::vector<double>* sets[] = {&equal, &lastBit};
                for (const std::vector<double>* same : sets) {
                    const MeanSD ms = common::VectorMeanSD(*same);
                    if (same == &equal) {
                        EXPECT_EQ(ms.mean, v);
                    }
                    EXPECT_EQ(ms.sd, 0.0);
                    EXPECT_FALSE(HasSpread(*same));
                    EXPECT_FALSE(HasSpread(ms));
                    EXPECT_EQ(VectorCorrelation(*same, ramp), 0.0);
                    std::vector<double> z1{5}, z2{6};
                    EXPECT_EQ(SignalScores(*same, {}, z1, z2), ScoreFault::NoSpread1);
                    EXPECT_EQ(SignalScores(*same, ramp, z1, z2), ScoreFault::NoSpread1);
                    EXPECT_EQ(SignalScores(ramp, *same, z1, z2), ScoreFault::NoSpread2);
                    EXPECT_EQ(z1, std::vector<double>{5});
                    EXPECT_EQ(z2, std::vector<double>{6});
                }

                std::vector<double> nudged = equal;
                nudged[at] = v + std::fabs(v) * 1e-9;
                std::vector<double> z1, z2;
                EXPECT_TRUE(HasSpread(nudged));
                EXPECT_TRUE(HasSpread(common::VectorMeanSD(nudged)));
                // Two readings lie on a line with any other two: no second axis to score.
                if (n > 2) {
                    ASSERT_EQ(SignalScores(nudged, ramp, z1, z2), ScoreFault::None);
                }
                ASSERT_EQ(SignalScores(nudged, {}, z1, z2), ScoreFault::None);
                for (std::size_t i = 0; i < z1.size(); ++i) {
                    ASSERT_TRUE(std::isfinite(z1[i])) << i;
                    if (i != at) {
                        ASSERT_LT(z1[i], z1[at]) << i;
                    }
                }
            }
}

// The mean of the same four depth values summed in each of their 24 orders.
std::vector<double> averagesInEveryOrder(std::vector<double> depths) {
    std::sort(depths.begin(), depths.end());
    std::vector<double> out;
    do {
        double sum = 0;
        for (double d : depths)
            sum += d;
        out.push_back(sum / static_cast<double>(depths.size()));
    } while (std::next_permutation(depths.begin(), depths.end()));
    return out;
}

// A change typed alike at every site: the calibration readings and the monitoring ones as
// the program reads them, and their differences (logs of both when logged).
struct TypedChange {
    std::vector<double> differences;
    double scale = 0; // the largest operand, and 1 for logs
};
TypedChange typedChange(const std::vector<const char*>& before,
                        const std::vector<const char*>& after, bool logged) {
    TypedChange c;
    c.scale = logged ? 1 : 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        double b = std::strtod(before[i], nullptr), a = std::strtod(after[i], nullptr);
        if (logged) {
            b = std::log(b);
            a = std::log(a);
        }
        c.differences.push_back(a - b);
        c.scale = std::max({c.scale, std::fabs(a), std::fabs(b)});
    }
    return c;
}

// The one rule: values that differ by no more than the rounding of the arithmetic that made
// them (at most SpreadRoundings * count * DBL_EPSILON * size) are no spread, and every
// statistic treats them as it treats values equal to the last bit; values a real spread
// apart, however small beside their size, count.
TEST(NoSpread, ValuesEqualWithinTheRoundingThatMadeThemAreNoSpread) {
    const std::vector<double> quarter = averagesInEveryOrder({0.1, 0.2, 0.3, 0.4});
    const std::vector<double> one = averagesInEveryOrder({0.7, 0.9, 1.1, 1.3});
    std::vector<double> logOne;
    for (double v : one)
        logOne.push_back(std::log(v));
    const TypedChange plus30 = typedChange({"2.15", "11.87", "0.63", "24.41", "7.02"},
                                           {"2.45", "12.17", "0.93", "24.71", "7.32"}, false);
    const TypedChange plus20 = typedChange({"2.15", "11.87", "0.63", "24.41", "7.02"},
                                           {"2.58", "14.244", "0.756", "29.292", "8.424"}, true);
    const double e12 = 1e12, up = std::nextafter(e12, 2e12), down = std::nextafter(e12, 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> thirtyThousand(30000, 4.5e6);
    thirtyThousand[18] = 4.5e6 + 0.001; // a millimetre at a survey's easting

    const struct {
        const char* name;
        std::vector<double> x;
        double scale;
        bool spread;
    } cases[] = {
        {"exactly equal", {0.25, 0.25, 0.25}, 0, false},
        {"(0.1 + 0.2 + 0.3 + 0.4) / 4 summed in 24 orders", quarter, 0, false},
        {"averages near 1 summed in 24 orders", one, 0, false},
        // ln of an average near 1 is near 0: its rounding is the average's, at size 1.
        {"their logs, near 0, judged at 1", logOne, 1, false},
        {"+0.30 typed at five sites", plus30.differences, plus30.scale, false},
        {"+20 % typed at five sites, logged", plus20.differences, plus20.scale, false},
        {"readings near 1E12 a unit in the last place apart", {e12, up, down, e12}, 0, false},
        {"one value", {7}, 0, false},
        {"none", {}, 0, false},
        {"equal infinities", {inf, inf}, 0, false},
        // A real spread counts however close the readings lie.
        {"the last of six typed digits", {123.456, 123.456, 123.457}, 0, true},
        {"a unit apart near 1E12", {e12, e12 + 1}, 0, true},
        {"1E-12 beside 0.25", {0.25, 0.25 + 1e-12}, 0, true},
        {"a millimetre among 30,000 eastings", thirtyThousand, 0, true},
        {"+0.30 at three sites, +0.31 at one",
         typedChange({"2.15", "11.87", "0.63", "24.41"}, {"2.45", "12.17", "0.94", "24.71"}, false)
             .differences,
         24.71, true},
        {"small values, small spread", {1e-7, 1.0001e-7}, 0, true},
        {"a non-number", {1, nan}, 0, true},
        {"an infinity beside a number", {1, inf}, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HasSpread(c.x, c.scale), c.spread);
        if (c.scale != 0 || c.x.size() < 2 || !std::isfinite(c.x[0] - c.x[1]))
            continue;
        // The statistics of the kernel follow the rule.
        const MeanSD ms = common::VectorMeanSD(c.x);
        EXPECT_EQ(HasSpread(ms), c.spread) << ms.sd;
        std::vector<double> ramp;
        for (std::size_t i = 0; i < c.x.size(); ++i)
            ramp.push_back(static_cast<double>(i % 5));
        EXPECT_EQ(VectorCorrelation(c.x, ramp) == 0, !c.spread);
        std::vector<double> z1, z2;
        EXPECT_EQ(SignalScores(c.x, {}, z1, z2),
                  c.spread ? ScoreFault::None : ScoreFault::NoSpread1);
    }
}

// Two values made by arithmetic over n terms (a determinant N Suu - Su Su, a variance less a
// part of it) differ only beyond that arithmetic's rounding.
TEST(NoSpread, DifferencesOfSumsDifferBeyondTheirRounding) {
    const auto determinant = [](const std::vector<double>& u) {
        double su = 0, suu = 0;
        for (double v : u) {
            su += v;
            suu += v * v;
        }
        const double n = static_cast<double>(u.size());
        return std::pair{n * suu, su * su};
    };
    const struct {
        const char* name;
        std::vector<double> u;
        bool differ;
    } cases[] = {
        // Points at one X shifted by the map window's corner: N Suu and Su Su agree but for
        // rounding, which once left determinants that fitted lines with intercepts of 2^22.
        {"three points at one X", std::vector<double>(3, 487.27 - 12.3), false},
        {"seven points at one X", std::vector<double>(7, 0.1 + 0.2), false},
        {"ten points at one X near 1E6", std::vector<double>(10, 1e6 / 3), false},
        {"none", {}, false},
        {"two X a centimetre apart", {475.0, 475.01}, true},
        {"spread along the line", {0, 10, 20, 35}, true},
    };
    for (const auto& c : cases) {
        const auto [a, b] = determinant(c.u);
        EXPECT_EQ(common::Differ(a, b, static_cast<double>(c.u.size())), c.differ) << c.name;
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(common::Differ(nan, nan, 2));
    EXPECT_TRUE(common::Differ(1, std::numeric_limits<double>::infinity(), 2));
}

} // namespace
