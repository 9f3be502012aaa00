// SPDX-License-Identifier: GPL-3.0-or-later
#include "design/validation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace design;

// A transect survey with two signals in which every per-site value is derived from the
// site's ID, so that any value moved to the wrong site shows.
SurveyData numbered(int n) {
    SurveyData s;
    s.NumSites = n;
    s.NumSignals = 2;
    for (int id = 1; id <= n; ++id) {
        s.SiteID.push_back(id);
        // Integer division changes the row at IDs 50, 100 and so on, so 500 sites cover rows 1 to
        // 11.
        s.RowNum.push_back(1 + id / 50);
        // Some sites are masked from the start, to show that deleting takes the removed sites only
        // and leaves masked ones in place.
        s.SiteStatus.push_back(id % 7 == 0 ? StatusMasked : StatusActive);
        s.XCoord.push_back(id * 1.5);
        s.YCoord.push_back(id * -2.0);
        s.Sig1.push_back(id + 0.25);
        s.Sig2.push_back(id + 0.5);
        s.Z1.push_back(id / 100.0);
        s.Z2.push_back(-id / 100.0);
        s.TransSTD.push_back(id / 1000.0);
    }
    return s;
}

// Recomputes each value from the ID found at a position, not from the position, so it still holds
// after sites have been deleted. A StatusRemoved left behind fails too, since only masked and
// active are expected.
void expectSitesConsistent(const SurveyData& s) {
    const std::size_t n = static_cast<std::size_t>(s.NumSites);
    ASSERT_EQ(s.SiteID.size(), n);
    // The sizes are asserted before the loop, so an array that was cut too short ends the check
    // instead of being read past its end.
    for (auto size : {s.RowNum.size(), s.SiteStatus.size(), s.XCoord.size(), s.YCoord.size(),
                      s.Sig1.size(), s.Sig2.size(), s.Z1.size(), s.Z2.size(), s.TransSTD.size()})
        ASSERT_EQ(size, n);
    for (std::size_t i = 0; i < n; ++i) {
        const int id = s.SiteID[i];
        ASSERT_EQ(s.RowNum[i], 1 + id / 50) << id;
        ASSERT_EQ(s.SiteStatus[i], id % 7 == 0 ? StatusMasked : StatusActive) << id;
        ASSERT_EQ(s.XCoord[i], id * 1.5) << id;
        ASSERT_EQ(s.YCoord[i], id * -2.0) << id;
        ASSERT_EQ(s.Sig1[i], id + 0.25) << id;
        ASSERT_EQ(s.Sig2[i], id + 0.5) << id;
        ASSERT_EQ(s.Z1[i], id / 100.0) << id;
        ASSERT_EQ(s.Z2[i], -id / 100.0) << id;
        ASSERT_EQ(s.TransSTD[i], id / 1000.0) << id;
    }
}

// Sites along a straight line, each at the given distance from the first, in one row
// unless rows are given.
SurveyData alongLine(const std::vector<double>& at, std::vector<int> rows = {}) {
    // NumSignals is not set: edge buffering and transition analysis do not read it.
    SurveyData s;
    s.NumSites = static_cast<int>(at.size());
    for (std::size_t i = 0; i < at.size(); ++i) {
        s.SiteID.push_back(static_cast<int>(i) + 1);
        // A site at k gets the coordinates (3k, 4k), which lie 5k from the origin. The common
        // factor of 5 cancels, because the code under test compares only ratios of distances.
        s.XCoord.push_back(3 * at[i]); // along (3, 4) / 5: distances stay exact
        s.YCoord.push_back(4 * at[i]);
        s.SiteStatus.push_back(StatusActive);
        s.Z1.push_back(0);
    }
    s.RowNum = rows.empty() ? std::vector<int>(at.size(), 1) : std::move(rows);
    return s;
}

std::vector<double> steps(int count, double from = 0, double step = 1) {
    std::vector<double> v;
    for (int k = 0; k < count; ++k)
        v.push_back(from + k * step);
    return v;
}

std::vector<int> maskedPositions(const SurveyData& s) {
    std::vector<int> out;
    for (std::size_t i = 0; i < s.SiteStatus.size(); ++i)
        if (s.SiteStatus[i] == StatusMasked)
            out.push_back(static_cast<int>(i));
    return out;
}

// Both ends are included. The counter is 64 bits wide because last may be INT_MAX: an int counter
// would overflow when stepping past it and the loop could not end properly.
std::vector<int> range(int first, int last) {
    std::vector<int> v;
    for (long long i = first; i <= last; ++i)
        v.push_back(static_cast<int>(i));
    return v;
}

// Concatenates without sorting, so callers give the parts in ascending order when they compare
// with maskedPositions.
std::vector<int> join(std::vector<std::vector<int>> parts) {
    std::vector<int> v;
    for (const auto& p : parts)
        v.insert(v.end(), p.begin(), p.end());
    return v;
}

// ---- deleting and masking outliers ----

TEST(OutlierTreatment, DeleteRemovesExactlyTheOutliersKeepingOrder) {
    struct Case {
        const char* name;
        std::vector<int> outliers; // 0-based positions
    } const cases[] = {
        {"three, one the last site", {7, 8, 499}},
        {"first site and the two last", {0, 498, 499}},
        {"none", {}},
        {"all", range(0, 499)},
    };
    // The cases cover a removed site at either end, the early return when there is nothing to
    // delete, and a survey left with no sites.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurveyData s = numbered(500);
        for (int i : c.outliers)
            s.SiteStatus[i] = StatusRemoved;
        // With transect true and two signals, every per-site array has to be compacted, RowNum,
        // Sig2, Z2 and TransSTD included.
        EXPECT_EQ(deleteOutliers(s, true), static_cast<int>(c.outliers.size()));
        EXPECT_EQ(s.NumSites, 500 - static_cast<int>(c.outliers.size()));
        expectSitesConsistent(s);
        std::vector<int> expectedIDs;
        // The outliers are positions counted from 0 and the IDs count from 1, hence id - 1.
        for (int id = 1; id <= 500; ++id)
            if (std::find(c.outliers.begin(), c.outliers.end(), id - 1) == c.outliers.end())
                expectedIDs.push_back(id);
        EXPECT_EQ(s.SiteID, expectedIDs);
    }
}

TEST(OutlierTreatment, DeleteLeavesFieldsTheSurveyDoesNotCarry) {
    // A grid survey with one signal: no rows, no second signal, no transition values.
    SurveyData s = numbered(20);
    s.NumSignals = 1;
    s.Sig2.clear();
    // Two leftover values for a signal the survey does not have; they must survive untouched.
    s.Z2 = {0.5, 0.5};
    s.RowNum.clear();
    // 25 values for 20 sites: keepSites skips only arrays that are too short, so a longer one is
    // kept whole by deleteOutliers comparing the size with the site count before anything moves.
    s.TransSTD.assign(25, 1.5); // not one value per site: stale, not compacted
    s.SiteStatus[3] = StatusRemoved;
    s.SiteStatus[19] = StatusRemoved;
    EXPECT_EQ(deleteOutliers(s, false), 2);
    EXPECT_EQ(s.NumSites, 18);
    EXPECT_EQ(s.Sig1.size(), 18u);
    EXPECT_EQ(s.Z1.size(), 18u);
    EXPECT_TRUE(s.Sig2.empty());
    EXPECT_TRUE(s.RowNum.empty());
    EXPECT_EQ(s.Z2, (std::vector<double>{0.5, 0.5}));
    EXPECT_EQ(s.TransSTD, std::vector<double>(25, 1.5));
    // Positions 3 and 19 held IDs 4 and 20. With them gone, ID 5 moves up to position 3 and ID 19
    // becomes the last.
    EXPECT_EQ(s.SiteID[3], 5);
    EXPECT_EQ(s.SiteID.back(), 19);
}

TEST(OutlierTreatment, MaskTurnsOnlyOutliersIntoMaskedSites) {
    SurveyData s;
    s.NumSites = 6;
    // Two removed sites among other statuses: only those two may change, and the site already
    // masked stays masked.
    s.SiteStatus = {StatusActive,  StatusRemoved, StatusMasked,
                    StatusDesign1, StatusRemoved, StatusTarget};
    maskOutliers(s);
    EXPECT_EQ(s.SiteStatus, (std::vector<int>{StatusActive, StatusMasked, StatusMasked,
                                              StatusDesign1, StatusMasked, StatusTarget}));
}

// ---- rows ----

TEST(TransectRows, AreRunsOfEqualRowNumbers) {
    using Rows = RowTable;
    // Only neighbouring sites are compared, so 5, 5, 3, 5 gives three rows, the last with the same
    // number as the first. The single site numbered 4 checks that the row still open at the end of
    // the survey is added.
    struct Case {
        const char* name;
        std::vector<int> rowNum;
        Rows rows;
    } const cases[] = {
        {"three rows", {1, 1, 2, 2, 2, 4}, {{0, 1}, {2, 4}, {5, 5}}},
        {"all one row number", {3, 3, 3, 3}, {{0, 3}}},
        {"one site", {9}, {{0, 0}}},
        {"a number that comes back", {5, 5, 3, 5}, {{0, 1}, {2, 2}, {3, 3}}},
        {"no sites", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurveyData s;
        s.NumSites = static_cast<int>(c.rowNum.size());
        s.RowNum = c.rowNum;
        EXPECT_EQ(buildRowTable(s), c.rows);
    }
}

// ---- edge buffering ----

TEST(EdgeBuffering, MasksWithinFourPercentOfEitherEnd) {
    // Site i lies at the fraction i / 100 of the row. Both limits are strict: 0.03 is masked and
    // 0.04 is not, 0.97 is masked and 0.96 is not, which leaves four sites at either end.
    SurveyData s = alongLine(steps(101));
    // A status other than active in the middle of the row must not be reset.
    s.SiteStatus[50] = StatusDesign1;
    EXPECT_EQ(edgeBuffer(s, buildRowTable(s), false), 8);
    EXPECT_EQ(maskedPositions(s), join({range(0, 3), range(97, 100)}));
    EXPECT_EQ(s.SiteStatus[4], StatusActive);
    EXPECT_EQ(s.SiteStatus[96], StatusActive);
    EXPECT_EQ(s.SiteStatus[50], StatusDesign1);
}

TEST(EdgeBuffering, FirstAndLastRowsCountEveryAssignment) {
    // Three rows of 101 sites at 0..100 m.
    std::vector<double> at;
    std::vector<int> rows;
    for (int r = 1; r <= 3; ++r)
        for (int k = 0; k <= 100; ++k) {
            // The three rows lie on top of each other, which does no harm because distances are
            // measured within one row.
            at.push_back(k);
            rows.push_back(r);
        }
    // The rows occupy positions 0 to 100, 101 to 201 and 202 to 302. Eight end sites in each give
    // 24, and the ends of neighbouring rows join into one run, such as 97 to 104.
    struct Case {
        const char* name;
        int rowsUsed;
        bool maskFirstLast;
        int count;
        std::vector<int> masked;
    } const cases[] = {
        {"ends only", 3, false, 24,
         join({range(0, 3), range(97, 104), range(198, 205), range(299, 302)})},
        // Each end site of the first and last rows is masked twice and counted twice.
        {"first and last rows", 3, true, 24 + 2 * 101,
         join({range(0, 100), range(101, 104), range(198, 302)})},
        // With a single row the first and the last row are the same: two more per site.
        {"single row", 1, true, 8 + 2 * 101, range(0, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cuts the survey down to its first rows, 101 sites each.
        const std::size_t n = static_cast<std::size_t>(101 * c.rowsUsed);
        SurveyData s = alongLine(std::vector<double>(at.begin(), at.begin() + n),
                                 std::vector<int>(rows.begin(), rows.begin() + n));
        EXPECT_EQ(edgeBuffer(s, buildRowTable(s), c.maskFirstLast), c.count);
        EXPECT_EQ(maskedPositions(s), c.masked);
    }
}

TEST(EdgeBuffering, RowWithoutLengthIsMaskedWhole) {
    // A one-site row, a row that returns to its start, then an ordinary row of 26 sites.
    std::vector<double> at = {7, 0, 5, 10, 5, 0};
    std::vector<int> rows = {1, 2, 2, 2, 2, 2};
    for (int k = 0; k <= 25; ++k) {
        // Spaced at 4 % of the row's length, so the second site lies exactly on the limit and
        // stays active. Only the two end sites, positions 6 and 31, are masked.
        at.push_back(4 * k);
        rows.push_back(3);
    }
    SurveyData s = alongLine(at, rows);
    // One site, then the five of the row that ends where it began, including the one farthest out,
    // then the two ends of the ordinary row.
    EXPECT_EQ(edgeBuffer(s, buildRowTable(s), false), 1 + 5 + 2);
    EXPECT_EQ(maskedPositions(s), join({range(0, 5), {6, 31}}));
}

TEST(EdgeBuffering, PassesOverRowsTheSurveyNoLongerHas) {
    // A row table kept from before a deletion.
    const RowTable stale = {{0, 100}, {101, 120}};
    // Only the first row fits the 101 sites, as the second ends at position 120.
    SurveyData s = alongLine(steps(101));
    // The ends of the first row give 8 and masking it as the first row gives 101. The last row of
    // the table is out of range and adds nothing.
    EXPECT_EQ(edgeBuffer(s, stale, true), 8 + 101);
    transitionAnalysis(s, stale);
    // The scores are all 0, so the row that fits measures 0 throughout. The row passed over writes
    // nothing and the array keeps one value per site.
    EXPECT_EQ(s.TransSTD, std::vector<double>(101, 0.0));
}

// ---- transition analysis ----

TEST(TransitionAnalysis, ShortRowsAreUnmeasured) {
    // Rows of 10 (unmeasured) and 11 sites; in the second the one high score at its last
    // site reaches only the window of site 8, whose value the last three sites copy.
    std::vector<int> rows(10, 1);
    // The 11 added entries form the second row, positions 10 to 20. The first row's ends are 9
    // apart, one short of the span needed; the second's are 10 apart.
    rows.resize(21, 2);
    SurveyData s = alongLine(steps(21), rows);
    // In the window centred on position 17 one of six differences is 6, so the value is sqrt(36 /
    // 6) = sqrt(6). Positions 18 to 20 have no full window and copy it.
    s.Z1[20] = 6;
    transitionAnalysis(s, buildRowTable(s));
    const double r6 = std::sqrt(6.0);
    std::vector<double> expected(10, 1.5);
    for (double v : {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, r6, r6, r6, r6})
        expected.push_back(v);
    EXPECT_EQ(s.TransSTD, expected);
}

TEST(TransitionAnalysis, SpikeRaisesItsSiteAndItsSixNeighbours) {
    SurveyData s = alongLine(steps(30, 0, 2));
    transitionAnalysis(s, buildRowTable(s));
    // With equal scores each value is 0, so whatever appears after the next step comes from the
    // spike alone.
    EXPECT_EQ(s.TransSTD, std::vector<double>(30, 0.0));

    // At the spike all six differences are 3, giving sqrt(6 * 9 / 6) = 3. At a neighbour up to
    // three sites away only one is, giving sqrt(9 / 6) = sqrt(1.5).
    s.Z1[15] = 3;
    // The analysis refills TransSTD from the start, so a second run on the same survey carries
    // nothing over.
    transitionAnalysis(s, buildRowTable(s));
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        if (i == 15)
            EXPECT_DOUBLE_EQ(s.TransSTD[i], 3);
        else if (std::abs(i - 15) <= 3)
            EXPECT_DOUBLE_EQ(s.TransSTD[i], std::sqrt(1.5));
        else
            EXPECT_EQ(s.TransSTD[i], 0);
    }
}

TEST(TransitionAnalysis, SpacingBoundsAreRegular) {
    // Sites at 0, 1, 2, 3 and then every `step` metres: only site 4's window changes its
    // spacing (3 m back, 3 step forward); sites 1 to 3 copy its value.
    struct Case {
        double step;
        bool regular;
    } const cases[] = {{0.5, true}, {2.0, true}, {0.499, false}, {2.001, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // Four sites plus the seven added below make 11, the shortest row that is measured.
        std::vector<double> at = steps(4);
        for (int k = 1; k <= 7; ++k)
            at.push_back(3 + k * c.step);
        SurveyData s = alongLine(at);
        transitionAnalysis(s, buildRowTable(s));
        // Both bounds are inclusive. At step 0.5 twice the forward distance is 2 * 1.5 = 3, equal
        // to the 3 back; at 0.499 it is 2.994 and too short. At step 2 half of 6 is 3; at 2.001 it
        // is 3.0015 and too long.
        const double head = c.regular ? 0 : 1.5;
        // The first four values are position 3 and the three sites before it that copy its result.
        EXPECT_EQ(s.TransSTD, (std::vector<double>{head, head, head, head, 0, 0, 0, 0, 0, 0, 0}));
    }
}

TEST(TransitionAnalysis, GapsInTheNumberingAreUnmeasured) {
    // The repeated numbers check the arithmetic at the limits of int: INT_MAX + 3 and INT_MIN - 3
    // are formed in 64 bits, where they match no site number, so those rows are unmeasured.
    struct Case {
        const char* name;
        std::vector<int> ids;
        std::vector<double> expected;
    } const cases[] = {
        // Site 16 deleted: the windows of positions 12 to 17 span the gap.
        {"one site deleted", join({range(1, 15), range(17, 31)}),
         [] {
             // A window reaches three sites either way, and the gap lies between positions 14 and
             // 15, so 12 is the first centre whose window crosses it and 17 the last.
             std::vector<double> v(30, 0.0);
             std::fill(v.begin() + 12, v.begin() + 18, 1.5);
             return v;
         }()},
        {"consecutive at the top of the range", range(INT_MAX - 10, INT_MAX),
         std::vector<double>(11, 0.0)},
        {"repeated highest number", std::vector<int>(11, INT_MAX), std::vector<double>(11, 1.5)},
        {"repeated lowest number", std::vector<int>(11, INT_MIN), std::vector<double>(11, 1.5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sites are evenly spaced with equal scores, so only the numbering can make a window
        // unmeasured.
        SurveyData s = alongLine(steps(static_cast<int>(c.ids.size())));
        s.SiteID = c.ids;
        transitionAnalysis(s, buildRowTable(s));
        EXPECT_EQ(s.TransSTD, c.expected);
    }
}

TEST(TransitionAnalysis, CountsValuesAboveOneOnly) {
    SurveyData s;
    s.NumSites = 5;
    // The limit is strict: exactly 1.0 is not counted, while 1.0000001 and 1.5 are.
    s.TransSTD = {1.0, 1.0000001, 1.5, 0.3, 0.999999};
    EXPECT_EQ(countHighTV(s), 2);
}

TEST(TransitionAnalysis, FileListsEverySite) {
    SurveyData s;
    s.NumSites = 3;
    s.SiteID = {17, 18, 1234};
    // Coordinates keep one to four decimals: 0.00004 is too small for the fourth and prints as
    // 0.0, and in the next array 1000 prints as 1000.0 and 123.45678 as 123.4568.
    s.XCoord = {12.5, -3.25, 0.00004};
    s.YCoord = {2.125, 1000, 123.45678};
    // Transition values keep at least two decimals, so 0.8 prints as 0.80, and at most four, so
    // 1.224744871 prints as 1.2247.
    s.TransSTD = {0.8, 1.5, 1.224744871};
    // The site number is printed with a blank on either side, so three blanks follow it, while the
    // formatted columns are parted by two.
    EXPECT_EQ(transitionFileText(s, "F12"), "Transition Standard Deviations for Field ID: F12\r\n"
                                            " 17   12.5  2.125  0.80\r\n"
                                            " 18   -3.25  1000.0  1.50\r\n"
                                            " 1234   0.0  123.4568  1.2247\r\n");
}

} // namespace
