// SPDX-License-Identifier: GPL-3.0-or-later
#include "meanshift.h"

#include <gtest/gtest.h>

#include <cmath>

namespace doreridoz::applications {
namespace {

// Current mean, variance, sites, free dfs, then the prior four, all enabled.
ShiftColumnInput col(std::array<std::string, 8> texts, bool enabled = true) {
    return {enabled, std::move(texts)};
}

// Uses EXPECT because ASSERT macros need a function returning void. On a refusal it hands back a
// zero row, so the calling test goes on without indexing an empty table.
ShiftColumn checked(const ShiftColumnInput& c) {
    const ShiftCheck r = CheckShiftInputs({c});
    EXPECT_TRUE(r.ok) << r.message;
    return r.ok ? r.tab[0] : ShiftColumn{};
}

// The first two cases cover both signs of t: 0.5 / sqrt(0.09) = 1.6667 and -0.6 / sqrt(0.05) =
// -2.6833. The last two share t = 2 and differ only in the rounded degrees of freedom.
TEST(ShiftTests, TScoresAndTwoSidedProbabilities) {
    // Expected t and Prob > |t| from the Student t distribution (scipy), to four decimals.
    struct Case {
        std::array<std::string, 8> texts;
        double t, p;
    } cases[] = {
        {{"2.5", "0.04", "23", "20", "2.0", "0.05", "21", "18"}, 1.6667, 0.1038036930},
        {{"1.8", "0.02", "27", "25", "2.4", "0.03", "24", "22"}, -2.6833, 0.0100330007},
        // p is 8.8E-48: stored as 0.0001
        {{"3.0", "0.001", "31", "30", "1.0", "0.001", "31", "30"}, 44.7214, 0.0001},
        // free dfs of 10.5 + 20 round to the even 30, 11.5 + 20 to 32 (t = 2 both)
        {{"3", "0.125", "31", "10.5", "2", "0.125", "31", "20"}, 2, 0.0546250400},
        {{"3", "0.125", "31", "11.5", "2", "0.125", "31", "20"}, 2, 0.0540481900},
    };
    for (const auto& c : cases) {
        std::vector<ShiftColumn> tab{checked(col(c.texts))};
        // An empty list means the F routine reported no error for the row.
        EXPECT_TRUE(CalcShiftTests(tab, {true}).empty()) << c.texts[0];
        EXPECT_NEAR(tab[0][TScore], c.t, 5e-5) << c.texts[0];
        // The tolerance must stay well below 0.0005, the gap between the probabilities for 30 and
        // 32 degrees of freedom, or the rounding cases would no longer tell the two apart.
        EXPECT_NEAR(tab[0][ProbT], c.p, 1e-6) << c.texts[0];
    }
}

// Equal means give t = 0 and so F = 0, which the F routine reports as an error. Placing such rows
// on both sides of a normal one shows that the returned numbers are row indexes and that a failure
// does not end the loop.
TEST(ShiftTests, EqualMeansAreReportedPerColumn) {
    std::vector<ShiftColumn> tab(3);
    for (auto* t : {&tab[0], &tab[2]})
        *t = checked(col({"2", "0.04", "23", "20", "2", "0.05", "21", "18"}));
    tab[1] = checked(col({"2.5", "0.04", "23", "20", "2", "0.05", "21", "18"}));
    EXPECT_EQ(CalcShiftTests(tab, {true, true, true}), (std::vector<int>{0, 2}));
    // A disabled column is not tested at all.
    tab[0][TScore] = -7;
    EXPECT_EQ(CalcShiftTests(tab, {false, true, true}), (std::vector<int>{2}));
    // A computed t would be 0 for these equal means, so the surviving -7 proves that the disabled
    // row was not written.
    EXPECT_EQ(tab[0][TScore], -7);
}

TEST(ShiftInputs, RefusalsInTheirOrder) {
    // A set that passes the checks. Most cases below spoil a single box of it, so the expected
    // message has one possible cause.
    const std::array<std::string, 8> good = {"2.5", "0.04", "23", "20", "2.0", "0.05", "21", "18"};
    // Works on a copy, which leaves good unchanged for the next case.
    auto with = [&](int k, std::string v) {
        auto t = good;
        t[static_cast<std::size_t>(k)] = std::move(v);
        return t;
    };
    const std::string missing = "Error! 1 or more required inputs are missing!";
    const std::string nonNumeric = "Error! Invalid (non-numeric) data detected!";
    // The values sit on or near the limits: 18 sites against 18 degrees of freedom, a variance sum
    // of -0.05 + 0.05 = 0, and 40000 + 18 = 40018 degrees of freedom against the 16-bit maximum of
    // 32767.
    struct Case {
        std::vector<ShiftColumnInput> cols;
        std::string message;
    } cases[] = {
        // Column 0 is tested completely before column 1.
        {{col(with(PriorMean, "abc")), col(with(PriorVar, ""))}, nonNumeric},
        {{col(with(PriorMean, "")), col(with(PriorVar, "abc"))}, missing},
        {{col(with(PriorDfs, "12x"))}, nonNumeric},
        // Cleared columns are never tested.
        {{col(with(PriorMean, ""), false), col(good, false)},
         "Error! You must enable at least one test to compute any test statistics!"},
        {{col(with(PriorVar, "0"))}, "Error! Prior variance estimates can not be <= 0!"},
        {{col(with(PriorVar, "-0.01"))}, "Error! Prior variance estimates can not be <= 0!"},
        {{col(with(PriorSites, "18"))}, "Error! #_sam_sites must be > than #_free_dfs!"},
        // Current boxes of a column re-enabled and edited are held to the same rules.
        {{col(with(CurMean, ""))}, missing},
        {{col(with(CurVar, "n/a"))}, nonNumeric},
        {{col(with(CurVar, "-0.05"))},
         "Error! The current and prior variance estimates must add up to more than 0!"},
        {{col(with(CurDfs, "40000"))},
         "Error! The sum of the current and prior #_free_dfs is out of range!"},
    };
    for (const auto& c : cases) {
        const ShiftCheck r = CheckShiftInputs(c.cols);
        EXPECT_FALSE(r.ok) << c.message;
        EXPECT_EQ(r.message, c.message);
    }
    // A prior free dfs of 0 passes; a disabled column keeps zeros.
    const ShiftCheck r =
        CheckShiftInputs({col(with(PriorDfs, "0")), col(with(PriorVar, ""), false)});
    // ASSERT is needed here because a refused check leaves tab empty and the next lines index it.
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.tab[0][PriorDfs], 0);
    // The row is zero although seven of its boxes hold valid numbers, and its blank box did not
    // cause a refusal.
    EXPECT_EQ(r.tab[1], ShiftColumn{});
}

// Two depths plus the bulk fit make three report rows: 30, 60 and the average. Tests with fewer
// rows must override depthValues and bulkFit. The initializers are positional, so they depend on
// the member order of ReportHeader and ShiftReportInput.
ShiftReportInput reportInput(const char* scale) {
    return {{"C:\\data\\Farm1\\cores.pro", "fielddata.svy", "2026-12-12 14:30:00", "fiel", "Grid",
             "ECe", ""},
            scale,
            {30, 60},
            true};
}

// Compares the whole report byte by byte. The disabled middle row leaves no line for depth 60,
// while the third row still prints as "ave", so labels follow the row index and not the count of
// printed rows. The 21.6 prior sites print as 22.
TEST(ShiftReport, EnabledRowsInAllThreeTables) {
    const ShiftCheck in =
        CheckShiftInputs({col({"2.5", "0.04", "23", "20", "2.0", "0.05", "21.6", "18"}),
                          col({"", "", "", "", "", "", "", ""}, false),
                          col({"1.8", "0.02", "27", "25", "2.4", "0.03", "24", "22"})});
    ASSERT_TRUE(in.ok) << in.message;
    std::vector<ShiftColumn> tab = in.tab;
    const std::vector<bool> enabled{true, false, true};
    ASSERT_TRUE(CalcShiftTests(tab, enabled).empty());
    const ShiftReport r = ShiftReportText(reportInput("none"), tab, enabled);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.text, "Calibration Modeling Results:  Mean-shift Test Results\r\n"
                      "  \r\n"
                      "  \r\n"
                      "Profile Data File:   C:\\data\\Farm1\\cores.pro\r\n"
                      "Survey Data File:    fielddata.svy\r\n"
                      "Analysis Date/Time:  2026-12-12 14:30:00\r\n"
                      "  \r\n"
                      "Field ID Code:       fiel\r\n"
                      "Survey File Type:    Grid\r\n"
                      "Response Variable:   ECe\r\n"
                      "Response Scale:      none\r\n"
                      "  \r\n"
                      "  \r\n"
                      "  \r\n"
                      "1.   Mean-shift Point Estimates [ECe]\r\n"
                      "   \r\n"
                      "     depth       del-Change          t-score       Prob > |t|\r\n"
                      "   \r\n"
                      "     30.00           0.5000            1.667           0.1038\r\n"
                      "       ave          -0.6000           -2.683           0.0100\r\n"
                      "  \r\n"
                      "  \r\n"
                      "  \r\n"
                      "2.   Mean-shift input statistics:\r\n"
                      "  \r\n"
                      "     Current data\r\n"
                      "   \r\n"
                      "     depth              mean          variance       #_ss    #_f_dfs\r\n"
                      "   \r\n"
                      "     30.00           2.50000           0.04000        23        20\r\n"
                      "       ave           1.80000           0.02000        27        25\r\n"
                      "  \r\n"
                      "  \r\n"
                      "     Prior data\r\n"
                      "   \r\n"
                      "     depth              mean          variance       #_ss    #_f_dfs\r\n"
                      "   \r\n"
                      "     30.00           2.00000           0.05000        22        18\r\n"
                      "       ave           2.40000           0.03000        24        22\r\n"
                      "  \r\n");
}

// The line of the report that starts with the given text.
std::string lineWith(const std::string& text, const std::string& start) {
    // Searching with the line break in front ties the match to the start of a line, so the very
    // first line of a report cannot be found. The first match wins, and a missing line gives an
    // empty string.
    const std::size_t at = text.find("\r\n" + start);
    if (at == std::string::npos)
        return "";
    return text.substr(at + 2, text.find("\r\n", at + 2) - at - 2);
}

// Builds the row by hand and skips the check and the t test, so TScore and ProbT stay 0. The
// assertions on the first table avoid those two values.
TEST(ShiftReport, LoggedChangesAndSmallVariances) {
    ShiftColumn c{};
    c[CurMean] = std::log(3.2);
    c[PriorMean] = std::log(2.9);
    c[CurVar] = 0.0005;
    c[PriorVar] = 0.001;
    c[CurSites] = c[PriorSites] = 30;
    c[CurDfs] = c[PriorDfs] = 27;
    ShiftReportInput in = reportInput("log");
    in.depthValues = {30};
    in.bulkFit = false;
    const ShiftReport r = ShiftReportText(in, {c}, {true});
    ASSERT_TRUE(r.ok);
    EXPECT_NE(r.text.find("1.   Mean-shift Point Estimates [ln(ECe)]\r\n"), std::string::npos);
    // The headings of the statistics blocks begin with the same text; the one from the first table
    // is found because it comes first.
    EXPECT_EQ(lineWith(r.text, "     depth   "),
              "     depth         %-Change          t-score       Prob > |t|");
    // 100 (3.2 / 2.9 - 1) = 10.3448 with its point in column 23.
    EXPECT_EQ(lineWith(r.text, "     30.00     ").substr(0, 27), "     30.00          10.3448");
    // 0.0005 in exponent form from column 39, 0.001 as a decimal from column 40.
    EXPECT_EQ(lineWith(r.text, "     30.00           1.16315"),
              "     30.00           1.16315          5.00E-04        30        27");
    EXPECT_EQ(lineWith(r.text, "     30.00           1.06471"),
              "     30.00           1.06471           0.00100        30        27");

    // A change too large to write stops the report with the system's text.
    c[CurMean] = 800;
    // The difference is about 798.9, and e to that power exceeds the largest double, about
    // 1.8E308, so the change becomes infinite.
    const ShiftReport big = ShiftReportText(in, {c}, {true});
    EXPECT_FALSE(big.ok);
    EXPECT_EQ(big.message, "Overflow");
}

} // namespace
} // namespace doreridoz::applications
