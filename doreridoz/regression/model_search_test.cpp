// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/regression/model_search.h"

#include "doreridoz/regression/model_form.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace doreridoz::regression;

namespace {

// Tests the search from candidate selection through ranking and report text to real fits on small
// synthetic data. The ranking and report tests fill the table by hand through scored(), so their
// PRESS values are exact and the expected ranks and ratios can be worked out on paper. The report
// is compared byte for byte, with column gaps spelled out by blanks(). The last two tests run
// runModelSearch itself and check captions, status and that the caller's tables stay untouched.
std::vector<int> candidates(const ValidModelTable& t) {
    std::vector<int> out;
    for (int m = 10; m <= 48; ++m)
        if (t.candidate(m))
            out.push_back(m);
    return out;
}

// Only the listed models stay candidates, with the PRESS given.
ValidModelTable scored(std::initializer_list<std::pair<int, double>> press) {
    ValidModelTable t;
    // A new table holds 0 in column 1. candidate() rejects that, but runModelSearch skips only
    // negative marks and would fit the model, so the -1 is needed.
    for (int m = 10; m <= 48; ++m)
        t(m, 1) = -1;
    for (const auto& [m, p] : press) {
        t(m, 1) = 1;
        t(m, 2) = p;
    }
    return t;
}

std::string blanks(int k) {
    return std::string(static_cast<std::size_t>(k), ' ');
}

// The report's fixed header for response ECe, no transformation, 20 sites, 2 depths.
const SearchReportHeader Header{"ECe", "none", "20", "2"};
// Gaps follow from the report's columns, counted from 1. "Response Variable: " has 19 characters
// and starts at column 5, so it ends at column 23 and leaves one blank before the value at column
// 25.
const std::string HeaderText =
    "   \r\n" + blanks(4) + "Auto-Model Selection Results\r\n   \r\n" + blanks(4) +
    "Response Variable: " + blanks(1) + "ECe\r\n" + blanks(4) + "Transformation: " + blanks(4) +
    "none\r\n   \r\n" + blanks(4) + "# of sample sites: " + blanks(1) + "20\r\n" + blanks(4) +
    "# of sample depths: " + "2\r\n   \r\n   \r\n   \r\n" + blanks(49) + "Scaled\r\n" + blanks(4) +
    "Model Form" + blanks(35) + "SqPRS" + blanks(5) + "Rank\r\n   \r\n";

} // namespace

TEST(ModelSearch, CandidatesByRestrictionSampleSizeAndSignals) {
    struct Case {
        int num, n, signals;
        std::vector<int> models;
    };
    // In the first case the restriction alone decides: the largest form left, 43, has p = 6 and
    // needs 9 of the 11 sites. With n = 4 nothing is left, as even model 10 with p = 2 needs 5.
    const Case cases[] = {
        {3, 11, 2, {10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 32, 33, 40, 41, 42, 43}},
        {3, 11, 1, {10, 11, 12, 13, 30, 31, 32, 33}},
        // p <= 3 only: n < p + 3 drops the rest.
        {0, 6, 2, {10, 11, 12, 20, 30}},
        {0, 4, 2, {}},
        {1, 20, 1, {10, 12, 15, 30, 32, 35}},
        {2, 20, 1, {10, 11, 14, 30, 31, 34}},
        {4, 20, 2, {10, 20, 30, 40}},
        {5, 20, 1, {10, 13, 18, 30, 33, 38}},
    };
    for (const Case& c : cases) {
        ValidModelTable t;
        t(15, 2) = 7; // an earlier search's PRESS
        SetValidModel(t, c.num, c.n, c.signals);
        EXPECT_EQ(candidates(t), c.models) << c.num << " " << c.n << " " << c.signals;
        // Resetting must clear the old PRESS even where model 15 is now eliminated.
        EXPECT_EQ(t(15, 2), 0);
        EXPECT_EQ(t(19, 1), -1);
        EXPECT_EQ(t(39, 1), -1);
    }
    // Unrestricted with enough sites and two signals: all 36 forms.
    ValidModelTable all;
    // The largest form, 48, has p = 9 and needs 12 sites, so 30 eliminates nothing.
    SetValidModel(all, 0, 30, 2);
    EXPECT_EQ(candidates(all).size(), 36u);
}

TEST(ModelSearch, TiesShareARankAndTheLaterTiedModelIsOptimal) {
    ValidModelTable t = scored({{10, 1}, {20, 1}, {30, 3}, {40, 4}});
    const SearchRanking r = ChooseVM(t);
    EXPECT_EQ(r.rank[10], 1);
    EXPECT_EQ(r.rank[20], 1);
    // Two models score lower than model 30, so its rank is 3 and rank 2 stays unused.
    EXPECT_EQ(r.rank[30], 3);
    EXPECT_EQ(r.rank[40], 4);
    EXPECT_EQ(r.best, 20);
    EXPECT_EQ(r.bestPress, 1);
    EXPECT_EQ(r.bestLabel, "z1,  z2 / none");
    EXPECT_EQ(t(10, 2), 1);
    EXPECT_EQ(t(20, 2), 1);
    // Column 2 now holds the root of the ratio to the best PRESS of 1: sqrt(3 / 1) here and sqrt(4
    // / 1) = 2 for model 40.
    EXPECT_DOUBLE_EQ(t(30, 2), std::sqrt(3.0));
    EXPECT_DOUBLE_EQ(t(40, 2), 2);
}

TEST(ModelSearch, ReportRowsAndOptimum) {
    // Model 23 is optimal (PRESS 2); model 13 scores sqrt(4.5 / 2) = 1.5, rank 2.
    ValidModelTable t = scored({{13, 4.5}, {23, 2}});
    const SearchRanking r = ChooseVM(t);
    // Rows come in catalogue order, not by rank, so model 13 precedes the optimal 23. Five blank
    // lines follow the second row: one closing its own group, two for the empty signal sets 3 and
    // 4, and two before the summary.
    const std::string expected = HeaderText + blanks(4) + "z1 / x,  y" + blanks(35) + "1.500" +
                                 blanks(5) + " 2 \r\n" + "   \r\n" + blanks(4) + "z1,  z2 / x,  y" +
                                 blanks(30) + "1.000" + blanks(5) + " 1 \r\n" +
                                 "   \r\n   \r\n   \r\n" + "   \r\n   \r\n" + blanks(4) +
                                 "Optimal Model Form: " + blanks(2) + "z1,  z2 / x,  y\r\n" +
                                 blanks(4) + "Model PRESS Score: " + blanks(3) + "2.00000\r\n";
    EXPECT_EQ(pressReportText(t, r, Header), expected);
}

TEST(ModelSearch, ReportWithoutCandidates) {
    ValidModelTable t;
    SetValidModel(t, 0, 4, 2);
    const SearchRanking r = ChooseVM(t);
    EXPECT_EQ(r.best, 0);
    // Without candidates the four groups shrink to their closing blank lines, and the summary
    // prints the defaults of SearchRanking: an empty label and a PRESS of 0.
    const std::string expected = HeaderText + "   \r\n   \r\n   \r\n   \r\n" + "   \r\n   \r\n" +
                                 blanks(4) + "Optimal Model Form: " + blanks(2) + "\r\n" +
                                 blanks(4) + "Model PRESS Score: " + blanks(3) + "0.00000\r\n";
    EXPECT_EQ(pressReportText(t, r, Header), expected);
}

TEST(ModelSearch, BestPressOfZeroHasNoScale) {
    ValidModelTable t = scored({{10, 0}, {11, 2}, {12, 0}});
    const SearchRanking r = ChooseVM(t);
    // Models 10 and 12 tie at 0 and the later one wins. Both read 1 by assignment, since dividing
    // 0 by 0 would give NaN.
    EXPECT_EQ(r.best, 12);
    EXPECT_EQ(r.rank[11], 3);
    const std::string text = pressReportText(t, r, Header);
    EXPECT_NE(text.find(blanks(4) + "z1 / none" + blanks(36) + "1.000" + blanks(5) + " 1 "),
              std::string::npos);
    // "n/a" is two characters shorter than "1.000", so seven blanks instead of five lead to the
    // rank column.
    EXPECT_NE(text.find(blanks(4) + "z1 / x" + blanks(39) + "n/a" + blanks(7) + " 3 "),
              std::string::npos);
    EXPECT_NE(text.find(blanks(4) + "z1 / y" + blanks(39) + "1.000"), std::string::npos);
    EXPECT_NE(text.find("Model PRESS Score: " + blanks(3) + "0.00000"), std::string::npos);
}

namespace {

// n sites with two signals; x and y equal at every site, so any model with both is singular.
RegressionTables sitesWithEqualCoordinates(int n, int d) {
    RegressionTables t;
    t.MLRInfo[1] = n;
    t.MLRInfo[2] = d;
    t.MLRCandMat = Matrix(n, 9);
    t.MLRYMat = Matrix(n, d + 1);
    for (int i = 1; i <= n; ++i) {
        const double z1 = 0.3 * i + std::sin(i), z2 = std::cos(1.7 * i), x = (7 * i) % 5 - 2.0;
        // Columns 5 and 6 are both x, so a model with x and y gets two identical columns. The last
        // three columns are all x * x for the same reason.
        const double row[9] = {1, z1, z2, z1 * z1, x, x, x * x, x * x, x * x};
        for (int c = 1; c <= 9; ++c)
            t.MLRCandMat(i, c) = row[c - 1];
        for (int j = 1; j <= d + 1; ++j)
            t.MLRYMat(i, j) = 5 + 0.8 * z1 * j + 0.4 * std::sin(3 * i + j);
    }
    // Gives the caller's tables a model of their own, form 10, so that a search writing to them
    // instead of its copy would be noticed.
    setTerms(t, SetStructureForm(10).termCode);
    CreateCMXMat(t);
    return t;
}

} // namespace

TEST(ModelSearch, SearchFitsOnACopyAndStopsAtASingularCandidate) {
    const RegressionTables before = sitesWithEqualCoordinates(12, 2);
    RegressionTables tables = before;
    ValidModelTable t;
    // Choice 3 keeps trend sets 0 to 3, so the fits run 10, 11, 12 and then 13, the first form
    // with both x and y.
    SetValidModel(t, 3, 12, 2);
    std::vector<std::string> captions;
    const SearchOutcome out = runModelSearch(
        tables, t, 2, [&](int, const std::string& c) { captions.push_back(c); },
        [&](const std::string& s) { captions.back() += s; });
    EXPECT_EQ(out.status, FitStatus::CannotInvert);
    EXPECT_EQ(out.failedModel, 13);
    // The failed model is counted too: its caption is sent before the fit, but no depth text
    // follows it.
    ASSERT_EQ(captions.size(), 4u);
    EXPECT_EQ(captions[0], "RMF = g(z1, none):  D= 1 D= 2");
    EXPECT_EQ(captions[3], "RMF = g(z1, x,  y): ");
    // Fitted candidates keep their PRESS; the failed one and those after it none.
    EXPECT_GT(t(10, 2), 0);
    EXPECT_GT(t(12, 2), 0);
    EXPECT_EQ(t(13, 2), 0);
    EXPECT_EQ(tables.MLRTerms, before.MLRTerms);
    EXPECT_EQ(tables.MLRXMat.values(), before.MLRXMat.values());
    // The fit results of the caller's tables are still empty, although three models were fitted on
    // the copy.
    EXPECT_EQ(tables.fit.MLRResTab.size1(), 0);
}

TEST(ModelSearch, ProgressCaptionOfModel23) {
    RegressionTables tables = sitesWithEqualCoordinates(12, 2);
    // Distinct y: the trend sets with x and y fit.
    for (int i = 1; i <= 12; ++i)
        tables.MLRCandMat(i, 6) = (37 * i) % 23;
    ValidModelTable t = scored({{23, 0}});
    std::string caption;
    const SearchOutcome out = runModelSearch(
        tables, t, 2, [&](int, const std::string& c) { caption = c; },
        [&](const std::string& s) { caption += s; });
    EXPECT_EQ(out.status, FitStatus::Ok);
    EXPECT_EQ(caption, "RMF = g(z1,  z2, x,  y):  D= 1 D= 2");
    EXPECT_GT(t(23, 2), 0);
}
