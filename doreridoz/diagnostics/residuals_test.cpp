// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/diagnostics/residuals.h"

#include <gtest/gtest.h>

using namespace doreridoz::diagnostics;

namespace {

// Rows with scaled X and Y, z1, z2, and at depth 2 the fitted value and residual; depth 1
// holds other values so that a wrong column shows.
std::vector<FeedRow> feed(const std::vector<std::array<double, 6>>& rows) {
    std::vector<FeedRow> f;
    for (const auto& r : rows) {
        FeedRow row{};
        row[1] = r[0];
        row[2] = r[1];
        row[3] = r[2];
        row[4] = r[3];
        row[5] = 99;
        row[6] = r[4];
        row[12] = -99;
        row[13] = r[5];
        f.push_back(row);
    }
    return f;
}

void expectNear(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 5e-5) << i;
}

} // namespace

TEST(Residuals, NormalScoresByRank) {
    const struct {
        int n;
        std::vector<double> scores;
    } cases[] = {{1, {0}},
                 {2, {-0.6598, 0.6598}},
                 {4, {-1.1458, -0.3090, 0.3090, 1.1458}},
                 {5, {-1.2834, -0.5107, 0, 0.5107, 1.2834}}};
    for (const auto& c : cases) {
        std::vector<int> identity;
        for (int j = 1; j <= c.n; ++j)
            identity.push_back(j);
        expectNear(qq(identity), c.scores);
    }
    // Equal residuals keep their row order: the earlier row gets the lower score.
    const SortedValues s = bSort({0.3, -1.2, 0.3, 2.0});
    EXPECT_EQ(s.order, (std::vector<int>{2, 1, 3, 4}));
    EXPECT_EQ(s.sorted, (std::vector<double>{-1.2, 0.3, 0.3, 2.0}));
    expectNear(qq(s.order), {-0.3090, -1.1458, 0.3090, 1.1458});
    EXPECT_TRUE(bSort({}).order.empty());
}

TEST(Residuals, QQViewPairsScoresAndResidualsByRankInSiteOrder) {
    const auto f = feed(
        {{0, 0, 0, 0, 1, 0.3}, {0, 0, 0, 0, 2, -1.2}, {0, 0, 0, 0, 3, 0.3}, {0, 0, 0, 0, 4, 2.0}});
    ChartView v;
    ASSERT_TRUE(buildRight(v, f, 4, PlotKind::Fitted, 2, 2));
    EXPECT_EQ(v.header, "Res QQ");
    ASSERT_EQ(v.data.size(), 4u);
    const double scores[] = {-0.3090, -1.1458, 0.3090, 1.1458};
    const double res[] = {0.3, -1.2, 0.3, 2.0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(v.data[i].x, scores[i], 5e-5);
        EXPECT_EQ(v.data[i].y, res[i]);
    }
    EXPECT_EQ(v.sortedRes, (std::vector<double>{-1.2, 0.3, 0.3, 2.0}));
    EXPECT_FALSE(v.map);
}

// Each view reads its columns at the chosen depth; the index plot counts positions.
TEST(Residuals, ViewsReadTheirColumns) {
    const auto f = feed({{10, 20, 30, 40, 50, -1}, {11, 21, 31, 41, 51, 2}});
    const struct {
        PlotKind kind;
        const char* leftHeader;
        double leftX[2];
        const char* rightHeader;
        double rightX[2];
    } cases[] = {
        {PlotKind::Fitted, "Res vs. Prd", {50, 51}, "Res QQ", {-0.6598, 0.6598}},
        {PlotKind::Coordinates, "Res vs. X", {10, 11}, "Res vs. Y", {20, 21}},
        {PlotKind::Signals, "Res vs. Z1", {30, 31}, "Res vs. Z2", {40, 41}},
        {PlotKind::IndexMap, "Res Index", {1, 2}, "Res Locations", {11, 11}},
    };
    for (const auto& c : cases) {
        const ChartView l = buildLeft(f, 2, c.kind, 2);
        EXPECT_EQ(l.header, c.leftHeader);
        ChartView r;
        ASSERT_TRUE(buildRight(r, f, 2, c.kind, 2, 2));
        EXPECT_EQ(r.header, c.rightHeader);
        ASSERT_EQ(l.data.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(l.data[i].x, c.leftX[i]) << c.leftHeader;
            EXPECT_EQ(l.data[i].y, i == 0 ? -1 : 2) << c.leftHeader;
        }
        if (c.kind != PlotKind::IndexMap) {
            ASSERT_EQ(r.data.size(), 2u);
            for (int i = 0; i < 2; ++i)
                EXPECT_NEAR(r.data[i].x, c.rightX[i], 5e-5) << c.rightHeader;
        }
    }
    // One signal: no z2 view, and the chart keeps what it had.
    ChartView kept;
    kept.header = "Res vs. Y";
    EXPECT_FALSE(buildRight(kept, f, 2, PlotKind::Signals, 2, 1));
    EXPECT_EQ(kept.header, "Res vs. Y");
}

TEST(Residuals, MapSplitsSitesBySign) {
    const auto f = feed(
        {{1, 5, 0, 0, 0, 0}, {2, 6, 0, 0, 0, -0.5}, {3, 7, 0, 0, 0, 1.2}, {4, 8, 0, 0, 0, -0.1}});
    ChartView v;
    ASSERT_TRUE(buildRight(v, f, 4, PlotKind::IndexMap, 2, 1));
    EXPECT_TRUE(v.map);
    EXPECT_EQ(v.posSites, (std::vector<int>{1, 3}));
    EXPECT_EQ(v.negSites, (std::vector<int>{2, 4}));
    ASSERT_EQ(v.data.size(), 2u);
    EXPECT_EQ(v.data[1].x, 3);
    EXPECT_EQ(v.data[1].y, 7);
    ASSERT_EQ(v.negative.size(), 2u);
    EXPECT_EQ(v.negative[0].x, 2);
    ASSERT_EQ(v.allSites.size(), 4u);
    EXPECT_EQ(v.allSites[3].y, 8);
    // Minima from the first site, both series scanned: X 1..4 gives 0.85 .. 4.15, Y 5..8
    // gives 4.85 .. 8.15.
    EXPECT_NEAR(v.bounds.xMin, 0.85, 1e-12);
    EXPECT_NEAR(v.bounds.xMax, 4.15, 1e-12);
    EXPECT_NEAR(v.bounds.yMin, 4.85, 1e-12);
    EXPECT_NEAR(v.bounds.yMax, 8.15, 1e-12);

    // All residuals negative: the first series is empty and the bounds come from the second.
    const auto neg = feed({{2, 3, 0, 0, 0, -1}, {5, 1, 0, 0, 0, -2}});
    ASSERT_TRUE(buildRight(v, neg, 2, PlotKind::IndexMap, 2, 1));
    EXPECT_TRUE(v.data.empty());
    EXPECT_TRUE(v.posSites.empty());
    EXPECT_EQ(v.negSites, (std::vector<int>{1, 2}));
    EXPECT_NEAR(v.bounds.xMin, 1.85, 1e-12);
    EXPECT_NEAR(v.bounds.xMax, 5.15, 1e-12);
    EXPECT_NEAR(v.bounds.yMin, 0.9, 1e-12);
    EXPECT_NEAR(v.bounds.yMax, 3.1, 1e-12);
}

TEST(Residuals, AxisBoundsReachZeroWithFivePercentMargins) {
    // All X negative: the maximum starts at 0.
    Bounds b = axisBounds({{-3, 1}, {-2, 2}, {-1, 4}});
    EXPECT_NEAR(b.xMin, -3.15, 1e-12);
    EXPECT_NEAR(b.xMax, 0.15, 1e-12);
    EXPECT_NEAR(b.yMin, 0.85, 1e-12);
    EXPECT_NEAR(b.yMax, 4.15, 1e-12);
    // All X equal and positive: both ends the same, opened only for drawing.
    b = axisBounds({{2, 1}, {2, 3}});
    EXPECT_EQ(b.xMin, 2);
    EXPECT_EQ(b.xMax, 2);
    EXPECT_NEAR(drawnRange(2, 2)[0], 1.9, 1e-12);
    EXPECT_NEAR(drawnRange(2, 2)[1], 2.1, 1e-12);
    EXPECT_EQ(drawnRange(0, 0), (std::array<double, 2>{-1, 1}));
    EXPECT_EQ(drawnRange(-1, 3), (std::array<double, 2>{-1, 3}));
}

TEST(Residuals, ReadOutShowsTwoDecimals) {
    EXPECT_EQ(readOut(-1.234, 1234.5), "X = -1.23, Y = 1234.50");
    EXPECT_EQ(readOut(0, 0.005), "X = 0.00, Y = 0.01");
}
