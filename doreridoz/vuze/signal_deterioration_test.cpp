// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/vuze/signal_deterioration.h"

#include "doreridoz/vuze/vuze_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace doreridoz;

namespace {

constexpr double tol = 1e-12;

// n sites of one depth and its bulk row (equal), columns 2..6 from the given rows.
VuzeData oneDepth(const std::vector<std::vector<double>>& rows) {
    VuzeData v;
    const int n = static_cast<int>(rows.size());
    v.d_rr = 2 * n;
    v.d_cc = 7;
    v.VUZEMat = VuzeMatrix(2 * n, 7);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 5; ++k)
            v.VUZEMat(2 * i, 2 + k) = v.VUZEMat(2 * i + 1, 2 + k) =
                rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)];
    v.VUZELogFlag = {0, 0, 1, 1, 1, 1, 1};
    return v;
}

} // namespace

TEST(DetermineSigDet, SoilPropertiesOnAStraightLineInECeLeaveTheSignalWhole) {
    // Three depths; SP, water and bulk density exact lines in ECe (water above 0.0305), so
    // the bulk averages are on the same lines. Calc ECa from the ordinary model.
    const int n = 5, d = 3;
    VuzeData v;
    v.d_rr = (d + 1) * n;
    v.d_cc = 7;
    v.VUZEMat = VuzeMatrix(v.d_rr, 7);
    for (int i = 0; i < n; ++i) {
        const int bulk = i * (d + 1) + d;
        for (int j = 0; j < d; ++j) {
            const int r = i * (d + 1) + j;
            const double ece = 1 + 1.7 * i + 2.3 * j;
            const double in[5] = {0, ece, 40 + 2 * ece, 0.2 + 0.01 * ece, 1.6 - 0.02 * ece};
            for (int k = 1; k < 5; ++k) {
                v.VUZEMat(r, 2 + k) = in[k];
                v.VUZEMat(bulk, 2 + k) += in[k] / d;
            }
        }
    }
    CalcFullCeca(v, n, d, OrdinaryVuze, 1);
    v.VUZELogFlag = {0, 0, 1, 1, 1, 1, 1};
    DetermineSigDet(v, n, d, 1);
    ASSERT_EQ(v.SigDetVec.size(), 4u);
    for (double r : v.SigDetVec)
        EXPECT_NEAR(r, 1, 1e-9);
}

TEST(DetermineSigDet, AgainstAnIndependentComputation) {
    // Light, dry soils: several predicted ECa fall to 0.001 or below and count as 0.0001.
    // Expected values from numpy.
    const std::vector<std::vector<double>> rows{{0.05, 2.0, 20.5, 0.020, 1.55},
                                                {0.30, 6.0, 22.0, 0.040, 1.50},
                                                {0.10, 3.0, 21.0, 0.025, 1.52},
                                                {0.60, 9.0, 23.5, 0.060, 1.48},
                                                {0.02, 1.0, 20.0, 0.018, 1.58}};
    const struct {
        int textureKind;
        double r;
    } cases[] = {{1, 0.9887192201689725}, {-1, 0.9927927389593457}};
    for (const auto& k : cases) {
        VuzeData v = oneDepth(rows);
        DetermineSigDet(v, 5, 1, k.textureKind);
        ASSERT_EQ(v.SigDetVec.size(), 2u);
        EXPECT_NEAR(v.SigDetVec[0], k.r, tol) << k.textureKind;
        EXPECT_NEAR(v.SigDetVec[1], k.r, tol) << k.textureKind;
    }

    // Logged Calc ECa and ECe work on the log scale and come back from it.
    const double depths[4][2][5] = {
        {{1.2, 3.0, 45, .30, 1.40}, {1.6, 4.5, 48, .33, 1.38}},
        {{0.8, 2.1, 52, .35, 1.36}, {1.1, 2.9, 55, .36, 1.35}},
        {{2.5, 7.8, 40, .28, 1.45}, {2.2, 6.1, 43, .31, 1.44}},
        {{1.9, 5.2, 60, .40, 1.30}, {2.7, 8.8, 62, .42, 1.29}},
    };
    VuzeData v;
    v.d_rr = 12;
    v.d_cc = 7;
    v.VUZEMat = VuzeMatrix(12, 7);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 5; ++k) {
                v.VUZEMat(i * 3 + j, 2 + k) = depths[i][j][k];
                v.VUZEMat(i * 3 + 2, 2 + k) += depths[i][j][k] / 2;
            }
    const struct {
        std::vector<int> flags;
        double r[3];
    } logs[] = {
        {{0, 0, 2, 2, 1, 1, 1}, {0.9845566135416252, 0.9911593250141217, 0.9967272448871329}},
        {{0, 0, 1, 1, 1, 1, 1}, {0.9972775177357196, 0.9833799873813013, 0.9983169392058978}},
    };
    for (const auto& k : logs) {
        v.VUZELogFlag = k.flags;
        DetermineSigDet(v, 4, 2, 1);
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(v.SigDetVec[static_cast<std::size_t>(j)], k.r[j], tol) << j;
    }
}

TEST(DetermineSigDet, LevelsWithoutSpreadOrWithoutWaterGiveZero) {
    const struct {
        const char* name;
        std::vector<std::vector<double>> rows;
    } cases[] = {
        {"constant Calc ECa",
         {{1.0, 2, 40, .3, 1.5}, {1.0, 5, 45, .32, 1.4}, {1.0, 8, 50, .35, 1.3}}},
        // ECe without spread: the regression slope is undefined; every site predicted at
        // the means.
        {"constant ECe", {{1.0, 4, 40, .3, 1.5}, {1.5, 4, 45, .32, 1.4}, {2.0, 4, 50, .35, 1.3}}},
        // No water anywhere: every prediction divides by zero and counts as 0.0001.
        {"no water", {{1.0, 2, 40, 0, 1.5}, {1.5, 5, 45, 0, 1.4}, {2.0, 8, 50, 0, 1.3}}},
    };
    for (const auto& k : cases) {
        VuzeData v = oneDepth(k.rows);
        DetermineSigDet(v, 3, 1, 1);
        ASSERT_EQ(v.SigDetVec.size(), 2u) << k.name;
        for (double r : v.SigDetVec)
            EXPECT_EQ(r, 0) << k.name;
    }
}
