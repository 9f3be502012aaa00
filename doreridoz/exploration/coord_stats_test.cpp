// SPDX-License-Identifier: GPL-3.0-or-later
#include "coord_stats.h"
#include "report_lines_testing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace doreridoz::exploration {
namespace {

// Transect rows: ID, line, status, X, Y, signal.
SurveyMatrix transect(const std::vector<double>& line, const std::vector<double>& x,
                      const std::vector<double>& y) {
    // Row i gets ID i + 1, status 0 and signal 50, so only line number and position vary between
    // tests. x and y are indexed by the length of line without a check, so both must be at least
    // as long.
    SurveyMatrix m;
    for (std::size_t i = 0; i < line.size(); ++i)
        m.push_back({double(i + 1), line[i], 0, x[i], y[i], 50});
    return m;
}

using testing::lines;

// Holds the summary, the transects and the area of one survey together, so a test can check them
// and pass them on to the report.
struct Computed {
    CoordSummary s;
    std::vector<Transect> t;
    CoverageArea a;
};
// Runs the calculations in the order they depend on each other: the runs of rows come first, their
// ends and midpoints next, then the spacings, and last the area, which needs lengths and spacings.
// Columns 4, 5 and 2 are X, Y and line in the rows built by transect. cf reaches only the area.
Computed run(const SurveyMatrix& m, double cf = 1) {
    Computed r;
    const int n = int(m.size());
    r.s = CalcCoordStats(m, n, 4, 5, 2);
    r.t = FindTransects(m, n, 2);
    CalcLineStats(m, 4, 5, r.t);
    CalcLineSpacings(r.t);
    r.a = CalcCoverageArea(r.t, cf);
    return r;
}

TEST(CoordStats, TwoTransectsReport) {
    const SurveyMatrix m =
        transect({1, 1, 1, 2, 2, 2}, {0, 0, 0, 30, 30, 30}, {0, 10, 20, 0, 10, 20});
    const Computed r = run(m);
    ASSERT_EQ(r.t.size(), 2u);
    // Both transects run straight up, at X = 0 and X = 30, so the distance is the horizontal gap
    // of 30.
    EXPECT_DOUBLE_EQ(r.t[0].spacing, 30);
    CoordReport h{"C:\\n.svy", "Transect", "now", "0.0", true, true};
    const std::vector<std::string> L = lines(cordStatText(h, r.s, r.t, r.a));
    EXPECT_EQ(L[0], " Basic Survey Coordinate Statistics");
    EXPECT_EQ(L[10], "                        X-Coord             Y-Coord");
    EXPECT_EQ(L[12], "    Mean:               15.0                10.0");
    EXPECT_EQ(L[14], "    Minimum:            0.0                 0.0");
    EXPECT_EQ(L[17], "    # of Transects:     2");
    EXPECT_EQ(L[18], "    # of Svy sites:     6");
    EXPECT_EQ(L[21], " 2) Transect Line Statistics");
    EXPECT_EQ(L[23], "    Line_#              Length              #_SS");
    EXPECT_EQ(L[25], "    1                   20.0                3");
    EXPECT_EQ(L[28], "    Average distance between adjacent survey sites:  6.7"); // 40 / 6
    EXPECT_EQ(L[31], " 3) Approximate Coverage Area Estimates");
    EXPECT_EQ(L[33], "    Square meters:      1200"); // 20 x 2 x 30
    EXPECT_EQ(L[34], "    Hectors:            0.12");
    EXPECT_EQ(L[35], "    Acres:              0.30"); // 0.12 x 2.47
    // The Acres line at index 35 is the last one; no blank line follows it.
    EXPECT_EQ(L.size(), 36u);

    // The factor scales both the length and the spacing, so doubling it multiplies the area by
    // four: 1200 x 4 = 4800.
    EXPECT_DOUBLE_EQ(run(m, 2).a.squareMeters, 4800);
    // Without line statistics the area keeps its number and follows section 1.
    h.lineStats = false;
    const std::vector<std::string> A = lines(cordStatText(h, r.s, r.t, r.a));
    EXPECT_EQ(A[21], " 3) Approximate Coverage Area Estimates");
}

TEST(CoordStats, TransectsAreRunsOfLineNumbers) {
    const SurveyMatrix m = transect({1, 1, 2, 2, 1}, {0, 1, 5, 6, 9}, {0, 0, 3, 3, 3});
    const std::vector<Transect> t = FindTransects(m, 5, 2);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[1].first, 3);
    EXPECT_EQ(t[1].last, 4);
    EXPECT_EQ(t[2].first, 5);
    // Line numbers compare rounded: 1.2 and 0.8 are the same line.
    EXPECT_EQ(FindTransects(transect({1.2, 0.8}, {0, 1}, {0, 0}), 2, 2).size(), 1u);
}

TEST(CoordStats, SpacingFollowsTheSlopeCase) {
    // Transect 0 from (0, 0) to (100, 100 m) for slopes m; the other's midpoint at (50, 50m + 10).
    // The perpendicular distance is 10 / sqrt(1 + m^2) on the middle rows; the flat row
    // measures vertically (10) and the steep row horizontally (|x - 0| = 50).
    struct Case {
        double m, want;
    } cases[] = {
        {1e-6, 10.00005}, {0.5, 10 / std::sqrt(1.25)}, {4, 10 / std::sqrt(17.0)}, {1e6, 50}};
    // In the flat case the distance is taken from the first site's Y of 0, so 50 x 1e-6 + 10 gives
    // 10.00005 rather than 10. The tolerance is relative to the wanted value and tight enough to
    // tell these two apart.
    for (const Case& c : cases) {
        std::vector<Transect> t(2);
        t[0].x2 = 100;
        t[0].y2 = 100 * c.m;
        t[1].midX = 50;
        t[1].midY = 50 * c.m + 10;
        EXPECT_NEAR(NearestLineDistance(t, 0), c.want, 1e-9 * c.want) << c.m;
    }
}

TEST(CoordStats, OneTransectHasNoAreaAndGridHasNoTransects) {
    const SurveyMatrix m = transect({4, 4, 4}, {0, 0, 0}, {0, 10, 20});
    const Computed r = run(m);
    EXPECT_FALSE(r.a.defined);
    CoordReport h{"f", "Transect", "now", "0.00", true, true};
    // The three area lines are still printed for a single transect, with n/a as their values. They
    // are counted from the end, so the check does not depend on the length of the sections before
    // them.
    const std::vector<std::string> L = lines(cordStatText(h, r.s, r.t, r.a));
    EXPECT_EQ(L[L.size() - 3], "    Square meters:      n/a");
    EXPECT_EQ(L[L.size() - 2], "    Hectors:            n/a");
    EXPECT_EQ(L[L.size() - 1], "    Acres:              n/a");

    // Line column 0 makes the same rows a grid survey, although they still carry line numbers.
    const CoordSummary g = CalcCoordStats(m, 3, 4, 5, 0);
    CoordReport grid{"f", "Grid", "now", "0.0", false, false};
    const std::vector<std::string> G = lines(cordStatText(grid, g, {}, {}));
    EXPECT_EQ(G[17], "    # of Transects:     n/a (grid data)");
    // With both optional sections off the report stops after section 1, at the index where the
    // next section would otherwise start.
    EXPECT_EQ(G.size(), 21u);
}

} // namespace
} // namespace doreridoz::exploration
