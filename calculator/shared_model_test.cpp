// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator inverts the same model the calibration program evaluates.
#include "calculator/equations.h"

#include "common/vuze_relations.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace calculator;

TEST(SharedModel, SolveVUZEInvertsTheEquilibriumECa) {
    // ECe 4, SP 40, water 0.30, bulk density 1.5: the calibration program's ordinary model
    // gives ECa 1.113857.
    const struct {
        double ece, sp, bd, theta;
    } rows[] = {{4, 40, 1.5, 0.30}, {0.5, 60, 1.3, 0.42}, {15, 30, 1.7, 0.05}};
    for (const auto& r : rows) {
        const double thetaWs = std::min(common::seriesWater(r.theta), r.theta);
        const double eca =
            common::equilibriumECa(common::solidsFraction(r.bd), thetaWs, r.theta,
                                   common::soilWaterConductivity(r.ece, r.sp, r.bd, r.theta),
                                   common::solidPhaseConductivity(r.sp));
        if (r.ece == 4) {
            EXPECT_NEAR(eca, 1.113857, 5e-7);
        }
        const Solution s = SolveVUZE(r.sp, r.bd, r.theta, eca);
        EXPECT_EQ(s.status, SolveStatus::Solved);
        EXPECT_NEAR(s.ECe, r.ece, 1e-9) << r.ece;
    }
}
