// SPDX-License-Identifier: GPL-3.0-or-later
#include "correlation_sets.h"
#include "report_lines_testing.h"

#include "runtime/numtext.h"

#include <gtest/gtest.h>

#include <cmath>

namespace doreridoz::exploration {
namespace {

// Three sites at depths 15 and 45; columns ID, depth, A, B (A of site 1: 1 and 100).
ProfileRows profile() {
    // Both arrays are indexed [site][depth], and the rows are pushed in the order MakeVV expects,
    // all depths of a site before the next site.
    const double a[3][2] = {{1, 100}, {2, 4}, {3, 9}};
    const double b[3][2] = {{2, 3}, {5, 1}, {4, 8}};
    ProfileRows p;
    for (int s = 0; s < 3; ++s)
        for (int k = 0; k < 2; ++k)
            p.push_back({double(s + 1), 15.0 + 30 * k, a[s][k], b[s][k]});
    return p;
}

using testing::lines;

TEST(CorrelationSets, MakeVVStatusesAndBulkOfMeasuredValues) {
    ProfileRows p = profile();
    ValueMatrices vv;
    EXPECT_EQ(MakeVV(p, 3, 2, 4, 2, 4, false, false, vv), 1); // column 2 is the depth
    // Column 5 lies beyond the 4 columns of the profile.
    EXPECT_EQ(MakeVV(p, 3, 2, 4, 3, 5, false, false, vv), 1);
    EXPECT_TRUE(vv.X.empty()); // a refused column leaves the matrices alone
    ASSERT_EQ(MakeVV(p, 3, 2, 4, 3, 4, true, false, vv), 0);
    // ln of the mean of 1 and 100, not the mean of their logs
    EXPECT_EQ(rt::format(vv.X[0][2], "0.000"), "3.922");
    // Y was not logged, so its bulk value is the plain mean of 2 and 3.
    EXPECT_DOUBLE_EQ(vv.Y[0][2], 2.5);
    EXPECT_DOUBLE_EQ(vv.X[1][1], std::log(4.0));

    // Site 2 at depth 2 is row (2 - 1) x 2 + 1 = 3, and variable A is at index 2.
    p[3][2] = 0;  // X of site 2, depth 2
    p[0][3] = -1; // Y of site 1, depth 1
    // Both variables hold a bad value here, and X is reported first.
    EXPECT_EQ(MakeVV(p, 3, 2, 4, 3, 4, true, true, vv), 2);
    // The negative Y does not matter while Y is not logged; the next call shows the same for the
    // zero in X.
    EXPECT_EQ(MakeVV(p, 3, 2, 4, 3, 4, true, false, vv), 2);
    EXPECT_EQ(MakeVV(p, 3, 2, 4, 3, 4, false, true, vv), 3);
    // Without logs, zero and negative values are accepted.
    EXPECT_EQ(MakeVV(p, 3, 2, 4, 3, 4, false, false, vv), 0);
    EXPECT_EQ(lnRefusedMessage("ECe"), "Error: ln transform refused: ECe holds values <= 0.");
}

TEST(CorrelationSets, CorrelationsByDepthPooledAndBulk) {
    ValueMatrices vv;
    struct Case {
        bool xLog;
        double pooled, bulk, d1, d2; // numpy corrcoef
    } cases[] = {{false, -0.114893, -0.564340, 0.654654, -0.195027},
                 {true, 0.118750, -0.406185, 0.760299, 0.002058}};
    // By hand for depth 1 without logs: A is 1, 2, 3 and B is 2, 5, 4, so the products of the
    // deviations sum to 2, their squares to 2 and 4.6667, and 2 / sqrt(9.3333) = 0.654654. The
    // same vv serves every case, since MakeVV refills it each time.
    for (const Case& c : cases) {
        ASSERT_EQ(MakeVV(profile(), 3, 2, 4, 3, 4, c.xLog, false, vv), 0);
        const Correlations r = CalcAllCorrs(vv, 3, 2);
        EXPECT_NEAR(r.pooled, c.pooled, 1e-6);
        EXPECT_NEAR(r.bulk, c.bulk, 1e-6);
        ASSERT_EQ(r.byDepth.size(), 2u);
        EXPECT_NEAR(r.byDepth[0], c.d1, 1e-6);
        EXPECT_NEAR(r.byDepth[1], c.d2, 1e-6);
    }
    // A constant column has no correlation; one depth: pooled = bulk = depth 1.
    ProfileRows one = {{1, 15, 5, 1}, {2, 15, 5, 3}, {3, 15, 5, 2}};
    ASSERT_EQ(MakeVV(one, 3, 1, 4, 3, 4, false, false, vv), 0);
    EXPECT_EQ(rt::format(CalcAllCorrs(vv, 3, 1).pooled, "0.000"), "0.000");
    ProfileRows oneDepth = {{1, 15, 1, 1}, {2, 15, 2, 3}, {3, 15, 4, 2}};
    ASSERT_EQ(MakeVV(oneDepth, 3, 1, 4, 3, 4, false, false, vv), 0);
    const Correlations r = CalcAllCorrs(vv, 3, 1);
    ASSERT_EQ(r.byDepth.size(), 1u);
    // With a single depth the bulk mean is the value itself, so all three correlations are made
    // from the same pairs.
    EXPECT_DOUBLE_EQ(r.pooled, r.byDepth[0]);
    EXPECT_DOUBLE_EQ(r.bulk, r.byDepth[0]);
}

TEST(CorrelationSets, TableKeepsShownValuesAndStopsAt26) {
    CorrSets sets;
    EXPECT_EQ(pairTitle("ECe", true, "SP", false), "ln(ECe) v.s. SP");
    // Each set has only two depths, which leaves table columns 5 to 8 unused.
    for (int s = 1; s <= 26; ++s)
        ASSERT_TRUE(sets.add("set", {0.12345, -0.9996, {0.5, 0.2}}));
    EXPECT_TRUE(sets.full());
    // A refused set changes nothing, so the count below stays at 26.
    EXPECT_FALSE(sets.add("one more", {}));
    EXPECT_EQ(sets.count(), 26);
    EXPECT_DOUBLE_EQ(sets.value(26, 1), 0.123);
    // -0.9996 rounds to -1.000 at three decimals, and the table returns the rounded number.
    EXPECT_DOUBLE_EQ(sets.value(26, 2), -1.0);
    // Column 5 is depth 3, which these sets do not have.
    EXPECT_DOUBLE_EQ(sets.value(26, 5), 0.0); // beyond the depths
    EXPECT_EQ(setAddedMessage(2), " 2th set of correlation information added to CS_File");
    EXPECT_EQ(setAddedMessage(26), " 26th set of correlation information added to CS_File");
}

TEST(CorrelationSets, CsFileLayout) {
    CorrSets sets;
    // The negative correlation at depth 2 checks that a minus sign moves the start of the number
    // but not its digits.
    sets.add("ECe v.s. ln(SP)", {0.5, 0.25, {0.75, -0.5}});
    sets.add("SP v.s. SP", {1, 1, {1, 1}});
    const double depths[] = {15, 45};
    const std::string text =
        csFileText({"C:\\p\\a.pro", "1/2/2026 10:00:00 AM", 3, 2}, sets, depths);
    const std::vector<std::string> l = lines(text);
    // Blank lines hold two spaces, and the printed counts have a space on each side. The whole
    // list is compared, so these spaces and the number of lines are part of the layout.
    const std::vector<std::string> want = {
        " User Specified Correlation Profile Data Statistics",
        "  ",
        " Profile Data File:   C:\\p\\a.pro",
        " Analysis Date/Time:  1/2/2026 10:00:00 AM",
        "  ",
        " # of Sample Sites:   3 ",
        " # of Sample Depths:  2 ",
        "  ",
        "  ",
        " Variables Analyzed:",
        "  ",
        " 1    ECe v.s. ln(SP)",
        " 2    SP v.s. SP",
        "  ",
        " Calculated Correlation Levels:",
        "  ",
        "      Simu    Bulk    15.00   45.00  ",
        "  ",
        //        6       14      22     29
        " 1   0.500   0.250   0.750  -0.500 ",
        " 2   1.000   1.000   1.000   1.000 ",
    };
    EXPECT_EQ(l, want);
    // The last table row is closed by a line end as well.
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

} // namespace
} // namespace doreridoz::exploration
