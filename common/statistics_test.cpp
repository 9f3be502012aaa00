// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <span>
#include <sys/mman.h>
#include <unistd.h>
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
        // Sums of squares of 2.7E-8 and 1.00013E-8: just above the floor.
        {"a spread of 2E-4", {1, 1.0002, 1}, {1, 2, 1}, 1},
        {"two values 1.4143E-4 apart", {0, 1.4143e-4}, {0, 1}, 1},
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
        // A spread far above its rounding, but a sum of squares (6.7E-11, 0.99999E-8) below
        // the fixed floor of 1E-8, which the rounding rule once replaced.
        {"a spread of 1E-5", {1, 1.00001, 1}, {1, 2, 1}},
        {"two values 1.4142E-4 apart", {0, 1.4142e-4}, {0, 1}},
        {"y below the floor", {1, 2, 3}, {5, 5.00001, 5}},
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
        // The statistics of the kernel follow the rule; the correlation has its own floor
        // on the sum of squares besides.
        const MeanSD ms = common::VectorMeanSD(c.x);
        EXPECT_EQ(HasSpread(ms), c.spread) << ms.sd;
        std::vector<double> ramp;
        for (std::size_t i = 0; i < c.x.size(); ++i)
            ramp.push_back(static_cast<double>(i % 5));
        const bool aboveFloor = ms.sd * ms.sd * (ms.count - 1) >= common::CorrelationFloor;
        EXPECT_EQ(VectorCorrelation(c.x, ramp) == 0, !c.spread || !aboveFloor);
        std::vector<double> z1, z2;
        EXPECT_EQ(SignalScores(c.x, {}, z1, z2),
                  c.spread ? ScoreFault::None : ScoreFault::NoSpread1);
    }
}

// The rule as first written: one pass for the extremes, then the bound. HasSpread answers
// from the first values that lie beyond the bound; it must give this answer everywhere.
bool spreadByFullPass(std::span<const double> x, double scale) {
    if (x.size() < 2)
        return false;
    double lo = x[0], hi = x[0];
    for (double v : x) {
        if (std::isnan(v))
            return true;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    if (lo == hi)
        return false;
    const double size = std::max({std::fabs(lo), std::fabs(hi), scale});
    if (!std::isfinite(size))
        return true;
    return hi - lo > common::RoundingBound(static_cast<double>(x.size()), size);
}

TEST(NoSpread, AnswerFromTheFirstValuesBeyondTheBoundIsTheFullPasses) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double tiny = std::numeric_limits<double>::denorm_min();
    // n copies of v with the given values put in at the given places.
    const auto set = [](std::size_t n, double v,
                        std::initializer_list<std::pair<std::size_t, double>> at = {}) {
        std::vector<double> x(n, v);
        for (const auto& [i, a] : at)
            x[i] = a;
        return x;
    };
    // 40 values near 1 judge at 160 units in the last place of 1.
    const double ulp1 = DBL_EPSILON;
    const struct {
        const char* name;
        std::vector<double> x;
        double scale;
        bool spread;
    } cases[] = {
        {"a non-number first", set(40, 2.5, {{0, nan}}), 0, true},
        {"a non-number in the middle", set(40, 2.5, {{20, nan}}), 0, true},
        {"a non-number last", set(40, 2.5, {{39, nan}}), 0, true},
        {"a non-number after a spread", set(40, 2.5, {{1, 7}, {39, nan}}), 0, true},
        {"a non-number among values a rounding apart", set(40, 1, {{3, 1 + ulp1}, {30, nan}}), 0,
         true},
        {"only non-numbers", set(3, nan), 0, true},
        {"equal infinities", set(20, inf), 0, false},
        {"both infinities", {inf, -inf}, 0, true},
        {"an infinity last", set(40, 1, {{39, -inf}}), 0, true},
        {"an infinity first", set(40, 1, {{0, inf}}), 0, true},
        {"an infinity beside the largest number", {inf, DBL_MAX}, 0, true},
        {"the largest numbers of both signs", {DBL_MAX, -DBL_MAX}, 0, true},
        {"the largest number and its neighbour", {DBL_MAX, std::nextafter(DBL_MAX, 0.0)}, 0, false},
        {"two equal", {3, 3}, 0, false},
        {"seventeen equal", set(17, -8.25), 0, false},
        {"a thousand equal", set(1000, 0.1), 0, false},
        {"a unit in the last place, scattered",
         set(1000, 1, {{5, 1 + ulp1}, {500, 1 - ulp1 / 2}, {999, 1 + ulp1}}), 0, false},
        {"zeros of both signs", {-0.0, 0.0, -0.0, 0.0}, 0, false},
        {"a negative zero last", set(40, 0.0, {{39, -0.0}}), 0, false},
        {"a negative zero beside the smallest number", {-0.0, tiny}, 0, true},
        {"the smallest numbers", {tiny, 2 * tiny}, 0, true},
        {"the smallest numbers judged at 1", {tiny, 2 * tiny}, 1, false},
        {"160 units of 1 apart at 40 values", set(40, 1, {{39, 1 + 160 * ulp1}}), 0, false},
        {"161 units of 1 apart at 40 values", set(40, 1, {{39, 1 + 161 * ulp1}}), 0, true},
        {"161 units apart right after the first", set(40, 1, {{1, 1 + 161 * ulp1}}), 0, true},
        {"161 units apart judged at 2", set(40, 1, {{1, 1 + 161 * ulp1}}), 2, false},
        {"one value a millionth off, last", set(33, 4.5e6, {{32, 4.5e6 + 4.5}}), 0, true},
        {"one value a rounding off, last", set(33, 4.5e6, {{32, std::nextafter(4.5e6, 0.0)}}), 0,
         false},
        {"one value off at the end of the first scan", set(40, 7, {{16, 8}}), 0, true},
        {"one value off after it", set(40, 7, {{17, 8}}), 0, true},
        // Spread beyond the bound of what has been seen, before a value four times larger.
        {"a small spread, then a large value",
         set(40, 1, {{1, 1 + 700 * ulp1}, {30, 4.5}, {31, -4.5}}), 0, true},
        {"a rounding apart, then a large value", set(40, 1, {{1, 1 + ulp1}, {30, -9}}), 0, true},
        {"logs near 0 judged at 1", {1e-17, -1e-17, 0}, 1, false},
        {"logs near 0 judged at their own size", {1e-17, -1e-17, 0}, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(spreadByFullPass(c.x, c.scale), c.spread);
        EXPECT_EQ(HasSpread(c.x, c.scale), c.spread);
    }

    // Values a few hundred units in the last place apart around the bound, at every size,
    // with a non-number, an infinity, a negative zero or a value far off somewhere.
    std::mt19937_64 random(20261215);
    const auto pick = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    const double specials[] = {nan, inf, -inf, -0.0, 0.0, 1e300, -7.5, tiny};
    for (int round = 0; round < 20000; ++round) {
        const std::size_t n = static_cast<std::size_t>(pick(2, 90));
        const double base = std::ldexp(pick(-1, 1) * (1 + pick(0, 1000) / 1000.0), pick(-30, 30));
        std::vector<double> x(n, base);
        const int reach = pick(0, 4 * static_cast<int>(n) + 20);
        for (double& v : x)
            if (pick(0, 3) == 0)
                v = base + pick(-reach, reach) * std::ldexp(DBL_EPSILON, std::ilogb(base));
        if (pick(0, 9) == 0)
            x[static_cast<std::size_t>(pick(0, static_cast<int>(n) - 1))] =
                specials[pick(0, std::size(specials) - 1)];
        const double scales[] = {0, 1, std::fabs(base), 4 * std::fabs(base)};
        const double scale = scales[pick(0, 3)];
        ASSERT_EQ(HasSpread(x, scale), spreadByFullPass(x, scale))
            << "round " << round << ", " << n << " values near " << base << ", scale " << scale;
    }
}

// Every statistic asks for a spread before its own passes: a survey with one is answered from
// its first readings, or each statistic of 30,000 readings pays a pass for the question. The
// readings past the first few lie on a page that cannot be read.
TEST(NoSpread, ASpreadIsFoundFromTheFirstValuesAlone) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    void* pages =
        ::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(::mprotect(static_cast<char*>(pages) + page, page, PROT_NONE), 0);
    constexpr std::size_t First = 32;
    double* readings = static_cast<double*>(pages) + page / sizeof(double) - First;
    for (std::size_t i = 0; i < First; ++i)
        readings[i] = 4.5e6 + static_cast<double>(i % 3);
    const std::span<const double> survey(readings, First + page / sizeof(double));
    EXPECT_EXIT(std::exit(HasSpread(survey) ? 0 : 1), ::testing::ExitedWithCode(0), "");
    ::munmap(pages, 2 * page);
}

// Logs of readings typed to 0.01, equal at 500 sites but for one site that reads 0.01 higher
// in both signals. The first signal's sum of squares (4.4E-9) is below the correlation's
// floor: the pair is scored as uncorrelated, where the correlation computed from the
// deviations, 1, once refused it as collinear.
TEST(SignalScores, ASignalBelowTheCorrelationFloorIsScoredAsUncorrelated) {
    const std::size_t n = 500, at = 137;
    std::vector<double> s1(n, std::log(150.00)), s2(n, std::log(75.00));
    s1[at] = std::log(150.01);
    s2[at] = std::log(75.01);
    EXPECT_EQ(VectorCorrelation(s1, s2), 0.0);
    std::vector<double> z1, z2;
    ASSERT_EQ(SignalScores(s1, s2, z1, z2), ScoreFault::None);
    // The site that differs lies (n - 1) / sqrt(n) standard deviations out in both signals,
    // every other one 1 / sqrt(n) on the other side; with r = 0 no axis is rescaled.
    const double out = 499 / std::sqrt(500.0), in = -1 / std::sqrt(500.0);
    for (std::size_t i = 0; i < n; ++i) {
        const double u = i == at ? out : in;
        ASSERT_NEAR(z1[i], 0.707107 * 2 * u, 1e-6) << i;
        ASSERT_NEAR(z2[i], 0, 1e-6) << i;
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
