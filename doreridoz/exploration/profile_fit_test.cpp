// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/exploration/profile_fit.h"
#include "doreridoz/exploration/profile_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace doreridoz::exploration;

// s sites of d depths with unequal means and shapes that differ from site to site.
std::vector<double> varied(int s, int d) {
    std::vector<double> v;
    for (int i = 1; i <= s; ++i)
        for (int j = 1; j <= d; ++j)
            v.push_back(i + 0.3 * j * (i % 3) + 0.1 * ((i * j) % 5));
    return v;
}

constexpr double Sentinel = -7.5;

TEST(FitProfile, CountsOutsideTheirRangesLeaveTheOutputsAlone) {
    const struct {
        int s, d;
        int status;
    } cases[] = {{2, 3, FitSiteCount},  {51, 3, FitSiteCount}, {60, 8, FitSiteCount},
                 {5, 1, FitDepthCount}, {5, 7, FitDepthCount}, {3, 2, FitDone},
                 {50, 2, FitDone},      {3, 6, FitDone},       {50, 6, FitDone}};
    for (const auto& c : cases) {
        const std::vector<double> values = varied(std::max(c.s, 1) + 10, 8);
        std::vector<double> fitted(values.size(), Sentinel);
        double r = Sentinel;
        EXPECT_EQ(FitProfile(values, fitted, c.s, c.d, 0, r), c.status) << c.s << " x " << c.d;
        if (c.status != FitDone) {
            EXPECT_EQ(r, Sentinel);
            for (double f : fitted)
                ASSERT_EQ(f, Sentinel) << c.s << " x " << c.d;
        } else {
            EXPECT_GT(r, 0);
            EXPECT_LE(r, 1 + 1e-12);
            EXPECT_NE(fitted[static_cast<std::size_t>(c.s * c.d - 1)], Sentinel);
        }
    }
}

// Worked by hand and checked with numpy (least-squares lines over the site means).
TEST(FitProfile, SmoothsThreeSitesOnValuesAndOnLogs) {
    const std::vector<double> values = {2, 3, 5, 4, 4, 7, 6, 8, 9};
    const struct {
        int log;
        std::vector<double> fitted;
        double r;
    } cases[] = {
        {0,
         {2.186047, 2.627907, 5.186047, 3.697674, 4.604651, 6.697674, 6.116279, 7.767442, 9.116279},
         0.9723165},
        {1,
         {2.104221, 2.807335, 5.078504, 3.618017, 4.560552, 6.787816, 6.304917, 7.498245, 9.137865},
         0.9700476},
    };
    for (const auto& c : cases) {
        std::vector<double> fitted(9);
        double r = 0;
        ASSERT_EQ(FitProfile(values, fitted, 3, 3, c.log, r), FitDone);
        EXPECT_NEAR(r, c.r, 1e-7) << c.log;
        for (std::size_t k = 0; k < 9; ++k)
            EXPECT_NEAR(fitted[k], c.fitted[k], 5e-7) << c.log << " at " << k;
        // Each site keeps its mean (its geometric mean on logs).
        for (std::size_t i = 0; i < 3; ++i) {
            double a = 0, b = 0;
            for (std::size_t j = 0; j < 3; ++j) {
                a += c.log ? std::log(values[i * 3 + j]) : values[i * 3 + j];
                b += c.log ? std::log(fitted[i * 3 + j]) : fitted[i * 3 + j];
            }
            EXPECT_NEAR(a, b, 1e-12) << c.log << " site " << i;
        }
    }
}

// Shapes shared by every site, added to or scaled by the site mean, are reproduced exactly.
TEST(FitProfile, SharedShapesAreReproducedWithRIsOne) {
    const double m[] = {2, 5, 3.5, 9};
    const double c[] = {-0.3, 0.1, 0.2};
    for (bool scaled : {false, true}) {
        std::vector<double> values;
        for (double mi : m)
            for (double cj : c)
                values.push_back(scaled ? mi * (1 + cj) : mi + cj);
        std::vector<double> fitted;
        double r = 0;
        ASSERT_EQ(FitProfile(values, fitted, 4, 3, 0, r), FitDone);
        EXPECT_NEAR(r, 1, 1e-12) << scaled;
        ASSERT_EQ(fitted.size(), values.size());
        for (std::size_t k = 0; k < values.size(); ++k)
            EXPECT_NEAR(fitted[k], values[k], 1e-12) << scaled << " at " << k;
    }
}

// A zero or a negative value refuses a log fit and keeps the last results; the plain fit takes
// the same data.
TEST(FitProfile, LogFitRefusesValuesNotAboveZero) {
    for (double bad : {0.0, -1.0}) {
        std::vector<double> values = varied(4, 3);
        values[7] = bad;
        std::vector<double> fitted(12, Sentinel);
        double r = Sentinel;
        EXPECT_EQ(FitProfile(values, fitted, 4, 3, 1, r), FitNotPositive);
        EXPECT_EQ(r, Sentinel);
        for (double f : fitted)
            EXPECT_EQ(f, Sentinel);
        EXPECT_EQ(FitProfile(values, fitted, 4, 3, 0, r), FitDone);
        EXPECT_NE(r, Sentinel);
    }
}

TEST(FitProfile, DegenerateDataNeverGiveNonNumbers) {
    // Every site with the same mean: no line across the sites, nothing written.
    {
        const std::vector<double> values = {1, 3, 2, 2, 3, 1, 0.5, 2, 3.5};
        std::vector<double> fitted(9, Sentinel);
        double r = Sentinel;
        EXPECT_EQ(FitProfile(values, fitted, 3, 3, 0, r), FitEqualMeans);
        EXPECT_EQ(r, Sentinel);
        EXPECT_EQ(fitted[0], Sentinel);
    }
    // Flat profiles (exactly, and with means that round): fitted = values, r = 0.
    for (double base : {1.0, 0.1}) {
        std::vector<double> values;
        for (int i = 1; i <= 3; ++i)
            for (int j = 0; j < 3; ++j)
                values.push_back(base * i);
        for (int log : {0, 1}) {
            std::vector<double> fitted;
            double r = Sentinel;
            ASSERT_EQ(FitProfile(values, fitted, 3, 3, log, r), FitDone);
            EXPECT_EQ(r, 0) << base << " log " << log;
            for (std::size_t k = 0; k < 9; ++k)
                EXPECT_NEAR(fitted[k], values[k], 1e-12);
        }
    }
}

TEST(FitLine, WritesTheLeastSquaresLine) {
    std::vector<double> fit;
    FitLine({2, 4, 6}, {1, 2, 3}, fit, 3);
    ASSERT_EQ(fit.size(), 3u);
    EXPECT_DOUBLE_EQ(fit[0], 2);
    EXPECT_DOUBLE_EQ(fit[1], 4);
    EXPECT_DOUBLE_EQ(fit[2], 6);
    // Scattered points: a = 1/3, b = 1.5 by hand.
    FitLine({2, 3, 5}, {1, 2, 3}, fit, 3);
    EXPECT_NEAR(fit[0], 11.0 / 6, 1e-14);
    EXPECT_NEAR(fit[2], 29.0 / 6, 1e-14);
    // One x for all, to the last bit or but for the order of a sum: level at the mean of y.
    for (const std::vector<double>& x : {std::vector<double>{4, 4, 4},
                                         {0.25, 0.25000000000000006, 0.24999999999999997},
                                         {1e6 / 3, 1e6 / 3, 1e6 / 3 + 1.0 / 16777216}}) {
        FitLine({1, 2, 6}, x, fit, 3);
        EXPECT_EQ(fit, (std::vector<double>{3, 3, 3})) << x[1];
    }
}

TEST(ProfileCorrelation, PearsonAndZeroWithoutSpread) {
    EXPECT_NEAR(ProfileCorrelation({1, 2, 3, 4}, {2, 4, 5, 9}, 4), 0.9647638212377321, 1e-14);
    EXPECT_NEAR(ProfileCorrelation({1, 2, 3}, {3, 2, 1}, 3), -1, 1e-14);
    EXPECT_EQ(ProfileCorrelation({1, 2, 3}, {5, 5, 5}, 3), 0);
    EXPECT_EQ(ProfileCorrelation({0.1, 0.1, 0.1}, {1, 2, 3}, 3), 0);
    EXPECT_EQ(ProfileCorrelation({0.25, 0.25000000000000006, 0.24999999999999997}, {1, 2, 3}, 3),
              0);
}

TEST(ScanRange, FivePerCentMarginsWithMaximaFromZero) {
    const struct {
        std::vector<double> x, y;
        AxisLimits want;
    } cases[] = {
        {{2, 4, 6, 8, 10}, {10, 30, 50, 70, 90}, {1.6, 10.4, 6, 94}},
        // Negative values: the maximum stays at 0, so the range runs from -8 to 0.
        {{-2, -8, -4}, {10, 20, 30}, {-8.4, 0.4, 9, 31}},
        // One positive point: minimum and maximum coincide and no margin is added; the chart
        // widens such an axis itself.
        {{3}, {15}, {3, 3, 15, 15}},
    };
    for (const auto& c : cases) {
        ProfilePlot p;
        p.PlotValMax = 99;
        const AxisLimits got = ScanRange(p, c.x, c.y);
        EXPECT_NEAR(got.xMin, c.want.xMin, 1e-12);
        EXPECT_NEAR(got.xMax, c.want.xMax, 1e-12);
        EXPECT_NEAR(got.yMin, c.want.yMin, 1e-12);
        EXPECT_NEAR(got.yMax, c.want.yMax, 1e-12);
    }
}

} // namespace
