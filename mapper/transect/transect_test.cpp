// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapper/transect/transect.h"

#include <gtest/gtest.h>

namespace mapper::transect {
namespace {

TEST(Transect, BlocksOfEqualLineNumbers) {
    EXPECT_EQ(Calculate_NumPoints({1, 1, 2, 2, 2, 3}, 6), (std::vector<int>{0, 2, 3, 1}));
    // A line number coming back later starts a block of its own; more blocks than lines
    // grow the table instead of writing past it.
    EXPECT_EQ(Calculate_NumPoints({1, 2, 1, 1}, 4), (std::vector<int>{0, 1, 1, 2}));
    EXPECT_EQ(Calculate_NumPoints({}, 0), (std::vector<int>{0}));
    EXPECT_EQ(pointsOf({0, 2}, 2), 0);
    EXPECT_EQ(pointsOf({0, 2}, 0), 0);
}

// Rows of lines 1, 2 and 4 (3 missing): X, Y, one data column.
DataMatrix skippedLine() {
    const double rows[][3] = {{0, 5, 10}, {1, 5, 11}, {0, 6, 20}, {3, 6, 21},
                              {2, 6, 22}, {0, 8, 40}, {9, 8, 41}};
    DataMatrix m(7, 3);
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 3; ++c)
            m(r, c) = rows[r][c];
    return m;
}

TEST(Transect, RowKSelectsTheKthBlockInRowOrder) {
    const DataMatrix m = skippedLine();
    const auto lp = Calculate_NumPoints({1, 1, 2, 2, 2, 4, 4}, 7);
    SeriesTable t;
    t.count = 3;
    t.col = {1, 1, 1, 0};
    t.line = {3, 2, 4, 0};
    const auto s = seriesPoints(m, lp, t);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].y, (std::vector<double>{40, 41}));  // row 3 shows line 4
    EXPECT_EQ(s[1].x, (std::vector<double>{0, 3, 2})); // not sorted by X
    EXPECT_TRUE(s[2].x.empty());                       // no fourth block
    t.byX = false;
    EXPECT_EQ(seriesPoints(m, lp, t)[1].x, (std::vector<double>{6, 6, 6}));
}

TEST(Transect, RangesSeededFromTheFirstExistingPoint) {
    std::vector<Series> s(3);
    s[1] = {{5, 2, 7}, {-1, 3, 0}};
    s[2] = {{6}, {9}};
    const Ranges r = plotRanges(s);
    ASSERT_TRUE(r.any);
    EXPECT_EQ(r.xMin, 2);
    EXPECT_EQ(r.xMax, 7);
    EXPECT_EQ(r.yMin, -1);
    EXPECT_EQ(r.yMax, 9);
    EXPECT_FALSE(plotRanges(std::vector<Series>(2)).any);
}

TEST(Transect, SeriesLooks) {
    auto l = seriesLooks({});
    EXPECT_EQ(l[2].r, 128);
    EXPECT_EQ(l[3].r, 255);
    EXPECT_EQ(l[1].g, 128);
    EXPECT_EQ(l[2].shape, 10);
    EXPECT_EQ(l[2].symbolSize, 6);
    EXPECT_EQ(l[0].symbolSize, 4);
    EXPECT_EQ(l[3].pattern, 5);
    l = seriesLooks({true, true, true, true});
    for (const SeriesLook& x : l) {
        EXPECT_EQ(x.b, 128);
        EXPECT_EQ(x.pattern, 2);
        EXPECT_EQ(x.shape, 2);
        EXPECT_EQ(x.symbolSize, 4);
    }
    // No symbols whatever the symbol choice.
    for (const SeriesLook& x : seriesLooks({false, false, false, false}))
        EXPECT_EQ(x.shape, 1);
}

} // namespace
} // namespace mapper::transect
