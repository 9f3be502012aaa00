// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/vuze/vuze_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace doreridoz;

namespace {
// Checks the layer model against worked values, then its refusals, then the matrix loop built on
// it. The layer tests call vuzeTerms directly and compare single terms, so a wrong relation shows
// up before the final ECa. The last test goes through CalcFullCeca and also looks at the columns
// it must leave alone.
constexpr double tol = 5e-7; // the worked values are given to six or seven digits
// Its soil water conductivity is 4 * 40 * 1.5 / (100 * 0.30) = 8, the value both waters carry in
// the rows where F is practically 1 or the logistic split is used.
const VuzeLayer ordinaryRow{4, 40, 0.30, 1.5};
} // namespace

TEST(VuzeModel, WorkedRowsByPartitionAndTexture) {
    const struct {
        const char* name;
        VuzeLayer layer;
        int textureKind;
        VuzeParameters p;
        double thetaWs, ECws, ECwc, ECa;
    } rows[] = {
        {"ordinary", ordinaryRow, 1, OrdinaryVuze, 0.2027, 8, 8, 1.113857},
        {"ordinary, logit split", ordinaryRow, 1, {30, 0, 2}, 0.201, 8, 8, 1.126015},
        {"ordinary, recorded as 0", ordinaryRow, 1, {30, 0, 0}, 0.2027, 8, 8, 1.113857},
        {"b0 -5 b1 10, non-equilibrium",
         ordinaryRow,
         1,
         {-5, 10, 1},
         0.2027,
         8.025702,
         7.946457,
         1.108663},
        {"b0 -5 b1 10, logit split", ordinaryRow, 1, {-5, 10, 2}, 0.201663, 8, 8, 1.121276},
        {"% clay 30", {4, 30, 0.3, 1.5}, 2, OrdinaryVuze, 0.2027, 10.01, 10.01, 1.503882},
        // Below theta = 0.0305 the series water is all the water: r = 1, no continuous term.
        {"light and dry", {4, 20, 0.02, 1.5}, 1, OrdinaryVuze, 0.02, 60, 60, -0.032765},
        // SP converted from clay: ECs = 0.01887 20 - 0.3249 = 0.0525 (hand-worked ECa).
        {"SP from clay", {4, 20, 0.3, 1.5}, -1, OrdinaryVuze, 0.2027, 4, 4, 0.4437549},
    };
    for (const auto& r : rows) {
        // For the logistic split with F near 1, thetaWs is (1 - 0.33) * 0.30 = 0.201.
        const VuzeTerms t = vuzeTerms(r.layer, r.textureKind, r.p);
        ASSERT_TRUE(t.valid) << r.name;
        EXPECT_NEAR(t.thetaWs, r.thetaWs, tol) << r.name;
        EXPECT_NEAR(t.ECws, r.ECws, tol) << r.name;
        EXPECT_NEAR(t.ECwc, r.ECwc, tol) << r.name;
        EXPECT_NEAR(t.ECa, r.ECa, tol) << r.name;
        // The salt of the soil water is conserved by the split.
        EXPECT_NEAR(t.thetaWs * t.ECws + (r.layer.theta - t.thetaWs) * t.ECwc,
                    r.layer.theta * t.ECw, 1e-12)
            << r.name;
    }
    const VuzeTerms clay = vuzeTerms({4, 30, 0.3, 1.5}, 2, OrdinaryVuze);
    EXPECT_NEAR(clay.SP, 50.05, 1e-12);
    EXPECT_NEAR(clay.w, 0.799201, tol);
    EXPECT_NEAR(clay.ECs, 0.51695, 1e-12);
    // The ordinary row sits at field capacity, w = 1, so the exponent is -5 + 10 * 1 = 5 and the
    // logistic gives 0.993307.
    EXPECT_NEAR(vuzeTerms(ordinaryRow, 1, {-5, 10, 1}).F, 0.993307, tol);
    EXPECT_NEAR(vuzeTerms(ordinaryRow, 1, OrdinaryVuze).thetaS, 0.566038, tol);
}

TEST(VuzeModel, OutsideTheDomainIsNotEvaluated) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One input is spoiled at a time: zero, negative and NaN water, zero SP and zero bulk density.
    const VuzeLayer rows[] = {
        {4, 40, 0, 1.5}, {4, 40, -0.1, 1.5}, {4, 0, 0.3, 1.5}, {4, 40, 0.3, 0}, {4, 40, nan, 1.5},
    };
    for (const auto& layer : rows) {
        const VuzeTerms t = vuzeTerms(layer, 1, OrdinaryVuze);
        EXPECT_FALSE(t.valid) << layer.theta << " " << layer.tex << " " << layer.rhoB;
        EXPECT_EQ(t.ECa, 0);
    }
    // A steep partition far beyond the exponential's range is still evaluated.
    for (double b1 : {-1e6, 1e6}) {
        // With w = 1 the exponent is -1e6 or 1e6, so F ends at 0 or 1; at F = 0 the continuous
        // water carries no salt and ECws is ECw / r.
        const VuzeTerms t = vuzeTerms(ordinaryRow, 1, {0, b1, 1});
        EXPECT_TRUE(t.valid && std::isfinite(t.ECa)) << b1;
    }
}

TEST(VuzeModel, CalcFullCecaFillsEveryRowAndCountsTheOnesLeftOut) {
    VuzeData v;
    v.VUZEMat = VuzeMatrix(4, 8); // 2 sites x (1 depth + bulk)
    // % clay texture: the rows are converted to SP on the way.
    const double inputs[4][4] = {
        {4, 30, 0.3, 1.5}, {4, 30, 0.3, 1.5}, {4, 30, 0, 1.5}, {8, 30, 0.3, 1.5}};
    for (int r = 0; r < 4; ++r) {
        // A marker no row should keep: the dry row must be overwritten with 0, not skipped.
        v.VUZEMat(r, vuzecol::CalcECa) = 99;
        for (int k = 0; k < 4; ++k)
            v.VUZEMat(r, vuzecol::ECe + k) = inputs[r][k];
        // A second marker, in a column the model must not write.
        v.VUZEMat(r, vuzecol::FirstOther) = 7;
    }
    // Only row 2, site 2's single depth, has no water, so one row is counted.
    EXPECT_EQ(CalcFullCeca(v, 2, 1, OrdinaryVuze, 2), 1);
    EXPECT_EQ(v.d_rr, 4);
    EXPECT_NEAR(v.VUZEMat(0, vuzecol::CalcECa), 1.503882, tol);
    EXPECT_EQ(v.VUZEMat(2, vuzecol::CalcECa), 0);
    EXPECT_NEAR(v.VUZEMat(1, vuzecol::CalcECa), 1.503882, tol);
    // Twice the ECe of row 1 does not give twice its ECa, because the solid-phase conductivity
    // depends on texture alone.
    EXPECT_NEAR(v.VUZEMat(3, vuzecol::CalcECa), 2.482710, tol);
    EXPECT_EQ(v.VUZEMat(3, vuzecol::FirstOther), 7);
    EXPECT_EQ(v.VUZEMat(1, vuzecol::ECe), 4);
}
