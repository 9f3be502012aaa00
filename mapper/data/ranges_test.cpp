// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapper/data/ranges.h"

#include <gtest/gtest.h>

namespace {

using namespace mapper;

DataMatrix table(std::initializer_list<std::vector<double>> rows) {
    DataMatrix m(static_cast<int>(rows.size()), static_cast<int>(rows.begin()->size()));
    int r = 0;
    for (const auto& row : rows) {
        for (int c = 0; c < static_cast<int>(row.size()); ++c)
            m(r, c) = row[static_cast<std::size_t>(c)];
        ++r;
    }
    return m;
}

TEST(Ranges, SquareWindowAroundTheData) {
    Range x, y;
    // X 0..10, Y 0..4: centre (5, 2), the larger span 10, 0.51 of it each side.
    DataMatrix m = table({{0, 4}, {10, 0}, {3, 1}});
    GetXYRange(m, 3, x, y);
    EXPECT_EQ(x.lo, 0);
    EXPECT_EQ(x.hi, 10);
    EXPECT_EQ(y.lo, 0);
    EXPECT_EQ(y.hi, 4);
    SquareXYRange(x, y);
    EXPECT_NEAR(x.lo, -0.1, 1e-12);
    EXPECT_NEAR(x.hi, 10.1, 1e-12);
    EXPECT_NEAR(y.lo, -3.1, 1e-12);
    EXPECT_NEAR(y.hi, 7.1, 1e-12);

    // All on one vertical line: the Y span decides.
    DataMatrix v = table({{2, 1}, {2, 5}});
    GetXYRange(v, 2, x, y);
    SquareXYRange(x, y);
    EXPECT_DOUBLE_EQ(x.lo, 2 - 2.04);
    EXPECT_DOUBLE_EQ(x.hi, 2 + 2.04);
    EXPECT_DOUBLE_EQ(y.lo, 3 - 2.04);

    // One point collapses the window; only the first n rows count; no rows keep the starts.
    GetXYRange(v, 1, x, y);
    SquareXYRange(x, y);
    EXPECT_EQ(x.lo, 2);
    EXPECT_EQ(x.hi, 2);
    EXPECT_EQ(y.span(), 0);
    GetXYRange(v, 0, x, y);
    EXPECT_EQ(x.lo, 1e24);
    EXPECT_EQ(y.hi, -1e24);
}

TEST(Ranges, QuarterTicksRunFromEndToEnd) {
    const auto t = QuarterTicks(Range{-2, 6});
    EXPECT_EQ(t[1], -2);
    EXPECT_EQ(t[2], 0);
    EXPECT_EQ(t[3], 2);
    EXPECT_EQ(t[4], 4);
    EXPECT_EQ(t[5], 6);
}

TEST(Ranges, ColumnMeansAndSampleDeviations) {
    // X and Y never count; data column 1 is table column 2.
    DataMatrix m = table({{100, 100, 1, 7}, {-100, 0, 2, 7}, {0, 0, 6, 7}});
    auto s = AllColumnMeanSD(m, 2, 2);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_DOUBLE_EQ(s[0].mean, 3);
    EXPECT_DOUBLE_EQ(*s[0].sd, std::sqrt(7.0)); // (4 + 1 + 9) / 2
    EXPECT_EQ(s[1].mean, 7);
    EXPECT_EQ(*s[1].sd, 0);

    auto one = AllColumnMeanSD(m, 0, 2);
    EXPECT_EQ(one[0].mean, 1);
    EXPECT_FALSE(one[0].sd.has_value());
    EXPECT_TRUE(AllColumnMeanSD(m, -1, 2).empty());
}

} // namespace
