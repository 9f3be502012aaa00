// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/statistics.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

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

} // namespace
