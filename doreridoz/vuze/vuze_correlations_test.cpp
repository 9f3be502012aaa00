// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/vuze/vuze_correlations.h"

#include <gtest/gtest.h>

#include <vector>

using namespace doreridoz;

namespace {

// Leaves room for rounding between two double computations, and no more.
constexpr double tol = 1e-12;

// Four sites, two depths: Calc ECa, ECe, SP, water, bulk density and a constant further
// column per depth; bulk rows the means; z1 of the four sites. Expected values from numpy.
VuzeData fourSites() {
    // Indexed by site, depth and k, where k is column 2 + k of VUZEMat.
    const double depths[4][2][6] = {
        {{1.2, 3.0, 45, .30, 1.40, 5}, {1.6, 4.5, 48, .33, 1.38, 5}},
        {{0.8, 2.1, 52, .35, 1.36, 5}, {1.1, 2.9, 55, .36, 1.35, 5}},
        {{2.5, 7.8, 40, .28, 1.45, 5}, {2.2, 6.1, 43, .31, 1.44, 5}},
        {{1.9, 5.2, 60, .40, 1.30, 5}, {2.7, 8.8, 62, .42, 1.29, 5}},
    };
    const double z1[4] = {-0.9, -1.4, 1.3, 1.0};
    VuzeData v;
    // Four sites of three rows each: two depths and the bulk row.
    v.d_rr = 12;
    v.d_cc = 8;
    v.VUZEMat = VuzeMatrix(12, 8);
    v.VUZEMergeMat = VuzeMatrix(4, mergecol::Count);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 6; ++k) {
                v.VUZEMat(i * 3 + j, 2 + k) = depths[i][j][k];
                // Builds the mean by adding halves, which relies on the matrix starting at zero:
                // the first site's bulk ECe is 3.0 / 2 + 4.5 / 2 = 3.75.
                v.VUZEMat(i * 3 + 2, 2 + k) += depths[i][j][k] / 2;
            }
        v.VUZEMergeMat(i, mergecol::Z1) = z1[i];
    }
    v.BulkMat = VuzeMatrix(4, 8);
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 8; ++c)
            v.BulkMat(i, c) = v.VUZEMat(i * 3 + 2, c);
    // The bulk rows hold plain means, so the first site's bulk Calc ECa enters as ln(1.4), not as
    // the mean of ln(1.2) and ln(1.6).
    v.VUZELogFlag = {0, 0, 2, 2, 1, 1, 1, 1}; // Calc ECa and ECe used as logarithms
    return v;
}

} // namespace

TEST(VuzeCorrelations, AgainstAnIndependentComputation) {
    // The four calls may run in any order: each fills its own result and reads none of the
    // others'.
    VuzeData v = fourSites();
    CalcECaCorr(v, 4, 2);
    CalcBulkCorr(v, 4, 2);
    CalcSoilCorr(v, 4, 2);
    CalcZ1Corr(v, 4, 2);

    // Entry 0 is the bulk with itself; entries 1 and 2 are depths 0 and 1.
    const std::vector<double> ecaCorr{1.0, 0.9787824747330026, 0.9717817711527522};
    ASSERT_EQ(v.ECaCorr.size(), ecaCorr.size());
    for (std::size_t j = 0; j < ecaCorr.size(); ++j)
        EXPECT_NEAR(v.ECaCorr[j], ecaCorr[j], tol) << j;

    // Bulk Calc ECa with columns 2..7; the constant column gives 0.
    const double bulk[6] = {
        1.0, 0.9989510275277114, -0.062374106735702275, 0.04953643453611729, 0.08102341264745397,
        0.0};
    ASSERT_EQ(v.BulkCorr.rows, 6);
    for (int b = 0; b < 6; ++b) {
        // Row 0 and column 0 are both checked against the same numbers, which covers the mirrored
        // assignment.
        EXPECT_NEAR(v.BulkCorr(0, b), bulk[b], tol) << b;
        EXPECT_NEAR(v.BulkCorr(b, 0), bulk[b], tol) << b;
    }
    for (int a = 0; a < 6; ++a) {
        // A column without spread correlates as exactly 0, even with itself, so the diagonal check
        // below leaves it out.
        EXPECT_EQ(v.BulkCorr(5, a), 0) << a; // the constant column, its diagonal too
        if (a < 5) {
            EXPECT_NEAR(v.BulkCorr(a, a), 1, tol) << a;
        }
    }

    // The field set picks the Calc ECa used: 0 for the bulk average, 1 for that of the same depth.
    // Texture changes sign between the depths, so swapped depths would show.
    const struct {
        int set, column, depth;
        double r;
    } soil[] = {
        {0, vuzecol::ECe, 0, 0.9585040097741109},
        {0, vuzecol::ECe, 1, 0.9406452321756819},
        {1, vuzecol::ECe, 0, 0.9949607813104218},
        {1, vuzecol::ECe, 1, 0.9940843425359372},
        {1, vuzecol::Texture, 0, -0.22595095258953132},
        {1, vuzecol::Texture, 1, 0.12747189753507912},
        {0, vuzecol::FirstOther, 1, 0.0},
    };
    // Five rows for columns 3 to 7; the bulk level has no column here.
    ASSERT_EQ(v.SoilCorr[0].rows, 5);
    ASSERT_EQ(v.SoilCorr[0].cols, 2);
    for (const auto& s : soil)
        EXPECT_NEAR(v.SoilCorr[s.set](s.column - vuzecol::ECe, s.depth), s.r, tol)
            << s.set << " " << s.column << " " << s.depth;

    // One value per level, the last for the bulk averages. z1 itself is never logged, though Calc
    // ECa is.
    const double z1eca[3] = {0.9732699109660505, 0.9213183312038031, 0.9734402700083493};
    const double z1water[3] = {0.018379298373224086, 0.1133448557514508, 0.06332475868613088};
    ASSERT_EQ(v.Z1Corr.rows, 6);
    ASSERT_EQ(v.Z1Corr.cols, 3);
    for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(v.Z1Corr(0, j), z1eca[j], tol) << j;
        // Rows of Z1Corr start at column 2, hence the subtraction; row 5 below is the constant
        // column 7.
        EXPECT_NEAR(v.Z1Corr(vuzecol::Water - 2, j), z1water[j], tol) << j;
        EXPECT_EQ(v.Z1Corr(5, j), 0) << j;
    }
}

// With one depth the bulk row equals the depth row, so both sets of SoilCorr get the same inputs
// and must agree exactly. ECaCorr[1] is computed and may be off by rounding, while ECaCorr[0] is
// assigned.
TEST(VuzeCorrelations, OneDepthCorrelatesTheBulkWithItself) {
    VuzeData v;
    v.d_rr = 6;
    v.d_cc = 7;
    v.VUZEMat = VuzeMatrix(6, 7);
    const double values[3][5] = {
        {1.1, 3, 40, .3, 1.5}, {2.0, 6, 45, .25, 1.4}, {0.7, 2, 38, .33, 1.45}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 5; ++k)
            v.VUZEMat(2 * i, 2 + k) = v.VUZEMat(2 * i + 1, 2 + k) = values[i][k];
    v.BulkMat = VuzeMatrix(3, 7);
    v.VUZELogFlag = {0, 0, 1, 1, 1, 1, 1};
    CalcECaCorr(v, 3, 1);
    EXPECT_EQ(v.ECaCorr.size(), 2u);
    EXPECT_EQ(v.ECaCorr[0], 1);
    EXPECT_NEAR(v.ECaCorr[1], 1, tol);
    CalcSoilCorr(v, 3, 1);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(v.SoilCorr[0](c, 0), v.SoilCorr[1](c, 0)) << c;
}

// Covers both sides of each switch: 1 and 2, 6 and 7, 60 and 61. A tolerance of 0 demands the
// exact constant; only the rows from the formula allow a difference.
TEST(TValue95, TableFormulaAndLimits) {
    const struct {
        int df;
        double t, tol;
    } rows[] = {{-3, 0, 0},          {1, 0, 0},          {2, 4.3027, 0},     {3, 3.1824, 0},
                {6, 2.4469, 0},      {7, 2.36453, 5e-6}, {10, 2.2280, 5e-5}, {30, 2.0423, 5e-5},
                {60, 2.00024, 5e-6}, {61, 2.0, 0},       {32767, 2.0, 0}};
    for (const auto& r : rows)
        EXPECT_NEAR(TValue95(r.df), r.t, r.tol) << r.df;
}
