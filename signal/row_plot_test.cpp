// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/row_plot.h"
#include "signal/rows.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numeric>

using namespace quendle;

namespace {

struct Site {
    double x, y, em1, em2;
};

// One row of the given sites, drawn as the panel draws row 1 (offset -1).
SignalStore oneRow(const std::vector<Site>& sites, bool em2) {
    SignalStore s;
    s.HasEM2 = em2;
    for (const Site& p : sites)
        s.SiteData.push_back({p.x, p.y, p.em1, em2 ? p.em2 : 0, 1});
    s.SiteNum.assign(sites.size(), 0);
    s.NumRows = 1;
    return s;
}

void expectLimits(const RowLimits& got, const RowLimits& want, const char* label) {
    EXPECT_NEAR(got.xMin, want.xMin, 1e-9) << label;
    EXPECT_NEAR(got.xMax, want.xMax, 1e-9) << label;
    EXPECT_NEAR(got.yMin, want.yMin, 1e-9) << label;
    EXPECT_NEAR(got.yMax, want.yMax, 1e-9) << label;
}

// Rows of the given sizes: site i (0-based) at X = 10 i, Y = 100 x its row, readings i and
// 100 + i, site number 1000 + i; true distance, sites counted per row.
SignalStore rows(const std::vector<int>& sizes) {
    SignalStore s;
    s.HasEM2 = s.HasSiteNum = true;
    int i = 0;
    for (std::size_t r = 0; r < sizes.size(); ++r)
        for (int k = 0; k < sizes[r]; ++k, ++i) {
            s.SiteData.push_back({10.0 * i, 100.0 * (r + 1), double(i), 100.0 + i, r + 1.0});
            s.SiteNum.push_back(1000 + i);
        }
    s.NumRows = static_cast<int>(sizes.size());
    s.chooseDistance(DistanceKind::True);
    Calculate_Distance(s);
    Calculate_NumPoints(s);
    s.OutputSaved = true;
    return s;
}

std::vector<double> siteNumbers(const SignalStore& s) {
    return s.SiteNum;
}

std::vector<double> rowNumbers(const SignalStore& s) {
    std::vector<double> out;
    for (const SiteRecord& r : s.SiteData)
        out.push_back(r[ColRow]);
    return out;
}

} // namespace

TEST(RowLimits, ProfileSpansTheAbscissaAndEveryReading) {
    const std::vector<Site> three = {{100, 7, 20, 10}, {200, 8, 60, 30}, {300, 9, 40, 80}};
    const struct {
        const char* label;
        SignalStore store;
        bool byX;
        RowLimits want;
    } cases[] = {
        {"EM1 only", oneRow(three, false), true, {90, 310, 16, 64}},
        {"EM2 widens the readings", oneRow(three, true), true, {90, 310, 3, 87}},
        {"equal readings take 10 % of the value",
         oneRow({{100, 0, 50, 0}, {200, 0, 50, 0}, {300, 0, 50, 0}}, false),
         true,
         {90, 310, 45, 55}},
        {"equal abscissas take 5 % of the value",
         oneRow({{1000, 1, 20, 0}, {1000, 2, 40, 0}}, false),
         true,
         {950, 1050, 18, 42}},
        {"against Y the abscissa is Y", oneRow(three, false), false, {6.9, 9.1, 16, 64}},
        {"one site", oneRow({{5000, 0, 12.3, 15}}, true), true, {4800, 5200, 0, 15.5}},
        {"one site, first reading larger",
         oneRow({{5000, 0, 15, 12.3}}, true),
         true,
         {4800, 5200, 0, 15.5}},
    };
    for (const auto& c : cases)
        expectLimits(profileLimits(c.store, -1, c.store.SiteCount(), c.byX), c.want, c.label);
}

TEST(RowLimits, MapSpansBothCoordinatesAndSwapsThemAgainstY) {
    const SignalStore one = oneRow({{1000, 2000, 1, 1}}, false);
    expectLimits(mapLimits(one, -1, 1, true), {800, 1200, 1800, 2200}, "one site");
    const SignalStore line = oneRow({{100, 50, 1, 1}, {180, 90, 1, 1}, {300, 150, 1, 1}}, false);
    expectLimits(mapLimits(line, -1, 3, true), {90, 310, 45, 155}, "by X");
    expectLimits(mapLimits(line, -1, 3, false), {45, 155, 90, 310}, "by Y");
    // A row along one line of the vertical coordinate: 10 % of it either side.
    const SignalStore flat = oneRow({{100, 500, 1, 1}, {300, 500, 1, 1}}, false);
    expectLimits(mapLimits(flat, -1, 2, true), {90, 310, 450, 550}, "flat");
    // The panel reads the row after the offset only.
    SignalStore two = oneRow({{0, 0, 1, 1}, {100, 50, 1, 1}, {300, 150, 1, 1}}, false);
    expectLimits(mapLimits(two, 0, 2, true), {90, 310, 45, 155}, "second row");
}

// A constant coordinate or reading of zero or below, or one site whose larger reading is -0.5
// or less, must not give limits that meet or cross: the axes could not be drawn.
TEST(RowLimits, LimitsThatWouldMeetOrCrossAreSpreadAroundTheValues) {
    const struct {
        const char* label;
        RowLimits got, want;
    } cases[] = {
        {"zero abscissa",
         profileLimits(oneRow({{0, 1, 20, 0}, {0, 2, 40, 0}}, false), -1, 2, true),
         {-1, 1, 18, 42}},
        {"negative abscissa",
         profileLimits(oneRow({{-100, 1, 20, 0}, {-100, 2, 40, 0}}, false), -1, 2, true),
         {-105, -95, 18, 42}},
        {"zero readings",
         profileLimits(oneRow({{100, 1, 0, 0}, {300, 2, 0, 0}}, true), -1, 2, true),
         {90, 310, -1, 1}},
        {"negative readings",
         profileLimits(oneRow({{100, 1, -20, -20}, {300, 2, -20, -20}}, true), -1, 2, true),
         {90, 310, -22, -18}},
        {"one site at -0.5",
         profileLimits(oneRow({{100, 1, -0.5, 0}}, false), -1, 1, true),
         {-100, 300, -1, 0}},
        {"one site below zero",
         profileLimits(oneRow({{100, 1, -3, -1}}, true), -1, 1, true),
         {-100, 300, -3.5, 0}},
        {"map on the zero line",
         mapLimits(oneRow({{100, 0, 1, 1}, {300, 0, 1, 1}}, false), -1, 2, true),
         {90, 310, -1, 1}},
        {"map on a negative line",
         mapLimits(oneRow({{-40, 10, 1, 1}, {-40, 30, 1, 1}}, false), -1, 2, true),
         {-42, -38, 9, 31}},
    };
    for (const auto& c : cases) {
        expectLimits(c.got, c.want, c.label);
        EXPECT_LT(c.got.xMin, c.got.xMax) << c.label;
        EXPECT_LT(c.got.yMin, c.got.yMax) << c.label;
    }
}

TEST(RowSiteDeletion, MarksInAnyOrderRemoveExactlyTheMarkedSites) {
    // Rows of 2, 6 and 3 sites; the marks are positions within row 2 (sites 2 .. 7).
    const struct {
        std::vector<int> marks;
        std::vector<double> left; // site numbers kept
    } cases[] = {
        {{5, 3}, {1000, 1001, 1002, 1003, 1005, 1007, 1008, 1009, 1010}},
        {{3, 5}, {1000, 1001, 1002, 1003, 1005, 1007, 1008, 1009, 1010}},
        {{3, 5, 4}, {1000, 1001, 1002, 1003, 1007, 1008, 1009, 1010}},
    };
    for (const auto& c : cases) {
        SignalStore s = rows({2, 6, 3});
        const SiteDeletion d = deleteRowSites(s, 2, c.marks);
        EXPECT_EQ(d.deleted, static_cast<int>(c.marks.size()));
        EXPECT_FALSE(d.rowEmptied);
        EXPECT_EQ(siteNumbers(s), c.left);
        EXPECT_EQ(s.SiteCount(), static_cast<int>(c.left.size()));
        EXPECT_EQ(s.RowPoints[2], 6 - static_cast<int>(c.marks.size()));
        EXPECT_EQ(s.NumRows, 3);
        EXPECT_EQ(rowNumbers(s).back(), 3);
        EXPECT_FALSE(s.OutputSaved);
    }

    // Every order of three marks among six sites leaves the same three others.
    std::vector<int> marks = {2, 4, 6};
    do {
        SignalStore s = rows({6});
        deleteRowSites(s, 1, marks);
        EXPECT_EQ(siteNumbers(s), (std::vector<double>{1000, 1002, 1004}));
    } while (std::next_permutation(marks.begin(), marks.end()));
}

TEST(RowSiteDeletion, AnEmptiedRowLeavesTheNumberingAndTheLagsWhole) {
    SignalStore s = rows({2, 3, 2, 4, 1});
    const std::vector<double> xLags = {7, 7, 7};
    s.LagDistX = xLags; // another mode's vector is not rebuilt
    const SiteDeletion d = deleteRowSites(s, 3, std::vector<int>{2, 1});
    EXPECT_TRUE(d.rowEmptied);
    EXPECT_EQ(d.deleted, 2);
    EXPECT_EQ(s.NumRows, 4);
    EXPECT_EQ(s.RowPoints[3], 0);
    EXPECT_EQ(rowNumbers(s), (std::vector<double>{1, 1, 2, 2, 2, 3, 3, 3, 3, 4}));
    EXPECT_EQ(siteNumbers(s),
              (std::vector<double>{1000, 1001, 1002, 1003, 1004, 1007, 1008, 1009, 1010, 1011}));
    EXPECT_TRUE(s.rowsValid());
    // The lag vector of the mode matches the sites that remain.
    ASSERT_EQ(s.LagDist.size(), static_cast<std::size_t>(s.SiteCount()) + 1);
    EXPECT_EQ(s.LagDist.front(), 0);
    EXPECT_EQ(s.LagDist.back(), 0);
    for (int i = 1; i < s.SiteCount(); ++i) {
        const SiteRecord &a = s.SiteData[i - 1], &b = s.SiteData[i];
        EXPECT_DOUBLE_EQ(s.LagDist[i], std::hypot(b[0] - a[0], b[1] - a[1])) << i;
    }
    EXPECT_DOUBLE_EQ(s.MaxLagDist, std::hypot(30, 200)); // site 4 to site 7 across the gap
    EXPECT_EQ(s.LagDistX, xLags);

    // The only site of a one-row survey.
    SignalStore single = rows({1});
    deleteRowSites(single, 1, std::vector<int>{1});
    EXPECT_EQ(single.SiteCount(), 0);
    EXPECT_EQ(single.NumRows, 0);
    EXPECT_EQ(single.SiteNum.size(), 0u);
    EXPECT_EQ(single.LagDist, std::vector<double>{0});
}

// The list comes from presses on the drawn row: positions outside it, repeats, and counts
// that do not fit the store must never remove another row's sites.
TEST(RowSiteDeletion, MarksOutsideTheRowAndStaleCountsDeleteNothingElse) {
    SignalStore s = rows({2, 3});
    const SiteDeletion d = deleteRowSites(s, 1, std::vector<int>{0, 3, 2, 2, -1});
    EXPECT_EQ(d.deleted, 1);
    EXPECT_EQ(siteNumbers(s), (std::vector<double>{1000, 1002, 1003, 1004}));

    SignalStore none = rows({2, 3});
    EXPECT_EQ(deleteRowSites(none, 2, std::vector<int>{}).deleted, 0);
    EXPECT_TRUE(none.OutputSaved); // nothing changed
    none.RowPoints[2] = 9;         // counts from sites that have gone
    EXPECT_EQ(deleteRowSites(none, 2, std::vector<int>{1}).deleted, 0);
    EXPECT_EQ(deleteRowSites(none, 0, std::vector<int>{1}).deleted, 0);
    EXPECT_EQ(deleteRowSites(none, MaxRows + 1, std::vector<int>{1}).deleted, 0);
    EXPECT_EQ(none.SiteCount(), 5);

    // Without site numbers in the file the numbers still travel with their sites.
    SignalStore bare = rows({3});
    bare.SiteNum.clear();
    deleteRowSites(bare, 1, std::vector<int>{1});
    EXPECT_EQ(bare.SiteNum.size(), 2u);
    EXPECT_EQ(bare.SiteData[0][ColEM1], 1);
}
