// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/statistics.h"

#include <gtest/gtest.h>

#include <cmath>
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
        // A sum of squares near 7E-11 is under the 1E-8 floor: no division by a tiny number.
        {"nearly constant", {1, 1.00001, 1}, {1, 2, 3}},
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
// The same set with one reading a unit in the last place higher is a spread and is scored.
TEST(NoSpread, EqualReadingsAreRefusedAndReadingsThatDifferInTheLastDigitAreScored) {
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
                const MeanSD ms = common::VectorMeanSD(equal);
                EXPECT_EQ(ms.mean, v);
                EXPECT_EQ(ms.sd, 0.0);
                EXPECT_FALSE(HasSpread(equal));
                EXPECT_FALSE(HasSpread(ms));
                EXPECT_EQ(VectorCorrelation(equal, ramp), 0.0);
                std::vector<double> z1{5}, z2{6};
                EXPECT_EQ(SignalScores(equal, {}, z1, z2), ScoreFault::NoSpread1);
                EXPECT_EQ(SignalScores(equal, ramp, z1, z2), ScoreFault::NoSpread1);
                EXPECT_EQ(SignalScores(ramp, equal, z1, z2), ScoreFault::NoSpread2);
                EXPECT_EQ(z1, std::vector<double>{5});
                EXPECT_EQ(z2, std::vector<double>{6});

                std::vector<double> nudged = equal;
                const std::size_t at = nudged.size() / 2;
                nudged[at] = std::nextafter(v, inf);
                EXPECT_TRUE(HasSpread(nudged));
                EXPECT_TRUE(HasSpread(common::VectorMeanSD(nudged)));
                ASSERT_EQ(SignalScores(nudged, ramp, z1, z2), ScoreFault::None);
                ASSERT_EQ(SignalScores(nudged, {}, z1, z2), ScoreFault::None);
                for (std::size_t i = 0; i < z1.size(); ++i) {
                    ASSERT_TRUE(std::isfinite(z1[i])) << i;
                    if (i != at) {
                        ASSERT_LT(z1[i], z1[at]) << i;
                    }
                }
            }
}

} // namespace
