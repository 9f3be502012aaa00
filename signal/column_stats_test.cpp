// SPDX-License-Identifier: GPL-3.0-or-later
#include "column_stats.h"

#include <gtest/gtest.h>

namespace quendle {
namespace {

// Checks the column summaries and adjustments on stores filled by hand with a few sites. The cases
// cover columns outside the summarised range, stores with no site or one, and the way an
// adjustment clears OutputSaved only when it had a site to change.
TEST(ColumnStats, RangeMeanAndClampedColumns) {
    SignalStore s;
    s.SiteData = {{-5, 10, 1, 0, 1}, {7, 20, 2, -2, 1}, {3, 30, 3, 4, 2}};
    const ColumnRangeResult em1 = ColumnRange(s, 2);
    EXPECT_EQ(em1.minimum, 1);
    EXPECT_EQ(em1.maximum, 3);
    EXPECT_EQ(em1.nonPositive, 0);
    // Zeros count as non-positive; a column past 3 is EM2, never the row number.
    const ColumnRangeResult em2 = ColumnRange(s, 9);
    EXPECT_EQ(em2.minimum, -2);
    EXPECT_EQ(em2.maximum, 4);
    EXPECT_EQ(em2.nonPositive, 2);
    EXPECT_EQ(ColumnRange(s, -1).minimum, -5); // X
    const ColumnMeanSDResult ms = ColumnMeanSD(s, 2);
    EXPECT_DOUBLE_EQ(ms.mean, 2);
    // The readings 1, 2, 3 deviate by -1, 0, 1, so the variance is 2 / 2 = 1; a divisor of 3 would
    // give about 0.82.
    EXPECT_DOUBLE_EQ(ms.sd, 1); // divisor n - 1
}

TEST(ColumnStats, FewSitesEndNothing) {
    SignalStore s;
    EXPECT_EQ(ColumnRange(s, 2).maximum, 0);
    EXPECT_EQ(ColumnMeanSD(s, 2).mean, 0);
    s.SiteData = {{0, 0, 6.5, 0, 1}};
    EXPECT_EQ(ColumnRange(s, 2).minimum, 6.5);
    EXPECT_EQ(ColumnRange(s, 2).maximum, 6.5);
    EXPECT_EQ(ColumnMeanSD(s, 2).sd, 0);
}

TEST(ColumnStats, AdjustmentsChangeOneColumnAndClearTheExportMark) {
    SignalStore s;
    s.SiteData = {{1, 2, 10, 20, 1}, {3, 4, 30, 40, 1}};
    s.OutputSaved = true;
    EXPECT_TRUE(addToColumn(s, ColEM2, -5));
    EXPECT_FALSE(s.OutputSaved);
    // Set again so that scaleColumn is seen to clear the mark itself.
    s.OutputSaved = true;
    EXPECT_TRUE(scaleColumn(s, ColEM1, 0.5));
    EXPECT_FALSE(s.OutputSaved);
    // 10 * 0.5 = 5 and 20 - 5 = 15, with coordinates and row untouched.
    EXPECT_EQ(s.SiteData[0], (SiteRecord{1, 2, 5, 15, 1}));
    EXPECT_EQ(s.SiteData[1], (SiteRecord{3, 4, 15, 35, 1}));
    // Without a site nothing changes, so any export written stays current.
    SignalStore empty;
    empty.OutputSaved = true;
    EXPECT_FALSE(addToColumn(empty, ColEM1, 1));
    EXPECT_FALSE(scaleColumn(empty, ColEM1, 2));
    EXPECT_TRUE(empty.OutputSaved);
}

} // namespace
} // namespace quendle
