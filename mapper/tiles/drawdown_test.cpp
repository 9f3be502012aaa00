// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapper/tiles/drawdown.h"

#include <gtest/gtest.h>

namespace {

using namespace mapper;
using namespace mapper::tiles;

struct Site {
    double x, y, smooth, delta;
    int line;
};

// Columns X, Y, smoothed signal, difference; the map window starts at (1, 2) so that the
// equations' origin shift is exercised.
MapData table(const std::vector<Site>& sites) {
    MapData d;
    d.RowCount = static_cast<int>(sites.size());
    d.ColCount = 2;
    d.DataMat.reset(d.RowCount, 4);
    d.DeltaCol = 3;
    for (int i = 0; i < d.RowCount; ++i) {
        const Site& s = sites[static_cast<std::size_t>(i)];
        d.DataMat(i, 0) = s.x, d.DataMat(i, 1) = s.y;
        d.DataMat(i, 2) = s.smooth, d.DataMat(i, 3) = s.delta;
        d.LineNum.push_back(s.line);
    }
    return d;
}

FinderData finder(const std::vector<FinalLine>& lines) {
    FinderData f;
    f.Box = {1, 101, 2, 102};
    f.ThreadCount = static_cast<int>(lines.size());
    f.FinalLineMatrix.assign(1, FinalLine{});
    f.FinalLineMatrix.insert(f.FinalLineMatrix.end(), lines.begin(), lines.end());
    return f;
}

// Y = 5: Y = (X - 1) 0 + (3 + 2).
FinalLine yEquals5() {
    FinalLine r;
    r.number = 1, r.form = 1, r.b0 = 3, r.b1 = 0;
    r.startX = 9, r.startY = 5, r.endX = 11, r.endY = 5;
    return r;
}

TEST(DrawDown, CrossingsOnlyWithinATransectAndOnlyOnAChangeOfSide) {
    // One crossing between the first two sites; the step from transect 1 to 2 would cross
    // but is never tested; a site exactly on the line crosses nothing on either side.
    const MapData d = table({{10, 4, 30, -6, 1},
                             {10, 7, 40, 0, 1},
                             {10, 3, 30, -6, 2},
                             {10, 5, 30, -6, 2},
                             {10, 8, 30, -6, 2}});
    FinderData f = finder({yEquals5()});
    FindAllOptDDL(f, d);
    ASSERT_EQ(f.OptDDL.size(), 1u);
    const DDCrossing& c = f.OptDDL[0];
    EXPECT_DOUBLE_EQ(c.x, 10);
    EXPECT_DOUBLE_EQ(c.y, 5);
    // w = 1/3: D = -2, S = 10 + 80/3 = 110/3.
    EXPECT_NEAR(c.pd, -60.0 / 11, 1e-12);
    EXPECT_EQ(c.line, 1);
    SetCutOffs(f, -7.5);
    EXPECT_EQ(SetFC(f, c.pd), 7);
    EXPECT_EQ(SetDW(f, c.pd), 2);
}

TEST(DrawDown, XOnYLinesAndLinesInOrderAndZeroTrendSkipped) {
    // X = (Y - 2) 0.5 + (19.5 + 1): at Y = 1 the line is at X = 20.
    FinalLine xOnY;
    xOnY.number = 2, xOnY.form = 0, xOnY.b0 = 19.5, xOnY.b1 = 0.5;
    const MapData d = table({{18, 1, 50, -10, 1},
                             {21, 1, 20, -4, 1},
                             {10, 4, 0, -6, 2},
                             {10, 7, 0, 0, 2},
                             {10, 6, 30, 3, 3},
                             {10, 4, 30, 3, 3}});
    FinderData f = finder({xOnY, yEquals5()});
    FindAllOptDDL(f, d);
    ASSERT_EQ(f.OptDDL.size(), 2u);
    // w = 2/3 on the first site (its own distance 2 of 3): D = -8, S = 40.
    EXPECT_DOUBLE_EQ(f.OptDDL[0].x, 20);
    EXPECT_DOUBLE_EQ(f.OptDDL[0].y, 1);
    EXPECT_NEAR(f.OptDDL[0].pd, -20, 1e-12);
    EXPECT_EQ(f.OptDDL[0].line, 1);
    // Transect 2 has no trend at the crossing: no record. Transect 3 crosses upward: PD > 0.
    EXPECT_EQ(f.OptDDL[1].line, 2);
    EXPECT_NEAR(f.OptDDL[1].pd, 10, 1e-12);
    EXPECT_FALSE(ComputeDDLD(f, d, 2, 2).has_value());

    FinderData none = finder({yEquals5()});
    FindAllOptDDL(none, table({{10, 6, 30, 0, 1}, {12, 7, 30, 0, 1}}));
    EXPECT_TRUE(none.OptDDL.empty());
}

TEST(DrawDown, ClassesOnTheirUpperSideAtEachLimit) {
    FinderData f;
    SetCutOffs(f, -7.5);
    EXPECT_EQ(f.DDCutOff[1], 0);
    EXPECT_EQ(f.DDCutOff[2], -7.5);
    EXPECT_EQ(f.DDCutOff[3], -15);
    EXPECT_EQ(f.DDCutOff[4], -22.5);
    struct Case {
        double pd;
        int colour, width;
    };
    const Case cases[] = {{1, 15, 4},  {0, 15, 4},    {-7.5, 7, 2}, {-7.6, 0, 2},
                          {-15, 0, 2}, {-22.5, 0, 3}, {-30, 0, 4},  {-22.6, 0, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(SetFC(f, c.pd), c.colour) << c.pd;
        EXPECT_EQ(SetDW(f, c.pd), c.width) << c.pd;
    }
}

TEST(DrawDown, EndPointsWidenToTheOutermostCrossings) {
    FinalLine yOnX = yEquals5();
    yOnX.startX = 4, yOnX.endX = 8;
    // Fitted X on Y with its point of least X above its point of most X.
    FinalLine xOnY;
    xOnY.form = 0, xOnY.startX = 30, xOnY.startY = 10, xOnY.endX = 31, xOnY.endY = 2;
    FinderData f = finder({yOnX, xOnY});
    f.OptDDL = {{3, 5, -1, 1}, {6, 5, -1, 1}, {9, 5, -1, 1}, {30.5, 5, -1, 2}, {29, 12, -1, 2}};
    ComputeOptLineEndPoints(f);
    EXPECT_EQ(f.FinalLineMatrix[1].startX, 3);
    EXPECT_EQ(f.FinalLineMatrix[1].endX, 9);
    // A crossing between the ends leaves the line as it was; one beyond its upper end
    // moves that end.
    EXPECT_EQ(f.FinalLineMatrix[2].startX, 29);
    EXPECT_EQ(f.FinalLineMatrix[2].startY, 12);
    EXPECT_EQ(f.FinalLineMatrix[2].endX, 31);
    EXPECT_EQ(f.FinalLineMatrix[2].endY, 2);
}

} // namespace
