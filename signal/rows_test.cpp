// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/rows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace quendle;

// Sites along X at the given positions (Y constant), readings arbitrary.
SignalStore storeAlongX(const std::vector<double>& xs, double y = 0) {
    SignalStore s;
    std::vector<SiteRecord> sites;
    // The row number starts at 0, so a site that still holds 0 after an assignment was never
    // numbered.
    for (double x : xs)
        sites.push_back({x, y, 10, 20, 0});
    s.replaceSites(std::move(sites), {});
    return s;
}

// Positions whose consecutive lags are the given values, starting at 0.
std::vector<double> positionsFromLags(const std::vector<double>& lags) {
    // There is one position more than there are lags: 1, 1, 50, 1 become 0, 1, 2, 52, 53.
    std::vector<double> xs{0};
    for (double l : lags)
        xs.push_back(xs.back() + l);
    return xs;
}

std::vector<double> rowsOf(const SignalStore& s) {
    std::vector<double> rows;
    for (const SiteRecord& r : s.SiteData)
        rows.push_back(r[ColRow]);
    return rows;
}

TEST(LagDistances, VectorsHoldStepsWithZeroEndsAndTheirMaximum) {
    SignalStore s;
    // The steps are (3, 4), (0, 6) and (-5, 0), so the true lags are 5, 6 and 5. The last step
    // also shows that an X lag is an absolute value. Four sites make vectors of five elements.
    s.replaceSites({{0, 0, 1, 0, 0}, {3, 4, 1, 0, 0}, {3, 10, 1, 0, 0}, {-2, 10, 1, 0, 0}}, {});
    Calculate_Distance(s);
    Calculate_X_Distance(s);
    Calculate_Y_Distance(s);
    EXPECT_EQ(s.LagDist, (std::vector<double>{0, 5, 6, 5, 0}));
    EXPECT_EQ(s.LagDistX, (std::vector<double>{0, 3, 0, 5, 0}));
    EXPECT_EQ(s.LagDistY, (std::vector<double>{0, 4, 6, 0, 0}));
    EXPECT_EQ(s.MaxLagDist, 6);
    EXPECT_EQ(s.MaxLagDistX, 5);
    EXPECT_EQ(s.MaxLagDistY, 6);

    // A rebuild replaces the older, longer vector and its maximum.
    s.replaceSites({{1, 1, 1, 0, 0}, {1, 1, 1, 0, 0}}, {});
    Calculate_Distance(s);
    EXPECT_EQ(s.LagDist, (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(s.MaxLagDist, 0);

    // Squaring huge coordinate steps overflowed to an infinite lag.
    s.replaceSites({{0, 0, 1, 0, 0}, {3e200, 4e200, 1, 0, 0}}, {});
    Calculate_Distance(s);
    // std::hypot gets the length without an intermediate overflow, although the squares of 3e200
    // and 4e200 lie beyond the range of a double.
    EXPECT_DOUBLE_EQ(s.LagDist[1], 5e200);
}

TEST(AssignRow, NewRowWhereTheLagExceedsTheDistance) {
    // rows has one entry more than lags, because n lags join n + 1 sites.
    struct Case {
        const char* name;
        std::vector<double> lags;
        double distance;
        std::vector<double> rows;
        int numRows;
    };
    // In the first case the lag vector is 0, 1, 1, 50, 1, 0. The third site gets row 1, then looks
    // ahead at 50 > 10, so the fourth site opens row 2.
    const Case cases[] = {
        {"lags 1,1,50,1", {1, 1, 50, 1}, 10, {1, 1, 1, 2, 2}, 2},
        {"first lag never tested", {100, 1}, 10, {1, 1, 1}, 1},
        {"lag equal to the distance opens no row", {1, 10, 1}, 10, {1, 1, 1, 1}, 1},
        {"just above the distance opens one", {1, 10.001, 1}, 10, {1, 1, 2, 2}, 2},
        {"every step a break", {20, 20, 20, 20}, 10, {1, 1, 2, 3, 4}, 4},
    };
    for (const Case& c : cases) {
        SignalStore s = storeAlongX(positionsFromLags(c.lags));
        s.MinRowDist = c.distance;
        // Assign_Row only reads the vector of the chosen mode, so the mode must be set and that
        // vector rebuilt before the call.
        s.chooseDistance(DistanceKind::True);
        Calculate_Distance(s);
        EXPECT_EQ(Assign_Row(s), RowAssignment::Assigned) << c.name;
        EXPECT_EQ(rowsOf(s), c.rows) << c.name;
        EXPECT_EQ(s.NumRows, c.numRows) << c.name;
        EXPECT_EQ(s.RowCounter, c.numRows) << c.name;
        EXPECT_TRUE(s.rowsValid()) << c.name;
    }
}

TEST(AssignRow, DistanceModeChoosesTheLagVector) {
    // Runs going north-south: long steps in Y along a run, 12 m in X between runs.
    SignalStore s;
    s.replaceSites({{0, 0, 1, 0, 0},
                    {0, 30, 1, 0, 0},
                    {0, 60, 1, 0, 0},
                    {12, 60, 1, 0, 0},
                    {12, 30, 1, 0, 0},
                    {24, 30, 1, 0, 0}},
                   {});
    s.MinRowDist = 10;
    s.chooseDistance(DistanceKind::X);
    calculateCurrentDistance(s);
    EXPECT_TRUE(s.LagDist.empty()); // only the current mode's vector is rebuilt
    EXPECT_EQ(Assign_Row(s), RowAssignment::Assigned);
    // The X lags are 0, 0, 12, 0, 12: only the steps into the fourth and sixth sites exceed 10.
    EXPECT_EQ(rowsOf(s), (std::vector<double>{1, 1, 1, 2, 2, 3}));

    // Y distance sees the 30 m steps along the run as breaks.
    s.chooseDistance(DistanceKind::Y);
    // The other flags must be cleared, since a leftover UseTrueDist or UseXDist would be tested
    // before UseYDist and win.
    EXPECT_FALSE(s.UseTrueDist || s.UseXDist);
    EXPECT_EQ(s.DistanceMode, 3);
    calculateCurrentDistance(s);
    Assign_Row(s);
    // The Y lags are 30, 30, 0, 30, 0. The first is never tested, which leaves breaks at the third
    // and fifth sites.
    EXPECT_EQ(rowsOf(s), (std::vector<double>{1, 1, 2, 2, 3, 3}));

    // True distance: every step is at least 12 m.
    s.chooseDistance(DistanceKind::True);
    calculateCurrentDistance(s);
    Assign_Row(s);
    // Of the lags 30, 30, 12, 30, 12 the first is exempt and the other four each open a row, so
    // six sites make five rows.
    EXPECT_EQ(rowsOf(s), (std::vector<double>{1, 1, 2, 3, 4, 5}));
    EXPECT_EQ(s.NumRows, 5);
}

TEST(AssignRow, OneSiteAndNoSites) {
    SignalStore one = storeAlongX({5});
    one.MinRowDist = 1;
    one.chooseDistance(DistanceKind::True);
    Calculate_Distance(one);
    // One site has no step, so the vector is just its two zero ends.
    EXPECT_EQ(one.LagDist, (std::vector<double>{0, 0}));
    EXPECT_EQ(one.MaxLagDist, 0);
    EXPECT_EQ(Assign_Row(one), RowAssignment::Assigned);
    EXPECT_EQ(rowsOf(one), std::vector<double>{1});
    EXPECT_EQ(one.NumRows, 1);

    SignalStore none;
    none.chooseDistance(DistanceKind::True);
    Calculate_Distance(none);
    EXPECT_EQ(none.LagDist, std::vector<double>{0});
    EXPECT_EQ(Assign_Row(none), RowAssignment::Assigned);
    // RowCounter starts at 1 before the loop over the sites, so even an empty store ends with
    // NumRows 1. rowsValid still refuses it, because it rejects an empty store before comparing
    // any numbers.
    EXPECT_EQ(none.NumRows, 1);
    EXPECT_FALSE(none.rowsValid());
}

TEST(AssignRow, NoDistanceModeNumbersNothing) {
    SignalStore s = storeAlongX({0, 50, 100});
    s.MinRowDist = 10;
    EXPECT_EQ(Assign_Row(s), RowAssignment::Assigned);
    // Without a mode currentLags returns null and the numbering loop is skipped, so the sites keep
    // the 0 they were built with.
    EXPECT_EQ(rowsOf(s), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(s.NumRows, 1);
}

TEST(AssignRow, StopsAtTheRowLimitLeavingNumRowsAlone) {
    // 252 sites 20 m apart: the second site shares row 1, every later one opens a row, so
    // the 251st row would start at site 251.
    std::vector<double> xs;
    for (int i = 0; i < 252; ++i)
        xs.push_back(20.0 * i);
    SignalStore s = storeAlongX(xs);
    s.MinRowDist = 10;
    s.NumRows = 7; // left from an earlier assignment
    // A marker that no assignment here could produce, to show whether the last site was written.
    s.SiteData.back()[ColRow] = 99;
    s.chooseDistance(DistanceKind::True);
    Calculate_Distance(s);
    EXPECT_EQ(Assign_Row(s), RowAssignment::TooManyRows);
    EXPECT_EQ(s.RowCounter, MaxRows + 1);
    EXPECT_EQ(s.NumRows, 7);
    EXPECT_EQ(s.SiteData[0][ColRow], 1);
    EXPECT_EQ(s.SiteData[1][ColRow], 1);
    // From the second site on, the row equals the zero-based index: a site is numbered first and
    // the step after it is tested next. Index 250 therefore gets row 250 before the counter
    // reaches 251 and the function returns.
    EXPECT_EQ(s.SiteData[249][ColRow], 249);
    EXPECT_EQ(s.SiteData[250][ColRow], 250); // the site that found the 251st row
    EXPECT_EQ(s.SiteData[251][ColRow], 99);  // later sites keep their old numbers

    // 250 rows exactly are fine.
    xs.pop_back();
    // With 251 sites the last one is index 250 and gets row 250. The closing zero of the lag
    // vector then opens no further row.
    SignalStore fits = storeAlongX(xs);
    fits.MinRowDist = 10;
    fits.chooseDistance(DistanceKind::True);
    Calculate_Distance(fits);
    EXPECT_EQ(Assign_Row(fits), RowAssignment::Assigned);
    EXPECT_EQ(fits.NumRows, MaxRows);
    EXPECT_TRUE(fits.rowsValid());
}

TEST(AssignRow, ShortLagVectorFromOlderDataIsNotReadPastItsEnd) {
    SignalStore s = storeAlongX({0, 1});
    s.chooseDistance(DistanceKind::True);
    Calculate_Distance(s);
    // replaceSites leaves the lag vectors alone, so LagDist still has the three elements 0, 1, 0
    // from two sites while the store now holds four.
    s.replaceSites({{0, 0, 1, 0, 0}, {1, 0, 1, 0, 0}, {2, 0, 1, 0, 0}, {50, 0, 1, 0, 0}}, {});
    s.MinRowDist = 10;
    EXPECT_EQ(Assign_Row(s), RowAssignment::Assigned);
    // The step of 48 into the last site would be element 3, which the old vector lacks, so it
    // counts as no break.
    EXPECT_EQ(s.NumRows, 1);
}

TEST(CalculateNumPoints, CountsRunsNotRowNumbers) {
    struct Case {
        std::vector<double> rows;
        std::vector<int> points;
    };
    // The first case returns to row 1 after row 2 and so has three runs. In the last one row 3 is
    // counted in element 1, because RowPoints is indexed by run.
    const Case cases[] = {
        {{1, 1, 2, 1}, {2, 1, 1}},
        {{1, 1, 1, 2, 2}, {3, 2}},
        {{1}, {1}},
        {{3, 3, 3}, {3}},
    };
    for (const Case& c : cases) {
        SignalStore s;
        std::vector<SiteRecord> sites;
        for (double r : c.rows)
            sites.push_back({0, 0, 1, 0, r});
        s.replaceSites(std::move(sites), {});
        // Both markers are set after replaceSites, which would reset NumRows to 0. The -1 shows
        // which elements the count wrote.
        s.RowPoints.fill(-1);
        s.NumRows = 42;
        Calculate_NumPoints(s);
        ASSERT_EQ(s.RowCounter, static_cast<int>(c.points.size()));
        for (std::size_t r = 0; r < c.points.size(); ++r)
            EXPECT_EQ(s.RowPoints[r + 1], c.points[r]) << "run " << r + 1;
        EXPECT_EQ(s.RowPoints[c.points.size() + 1], -1); // older values stay
        EXPECT_EQ(s.NumRows, 42);
    }
}

TEST(CalculateNumPoints, MoreRunsThanTheArrayHoldsStopAtTheLastElement) {
    // A stopped assignment can leave 1..250 followed by older numbers: more than 250 runs.
    SignalStore s;
    std::vector<SiteRecord> sites;
    for (int i = 0; i < 260; ++i)
        sites.push_back({0, 0, 1, 0, static_cast<double>(i % 2 == 0 ? 1 : 2)});
    // Alternating 1 and 2 makes each of the 260 sites a run of its own.
    s.replaceSites(std::move(sites), {});
    Calculate_NumPoints(s);
    EXPECT_EQ(s.RowCounter, MaxRows);
    // Counting stops at the 251st run, so the last element keeps its single site and does not
    // collect the ten runs beyond it.
    EXPECT_EQ(s.RowPoints[MaxRows], 1);
}

TEST(SignalStore, ReplaceSitesAndRowValidity) {
    SignalStore s;
    EXPECT_EQ(s.SiteCount(), 0);
    EXPECT_EQ(s.currentLags(), nullptr);
    // Values that differ from what replaceSites sets, so that the resets below can be seen.
    s.NumRows = 3;
    s.OutputSaved = true;
    s.replaceSites({{0, 0, 1, 0, 1}, {1, 0, 1, 0, 1}, {9, 0, 1, 0, 2}}, {});
    EXPECT_EQ(s.SiteCount(), 3);
    EXPECT_EQ(s.SiteNum, (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(s.NumRows, 0);
    EXPECT_FALSE(s.OutputSaved);
    EXPECT_FALSE(s.rowsValid()); // NumRows does not match the last row yet
    s.NumRows = 2;
    EXPECT_TRUE(s.rowsValid());

    // In turn: the first row is 0, row 2 is skipped, the numbers go back, the first row is 2.
    const std::vector<std::vector<double>> invalid = {{0, 1, 1}, {1, 1, 3}, {1, 2, 1}, {2, 2, 2}};
    for (const auto& rows : invalid) {
        for (int i = 0; i < 3; ++i)
            s.SiteData[i][ColRow] = rows[i];
        // NumRows matches the last row, so only the numbering itself can make the check fail.
        s.NumRows = static_cast<int>(rows[2]);
        EXPECT_FALSE(s.rowsValid()) << rows[0] << rows[1] << rows[2];
    }

    s.chooseDistance(DistanceKind::X);
    EXPECT_EQ(s.currentLags(), &s.LagDistX);
    s.UseTrueDist = true; // the readers test the flags in the order true, X, Y
    EXPECT_EQ(s.currentLags(), &s.LagDist);
}

TEST(RowNumberEntry, RoundsHalvesToEvenWithinA16BitCount) {
    EXPECT_EQ(rowNumberEntry("3"), 3);
    EXPECT_EQ(rowNumberEntry("2.5"), 2);
    EXPECT_EQ(rowNumberEntry("3.5"), 4);
    EXPECT_EQ(rowNumberEntry("abc"), std::nullopt);
    // The largest 16-bit signed value is 32767.
    EXPECT_EQ(rowNumberEntry("40000"), std::nullopt);
}

} // namespace
