// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapper/tiles/tilelines.h"
#include "runtime/index.h"

#include <gtest/gtest.h>

namespace {

using namespace mapper;
using namespace mapper::tiles;

using rt::at;

// Finder data with the given sites as draw-down points 1..n (rows 1..n) and a fixed box.
FinderData sites(const std::vector<std::pair<double, double>>& xy, MapBox box = {0, 100, 0, 100}) {
    FinderData f;
    f.MapRows = static_cast<int>(xy.size());
    f.SiteX.assign(xy.size() + 1, 0.0);
    f.SiteY.assign(xy.size() + 1, 0.0);
    f.DDRow.assign(1, 0);
    for (std::size_t i = 0; i < xy.size(); ++i) {
        f.SiteX[i + 1] = xy[i].first;
        f.SiteY[i + 1] = xy[i].second;
        f.DDRow.push_back(static_cast<int>(i + 1));
    }
    f.NumDDP = f.MapRows;
    f.Box = box;
    f.PrecisionFrac = 0.015;
    return f;
}

void thread(FinderData& f, int row1, int row2) {
    ++f.ThreadCount;
    f.ThreadTable.resize(at(f.ThreadCount + 1));
    f.ThreadTable[at(f.ThreadCount)].row1 = row1;
    f.ThreadTable[at(f.ThreadCount)].row2 = row2;
}

TEST(MapBox, SquaredAboutTheCentreWithAMargin) {
    struct Case {
        MapBox in, want;
    };
    const Case cases[] = {
        {{0, 10, 0, 4}, {-0.5, 10.5, -3.5, 7.5}},
        {{0, 4, 0, 10}, {-3.5, 7.5, -0.5, 10.5}},
        {{2, 4, 6, 8}, {1.9, 4.1, 5.9, 8.1}},
    };
    for (const Case& c : cases) {
        MapBox b = c.in;
        SquareMapBox(b);
        EXPECT_NEAR(b.xmin, c.want.xmin, 1e-12);
        EXPECT_NEAR(b.xmax, c.want.xmax, 1e-12);
        EXPECT_NEAR(b.ymin, c.want.ymin, 1e-12);
        EXPECT_NEAR(b.ymax, c.want.ymax, 1e-12);
    }
}

TEST(DDPoints, LoadedFromClassesWithDropFilters) {
    MapData d;
    d.RowCount = 5;
    d.DeltaCol = 2;
    d.DataMat.reset(5, 3);
    const double delta[5] = {1, -4, -0.5, -2, -1};
    for (int i = 0; i < 5; ++i) {
        d.DataMat(i, 0) = i;
        d.DataMat(i, 1) = 2 * i;
        d.DataMat(i, 2) = delta[i];
    }
    d.DDClass = {2, -2, 1, 0, -4};
    FinderData f;
    LoadDDPoints(f, d);
    ASSERT_EQ(f.NumDDP, 3);
    EXPECT_EQ(f.DDRow, (std::vector<int>{0, 2, 4, 5}));
    EXPECT_EQ(f.MinDelta, -4);
    EXPECT_EQ(f.SiteY[5], 8);
    // Class -2 (point 1) shows at levels 0, -1, -2 and hides at -3, -4.
    for (int level = 0; level >= -4; --level)
        EXPECT_EQ(FilteredOut(f, d, 1, level, 0), level < -2) << level;
    // Drops: 100%, 50%, 25%; at 100 only the deepest stays.
    EXPECT_FALSE(FilteredOut(f, d, 1, 0, 100));
    EXPECT_TRUE(FilteredOut(f, d, 2, 0, 100));
    EXPECT_TRUE(FilteredOut(f, d, 3, -4, 30));
    EXPECT_FALSE(FilteredOut(f, d, 3, -4, 25));

    // The nearest eligible point, however far; equal distances go to the first.
    f.Box = {0, 4, 0, 8};
    EXPECT_EQ(FindNearestDDPoint(f, d, 3.9, 6.1, 0), 4);
    EXPECT_EQ(FindNearestDDPoint(f, d, 100, 100, 0), 5);
    f.LateralLevel = -3;
    EXPECT_EQ(FindNearestDDPoint(f, d, 1, 2, 0), 5) << "class 0 and -2 are above the level";
    f.LateralLevel = 0;
    EXPECT_EQ(FindNearestDDPoint(f, d, 2, 4, 0), 2) << "rows 2 and 4 are equally near";
    EXPECT_EQ(FindNearestDDPoint(f, d, 0, 0, 101), -1);

    d.DDClass = {2, 1, 1, 2, 1};
    LoadDDPoints(f, d);
    EXPECT_EQ(f.NumDDP, 0);
    EXPECT_EQ(f.MinDelta, 0);
    EXPECT_EQ(FindNearestDDPoint(f, d, 0, 0, 0), -1);
}

TEST(Assign, FormsToleranceAndFirstLineWins) {
    // Points 1, 2 define a steep line (form 0: equal offsets), points 3, 4 a flat one; point 5
    // lies within tolerance (1.5 in a 0..100 box) of both flat lines 2 and 3.
    FinderData f =
        sites({{10, 10}, {20, 20}, {0, 50}, {100, 50}, {30, 51}, {0, 52}, {100, 52}, {50, 60}});
    thread(f, 1, 2);
    thread(f, 3, 4);
    thread(f, 6, 7);
    // A point equally near lines 2 and 3 goes to line 2.
    EXPECT_EQ(AssignDDPoints(f), 7);
    EXPECT_EQ(f.ThreadTable[1].form, 0);
    EXPECT_EQ(f.ThreadTable[1].b, 1);
    EXPECT_EQ(f.ThreadTable[1].span, 10);
    EXPECT_EQ(f.ThreadTable[2].form, 1);
    EXPECT_EQ(f.ThreadTable[2].a, 50);
    EXPECT_EQ(f.DDAssign, (std::vector<int>{0, 101, 101, 102, 102, 102, 103, 103, 0}));

    // Line 2 taken away: point 5 (offset 1 from line 3) still within 1.5.
    f.ThreadTable[2].row1 = 1;
    f.ThreadTable[2].row2 = 2;
    AssignDDPoints(f);
    EXPECT_EQ(f.DDAssign[5], 103);
}

TEST(Fit, ShiftedLeastSquares) {
    // Y = 2X + 1 with Xs = -1, Ys = 0: v = Y, u = X + 1, so v = -1 + 2u.
    std::vector<double> X = {0, 1, 2, 5}, Y;
    for (double x : X)
        Y.push_back(2 * x + 1);
    double b0 = 0, b1 = 0;
    ASSERT_TRUE(OptRegModel(Y, X, 1, 2, -1, 0, b0, b1));
    EXPECT_NEAR(b0, -1, 1e-12);
    EXPECT_NEAR(b1, 2, 1e-12);
    // The same points as X on Y (form 0): X = (Y - 1) / 2, u = Y - Ys, v = X - Xs = X + 1.
    ASSERT_TRUE(OptRegModel(X, Y, 0, 2, -1, 0, b0, b1));
    EXPECT_NEAR(b0, 0.5, 1e-12);
    EXPECT_NEAR(b1, 0.5, 1e-12);
    // Held slope 3: b0 is the mean of v - 3u, term by term; the slope stays.
    b1 = 3;
    ASSERT_TRUE(OptRegModel(Y, X, 1, 1, -1, 0, b0, b1));
    EXPECT_NEAR(b0, (1 - 3 + 3 - 6 + 5 - 9 + 11 - 18) / 4.0, 1e-12);
    EXPECT_EQ(b1, 3);
    // Undetermined fits change nothing.
    b0 = 7;
    b1 = 8;
    EXPECT_FALSE(OptRegModel({1, 2}, {3, 3}, 1, 2, 0, 0, b0, b1));
    EXPECT_FALSE(OptRegModel({}, {}, 1, 1, 0, 0, b0, b1));
    EXPECT_EQ(b0, 7);
    EXPECT_EQ(b1, 8);
}

// Points that share one X, shifted by the corner of a squared map window: N Suu - Su Su is the
// rounding of its sums rather than 0, and 59 of 120 such lines were once fitted, with
// intercepts like 64 and slopes of 0, 1/8 or 1. They are refused as lines at one X to the
// last bit are; with one point a centimetre aside they fit.
TEST(Fit, PointsAtOneIndependentValueAreRefusedWhateverTheRounding) {
    for (int k = 0; k < 24; ++k) {
        SCOPED_TRACE(k);
        const int n = 3 + k % 8;
        const double X = std::round((100 + 37.31 * (k % 13) + 0.07 * k) * 100) / 100;
        MapBox box{12.3, 612.7 + k, 40.1, 400.9 + 2 * k};
        SquareMapBox(box);
        std::vector<double> Y, Xs(static_cast<std::size_t>(n), X);
        for (int i = 0; i < n; ++i)
            Y.push_back(50 + 3.7 * i);
        double b0 = 7, b1 = 8;
        EXPECT_FALSE(OptRegModel(Y, Xs, 1, 2, box.xmin, box.ymin, b0, b1));
        EXPECT_EQ(b0, 7);
        EXPECT_EQ(b1, 8);
        Xs.back() = X + 0.01;
        EXPECT_TRUE(OptRegModel(Y, Xs, 1, 2, box.xmin, box.ymin, b0, b1));
    }
}

TEST(Fit, ParallelSlopesAndOrdering) {
    // Line 1: 10 points on Y = 60 + 0.5 X; line 2: 30 points on Y = 20 + 0.7 X (threaded
    // later, smaller intercept). The common slope is (10 * 0.5 + 30 * 0.7) / 40 = 0.65.
    std::vector<std::pair<double, double>> xy;
    for (int i = 0; i < 10; ++i)
        xy.push_back({i * 3.0, 60 + 0.5 * i * 3});
    for (int i = 0; i < 30; ++i)
        xy.push_back({i * 2.0, 20 + 0.7 * i * 2});
    FinderData f = sites(xy);
    f.NumDDP = 40;
    f.DDAssign.assign(41, 0);
    for (int k = 1; k <= 40; ++k)
        f.DDAssign[at(k)] = k <= 10 ? 101 : 102;
    thread(f, 1, 10);
    thread(f, 11, 40);
    f.ThreadTable[1].form = f.ThreadTable[2].form = 1;
    EXPECT_TRUE(UnfittableLines(f).empty());

    DefineFinalLineMatrix(f);
    double b0 = 0, b1 = 0;
    for (int t = 1; t <= 2; ++t)
        ASSERT_TRUE(CrunchTLDDPdata(f, t, 2, b0, b1).ok);
    EXPECT_NEAR(f.FinalLineMatrix[1].b1, 0.5, 1e-12);
    EXPECT_EQ(f.FinalLineMatrix[2].n, 30);
    EXPECT_EQ(f.FinalLineMatrix[2].endX, 58);
    EXPECT_NEAR(f.FinalLineMatrix[2].endY, 60.6, 1e-12);
    ASSERT_TRUE(ForceParallelSlopes(f).ok);
    EXPECT_NEAR(f.FinalLineMatrix[1].b1, 0.65, 1e-12);
    EXPECT_NEAR(f.FinalLineMatrix[2].b1, 0.65, 1e-12);
    // Intercepts with the slope held: mean of Y - 0.65 X over each line's points.
    EXPECT_NEAR(f.FinalLineMatrix[1].b0, 60 - 0.15 * 13.5, 1e-9);
    EXPECT_NEAR(f.FinalLineMatrix[2].b0, 20 + 0.05 * 29, 1e-9);

    SortFinalLineInfo(f);
    EXPECT_EQ(f.FinalLineMatrix[1].number, 1);
    EXPECT_EQ(f.FinalLineMatrix[1].code, 102) << "the later line has the smaller intercept";
    EXPECT_EQ(f.FinalLineMatrix[2].code, 101);
    const Segment s = FittedSegment(f, f.FinalLineMatrix[2]);
    EXPECT_EQ(s.x1, 0);
    EXPECT_NEAR(s.y1, f.FinalLineMatrix[2].b0, 1e-12);

    // Lines with one point, or all points at one X, cannot be fitted.
    f.DDAssign[2] = 0;
    for (int k = 3; k <= 10; ++k)
        f.DDAssign[at(k)] = 0;
    EXPECT_EQ(UnfittableLines(f), (std::vector<int>{1}));
    f.SiteX[11] = f.SiteX[12] = 0;
    for (int k = 13; k <= 40; ++k)
        f.DDAssign[at(k)] = 0;
    EXPECT_EQ(UnfittableLines(f), (std::vector<int>{1, 2}));
    // The fit itself refuses them in the same words, so no caller can go on with a record it
    // never filled.
    const rt::Outcome r = CrunchTLDDPdata(f, 2, 2, b0, b1);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, UnfittableMessage({2}));
    EXPECT_EQ(UnfittableMessage({1, 2}),
              "Threaded tile line(s) 1, 2 cannot be optimized: each tile line needs at least two "
              "assigned draw down points at different positions along it.");
}

} // namespace
