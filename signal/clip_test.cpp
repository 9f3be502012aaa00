// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/clip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quendle;

namespace {

// Checks the clipping steps on small surveys whose results can be worked out by hand. sitesAt
// builds a one-row survey from coordinates, rowsOf builds one with numbered rows and sites, and
// grid25 gives a map whose fractions are simply hundredths of the survey range. The map tests pass
// the result of mapScale on to MaskSites, while the deletion tests write the mask directly and
// then run the row check on what remains.
SignalStore sitesAt(const std::vector<std::pair<double, double>>& xy) {
    SignalStore s;
    for (const auto& [x, y] : xy)
        s.SiteData.push_back({x, y, 1, 0, 1});
    s.SiteNum.assign(xy.size(), 0);
    s.NumRows = 1;
    return s;
}

// rows[i] sites in row i + 1, site k of the survey at X = k, Y = its row, site number 1000 + k.
SignalStore rowsOf(const std::vector<int>& rows) {
    SignalStore s;
    int k = 0;
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int j = 0; j < rows[r]; ++j, ++k) {
            // X, the first reading and the site number all derive from k, so a site can still be
            // recognised after others are removed and its index has changed.
            s.SiteData.push_back({double(k), double(r + 1), 10.0 + k, 0, double(r + 1)});
            s.SiteNum.push_back(1000 + k);
        }
    s.HasSiteNum = true;
    s.NumRows = static_cast<int>(rows.size());
    return s;
}

TEST(MapScale, EqualScaleWidensTheShorterRangeAndZeroRangesAreWidened) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> sites;
        bool equal;
        MapRange expected;
    };
    // The expected ranges follow from centre and length: in the third case X spans 20 around 20
    // and Y spans 60, so X becomes 20 - 30 to 20 + 30, which is -10 to 50.
    const Case cases[] = {
        {"X twice Y, true", {{0, 0}, {200, 100}}, true, {0, 200, -50, 150}},
        {"X twice Y, max", {{0, 0}, {200, 100}}, false, {0, 200, 0, 100}},
        {"Y three times X, true", {{10, 0}, {30, 60}}, true, {-10, 50, 0, 60}},
        // A row along an axis: the flat range takes the other's length around its centre.
        {"row along X, max", {{0, 10}, {100, 10}}, false, {0, 100, -40, 60}},
        {"row along Y, max", {{3, 0}, {3, 40}}, false, {-17, 23, 0, 40}},
        {"row along Y, true", {{3, 0}, {3, 40}}, true, {-17, 23, 0, 40}},
        {"one site, true", {{5, 7}}, true, {4.5, 5.5, 6.5, 7.5}},
        {"one site, max", {{5, 7}}, false, {4.5, 5.5, 6.5, 7.5}},
    };
    for (const Case& c : cases) {
        const MapRange m = mapScale(sitesAt(c.sites), c.equal);
        EXPECT_DOUBLE_EQ(m.MapMinX, c.expected.MapMinX) << c.name;
        EXPECT_DOUBLE_EQ(m.MapMaxX, c.expected.MapMaxX) << c.name;
        EXPECT_DOUBLE_EQ(m.MapMinY, c.expected.MapMinY) << c.name;
        EXPECT_DOUBLE_EQ(m.MapMaxY, c.expected.MapMaxY) << c.name;
    }
}

// Sites at every multiple of 25 from 0 to 100 both ways: the map spans exactly 0 .. 100, so
// u = X / 100 and v = 1 - Y / 100.
SignalStore grid25() {
    std::vector<std::pair<double, double>> xy;
    // Y is the outer loop, so the site at X = 25j, Y = 25i has index 5i + j.
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j)
            xy.push_back({25.0 * j, 25.0 * i});
    return sitesAt(xy);
}

std::vector<std::pair<double, double>> maskedSites(const SignalStore& s,
                                                   const std::vector<int>& mask) {
    std::vector<std::pair<double, double>> out;
    for (std::size_t i = 0; i < mask.size(); ++i)
        if (mask[i])
            out.push_back({s.SiteData[i][ColX], s.SiteData[i][ColY]});
    return out;
}

TEST(MaskSites, AnyCornerOrderStrictEdgesAndOverlapsCountOnce) {
    const SignalStore s = grid25();
    const MapRange m = mapScale(s, false);
    // The fractions used below stand for the stated survey coordinates only while both ranges are
    // exactly 100, so the test stops here otherwise.
    ASSERT_DOUBLE_EQ(m.rangeX(), 100);
    ASSERT_DOUBLE_EQ(m.rangeY(), 100);

    // X 20 .. 80, Y 20 .. 80 from each pair of opposite corners.
    const double corners[][4] = {
        {0.2, 0.2, 0.8, 0.8}, {0.8, 0.8, 0.2, 0.2}, {0.8, 0.2, 0.2, 0.8}, {0.2, 0.8, 0.8, 0.2}};
    std::vector<std::pair<double, double>> first;
    for (const auto& c : corners) {
        std::vector<int> mask(25, 0);
        // Inside 20 to 80 lie 25, 50 and 75 in each direction, which makes 3 x 3 = 9 sites.
        EXPECT_EQ(MaskSites(s, m, c[0], c[1], c[2], c[3], mask), 9);
        // The sites found with the first corner order become the reference for the other three, so
        // equal counts of different sites would still fail.
        if (first.empty())
            first = maskedSites(s, mask);
        EXPECT_EQ(maskedSites(s, mask), first);
    }

    // X 25 .. 75, Y 25 .. 75: the eight sites on the edges stay, the centre goes.
    std::vector<int> mask(25, 0);
    // Quarters are exact in binary, so the converted edges equal the coordinates 25 and 75 exactly
    // and the result depends on the strict comparison, not on rounding.
    EXPECT_EQ(MaskSites(s, m, 0.25, 0.25, 0.75, 0.75, mask), 1);
    EXPECT_EQ(maskedSites(s, mask), (std::vector<std::pair<double, double>>{{50, 50}}));

    // X 20 .. 60, Y 40 .. 80 (4 sites) and X 40 .. 80, Y 20 .. 60 (4 sites) share (50, 50).
    mask.assign(25, 0);
    // v 0.2 to 0.6 is Y 80 down to 40, so X 25 and 50 combine with Y 50 and 75.
    EXPECT_EQ(MaskSites(s, m, 0.2, 0.2, 0.6, 0.6, mask), 4);
    // The mask is not cleared in between and the return value counts all of it: 4 + 4 - 1 shared
    // site = 7.
    EXPECT_EQ(MaskSites(s, m, 0.4, 0.4, 0.8, 0.8, mask), 7);
    // A rectangle beside every site masks nothing more.
    EXPECT_EQ(MaskSites(s, m, 0.01, 0.01, 0.02, 0.02, mask), 7);
}

TEST(DeleteMaskedSites, KeepsOrderRowsAndSiteNumbersAndLeavesRowTablesAlone) {
    SignalStore s = rowsOf({3, 2, 4});
    s.LagDist.assign(10, 7.0);
    s.RowPoints[1] = 3, s.RowPoints[2] = 2, s.RowPoints[3] = 4;
    // Drops site 1 from row 1 and sites 5 and 8 from row 3, leaving two sites in every row, so the
    // numbering still passes the row check.
    std::vector<int> mask{0, 1, 0, 0, 0, 1, 0, 0, 1};
    ASSERT_TRUE(deleteMaskedSites(s, mask));
    ASSERT_EQ(s.SiteCount(), 6);
    std::vector<double> x, row;
    for (const SiteRecord& r : s.SiteData)
        x.push_back(r[ColX]), row.push_back(r[ColRow]);
    EXPECT_EQ(x, (std::vector<double>{0, 2, 3, 4, 6, 7}));
    EXPECT_EQ(row, (std::vector<double>{1, 1, 2, 2, 3, 3}));
    EXPECT_EQ(s.SiteNum, (std::vector<double>{1000, 1002, 1003, 1004, 1006, 1007}));
    // The last survivor is site 7, whose first reading was built as 10 + 7.
    EXPECT_EQ(s.SiteData[5][ColEM1], 17);
    EXPECT_EQ(mask, std::vector<int>(6, 0));
    EXPECT_EQ(s.NumRows, 3);
    EXPECT_EQ(s.LagDist.size(), 10u);
    // Row 1 now holds two sites, yet its count stays 3 because deletion does not recompute the row
    // tables.
    EXPECT_EQ(s.RowPoints[1], 3);
    EXPECT_TRUE(ValidateRowInfo(s));
    EXPECT_EQ(s.NumRows, 3);

    // Without site numbers the numbers still follow their sites, so both stay as long.
    s.HasSiteNum = false;
    mask = {1, 0, 0, 0, 0, 0};
    ASSERT_TRUE(deleteMaskedSites(s, mask));
    EXPECT_EQ(s.SiteNum.size(), 5u);
    // Site 1001 went in the first deletion and 1000 in this one, so 1002 leads.
    EXPECT_EQ(s.SiteNum[0], 1002);
}

TEST(DeleteMaskedSites, RefusedWhenNoSiteWouldRemain) {
    SignalStore s = rowsOf({2, 1});
    std::vector<int> mask{1, 1, 1};
    EXPECT_FALSE(deleteMaskedSites(s, mask));
    EXPECT_EQ(s.SiteCount(), 3);
    EXPECT_EQ(s.SiteNum.size(), 3u);
    // A refusal must leave the marks in place, not reset them as a successful deletion does.
    EXPECT_EQ(mask, (std::vector<int>{1, 1, 1}));
}

TEST(ValidateRowInfo, AVanishedRowDropsTheNumbering) {
    // Rows of 2, 3 and 2 sites; each case deletes the listed sites.
    struct Case {
        const char* name;
        std::vector<int> mask;
        bool intact;
    };
    // Each failing case breaks a different rule: without the first row the numbers start at 2,
    // without the middle row they step from 1 to 3, and without the last they end at 2 while
    // NumRows is still 3.
    const Case cases[] = {
        {"a site of every row", {1, 0, 0, 1, 0, 0, 1}, true},
        {"the first row", {1, 1, 0, 0, 0, 0, 0}, false},
        {"a middle row", {0, 0, 1, 1, 1, 0, 0}, false},
        {"the last row", {0, 0, 0, 0, 0, 1, 1}, false},
    };
    for (const Case& c : cases) {
        SignalStore s = rowsOf({2, 3, 2});
        std::vector<int> mask = c.mask;
        ASSERT_TRUE(deleteMaskedSites(s, mask)) << c.name;
        EXPECT_EQ(ValidateRowInfo(s), c.intact) << c.name;
        if (!c.intact) {
            EXPECT_EQ(s.NumRows, 1) << c.name;
            for (const SiteRecord& r : s.SiteData)
                EXPECT_EQ(r[ColRow], 1) << c.name;
        }
    }
}

} // namespace
