// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/row_edit.h"
#include "signal/row_stats.h"
#include "signal/rows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace quendle;

// Sites at the given X positions (Y 0) in the given rows, site numbers 11, 12, ...
SignalStore sites(const std::vector<double>& xs, const std::vector<double>& rows) {
    SignalStore s;
    std::vector<SiteRecord> data;
    std::vector<double> nums;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        data.push_back({xs[i], 0, 10.0 + static_cast<double>(i), 0, rows[i]});
        nums.push_back(11.0 + static_cast<double>(i));
    }
    s.replaceSites(std::move(data), std::move(nums));
    s.HasSiteNum = true;
    s.NumRows = rows.empty() ? 0 : static_cast<int>(rows.back());
    s.OutputSaved = true;
    return s;
}

std::vector<double> column(const SignalStore& s, int c) {
    std::vector<double> out;
    for (const SiteRecord& r : s.SiteData)
        out.push_back(r[static_cast<std::size_t>(c)]);
    return out;
}

TEST(JoinRows, EitherOrderJoinsIntoTheLowerAndCloseTheGap) {
    const std::vector<double> rows{1, 1, 2, 3, 3, 4, 5};
    for (auto [a, b] : {std::pair{3, 2}, std::pair{2, 3}}) {
        SignalStore s = sites({0, 1, 2, 3, 4, 5, 6}, rows);
        Joint_Row(s, a, b);
        EXPECT_EQ(column(s, ColRow), (std::vector<double>{1, 1, 2, 2, 2, 3, 4})) << a << b;
        EXPECT_EQ(s.NumRows, 4);
        EXPECT_EQ(column(s, ColX), (std::vector<double>{0, 1, 2, 3, 4, 5, 6}));
        EXPECT_FALSE(s.OutputSaved);
    }
}

// Rows of two sites at X 0,1 | 10,11 | 20,21; true-distance lags 1, 9, 1, 9, 1.
TEST(DeleteRow, RemovesTheRowKeepsOrderAndMovesSiteNumbersAndLags) {
    SignalStore s = sites({0, 1, 10, 11, 20, 21}, {1, 1, 2, 2, 3, 3});
    s.chooseDistance(DistanceKind::True);
    Calculate_Distance(s);
    EXPECT_EQ(Delete_Row(s, 2), 2);
    EXPECT_EQ(s.SiteCount(), 4);
    EXPECT_EQ(column(s, ColX), (std::vector<double>{0, 1, 20, 21}));
    EXPECT_EQ(column(s, ColRow), (std::vector<double>{1, 1, 2, 2}));
    EXPECT_EQ(column(s, ColEM1), (std::vector<double>{10, 11, 14, 15}));
    EXPECT_EQ(s.SiteNum, (std::vector<double>{11, 12, 15, 16}));
    // The first site after the gap keeps the step it had; the next lag calculation mends it.
    EXPECT_EQ(s.LagDist, (std::vector<double>{0, 1, 9, 1, 0}));
    EXPECT_EQ(s.NumRows, 2);
    EXPECT_FALSE(s.OutputSaved);

    // The last row: nothing moves, and the step past the new last site is no lag.
    SignalStore last = sites({0, 1, 10, 11, 20, 21}, {1, 1, 2, 2, 3, 3});
    last.chooseDistance(DistanceKind::X);
    Calculate_X_Distance(last);
    Delete_Row(last, 3);
    EXPECT_EQ(last.LagDistX, (std::vector<double>{0, 1, 9, 1, 0}));
    EXPECT_EQ(last.NumRows, 2);

    // No distance mode: the lag vectors stay as they were.
    SignalStore none = sites({0, 1, 10}, {1, 1, 2});
    Calculate_Distance(none);
    Delete_Row(none, 1);
    EXPECT_EQ(none.LagDist, (std::vector<double>{0, 1, 9, 0}));
    EXPECT_EQ(column(none, ColRow), (std::vector<double>{1}));
}

TEST(DeleteRow, TheOnlyRowLeavesNoSiteAndKeepsNumRows) {
    SignalStore s = sites({0, 1, 2}, {1, 1, 1});
    s.chooseDistance(DistanceKind::True);
    Calculate_Distance(s);
    EXPECT_EQ(Delete_Row(s, 1), 3);
    EXPECT_EQ(s.SiteCount(), 0);
    EXPECT_TRUE(s.SiteNum.empty());
    EXPECT_EQ(s.LagDist, (std::vector<double>{0}));
    EXPECT_EQ(s.NumRows, 1);
}

TEST(RowStatistics, RunsWithLengthsAndMeans) {
    // Rows of 3, 1 and 4 sites; readings 10, 11, ... in site order.
    SignalStore s = sites({0, 3, 4, 50, 60, 61, 62, 63}, {1, 1, 1, 2, 3, 3, 3, 3});
    s.SiteData[1][ColY] = 4; // the first row runs from (0,0) over (3,4) to (4,0)
    const RowStatistics st = rowStatistics(s);
    ASSERT_EQ(st.runs.size(), 3u);
    EXPECT_TRUE(st.meansShown);
    const int sitesPer[] = {3, 1, 4};
    const double lengths[] = {4, 0, 3}, em1[] = {11, 13, 15.5};
    for (std::size_t r = 0; r < 3; ++r) {
        EXPECT_EQ(st.runs[r].sites, sitesPer[r]) << r;
        EXPECT_DOUBLE_EQ(st.runs[r].length, lengths[r]) << r;
        EXPECT_DOUBLE_EQ(st.runs[r].em1Mean, em1[r]) << r;
    }

    // One site: a row of no length, and no means to show.
    const RowStatistics one = rowStatistics(sites({5}, {1}));
    ASSERT_EQ(one.runs.size(), 1u);
    EXPECT_EQ(one.runs[0].sites, 1);
    EXPECT_EQ(one.runs[0].length, 0);
    EXPECT_FALSE(one.meansShown);

    // Numbers that repeat or skip count runs, so no run falls outside the list.
    const RowStatistics broken = rowStatistics(sites({0, 1, 2, 3, 4}, {1, 2, 1, 2, 7}));
    EXPECT_EQ(broken.runs.size(), 5u);
}

TEST(RowStatistics, RelativeLengthsArePercentOfTheLongest) {
    std::vector<RowRun> runs(2);
    runs[0].length = 50, runs[1].length = 200;
    EXPECT_EQ(relativeLengths(runs), (std::vector<double>{25, 100}));
    runs[0].length = runs[1].length = 0;
    EXPECT_EQ(relativeLengths(runs), (std::vector<double>{0, 0}));
}

} // namespace
