// SPDX-License-Identifier: GPL-3.0-or-later
#include "histogram.h"

#include "statistics.h"

#include <gtest/gtest.h>

#include <vector>

namespace common {
namespace {

// Bar top of a class holding `count` when the tallest holds `most`.
double top(double count, double most) {
    return 1 - 0.9 * count / most;
}

TEST(Histogram, ClassesRoundHalfToEvenAndCapAtFifty) {
    // With L = 0 and U = 100, 50 f is v / 2.
    const std::vector<double> v{0, 0.8, 1.2, 3.4, 5, 7, 96.8, 97.2, 100};
    const HistStats s = CalcStats(v);
    ASSERT_EQ(s.min, 0);
    ASSERT_EQ(s.max, 100);
    const HistogramBars r = DetermineHGD(v, s);
    ASSERT_TRUE(r.ok);
    const std::array<double, HistClasses>& bars = r.tops;
    // Classes: 1, 1, 2, 3, 3 (2.5 goes to 2), 5 (3.5 goes to 4), 49, 50, 50 (51 capped).
    std::array<double, HistClasses> counts{};
    counts[0] = 2, counts[1] = 1, counts[2] = 2, counts[4] = 1, counts[48] = 1, counts[49] = 2;
    for (int k = 0; k < HistClasses; ++k)
        EXPECT_DOUBLE_EQ(bars[k], top(counts[k], 2)) << "class " << k + 1;
}

TEST(Histogram, StatisticsAndMeanClass) {
    const std::vector<double> v{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    const HistStats s = CalcStats(v);
    EXPECT_DOUBLE_EQ(s.mean, 6);
    EXPECT_DOUBLE_EQ(s.sd, 3.3166247903554); // numpy std(ddof=1)
    EXPECT_EQ(s.min, 1);
    EXPECT_EQ(s.max, 11);
    // The mean halfway: class 25, so bars 1 to 24 are drawn dark.
    EXPECT_EQ(MeanClass(s).value, 25);
    EXPECT_EQ(MeanClass({0.3, 0, 0, 1}).value, 15);
    EXPECT_EQ(MeanClass({0.05, 0, 0, 1}).value, 2); // 2.5 to the even 2
}

TEST(Histogram, EmptyRangeIsAnOverflow) {
    const std::vector<double> same{4, 4, 4};
    const HistStats s = CalcStats(same);
    const HistogramBars constant = DetermineHGD(same, s);
    const HistogramClass mean = MeanClass(s);
    const HistogramBars none = DetermineHGD({}, CalcStats({}));
    // One value a unit in the last place off, as sums in another order leave it: its classes
    // would be drawn from rounding alone.
    const std::vector<double> rounded{0.25, 0.25000000000000006, 0.24999999999999997};
    const HistogramBars withinRounding = DetermineHGD(rounded, CalcStats(rounded));
    for (const rt::Outcome* r : {static_cast<const rt::Outcome*>(&constant),
                                 static_cast<const rt::Outcome*>(&mean),
                                 static_cast<const rt::Outcome*>(&none),
                                 static_cast<const rt::Outcome*>(&withinRounding)}) {
        EXPECT_FALSE(r->ok) << "a constant or empty column has no classes";
        EXPECT_EQ(r->message, "Overflow");
    }
}

TEST(SignalScores, UncorrelatedAndFaults) {
    // r = 0: the scores are 0.707107 (u1 + u2) and 0.707107 (u1 - u2).
    const std::vector<double> a{1, 2, 3, 4}, b{1, -1, -1, 1};
    std::vector<double> z1, z2;
    ASSERT_EQ(SignalScores(a, b, z1, z2), ScoreFault::None);
    const double su = 1.2909944487358056; // sd of 1..4
    const double sv = 1.1547005383792515; // sd of b
    for (std::size_t i = 0; i < 4; ++i) {
        const double u1 = (a[i] - 2.5) / su, u2 = b[i] / sv;
        EXPECT_NEAR(z1[i], 0.707107 * (u1 + u2), 1e-12);
        EXPECT_NEAR(z2[i], 0.707107 * (u1 - u2), 1e-12);
    }
    std::vector<double> keep{9};
    EXPECT_EQ(SignalScores(std::vector<double>{3, 3}, {}, keep, z2), ScoreFault::NoSpread1);
    EXPECT_EQ(SignalScores(a, std::vector<double>{2, 2, 2, 2}, keep, z2), ScoreFault::NoSpread2);
    EXPECT_EQ(SignalScores(a, std::vector<double>{8, 6, 4, 2}, keep, z2), ScoreFault::Collinear);
    EXPECT_EQ(keep, std::vector<double>{9});
}

} // namespace
} // namespace common
