// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/diagnostics/scatter.h"

#include <cmath>

#include <gtest/gtest.h>

using namespace doreridoz::diagnostics;

namespace {

using Rows = std::vector<std::vector<int>>;

// A feed whose row r holds observed r, predicted 100 + r and jack-knifed 200 + r, so every
// point names the row and column it came from.
std::vector<PrdRow> numbered(int rows) {
    std::vector<PrdRow> f;
    for (int r = 0; r < rows; ++r)
        f.push_back({double(r), 100.0 + r, 200.0 + r});
    return f;
}

} // namespace

// Four sites with three depths make blocks of four rows, so depth 2 starts at row 1 and the bulk
// rows at row 3. The curDepth of 1 passed for the other two choices has no effect on the result.
TEST(ScatterRows, EachStratificationPicksItsRows) {
    EXPECT_EQ(scatterRows(4, 3, Strat::ByDepth, 2), (Rows{{1, 5, 9, 13}}));
    EXPECT_EQ(scatterRows(4, 3, Strat::BulkOnly, 1), (Rows{{3, 7, 11, 15}}));
    // Each inner list is one depth across the sites, not one site across its depths; the bulk rows
    // 3 and 7 must not appear.
    EXPECT_EQ(scatterRows(2, 3, Strat::AllDepths, 1), (Rows{{0, 4}, {1, 5}, {2, 6}}));
    // A single depth still has a bulk row behind it, so the step is 2 and rows 1 and 3 stay out.
    EXPECT_EQ(scatterRows(2, 1, Strat::AllDepths, 1), (Rows{{0, 2}}));
}

TEST(BuildScatter, PointsComeFromTheChosenColumn) {
    ScatterPlot p;
    ASSERT_EQ(buildScatter(p, numbered(16), 4, 3, Strat::ByDepth, 2, false, 2), "");
    ASSERT_EQ(p.series.size(), 1u);
    ASSERT_EQ(p.series[0].size(), 4u);
    // The fourth site at depth 2 is row 3 * 4 + 1 = 13, and column 2 adds 200 to the row number.
    EXPECT_EQ(p.series[0][3].x, 13);
    EXPECT_EQ(p.series[0][3].y, 213);
    // Reuses p on purpose: a size of 3 below also shows that the earlier series was dropped rather
    // than added to.
    ASSERT_EQ(buildScatter(p, numbered(16), 4, 3, Strat::AllDepths, 1, false, 1), "");
    ASSERT_EQ(p.series.size(), 3u);
    // Series 2 is depth 3 and point 1 the second site, so the row is 1 * 4 + 2 = 6 and its
    // predicted value 106.
    EXPECT_EQ(p.series[2][1].y, 106);
}

TEST(BuildScatter, BothAxesShareTheRange) {
    struct Case {
        std::vector<PrdRow> feed;
        bool back;
        double lo, hi;
    };
    // Rows 0 and 2 of each feed are the depth rows and rows 1 and 3 the bulk rows. The zeros in
    // the bulk rows would show if they were read: the first case would get a lower end of 0
    // instead of 0.95 * 1.5 = 1.425, and the back-transformed one an upper end of 1.05, since
    // exp(0) is 1.
    const Case cases[] = {
        // observed 2..10, predicted 1.5..9 (one depth, bulk rows zero)
        {{{2, 1.5, 0}, {0, 0, 0}, {10, 9, 0}, {0, 0, 0}}, false, 1.425, 10.5},
        // logged values below zero: the maximum stays 0, the minimum keeps a margin below
        {{{-2, -1, 0}, {0, 0, 0}, {-0.5, -1.5, 0}, {0, 0, 0}}, false, -2.1, 0},
        {{{-2, -1, 0}, {0, 0, 0}, {-0.5, -1.5, 0}, {0, 0, 0}},
         true,
         0.95 * std::exp(-2.0),
         1.05 * std::exp(-0.5)},
        // all equal and positive
        {{{4, 4, 0}, {0, 0, 0}, {4, 4, 0}, {0, 0, 0}}, false, 3.8, 4.2},
    };
    for (const auto& c : cases) {
        ScatterPlot p;
        // ASSERT rather than EXPECT, since the axis means nothing once the build has returned a
        // reason.
        ASSERT_EQ(buildScatter(p, c.feed, 2, 1, Strat::ByDepth, 1, c.back, 1), "");
        EXPECT_NEAR(p.axis.lo, c.lo, 1e-12);
        EXPECT_NEAR(p.axis.hi, c.hi, 1e-12);
    }
}

// The checks ask only for a non-empty reason, so the wording of the messages can change without
// breaking them.
TEST(BuildScatter, RefusesWhatItCannotDraw) {
    ScatterPlot p;
    // fewer or more rows than 4 sites x (3 + 1): counts taken before the feed changed
    EXPECT_NE(buildScatter(p, numbered(15), 4, 3, Strat::ByDepth, 1, false, 1), "");
    EXPECT_NE(buildScatter(p, numbered(17), 4, 3, Strat::ByDepth, 1, false, 1), "");
    // exp(800) is beyond the number range; without the back-transform it plots
    const std::vector<PrdRow> big{{800, 1, 1}, {0, 0, 0}};
    EXPECT_NE(buildScatter(p, big, 1, 1, Strat::ByDepth, 1, true, 1), "");
    // An overflow must leave no half-built series behind for a caller to draw.
    EXPECT_TRUE(p.series.empty());
    EXPECT_EQ(buildScatter(p, big, 1, 1, Strat::ByDepth, 1, false, 1), "");
    // The larger of 800 and 1 sets the maximum, and 1.05 * 800 = 840.
    EXPECT_NEAR(p.axis.hi, 840, 1e-9);
}

TEST(AxisRanges, WidenedAndDrawable) {
    const auto w = widenedRange(2, 12);
    EXPECT_DOUBLE_EQ(w.lo, 1.5);
    EXPECT_DOUBLE_EQ(w.hi, 12.5);
    const auto flat = widenedRange(5, 5);
    // Widening by a share of a zero width changes nothing, which is why the flat range goes on to
    // drawableRange: 5 % of 5 gives 4.75..5.25.
    EXPECT_EQ(flat.lo, flat.hi);
    const auto d = drawableRange(flat);
    EXPECT_DOUBLE_EQ(d.lo, 4.75);
    EXPECT_DOUBLE_EQ(d.hi, 5.25);
    const auto z = drawableRange({0, 0});
    EXPECT_LT(z.lo, 0);
    EXPECT_GT(z.hi, 0);
    // A range that already has a length must come back unchanged.
    const auto open = drawableRange({1, 2});
    EXPECT_EQ(open.lo, 1);
    EXPECT_EQ(open.hi, 2);
}

TEST(ScatterLegend, TextsDifferByChart) {
    const std::vector<double> depths{0.15, 0.45, 0.75, 1.05, 1.35, 30};
    const auto op = legendLabels(false, Strat::AllDepths, 1, 6, depths);
    ASSERT_EQ(op.size(), 6u);
    // Two blanks precede the number: one from the label and one that displayNumber puts where a
    // sign would stand. The two at the end belong to the legend text of this chart and are missing
    // from the jack-knifed one.
    EXPECT_EQ(op[0], "Depth  .15  ");
    EXPECT_EQ(op[5], "Depth  30  ");
    EXPECT_EQ(legendLabels(true, Strat::AllDepths, 1, 6, depths)[0], "Depth 1");
    EXPECT_EQ(legendLabels(true, Strat::ByDepth, 3, 6, depths),
              std::vector<std::string>{"Depth 3"});
    EXPECT_EQ(legendLabels(false, Strat::ByDepth, 2, 6, depths),
              std::vector<std::string>{"Depth  .45  "});
    EXPECT_EQ(legendLabels(false, Strat::BulkOnly, 1, 6, depths),
              std::vector<std::string>{"Bulk Average  "});
    EXPECT_EQ(legendLabels(true, Strat::BulkOnly, 1, 6, depths),
              std::vector<std::string>{"Bulk Average"});
    EXPECT_EQ(currentDepthCaption(0.15), "Current Depth =  .15");
}

TEST(ResponsePlots, RangesTitlesAndPrintSquares) {
    const auto c = buildResponse({1, 3, 2}, {10, 30, 20});
    ASSERT_EQ(c.points.size(), 3u);
    EXPECT_DOUBLE_EQ(c.x.lo, 0.9);
    EXPECT_DOUBLE_EQ(c.x.hi, 3.1);
    EXPECT_DOUBLE_EQ(c.y.lo, 9);
    EXPECT_DOUBLE_EQ(c.y.hi, 31);

    const std::vector<double> depths{30, 0.15};
    EXPECT_EQ(responseHeader("ECe", 0, 1, 2, depths), "ECe(30) vs. z1");
    // Headers use shortNumber, which gives 0.15 with its leading zero and no sign blank, unlike
    // the legend's form.
    EXPECT_EQ(responseHeader("ECe", 2, 2, 2, depths), "ECe(0.15) vs. scaled X-coord");
    // Depth 3 of 2 is the average; depths has only two entries, so a lookup here would throw.
    EXPECT_EQ(responseHeader("ECe", 0, 3, 2, depths), "ECe(average) vs. z1");
    EXPECT_EQ(responseDepthLabel(2, 2, depths), "0.15");
    EXPECT_EQ(responseDepthLabel(3, 2, depths), "Average");

    for (double code : {1.0, 3.0})
        EXPECT_TRUE(hasSecondSignal(code));
    for (double code : {2.0, 4.0})
        EXPECT_FALSE(hasSecondSignal(code));

    // A factor of 2 doubles 1050, 1250 and 940, while the left margin of 80 and the top margin of
    // 130 stay as they are.
    const auto sq = responsePrintSquares(2);
    const int want[4][3] = {
        {80, 130, 2100}, {2500, 130, 2100}, {80, 1880, 2100}, {2500, 1880, 2100}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sq[i].left, want[i][0]) << i;
        EXPECT_EQ(sq[i].top, want[i][1]) << i;
        EXPECT_EQ(sq[i].size, want[i][2]) << i;
    }
}
