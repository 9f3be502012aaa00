// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapper/raster/interpolation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace mapper;
using namespace mapper::raster;

TEST(Interpolation, CellsTakeHalvesToTheEvenNeighbour) {
    const struct {
        double u;
        int cell;
    } cases[] = {
        {0.48, 24}, {0.5, 26}, {0.49, 25}, {0.4801, 25}, {0, 1},
        {-0.3, 1},  {1, 50},   {0.99, 50}, {0.01, 1},    {0.03, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cellIndex(c.u), c.cell) << c.u;
}

TEST(Interpolation, KernelWeightsAndWindows) {
    Kernel k(2, 1);
    EXPECT_EQ(k.at(0, 0), 10);
    EXPECT_EQ(k.at(1, 0), 1);
    EXPECT_EQ(k.at(0, -1), 1);
    EXPECT_DOUBLE_EQ(k.at(-1, 1), 1 / std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(k.at(2, -1), 1 / std::sqrt(5.0));
    const KWindow w = KBounds(2, 50, 3, 15);
    EXPECT_EQ(w.iLo, 1);
    EXPECT_EQ(w.iHi, 5);
    EXPECT_EQ(w.jLo, 35);
    EXPECT_EQ(w.jHi, 50);
}

TEST(Interpolation, NodesAreWeightedMeansOfOccupiedCells) {
    RasterGrid g;
    g.reset(2);
    g.setCell(10, 10, 1, {2, 20});
    g.setCell(11, 10, 5, {4, -40}); // five sites count once, with their mean
    ClipMask clip;
    clip(10, 11) = 1;
    g.interpolate(Kernel(1, 1), clip);
    EXPECT_DOUBLE_EQ(g.value(10, 10, 1), 24.0 / 11); // 10·2 + 1·4 over 11
    EXPECT_DOUBLE_EQ(g.value(11, 10, 1), 42.0 / 11);
    EXPECT_DOUBLE_EQ(g.value(11, 10, 2), -380.0 / 11);
    EXPECT_EQ(g.value(12, 10, 1), 4);
    EXPECT_EQ(g.flag(12, 10), 1);
    EXPECT_EQ(g.flag(13, 10), 0);
    EXPECT_EQ(g.value(13, 10, 1), 0);
    // A clipped node is not estimated, but its neighbours are.
    EXPECT_EQ(g.flag(10, 11), 0);
    const double d = 1 / std::sqrt(2.0);
    EXPECT_DOUBLE_EQ(g.value(11, 11, 1), (1 * 4 + d * 2) / (1 + d));

    // Half-widths 0: each node is its own cell's mean or nothing.
    RasterGrid z;
    z.reset(1);
    z.setCell(3, 4, 2, {7.5});
    z.interpolate(Kernel(0, 0), ClipMask{});
    EXPECT_EQ(z.value(3, 4, 1), 7.5);
    EXPECT_EQ(z.flag(3, 5), 0);
}

TEST(Interpolation, BinningAveragesRowsIntoCells) {
    // Window 0..1 on both axes; rows at u = 0.48 (cell 24), 0.5 (cell 26) and 0.49 (cell 25).
    DataMatrix m(4, 3);
    const double rows[4][3] = {{0.48, 0.5, 1}, {0.5, 0.5, 3}, {0.49, 0.48, 5}, {0.5, 0.51, 7}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            m(r, c) = rows[r][c];
    RasterGrid g;
    g.reset(1);
    g.bin(m, 4, Range{0, 1}, Range{0, 1});
    EXPECT_EQ(g.count(24, 26), 1);
    EXPECT_EQ(g.count(26, 26), 2); // 0.5 and 0.51 both land in row 26
    EXPECT_EQ(g.mean(26, 26, 1), 5);
    EXPECT_EQ(g.count(25, 24), 1);
}

TEST(Interpolation, RasterNodesBetweenGridNodes) {
    RasterGrid g;
    g.reset(1);
    // Four grid nodes around raster centre (26, 26): (13, 13), (14, 13), (13, 14), (14, 14).
    g.setCell(13, 13, 1, {1});
    g.setCell(14, 13, 1, {3});
    g.setCell(13, 14, 1, {5});
    g.interpolate(Kernel(0, 0), ClipMask{});
    Raster r = ExpandRasterGrid(g, 1);
    EXPECT_EQ(r.valid(25, 25), 1);
    EXPECT_EQ(r.at(27, 25), 3);
    EXPECT_EQ(r.valid(26, 25), 1); // between two valid nodes along X
    EXPECT_EQ(r.at(26, 25), 2);
    EXPECT_EQ(r.valid(27, 26), 0); // (14, 14) is invalid
    EXPECT_EQ(r.at(27, 26), 0);
    EXPECT_EQ(r.valid(26, 26), 1); // three valid diagonals: their mean
    EXPECT_EQ(r.at(26, 26), 3);
    EXPECT_EQ(r.valid(24, 24), 0); // one valid diagonal
    // Two valid diagonals are not enough.
    RasterGrid two;
    two.reset(1);
    two.setCell(13, 13, 1, {1});
    two.setCell(14, 14, 1, {5});
    two.interpolate(Kernel(0, 0), ClipMask{});
    Raster r2 = ExpandRasterGrid(two, 1);
    EXPECT_EQ(r2.valid(26, 26), 0);
    EXPECT_EQ(r2.at(26, 26), 0);
}

} // namespace
