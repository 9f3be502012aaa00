// SPDX-License-Identifier: GPL-3.0-or-later
#include "conversion.h"

#include "common/prediction_file.h"

#include <gtest/gtest.h>

#include <cmath>

namespace doreridoz::applications {
namespace {

// One signal, linear a0 0 a1 1, factors 1, 25 deg C, the soil dialog's start values:
// SP 60, bulk density 1.73 - 0.0067 x 60, water 75 % of field capacity.
ConvParamVec linearOneSignal() {
    ConvParamVec p{};
    p[0] = 1;
    p[1] = 1;
    p[4] = 1;
    p[6] = 1;
    p[11] = 0.6;
    p[12] = 60;
    p[13] = 1.328;
    p[14] = (75.0 * 60 / 200 * 1.328) / 100;
    return p;
}

// A transect survey: ID, row, status, X, Y, s1, s2.
std::vector<std::vector<double>> transect(const std::vector<std::array<double, 2>>& signals) {
    std::vector<std::vector<double>> m;
    for (std::size_t i = 0; i < signals.size(); ++i)
        m.push_back({double(i + 11), 3, 0, 12.5 + double(i), 5.25, signals[i][0], signals[i][1]});
    return m;
}

ConversionResult convert(const std::vector<std::vector<double>>& svy, const ConvParamVec& p,
                         int signalCount = 1, bool logFlag = false, bool changeScale = false) {
    ConversionInput in;
    in.svyData = &svy;
    in.sites = static_cast<int>(svy.size());
    in.signalCount = signalCount;
    in.columns = *MakeRCIvec("Transect", signalCount);
    in.logFlag = logFlag;
    in.changeScale = changeScale;
    return ConvertECaECe(in, p, {});
}

TEST(Conversion, SoilLineAndNegativeEstimatesWithStartValues) {
    const ConvParamVec p = linearOneSignal();
    const VuzeLine v = vuzeLine(p);
    EXPECT_NEAR(v.k0, 0.69638, 1e-5);
    EXPECT_NEAR(v.k1, 0.25831, 1e-5);
    const auto r = convert(transect({{1.0, 0}, {2.0, 0}, {0.5, 0}}), p);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.ece.size(), 3u);
    EXPECT_NEAR(r.ece[0], 1.17542, 1e-5);
    EXPECT_NEAR(r.ece[1], 5.04671, 1e-5);
    EXPECT_EQ(r.ece[2], 0);
    EXPECT_EQ(r.negCount, 1);
}

TEST(Conversion, SignalPreparation) {
    // Stored 100 in mS/m gives ECa 1.0; a logged survey is exponentiated before the division.
    ConvParamVec p = linearOneSignal();
    EXPECT_DOUBLE_EQ(prepareSignal(100, 1, false, true), 1.0);
    EXPECT_NEAR(prepareSignal(std::log(100.0), 1, true, true), 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(prepareSignal(3, 2, false, false), 6);
    const auto scaled = convert(transect({{100, 0}}), p, 1, false, true);
    const auto logged = convert(transect({{std::log(100.0), 0}}), p, 1, true, true);
    EXPECT_NEAR(scaled.ece[0], 1.17542, 1e-5);
    EXPECT_NEAR(logged.ece[0], 1.17542, 1e-5);
    // The temperature factor multiplies ECa.
    p[0] = 2;
    EXPECT_DOUBLE_EQ(CalcECa1(1.5, p), 3);
}

TEST(Conversion, HeightFactors) {
    EXPECT_EQ(verticalHeightFactor(0), 1);
    EXPECT_EQ(horizontalHeightFactor(0), 1);
    EXPECT_NEAR(horizontalHeightFactor(0.5), 1 + std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(verticalHeightFactor(1), std::sqrt(5.0), 1e-12);
    EXPECT_NEAR(horizontalHeightFactor(1), 1 / (std::sqrt(5.0) - 2), 1e-12);
}

TEST(Conversion, TheoryCurveShapes) {
    ConvParamVec p{};
    const double e02 = std::exp(0.2);
    struct Case {
        double x1, x2, orientation;
        const char* shape;
    } cases[] = {{1, 1, 1, "uni"}, {1, e02, 1, "inv"}, {1, e02, 2, "reg"}, {2, 2, 1, "reg"}};
    for (const auto& c : cases) {
        p[18] = c.orientation;
        EXPECT_EQ(TheoryCurve(c.x1, c.x2, p), c.shape) << c.x1 << " " << c.x2;
    }
}

TEST(Conversion, TwoSignalEquationsPickTheirRows) {
    ConvParamVec p{};
    p[0] = 1;
    // Single linear: a0 + a1 x1 + a2 x2.
    p[3] = 0, p[4] = 1, p[5] = 1, p[6] = 2, p[7] = 3;
    EXPECT_DOUBLE_EQ(CalcECa2(2, 5, p), 1 + 4 + 15);
    // Single log-linear: exp(a0 + a1 ln x1 + a2 ln x2).
    p[3] = 1;
    EXPECT_NEAR(CalcECa2(2, 5, p), std::exp(1 + 2 * std::log(2) + 3 * std::log(5)), 1e-9);
    // Vantry: rows told apart by their intercepts. (1, 1) is uniform: slots 15-17;
    // (2, 2) is "reg" with equal readings: the s1 < s2 row, slots 8-10; (3, 1) with s1
    // vertical: L = 0, M = ln 3, "inv", s1 > s2: slots 5-7.
    p[4] = 2, p[18] = 1;
    p[5] = 0.1, p[6] = 0, p[7] = 0;
    p[8] = 0.2, p[9] = 0, p[10] = 0;
    p[15] = 0.3, p[16] = 0, p[17] = 0;
    EXPECT_NEAR(CalcECa2(1, 1, p), std::exp(0.3), 1e-12);
    EXPECT_NEAR(CalcECa2(2, 2, p), std::exp(0.2), 1e-12);
    EXPECT_NEAR(CalcECa2(3, 1, p), std::exp(0.1), 1e-12);
    // The linear formula with the Vantry sets is never stored: no estimate.
    p[3] = 0;
    EXPECT_EQ(CalcECa2(3, 1, p), 0);
}

TEST(Conversion, VantrySetsFollowTheOrientation) {
    const VantrySet h = vantrySet(1, false);
    const std::array<std::array<double, 3>, 3> expected{
        {{0.881, -0.102, 1.318}, {0.836, 2.569, -1.307}, {0.699, 0.611, 0.623}}};
    EXPECT_EQ(h.rows, expected);
    EXPECT_STREQ(h.range, "0.3 to 0.6 m");
    EXPECT_EQ(h.midpoint, 0.45);
    EXPECT_EQ(vantrySet(0, true).rows[0], (std::array<double, 3>{0.414, -2.336, 3.321}));
    EXPECT_EQ(vantrySet(2, false).rows[2], (std::array<double, 3>{0.477, 0.362, 0.691}));
}

TEST(Conversion, SignalsAtOrBelowZeroUnderALogRefuse) {
    ConvParamVec p = linearOneSignal();
    p[3] = 1;
    const auto r = convert(transect({{1, 1}, {0, 1}, {2, -1}, {-3, 1}}), p);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.badCount, 2); // signal 2 is not used with one signal
    EXPECT_EQ(r.firstBadSite, 12);
    EXPECT_TRUE(r.ece.empty());
    p[2] = 1;
    EXPECT_EQ(convert(transect({{1, 1}, {2, -1}}), p, 2).badCount, 1);
    // A linear formula takes no logarithm.
    p[3] = 0;
    EXPECT_TRUE(convert(transect({{0, 1}, {-3, 1}}), p).ok);
}

TEST(Conversion, SurveyColumnsAndUnknownType) {
    const auto g2 = *MakeRCIvec("Grid", 2);
    const auto t1 = *MakeRCIvec("Transect", 1);
    EXPECT_EQ((std::array{g2.signal1, g2.signal2, g2.x, g2.y}), (std::array{4, 5, 2, 3}));
    EXPECT_EQ((std::array{t1.signal1, t1.signal2, t1.x, t1.y}), (std::array{5, 5, 3, 4}));
    EXPECT_FALSE(MakeRCIvec("grid", 2));
}

TEST(Conversion, StatisticsAndThresholds) {
    // By hand: mean 1.5, sd sqrt(17 / 3) = 2.3805; mean - sd < 0 gives the threshold 0.
    const ConversionStats s = ComputeStats({0, 0, 1, 5});
    EXPECT_DOUBLE_EQ(s.mean, 1.5);
    EXPECT_NEAR(s.sd, std::sqrt(17.0 / 3), 1e-12);
    EXPECT_EQ(s.min, 0);
    EXPECT_EQ(s.max, 5);
    EXPECT_EQ(s.threshold[0], 0);
    EXPECT_EQ(s.threshold[1], 1.5);
    EXPECT_EQ(s.percent, (std::array<double, 3>{50, 25, 25}));
    // A single site has no spread: no division by zero.
    const ConversionStats one = ComputeStats({2});
    EXPECT_EQ(one.sd, 0);
    EXPECT_EQ(one.threshold[0], 2);
    EXPECT_EQ(one.percent, (std::array<double, 3>{0, 0, 0}));
}

TEST(Conversion, PredictionFileBytes) {
    std::vector<std::vector<double>> svy = {{12, 3, 0, 12.5, 5.25, 1}, {13, 3, 0, -1, 0.5, 1}};
    const auto t =
        conversionPrdText(svy, "Transect", *MakeRCIvec("Transect", 1), 0.6, {0, 1.23456});
    EXPECT_EQ(t.bytes, "2,1,\"T\",\"ECe\",\"none\"\r\n\"ECe( .6)\"\r\n"
                       "12  3   12.5    5.25   0.0000\r\n"
                       "13  3  -1    .5   1.2346\r\n");
    std::vector<std::vector<double>> grid = {{7, 0, 100, 200, 1}};
    const auto g = conversionPrdText(grid, "Grid", *MakeRCIvec("Grid", 1), 1.5, {2});
    EXPECT_EQ(g.bytes,
              "1,1,\"G\",\"ECe\",\"none\"\r\n\"ECe( 1.5)\"\r\n7   100    200   2.0000\r\n");
    // The map program's reader takes the file back: four items per grid site line.
    const auto back = common::readPrdText(g.bytes);
    ASSERT_TRUE(back.ok) << back.message;
    ASSERT_EQ(back.file.records.size(), 1u);
    EXPECT_EQ(back.file.records[0].siteId, 7);
    EXPECT_EQ(back.file.records[0].values, std::vector<double>{2});
}

TEST(Conversion, ProgressEveryHundredSites) {
    std::vector<std::array<double, 2>> s(250, {1.0, 1.0});
    const auto svy = transect(s);
    ConversionInput in{&svy, 250, 1, *MakeRCIvec("Transect", 1), false, false};
    std::vector<int> seen;
    EXPECT_TRUE(ConvertECaECe(in, linearOneSignal(), [&](int i) { seen.push_back(i); }).ok);
    EXPECT_EQ(seen, (std::vector<int>{100, 200}));
}

} // namespace
} // namespace doreridoz::applications
