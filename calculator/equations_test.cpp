// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculator/equations.h"

#include "common/soil_relations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace calculator;

namespace {

// ECa25 the model gives back for an ECe, with the water partition theta_ws.
double modelECa25(double sp, double bd, double theta, double thetaWs, double ece) {
    const double thetaS = bd / 2.65;
    const double ecs = std::max(0.019 * sp - 0.434, 0.041);
    const double ecw = ece * sp * bd / (100 * theta);
    return (thetaS + thetaWs) * (thetaS + thetaWs) * ecw * ecs / (thetaS * ecw + thetaWs * ecs) +
           (theta - thetaWs) * ecw;
}

double round4(double v) {
    return std::round(v * 1e4) / 1e4;
}

} // namespace

TEST(TemperatureCorrection, FactorAcrossTheAcceptedRange) {
    const struct {
        double t, factor;
    } rows[] = {{5, 1.604248}, {15, 1.247239}, {25, 1.0}, {35, 0.829207}, {45, 0.701536}};
    for (const auto& r : rows) {
        EXPECT_NEAR(TempCorrectECa(1.0, r.t), r.factor, 1e-12) << "T = " << r.t;
        EXPECT_NEAR(TempCorrectECa(2.5, r.t), 2.5 * r.factor, 1e-12) << "T = " << r.t;
    }
    EXPECT_EQ(TempCorrectECa(1.0, 25), 1.0);
    // The calculator and the calibration program share the one factor.
    EXPECT_EQ(TempCorrectECa(1.0, 12.5), common::temperatureFactor(12.5));
}

TEST(SoilConversions, SPBulkDensityAndWaterContents) {
    EXPECT_DOUBLE_EQ(EstimateSP(30, 1), 50.05);
    EXPECT_DOUBLE_EQ(EstimateSP(30, 2), 45);
    EXPECT_DOUBLE_EQ(EstimateSP(30, 7), 45); // any choice but 1 is the second equation
    EXPECT_DOUBLE_EQ(EstimateBD(40), 1.462);
    EXPECT_EQ(EstimateSP(30, 1), common::saturationPercentFromClay(30));
    EXPECT_EQ(EstimateBD(40), common::bulkDensityFromSP(40));

    const double theta = VolFromFCPct(40, 1.462, 100);
    EXPECT_DOUBLE_EQ(theta, 0.2924);
    EXPECT_DOUBLE_EQ(FCPctFromVol(40, 1.462, theta), 100);
    EXPECT_DOUBLE_EQ(FCPctFromGrav(40, 20), 100);
    EXPECT_DOUBLE_EQ(VolFromGrav(20, 1.5), 0.3);
}

TEST(PartitionFraction, LogisticOfTheWaterContent) {
    EXPECT_DOUBLE_EQ(DyPartitionFraction(40, -2, 5), 0.5);
    EXPECT_NEAR(DyPartitionFraction(100, -2, 5), 1 / (1 + std::exp(-3.0)), 1e-15);
    EXPECT_NEAR(DyPartitionFraction(50, -10, 20), 0.5, 1e-15);
    // Far out on either side it stays a number between 0 and 1.
    for (double z : {-800.0, 800.0}) {
        const double f = DyPartitionFraction(100, z, 0);
        EXPECT_TRUE(f >= 0 && f <= 1) << z;
    }
}

TEST(SolveVUZE, WorkedExampleRootsBackToTheReading) {
    const Solution s = SolveVUZE(40, 1.462, 0.2924, 2.0);
    EXPECT_EQ(s.status, SolveStatus::Solved);
    EXPECT_EQ(round4(s.ECe), 8.8318);
    EXPECT_NEAR(modelECa25(40, 1.462, 0.2924, 0.639 * 0.2924 + 0.011, s.ECe), 2.0, 1e-12);

    // Over a spread of inputs above the low-water limit the root is positive and exact.
    for (double sp : {15.0, 24.0, 40.0, 115.0})
        for (double bd : {0.8, 1.9})
            for (double fc : {25.0, 65.0, 150.0})
                for (double eca : {0.05, 2.0, 40.0}) {
                    const double theta = VolFromFCPct(sp, bd, fc);
                    if (theta <= 0.011 / 0.361)
                        continue;
                    const Solution r = SolveVUZE(sp, bd, theta, eca);
                    ASSERT_EQ(r.status, SolveStatus::Solved) << sp << " " << bd << " " << fc;
                    EXPECT_GT(r.ECe, 0);
                    EXPECT_NEAR(modelECa25(sp, bd, theta, 0.639 * theta + 0.011, r.ECe), eca,
                                1e-9 * eca)
                        << sp << " " << bd << " " << fc << " " << eca;
                }
}

TEST(SolveVUZE, SolidPhaseConductivityHasAFloor) {
    // Below SP 25 the solid phase would conduct less than 0.041 dS/m (negative below SP
    // 22.8); it is held at 0.041. With the same water and density the soil water found is
    // then the same for SP 15 and SP 20, and ECe differs only by the SP it is referred to.
    const double theta = 0.2;
    const Solution sp15 = SolveVUZE(15, 1.5, theta, 1.0);
    const Solution sp20 = SolveVUZE(20, 1.5, theta, 1.0);
    ASSERT_EQ(sp15.status, SolveStatus::Solved);
    ASSERT_EQ(sp20.status, SolveStatus::Solved);
    EXPECT_NEAR(sp15.ECe * 15, sp20.ECe * 20, 1e-12);
    // Above the floor the solid phase's share changes the soil water.
    const Solution sp30 = SolveVUZE(30, 1.5, theta, 1.0);
    EXPECT_GT(std::fabs(sp30.ECe * 30 - sp20.ECe * 20), 1e-3);
}

TEST(SolveVUZE, StatusesAtVeryLowWaterContent) {
    const Solution noRoot = SolveVUZE(40, 1.462, 0.02, 0.2);
    EXPECT_EQ(noRoot.status, SolveStatus::NoSolution);
    EXPECT_EQ(noRoot.ECe, 0);
    const Solution negative = SolveVUZE(40, 1.462, 0.02, 0.5);
    EXPECT_EQ(negative.status, SolveStatus::NegativeECe);
    EXPECT_EQ(negative.ECe, 0);
}

TEST(SolveDyVUZE, WorkedExampleAndItsLimits) {
    const Solution s = SolveDyVUZE(40, 1.462, 0.2924, 100, 2.0, -2, 5);
    EXPECT_EQ(s.status, SolveStatus::Solved);
    EXPECT_EQ(round4(s.ECe), 9.2492);
    const double f = DyPartitionFraction(100, -2, 5);
    const double thetaWs = 0.2924 - (0.2924 - (0.639 * 0.2924 + 0.011)) * f;
    EXPECT_NEAR(modelECa25(40, 1.462, 0.2924, thetaWs, s.ECe), 2.0, 1e-12);

    // A partition fraction near 1 gives the ordinary model back.
    const Solution nearOrdinary = SolveDyVUZE(40, 1.462, 0.2924, 100, 2.0, -0.25, 30);
    EXPECT_NEAR(nearOrdinary.ECe, SolveVUZE(40, 1.462, 0.2924, 2.0).ECe, 1e-3);
}

// Below a water content of about 0.03 the dynamic model puts all the water into the series
// pathway, where a division by zero lies in wait: SP 15, bulk density 0.8 and 25 % of field
// capacity pass the window's checks and give 0.015. The equation left is solved as it
// stands, and where it has no root the status says so; the result is never infinite or NaN.
TEST(SolveDyVUZE, AllWaterInTheSeriesPathwayNeverDividesByZero) {
    const double theta = VolFromFCPct(15, 0.8, 25);
    ASSERT_DOUBLE_EQ(theta, 0.015);

    const Solution none = SolveDyVUZE(15, 0.8, theta, 25, 1.0, -2, 5);
    EXPECT_EQ(none.status, SolveStatus::NoSolution);
    EXPECT_EQ(none.ECe, 0);

    // A reading low enough for the series pathway to carry has its one root.
    const Solution low = SolveDyVUZE(15, 0.8, theta, 25, 0.01, -2, 5);
    EXPECT_EQ(low.status, SolveStatus::Solved);
    EXPECT_GT(low.ECe, 0);
    EXPECT_NEAR(modelECa25(15, 0.8, theta, theta, low.ECe), 0.01, 1e-15);

    // Every water content up to the limit and every accepted partition: a number, always.
    for (double fc = 25; fc <= 150; fc += 5)
        for (double eca : {0.001, 0.01, 0.5, 5.0, 50.0})
            for (double b1 : {1.0, 5.0, 30.0}) {
                const double th = VolFromFCPct(15, 0.8, fc);
                const Solution r = SolveDyVUZE(15, 0.8, th, fc, eca, -0.5 * b1, b1);
                EXPECT_TRUE(std::isfinite(r.ECe) && r.ECe >= 0) << fc << " " << eca << " " << b1;
                EXPECT_FALSE(std::signbit(r.ECe));
                if (r.status == SolveStatus::Solved && th > 0.011 / 0.361) {
                    EXPECT_GT(r.ECe, 0);
                }
            }
}

TEST(SolveVUZE, WaterContentAtTheOrdinaryModelsSingularPoint) {
    // theta = 0.011 / 0.361 puts all the water in the series pathway for the ordinary
    // model too.
    const double theta = 0.011 / 0.361;
    for (double eca : {0.001, 1.0}) {
        const Solution r = SolveVUZE(15, 0.8, theta, eca);
        EXPECT_TRUE(std::isfinite(r.ECe)) << eca;
        EXPECT_GE(r.ECe, 0) << eca;
    }
}
