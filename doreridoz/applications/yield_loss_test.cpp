// SPDX-License-Identifier: GPL-3.0-or-later
#include "yield_loss.h"

#include <gtest/gtest.h>

#include <cmath>

namespace doreridoz::applications {
namespace {

TEST(CropTable, RowsInOrderWithTheirCurves) {
    const auto& t = cropToleranceTable();
    ASSERT_EQ(t.size(), 29u);
    EXPECT_STREQ(t[0].name, "custom");
    EXPECT_STREQ(t[1].name, "alfalfa");
    EXPECT_EQ(t[1].threshold, 2.0);
    EXPECT_EQ(t[1].slope, 7.3);
    EXPECT_STREQ(t[13].name, "wheat (semidwarf)");
    EXPECT_EQ(t[13].threshold, 8.6);
    EXPECT_STREQ(t[27].name, "strawberry");
    EXPECT_EQ(t[27].slope, 33.0);
    EXPECT_STREQ(t[28].name, "tomato");
    EXPECT_EQ(t[28].threshold, 2.5);
    EXPECT_EQ(shownThreshold(2.0, true), 2.0);
    EXPECT_EQ(shownThreshold(2.0, false), 200.0);
}

TEST(DepthWeights, EqualAndLinearRoundedToThreeDecimals) {
    using V = std::vector<double>;
    EXPECT_EQ(depthWeights(Weighting::Equal, 1), V{1.0});
    EXPECT_EQ(depthWeights(Weighting::Linear, 1), V{1.0});
    EXPECT_EQ(depthWeights(Weighting::Linear, 2), (V{0.667, 0.333}));
    EXPECT_EQ(depthWeights(Weighting::Equal, 3), (V{0.333, 0.333, 0.333}));
    EXPECT_EQ(depthWeights(Weighting::Linear, 3), (V{0.5, 0.333, 0.167}));
    EXPECT_EQ(depthWeights(Weighting::Linear, 4), (V{0.4, 0.3, 0.2, 0.1}));
    EXPECT_EQ(depthWeights(Weighting::Equal, 6), V(6, 0.167));
    EXPECT_EQ(depthWeights(Weighting::Linear, 6), (V{0.286, 0.238, 0.19, 0.143, 0.095, 0.048}));
}

TEST(CustomEntries, ThresholdAndSlopeChecks) {
    struct Case {
        const char *t, *s;
        bool ok;
    } cases[] = {
        {"0", "0", true},       {"250", "100", true}, {"-0.5", "5", false},
        {"2", "100.01", false}, {"2", "-1", false},   {"", "5", false},
        {"2", "", false},       {"abc", "5", false},  {"2", "7x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkCustomCuts(c.t, c.s) == CropEntryError::None, c.ok) << c.t << " " << c.s;
    double t = 0, s = 0;
    EXPECT_EQ(checkCustomCuts("3.5", "12", &t, &s), CropEntryError::None);
    EXPECT_EQ(t, 3.5);
    EXPECT_EQ(s, 12.0);
    EXPECT_STREQ(cropEntryMessage(CropEntryError::InvalidCuts),
                 "Error! Invalid Threshhold and/or Slope values.");
}

TEST(CustomEntries, WeightChecks) {
    using S = std::vector<std::string>;
    EXPECT_EQ(checkCustomWeights(S(3, "0.333")), CropEntryError::None);
    EXPECT_EQ(checkCustomWeights(S(3, "0.33")), CropEntryError::WeightSum);
    EXPECT_EQ(checkCustomWeights(S(6, "0.167")), CropEntryError::WeightSum);
    EXPECT_EQ(checkCustomWeights(S{"0.5", "0.5005"}), CropEntryError::None);
    EXPECT_EQ(checkCustomWeights(S{"0.5", "0.498"}), CropEntryError::WeightSum);
    EXPECT_EQ(checkCustomWeights(S{"1", "0"}), CropEntryError::None);
    EXPECT_EQ(checkCustomWeights(S{"0.5", ""}), CropEntryError::WeightNotNumeric);
    // The non-numeric check runs over every box before any sign check.
    EXPECT_EQ(checkCustomWeights(S{"-1", "x"}), CropEntryError::WeightNotNumeric);
    EXPECT_EQ(checkCustomWeights(S{"1.5", "-0.5"}), CropEntryError::WeightNegative);
    std::vector<double> w;
    EXPECT_EQ(checkCustomWeights(S{"0.25", "0.75"}, &w), CropEntryError::None);
    EXPECT_EQ(w, (std::vector<double>{0.25, 0.75}));
    EXPECT_STREQ(cropEntryMessage(CropEntryError::WeightSum),
                 "Error!  The sum of the user defined depth weights do not add up to 1!");
}

TEST(YieldLoss, ThresholdSlopeCurveInBothUnits) {
    // Alfalfa 2.0 / 7.3: 7.3 % per dS/m above 2, capped at 100.
    EXPECT_EQ(yieldLoss(1.99, 2.0, 7.3, true), 0.0);
    EXPECT_EQ(yieldLoss(2.0, 2.0, 7.3, true), 0.0);
    EXPECT_NEAR(yieldLoss(3.0, 2.0, 7.3, true), 7.3, 1e-12);
    EXPECT_EQ(yieldLoss(20, 2.0, 7.3, true), 100.0);
    // In mS/m the threshold is 200 and the slope acts per 100 mS/m.
    EXPECT_NEAR(yieldLoss(300, 200, 7.3, false), 7.3, 1e-12);
    EXPECT_EQ(yieldLoss(150, 200, 7.3, false), 0.0);
}

TEST(YieldLoss, WeightedSalinityBackTransformsLogs) {
    const double p[] = {1.0, 1.0, 99};
    // 0.5 exp(1.1) + 0.5 exp(1.2), by hand; the third column is not a depth.
    EXPECT_NEAR(weightedSalinity({0.5, 0.5}, p, true, {0.2, 0.4, 0}), 3.16214, 5e-6);
    const double q[] = {4.0, 2.0};
    EXPECT_NEAR(weightedSalinity({0.667, 0.333}, q, false, {}), 3.334, 1e-12);
}

TEST(YieldLoss, CropLineShowsShortestNumbers) {
    CropDefinition c{"alfalfa", 2.0, 7.3, {1.0}, "equal"};
    EXPECT_EQ(cropInfoLine(c), "alfalfa (T=2, S=7.3):  weighting = equal");
    c = {"custom crop", 200, 7.3, {1.0}, "linear"};
    EXPECT_EQ(cropInfoLine(c), "custom crop (T=200, S=7.3):  weighting = linear");
}

} // namespace
} // namespace doreridoz::applications
