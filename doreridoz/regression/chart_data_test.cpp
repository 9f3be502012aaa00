// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/regression/chart_data.h"

#include "doreridoz/regression/merge.h"

#include <gtest/gtest.h>

using namespace doreridoz::regression;

namespace {

// n sites, d depths: site i has ID 100 + i, z1 i, z2 10 i, xs 0.1 i, ys 0.2 i; at depth
// column j (d + 1 the depth average) prediction 10 i + j, residual 0.5, leverage 0.75,
// R-student -j; the depths are 30 j cm.
RegressionTables fitted(int n, int d) {
    RegressionTables t;
    t.MLRInfo[1] = n;
    t.MLRInfo[2] = d;
    for (int j = 1; j <= d; ++j)
        t.MLRInfo[static_cast<std::size_t>(7 + j)] = 30 * j;
    t.MLRSiteTab = Matrix(n, 2);
    t.MLRCandMat = Matrix(n, 9);
    t.MLRYMat = Matrix(n, d + 1);
    // Sizes the fit for two parameters and d + 1 depth columns; it replaces MLRResTab, so it has
    // to run before the loop below fills that table.
    InitMLRArrays(t.fit, n, 2, d);
    for (int i = 1; i <= n; ++i) {
        t.MLRSiteTab(i, 1) = 100 + i;
        t.MLRCandMat(i, 2) = i;
        t.MLRCandMat(i, 3) = 10 * i;
        t.MLRCandMat(i, 5) = 0.1 * i;
        t.MLRCandMat(i, 6) = 0.2 * i;
        for (int j = 1; j <= d + 1; ++j) {
            // Site and column can both be read off the value, 3003 being site 3 at column 3, so a
            // row moved to the wrong place shows up.
            t.MLRYMat(i, j) = 1000 * i + j;
            t.fit.MLRResTab(i, 1, j) = 10 * i + j;
            t.fit.MLRResTab(i, 2, j) = 0.5;
            t.fit.MLRResTab(i, 3, j) = 0.75;
            t.fit.MLRResTab(i, 4, j) = -j;
        }
    }
    return t;
}

} // namespace

TEST(ChartData, PredictionRowsWithAndWithoutTheDepthAverage) {
    const RegressionTables t = fitted(3, 2);
    for (bool bulk : {false, true}) {
        const auto rows = buildPrdPlotData(t, 3, 2, bulk);
        // Nine rows either way: 3 sites times 2 depths plus the average, whose row exists even
        // without bulk.
        ASSERT_EQ(rows.size(), 9u);
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j) {
                const auto& r = rows[static_cast<std::size_t>((i - 1) * 3 + (j - 1))];
                if (j == 3 && !bulk) {
                    EXPECT_EQ(r, (std::array<double, 3>{0, 0, 0}));
                    continue;
                }
                // Observed = prediction + 0.5; jack-knifed = observed - 0.5 / 0.25.
                const double predicted = 10 * i + j;
                // Exact comparison works because halves and quarters have exact binary forms: site
                // 1 at depth 1 gives 11.5, 11 and 9.5.
                EXPECT_EQ(r, (std::array<double, 3>{predicted + 0.5, predicted, predicted - 1.5}))
                    << i << " " << j << " " << bulk;
            }
    }
}

TEST(ChartData, ResidualInfoAndRows) {
    // Six depths plus the average is the largest case: it reaches the last info entry, 10, and the
    // last row column, 18.
    const RegressionTables t = fitted(2, 6);
    std::array<double, 11> info;
    // A filler that none of the expected entries equals, so an entry left unwritten would fail the
    // comparison.
    info.fill(5);
    buildResPlotInfo(info, t, 2, 6, 2, true);
    EXPECT_EQ(info, (std::array<double, 11>{1, 6, 2, 2, 30, 60, 90, 120, 150, 180, -99}));
    const auto rows = buildResPlotData(t, 2, 6, true);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], (std::array<double, 19>{102, 0.2, 0.4, 2, 20, 21, 22, 23, 24, 25, 26, 27, -1,
                                               -2, -3, -4, -5, -6, -7}));

    // Two depths without the average: the info past index 5 keeps an earlier build's values.
    const RegressionTables two = fitted(2, 2);
    // The same array is passed again on purpose: entries 0 to 5 are rewritten, while 90 to 180 and
    // the -99 remain from the six-depth build.
    buildResPlotInfo(info, two, 2, 2, 1, false);
    EXPECT_EQ(info, (std::array<double, 11>{1, 2, 2, 1, 30, 60, 90, 120, 150, 180, -99}));
    // Two predictions fill columns 5 and 6, columns 7 to 11 stay 0, and the residuals still begin
    // at column 12.
    EXPECT_EQ(buildResPlotData(two, 2, 2, false)[0],
              (std::array<double, 19>{101, 0.1, 0.2, 1, 10, 11, 12, 0, 0, 0, 0, 0, -1, -2, 0, 0, 0,
                                      0, 0}));
}

TEST(ChartData, FeedsRefuseTablesOfAnotherShape) {
    RegressionTables t = fitted(6, 2);
    EXPECT_TRUE(chartFeedsMatch(t, 6, 2));
    EXPECT_FALSE(chartFeedsMatch(t, 6, 3));
    EXPECT_FALSE(chartFeedsMatch(t, 7, 2));
    // A site deleted after the estimation: the merge tables have 5 rows, the fit 6.
    deleteCalibrationSite(t, 1, 6, 2);
    // Neither count fits after the deletion: 6 disagrees with the merge tables and 5 with the fit,
    // so the charts stay refused until the tables agree again.
    EXPECT_FALSE(chartFeedsMatch(t, 6, 2));
    EXPECT_FALSE(chartFeedsMatch(t, 5, 2));
    // Zero sites fail the first test, so the empty tables are never looked into.
    EXPECT_FALSE(chartFeedsMatch(RegressionTables{}, 0, 0));
}

TEST(ChartData, DeletingASiteMovesTheLaterRowsUp) {
    // The first, a middle and the last row: all later rows move, one moves, or none does.
    for (int row : {1, 2, 3}) {
        RegressionTables t = fitted(3, 2);
        deleteCalibrationSite(t, row, 3, 2);
        EXPECT_EQ(t.MLRInfo[1], 2);
        ASSERT_EQ(t.MLRSiteTab.rows(), 2);
        ASSERT_EQ(t.MLRCandMat.rows(), 2);
        ASSERT_EQ(t.MLRYMat.rows(), 2);
        // Only rows go; both depths and the average keep their columns.
        ASSERT_EQ(t.MLRYMat.cols(), 3);
        // k is the row a surviving site should now occupy. With row 2 deleted, site 1 stays at k =
        // 1 and site 3 is expected at k = 2, with ID 103, 30 in column 3 of MLRCandMat and 3003 in
        // MLRYMat.
        int k = 1;
        for (int i = 1; i <= 3; ++i) {
            if (i == row)
                continue;
            EXPECT_EQ(t.MLRSiteTab(k, 1), 100 + i);
            EXPECT_EQ(t.MLRCandMat(k, 3), 10 * i);
            EXPECT_EQ(t.MLRYMat(k, 3), 1000 * i + 3);
            ++k;
        }
    }
}
