// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapper/tiles/emfilter.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using namespace mapper;
using namespace mapper::tiles;

// One table of rows with the given line numbers and signal values in DataMat column 2.
MapData table(const std::vector<int>& lines, const std::vector<double>& signal) {
    MapData d;
    d.RowCount = static_cast<int>(signal.size());
    d.ColCount = 4;
    d.ColLabel = {"EMv", "EMh", "a", "b"};
    d.DataMat.reset(d.RowCount, 6);
    d.LineNum = lines;
    for (int i = 0; i < d.RowCount; ++i) {
        d.DataMat(i, 0) = i;
        d.DataMat(i, 2) = signal[static_cast<std::size_t>(i)];
        d.DataMat(i, 3) = -signal[static_cast<std::size_t>(i)];
    }
    return d;
}

TEST(LineTable, RunsOfEqualLineNumbersUpToFiveHundred) {
    std::vector<LineSpan> t;
    ASSERT_TRUE(BuildLineTable({1, 1, 1, 2, 2, 1}, 6, t));
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].first, 0);
    EXPECT_EQ(t[0].last, 2);
    EXPECT_EQ(t[1].first, 3);
    EXPECT_EQ(t[1].last, 4);
    // A line number met again later starts a new line.
    EXPECT_EQ(t[2].first, 5);
    EXPECT_EQ(t[2].last, 5);

    std::vector<int> lines(501);
    for (int i = 0; i < 501; ++i)
        lines[static_cast<std::size_t>(i)] = i + 1;
    std::vector<int> five(lines.begin(), lines.end() - 1);
    ASSERT_TRUE(BuildLineTable(five, 500, t));
    EXPECT_EQ(t.size(), 500u);
    EXPECT_FALSE(BuildLineTable(lines, 501, t));
    EXPECT_EQ(t.size(), 500u) << "a refused table keeps the previous one";
}

TEST(Filter, TroughOfThreeRowsOnALongLine) {
    // Twenty rows of 10 with 9, 8, 9 at rows 9..11, half-width 5: the means by hand are
    // 106/11 around the dip and 107/11 at the head's first interior row.
    std::vector<double> x(20, 10.0);
    x[9] = 9;
    x[10] = 8;
    x[11] = 9;
    const MapData d = table(std::vector<int>(20, 1), x);
    std::vector<LineSpan> t;
    ASSERT_TRUE(BuildLineTable(d.LineNum, d.RowCount, t));
    const FilterResult r = FilterLines(d.DataMat, 2, t, 5);
    EXPECT_NEAR(r.DeltaValue[10], -18.0 / 11, 1e-12);
    EXPECT_NEAR(r.DeltaValue[9], -7.0 / 11, 1e-12);
    EXPECT_NEAR(r.DeltaValue[11], -7.0 / 11, 1e-12);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(r.DeltaValue[static_cast<std::size_t>(i)], 3.0 / 11, 1e-12) << i;
        EXPECT_NEAR(r.SmoothValue[static_cast<std::size_t>(i)], 107.0 / 11, 1e-12) << i;
    }
    for (int i = 15; i < 20; ++i)
        EXPECT_NEAR(r.DeltaValue[static_cast<std::size_t>(i)], 4.0 / 11, 1e-12) << i;
    for (int i = 0; i < 20; ++i) {
        const int want = i == 10 ? -1 : (i == 9 || i == 11) ? 1 : 2;
        EXPECT_EQ(r.Class[static_cast<std::size_t>(i)], want) << "row " << i;
    }
}

TEST(Filter, TroughsNextToTheHeadAndTailCompareWithTheirDifferences) {
    // A line of 15 rows with a deep dip in the head (or tail) row beside the first (or last)
    // interior row, half-width 5. The interior row's difference, -3 + 13/11, is higher than
    // its neighbour's, -10 + 13/11: no trough. Classed before the head and tail rows have their
    // differences, it would be compared with zeros and called one.
    struct Case {
        int dip, row; // the -10 row, the -3 row
    };
    for (const Case c : {Case{4, 5}, Case{10, 9}}) {
        std::vector<double> x(15, 0.0);
        x[static_cast<std::size_t>(c.dip)] = -10;
        x[static_cast<std::size_t>(c.row)] = -3;
        const MapData d = table(std::vector<int>(15, 1), x);
        std::vector<LineSpan> t;
        ASSERT_TRUE(BuildLineTable(d.LineNum, d.RowCount, t));
        const FilterResult r = FilterLines(d.DataMat, 2, t, 5);
        EXPECT_NEAR(r.DeltaValue[static_cast<std::size_t>(c.dip)], -10 + 13.0 / 11, 1e-12);
        EXPECT_NEAR(r.DeltaValue[static_cast<std::size_t>(c.row)], -3 + 13.0 / 11, 1e-12);
        EXPECT_EQ(r.Class[static_cast<std::size_t>(c.row)], 1) << "row " << c.row;
        EXPECT_EQ(r.Class[static_cast<std::size_t>(c.dip)], 1) << "row " << c.dip;
    }
}

TEST(Filter, ShortLinesTakeTheirMean) {
    // Line 1: 2h + 1 = 11 rows (short); line 2: one row; line 3: 2h + 2 = 12 rows, two
    // interior rows (5 and 6 of the line) whose means are worked out by hand.
    std::vector<double> x;
    std::vector<int> lines;
    for (int i = 0; i < 11; ++i) {
        x.push_back(i);
        lines.push_back(1);
    }
    x.push_back(42);
    lines.push_back(2);
    for (int i = 0; i < 12; ++i) {
        x.push_back(i * i);
        lines.push_back(3);
    }
    const MapData d = table(lines, x);
    std::vector<LineSpan> t;
    ASSERT_TRUE(BuildLineTable(d.LineNum, d.RowCount, t));
    const FilterResult r = FilterLines(d.DataMat, 2, t, 5);
    for (int i = 0; i < 11; ++i) {
        EXPECT_DOUBLE_EQ(r.SmoothValue[static_cast<std::size_t>(i)], 5.0);
        EXPECT_EQ(r.Class[static_cast<std::size_t>(i)], i < 5 ? 1 : 2);
    }
    EXPECT_EQ(r.DeltaValue[11], 0.0);
    EXPECT_EQ(r.Class[11], 2);
    // Squares 0..10 sum to 385, 1..11 to 506.
    EXPECT_NEAR(r.SmoothValue[12 + 5], 385.0 / 11, 1e-12);
    EXPECT_NEAR(r.SmoothValue[12 + 6], 506.0 / 11, 1e-12);
    EXPECT_NEAR(r.SmoothValue[12 + 0], 385.0 / 11, 1e-12);
    EXPECT_NEAR(r.SmoothValue[12 + 11], 506.0 / 11, 1e-12);
}

TEST(Filter, TroughDepthClasses) {
    // A long flat line with one dip shaped so that its neighbours are negative out to a chosen
    // distance; a dip with a flat bottom is no trough, and a one-sided shoulder stays at 0.
    struct Case {
        std::vector<double> dip; // rows 30-4 .. 30+4
        int want;
    };
    const Case cases[] = {
        {{10, 10, 10, 10, 0, 10, 10, 10, 10}, 0}, {{10, 10, 10, 9, 0, 9, 10, 10, 10}, -1},
        {{10, 10, 9, 9, 0, 9, 9, 10, 10}, -2},    {{10, 9, 9, 9, 0, 9, 9, 9, 10}, -3},
        {{9, 9, 9, 9, 0, 9, 9, 9, 9}, -4},        {{10, 10, 10, 9, 0, 10, 10, 10, 10}, 0},
        {{10, 10, 10, 0, 0, 10, 10, 10, 10}, 1},
    };
    for (const Case& c : cases) {
        std::vector<double> x(61, 10.0);
        for (int k = 0; k < 9; ++k)
            x[static_cast<std::size_t>(26 + k)] = c.dip[static_cast<std::size_t>(k)];
        const MapData d = table(std::vector<int>(61, 7), x);
        std::vector<LineSpan> t;
        ASSERT_TRUE(BuildLineTable(d.LineNum, d.RowCount, t));
        EXPECT_EQ(FilterLines(d.DataMat, 2, t, 20).Class[30], c.want) << c.want;
    }
}

// The filter refuses what it cannot use, in every build, with the message the window shows.
// Unchecked, a half-width below 4 would class the first interior rows of a line against the rows
// of the line before it (and the first line's against memory before the table), and a column or a
// line outside the table would be read past its values.
TEST(Filter, RefusesWhatItCannotUse) {
    const MapData d = table({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
                            std::vector<double>(22, 1.0));
    std::vector<LineSpan> lines;
    ASSERT_TRUE(BuildLineTable(d.LineNum, d.RowCount, lines));
    const std::string halfWidth = "Error!  The filter half-width must be at least 4 rows.";
    const std::string column = "Error!  The column to filter is not in the data table.";
    const std::string line = "Error!  A transect line lies outside the data table.";
    const struct {
        int column, h;
        std::vector<LineSpan> lines;
        std::string message;
    } cases[] = {
        {2, 3, lines, halfWidth},
        {2, 1, lines, halfWidth},
        {2, -7, lines, halfWidth},
        {-1, 5, lines, column},
        {6, 5, lines, column},
        {2, 5, {{0, 10}, {11, 22}}, line},
        {2, 5, {{-1, 10}}, line},
        {2, 5, {{5, 4}}, line},
        {2, 4, lines, ""},
        {2, 5, {}, ""},
        {2, std::numeric_limits<int>::max(), lines, ""}, // every line short, no overflow
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << ", h " << c.h);
        const FilterResult r = FilterLines(d.DataMat, c.column, c.lines, c.h);
        EXPECT_EQ(r.ok, c.message.empty());
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.Class.size(), r.ok ? 22u : 0u);
    }
}

TEST(Store, AddThenReplace) {
    MapData d = table(std::vector<int>(12, 1), std::vector<double>(12, 3.0));
    d.DataMat(0, 5) = 77; // the last column before the filter keeps its value
    std::vector<LineSpan> t;
    ASSERT_TRUE(BuildLineTable(d.LineNum, d.RowCount, t));
    FilterResult r = FilterLines(d.DataMat, 3, t, 5);
    ASSERT_TRUE(CanAddPair(d.ColCount));
    StoreFiltered(d, r, "EMhsmooth", "EMhdelta", false);
    EXPECT_EQ(d.ColCount, 6);
    EXPECT_EQ(d.DeltaCol, 7);
    EXPECT_EQ(d.ColLabel,
              (std::vector<std::string>{"EMv", "EMh", "a", "b", "EMhsmooth", "EMhdelta"}));
    EXPECT_EQ(d.DataMat.cols(), 8);
    EXPECT_EQ(d.DataMat(0, 5), 77);
    EXPECT_EQ(d.DataMat(0, 6), -3);
    EXPECT_EQ(d.DDClass.size(), 12u);

    r = FilterLines(d.DataMat, 2, t, 5);
    StoreFiltered(d, r, "s", "d", true);
    EXPECT_EQ(d.ColCount, 6);
    EXPECT_EQ(d.DeltaCol, 7);
    EXPECT_EQ(d.ColLabel[4], "s");
    EXPECT_EQ(d.ColLabel[5], "d");
    EXPECT_EQ(d.DataMat(0, 6), 3);

    EXPECT_TRUE(CanAddPair(8));
    EXPECT_FALSE(CanAddPair(9));
}

} // namespace
