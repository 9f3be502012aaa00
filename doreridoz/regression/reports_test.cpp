// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/regression/reports.h"

#include "doreridoz/regression/least_squares.h"
#include "doreridoz/regression/merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>

namespace doreridoz::regression {
namespace {

// One expected report line: each text either starts at a column (positive) or ends at one
// (negative), so the expectations read as the column lists of the report layout.
std::string L(std::initializer_list<std::pair<int, std::string>> items) {
    // Items are laid out in one pass from left to right, so they must be listed by rising column.
    // {3, "z1"} starts at index 2, the third column; {-27, "5.1234"} starts at index 27 - 6 = 21
    // and so fills columns 22 to 27.
    std::string s;
    for (const auto& [col, text] : items) {
        // The subtraction is unsigned: a right-aligned text longer than its end column would wrap
        // to a huge start and make the resize throw, so an expected text has to fit to the left of
        // its column.
        const std::size_t start = col > 0 ? static_cast<std::size_t>(col - 1)
                                          : static_cast<std::size_t>(-col) - text.size();
        // Taking the larger size means that text already written is not cut. An item whose column
        // is already taken goes directly after the previous text instead of overwriting it.
        s.resize(std::max(s.size(), start), ' ');
        s += text;
    }
    // The line end belongs to the result, so a caller that wants only the beginning of a line, or
    // wants to append further cells, has to drop the last two characters first.
    return s + "\r\n";
}
// The layout has two kinds of empty line, two blanks and one blank, and the full-text comparisons
// count every byte, so the two can't be exchanged. The field summary also uses a three-blank line,
// which its tests spell out.
const std::string Blank = "  \r\n", Single = " \r\n";

// The values follow the member order of ReportHeader. The date is a fixed text, which keeps the
// expected reports constant from run to run.
const ReportHeader Head{"north.pro", "north.svy", "2026-12-12 14:30:00",          "F7",
                        "Grid",      "ECe",       "ln(ECe) = b0 + b1(z1) + b2(y)"};

// Six sites, depths 15 and 45 and the depth average; model terms z1 and y.
RegressionTables tables(bool logged) {
    RegressionTables t;
    // Entry 1 holds the number of sites, entry 2 the number of depths, and the depth values
    // themselves start at entry 8. A test that adds a depth continues at entry 10.
    t.MLRInfo[1] = 6;
    t.MLRInfo[2] = 2;
    t.MLRInfo[8] = 15;
    t.MLRInfo[9] = 45;
    // Entry 0 marks the response as logged, which is what makes the report print an estimated CV
    // in place of "n/a". The entries after it switch the model terms on.
    t.MLRTerms[0] = logged ? 1 : 0;
    t.MLRTerms[1] = 1; // z1
    t.MLRTerms[5] = 1; // y
    t.MLRSiteTab = Matrix(6, 2);
    for (int i = 1; i <= 6; ++i)
        t.MLRSiteTab(i, 1) = 100 + i;
    // The indices are source row (model, error, corrected total), column (DF, SS, MS) and depth,
    // with the depth average on the page after the last depth. Six sites and three parameters give
    // 2, 3 and 5 degrees of freedom. For depth 15, R-square is 8 / 10 = 0.8, root MSE is sqrt(2/3)
    // = 0.8165 and F is 4 / (2/3) = 6.
    auto& a = t.fit.MLRAovTab = Table3(3, 3, 3);
    const double aov[3][3][3] = {{{2, 8, 4}, {3, 2, 2.0 / 3}, {5, 10, 0}},
                                 {{2, 1000, 500}, {3, 0.03, 0.01}, {5, 1000.03, 0}},
                                 {{2, 0, 0}, {3, 0, 0}, {5, 0, 0}}};
    // The literal is written depth first for reading, while the table takes the depth last, so the
    // indices are turned round here as well as shifted from 0-based to 1-based.
    for (int k = 1; k <= 3; ++k)
        for (int s = 1; s <= 3; ++s)
            for (int c = 1; c <= 3; ++c)
                a(s, c, k) = aov[k - 1][s - 1][c - 1];
    // Rows are the intercept, z1 and y; columns are estimate, standard error, t value and
    // probability. The t values agree with the other columns, for example -0.75 / 0.25 = -3 and
    // 5.1234 / 0.5 = 10.25 when rounded.
    auto& p = t.fit.MLRParTab = Table3(3, 4, 3);
    const double par[3][4] = {
        {5.1234, 0.5, 10.25, 0.0021}, {-0.75, 0.25, -3, 0.0577}, {0.0123, 0.01, 1.23, 0.3061}};
    // Every depth and the average get the same parameters, which lets the expected text reuse one
    // parameter block for all three.
    for (int k = 1; k <= 3; ++k)
        for (int j = 1; j <= 3; ++j)
            for (int c = 1; c <= 4; ++c)
                p(j, c, k) = par[j - 1][c - 1];
    // Ordinary residuals of depth 1 and 2 correlate -1/8 exactly; the average's are all 0.
    auto& r = t.fit.MLRResTab = Table3(6, 4, 3);
    t.fit.bulkFitted = true;
    // Both sets sum to 0. Their squares sum to 2 and 32 and their products to -2 + 1 = -1, so the
    // correlation is -1 / sqrt(2 * 32) = -1 / 8, a value that prints in three decimals without
    // rounding.
    const double e1[6] = {1, -1, 0, 0, 0, 0}, e2[6] = {-2, -1, 3, 3, -3, 0};
    // The leverages enter the press score, the sum of (e / (1 - h)) squared. Depth 15 gives (1 /
    // 0.5)^2 + (-1 / 0.6)^2 = 4 + 2.778 = 6.778; the same sum over the residuals of depth 45 is
    // 107.458. Changing a leverage or a residual therefore changes the expected report too.
    const double h[6] = {0.5, 0.4, 0.3, 0.2, 0.6, 0.5};
    const double rs1[6] = {1.5, -2.25, 0.125, 0, -0.5, 1};
    // Column 2 takes the ordinary residual, column 3 the leverage and column 4 the R-student
    // residual. The average's page gets leverages alone, so its residual statistics and its press
    // score come out as 0.
    for (int i = 1; i <= 6; ++i) {
        for (int k = 1; k <= 3; ++k)
            r(i, 3, k) = h[i - 1];
        r(i, 2, 1) = e1[i - 1];
        r(i, 2, 2) = e2[i - 1];
        r(i, 4, 1) = rs1[i - 1];
        // A constant column makes the standard deviation exactly 0, which has to print as 0.000
        // beside a mean, minimum and maximum of 0.500.
        r(i, 4, 2) = 0.5;
    }
    // Row 0 holds the expectation and the variance shared by all the tests; rows 1 to 3 hold the
    // statistic, t score and probability of the two depths and the average. That is why the loop
    // below starts at 0, unlike the loops over the other tables.
    t.MoranTab = MoranTable(3);
    const double moran[4][3] = {
        {-0.2, 0.0123456, 0}, {0.1234, 1.234, 0.1086}, {-0.05, -0.5, 0.6915}, {0, 0, 0.5}};
    for (int k = 0; k <= 3; ++k)
        for (int c = 1; c <= 3; ++c)
            t.MoranTab(k, c) = moran[k][c - 1];
    return t;
}

std::string header(const std::string& title, int blanks) {
    // Every line up to the model form is common to both reports. The number of blank lines after
    // it is not: the fit summary has two and the residual diagnostics three, hence the parameter.
    std::string s = title + "\r\n" + Blank + Blank + "Profile Data File:   north.pro\r\n" +
                    "Survey Data File:    north.svy\r\n" +
                    "Analysis Date/Time:  2026-12-12 14:30:00\r\n" + Blank +
                    "Field ID Code:       F7\r\n" + "Survey File Type:    Grid\r\n" +
                    "Response Variable:   ECe\r\n" + Blank + "MLR Model Form:\r\n" +
                    "ln(ECe) = b0 + b1(z1) + b2(y)\r\n";
    for (int i = 0; i < blanks; ++i)
        s += Blank;
    return s;
}

// The expected parameter rows rely on tables() giving every depth the same estimates. If the
// depths ever differ there, this block needs an argument.
std::string parameters() {
    return L({{34, "Standard"}, {47, "t value"}}) +
           L({{3, "Parameter"},
              {20, "Estimate"},
              {37, "Error"},
              {48, "para=0"},
              {58, "Prob >|t|"}}) +
           Blank +
           L({{3, "intercept"},
              {-27, "5.1234"},
              {-41, "0.5000"},
              {-53, "10.25"},
              {-66, "0.0021"}}) +
           L({{3, "z1"}, {-27, "-0.7500"}, {-41, "0.2500"}, {-53, "-3.00"}, {-66, "0.0577"}}) +
           L({{3, "y"}, {-27, "0.0123"}, {-41, "0.0100"}, {-53, "1.23"}, {-66, "0.3061"}}) + Blank +
           Blank;
}

std::string aovHead(const std::string& title) {
    return title + "\r\n" + Blank +
           L({{3, "Source"},
              {20, "DF"},
              {31, "SS"},
              {47, "MS"},
              {56, "F value"},
              {66, "Prob >F"}}) +
           Blank;
}

// The whole report is compared, so a moved blank or a changed rounding fails. With 2 and 3 degrees
// of freedom the probability above F is (1 + 2F/3)^(-3/2), which for F = 6 is 5^(-3/2) = 0.0894.
// At depth 45, R-square is 1 - 0.03 / 1000.03, which rounds to 1.0000. The CV column reads "n/a"
// because the response is not logged.
TEST(RegReport, GoldenWithTheAverageBlockAndUndefinedRatiosAsNa) {
    const std::string expected =
        header("Calibration Modeling Results:  MLR Analysis and Statistics", 2) +
        "Basic Regression Summary Statistics\r\n" + Blank +
        L({{5, "Depth"}, {16, "R-square"}, {30, "Root MSE"}, {45, "Est.%CV"}}) +
        L({{-9, "15.00"}, {-22, "0.8000"}, {-36, "0.8165"}, {45, "  n/a"}}) +
        L({{-9, "45.00"}, {-22, "1.0000"}, {-36, "0.1000"}, {45, "  n/a"}}) +
        L({{6, "bulk"}, {18, "n/a"}, {-36, "0.0000"}, {45, "  n/a"}}) + Blank + Blank + Blank +
        // depth 15: F(2, 3) = 6 leaves 0.0894 above it.
        aovHead("AOV Table and Parameter Estimates for depth: 15.00") +
        L({{3, "Model"},
           {-21, "2"},
           {-32, "8.0000"},
           {-48, "4.0000"},
           {-62, "6.00"},
           {-72, "0.0894"}}) +
        L({{3, "Error"}, {-21, "3"}, {-32, "2.0000"}, {-48, "0.6667"}}) +
        L({{3, "C-Total"}, {-21, "5"}, {-32, "10.0000"}}) + Single +
        L({{3, "model R-square = "}, {-32, "0.8000"}}) + L({{3, "root MSE = "}, {-32, "0.8165"}}) +
        Single + L({{3, "press score = "}, {-32, "6.778"}}) + Single + parameters() +
        // depth 45: the probability of F = 50000 is floored.
        aovHead("AOV Table and Parameter Estimates for depth: 45.00") +
        L({{3, "Model"},
           {-21, "2"},
           {-32, "1000.0000"},
           {-48, "500.0000"},
           {-62, "50000.00"},
           {-72, "0.0001"}}) +
        L({{3, "Error"}, {-21, "3"}, {-32, "0.0300"}, {-48, "0.0100"}}) +
        L({{3, "C-Total"}, {-21, "5"}, {-32, "1000.0300"}}) + Single +
        L({{3, "model R-square = "}, {-32, "1.0000"}}) + L({{3, "root MSE = "}, {-32, "0.1000"}}) +
        Single + L({{3, "press score = "}, {-32, "107.458"}}) + Single + parameters() +
        // the average: a constant response and an exact fit.
        aovHead("AOV Table and Parameter Estimates for bulk average model") +
        L({{3, "Model"}, {-21, "2"}, {-32, "0.0000"}, {-48, "0.0000"}, {60, "n/a"}, {68, "n/a"}}) +
        L({{3, "Error"}, {-21, "3"}, {-32, "0.0000"}, {-48, "0.0000"}}) +
        L({{3, "C-Total"}, {-21, "5"}, {-32, "0.0000"}}) + Single +
        L({{3, "model R-square = "}, {28, "n/a"}}) + L({{3, "root MSE = "}, {-32, "0.0000"}}) +
        Single + L({{3, "press score = "}, {-32, "0.000"}}) + Single + parameters() +
        "Note: all trend surface parameters shown above (if any) have been estimated\r\n"
        "using centered and scaled location coordinate data...\r\n";
    // The depth count of 2 excludes the average, which the third argument adds as its own row and
    // block.
    EXPECT_EQ(RegReportText(tables(false), 2, true, Head), expected);
}

// An error mean square too small to divide by makes F infinite: the report prints it as
// "n/a", like the F of an exact fit, and gives it no probability. The F distribution
// refuses an infinite F, and Prob >F (which the report takes from it whatever its error)
// would otherwise read 1.0000 beside it.
TEST(RegReport, AnInfiniteFHasNoProbability) {
    RegressionTables t = tables(false);
    // This is the error row's mean square at depth 45. 500 / 1e-310 lies above the largest double,
    // about 1.8e308, so F overflows to infinity although the divisor is not 0. A test for a zero
    // divisor alone would miss this case.
    t.fit.MLRAovTab(2, 3, 2) = 1e-310;
    const std::string r = RegReportText(t, 2, true, Head);
    // The search for the model row starts at this block, so a row of depth 15 can't satisfy it.
    const std::size_t block = r.find("AOV Table and Parameter Estimates for depth: 45.00");
    ASSERT_NE(block, std::string::npos);
    EXPECT_NE(r.find(L({{3, "Model"},
                        {-21, "2"},
                        {-32, "1000.0000"},
                        {-48, "500.0000"},
                        {60, "n/a"},
                        {68, "n/a"}}),
                     block),
              std::string::npos);
}

// A t score beyond the number range (an estimate over a standard error too small to divide
// by) prints "n/a", and so does its probability: the F distribution refuses its square and
// left 1 for a parameter's Prob >|t| and 0.5 for Moran's Prob > t, printed as numbers.
TEST(RegReport, ATScoreBeyondTheNumberRangeHasNoProbability) {
    const double inf = std::numeric_limits<double>::infinity();
    RegressionTables t = tables(false);
    // Row 1 is the intercept and column 3 its t value at depth 15. The probability set next to it
    // is an ordinary finite number, so the "n/a" expected in its place has to follow from the t
    // value.
    t.fit.MLRParTab(1, 3, 1) = inf;
    t.fit.MLRParTab(1, 4, 1) = 1;
    // The negative sign covers the other infinity, which a comparison against positive infinity
    // alone would let through.
    t.MoranTab(1, 2) = -inf;
    t.MoranTab(1, 3) = 0.5;
    EXPECT_NE(
        RegReportText(t, 2, true, Head)
            .find(
                L({{3, "intercept"}, {-27, "5.1234"}, {-41, "0.5000"}, {51, "n/a"}, {62, "n/a"}})),
        std::string::npos);
    EXPECT_NE(ResReportText(t, 6, 2, true, true, Head)
                  .find(L({{-10, "15.00"}, {-30, "0.1234"}, {44, "n/a"}, {56, "n/a"}})),
              std::string::npos);
}

// Six sites whose four depth values are the same four numbers in different orders, so that
// their depth averages, summed in those orders, differ in the last bits only; logged or not.
RegressionTables sameDepthValuesInOtherOrders(std::vector<double> values, bool logged) {
    RegressionTables t;
    const int n = 6, d = 4;
    t.MLRInfo[1] = n;
    t.MLRInfo[2] = d;
    for (int k = 0; k < d; ++k)
        t.MLRInfo[static_cast<std::size_t>(8 + k)] = 15 + 30 * k;
    t.MLRTerms[0] = logged ? 1 : 0;
    t.MLRTerms[1] = 1; // z1
    t.MLRTerms[5] = 1; // y
    t.MLRSiteTab = Matrix(n, 2);
    // The extra column after the four depths is for the average, and is filled further down once
    // the depth values are in place.
    t.MLRYMat = Matrix(n, d + 1);
    t.MLRXMat = Matrix(n, 3);
    const double z1[] = {1, 2, 1.5, 3, 2.2, 1.1}, y[] = {0.1, 0.5, 0.3, 0.9, 0.7, 0.2};
    // The 24 orders by the average they sum to; the sites take both ends and the middle.
    std::vector<std::vector<double>> orders;
    // next_permutation stops after the highest order, so it visits all 4! = 24 orders only when it
    // starts from the sorted one. The do loop stores that first order before advancing.
    std::sort(values.begin(), values.end());
    do
        orders.push_back(values);
    while (std::next_permutation(values.begin(), values.end()));
    // Floating-point addition is not associative, so the same four numbers can give sums that
    // differ in the last bits depending on their order. That difference is the spread this fixture
    // needs.
    const auto average = [](const std::vector<double>& v) {
        double sum = 0;
        for (double x : v)
            sum += x;
        return sum / static_cast<double>(v.size());
    };
    // Many orders share the same average. The stable sort keeps those ties in the order they were
    // generated, so the picks below select the same orders on every run.
    std::stable_sort(orders.begin(), orders.end(),
                     [&](const auto& a, const auto& b) { return average(a) < average(b); });
    // Indices into the 24 sorted orders: the lowest and highest average and their neighbours, plus
    // two from the middle. Taking both ends makes differing averages as likely as these numbers
    // allow.
    const std::size_t pick[] = {0, 23, 12, 1, 22, 11};
    for (int i = 1; i <= n; ++i) {
        t.MLRSiteTab(i, 1) = 100 + i;
        for (int j = 1; j <= d; ++j)
            t.MLRYMat(i, j) = orders[pick[i - 1]][static_cast<std::size_t>(j - 1)];
        t.MLRXMat(i, 1) = 1;
        t.MLRXMat(i, 2) = z1[i - 1];
        t.MLRXMat(i, 3) = y[i - 1];
    }
    // The averages are taken after the depth values are filled in and before the log transform.
    // For the second case this order matters: 0.7, 0.9, 1.1 and 1.3 average to about 1, whose log
    // is near 0, so rounding is all that remains of the value.
    CalcAveVal(t, n, d);
    if (logged) {
        EXPECT_TRUE(logTransformResponse(t));
    }
    return t;
}

// A response equal at every site but for the order its depth average was summed in (0.25,
// 0.25000000000000006 and 0.24999999999999997 from 0.1 to 0.4; averages near 1, logged to
// near 0) has no spread: the fit leaves a corrected total of 0, the estimation's summary has no
// row for it, and the report prints "n/a" for its R-square and F as for a response equal to
// the last bit. It once printed "R-square = -420143354136167000000000.0000" and "F -6.25".
TEST(RegReport, AResponseEqualAtEverySiteButForRoundingHasNoRSquareOrF) {
    const struct {
        std::vector<double> depthValues;
        bool logged;
    } cases[] = {{{0.1, 0.2, 0.3, 0.4}, false}, {{0.7, 0.9, 1.1, 1.3}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged ? "logged, near ln 1" : "0.1 to 0.4");
        RegressionTables t = sameDepthValuesInOtherOrders(c.depthValues, c.logged);
        // This checks the premise. With averages equal to the last bit the test would pass without
        // ever meeting rounding noise, so it stops if the fixture no longer produces any.
        bool bitEqual = true;
        for (int i = 2; i <= 6; ++i)
            bitEqual = bitEqual && t.MLRYMat(i, 5) == t.MLRYMat(1, 5);
        ASSERT_FALSE(bitEqual) << "the averages should differ in their last bits";
        const double depths[] = {15, 45, 75, 105};
        ASSERT_EQ(EstMLRModel(t.fit, t.MLRYMat, t.MLRXMat, 4, true, depths, {}), FitStatus::Ok);
        // The four single depths do differ between sites and must keep their summaries. Only the
        // average, on page 5, loses its own, which shows that the rounding threshold is not too
        // wide.
        for (int k = 1; k <= 4; ++k)
            EXPECT_TRUE(depthSummary(t.fit, k, c.logged)) << k;
        // The comparison with 0 is exact: a total that is merely tiny would still be divided by
        // and bring back a meaningless R-square.
        EXPECT_EQ(t.fit.MLRAovTab(3, 2, 5), 0);
        EXPECT_FALSE(depthSummary(t.fit, 5, c.logged));

        const std::string report = RegReportText(t, 4, true, Head);
        EXPECT_EQ(report.find("E+"), std::string::npos);
        EXPECT_EQ(report.find("-6."), std::string::npos);
        // The line end is cut off because the root MSE and CV cells follow on the same row.
        const std::string bulk = L({{6, "bulk"}, {18, "n/a"}});
        EXPECT_NE(report.find(bulk.substr(0, bulk.size() - 2)), std::string::npos);
        const std::size_t block = report.find("AOV Table and Parameter Estimates for bulk");
        ASSERT_NE(block, std::string::npos);
        // Starting from the average's block skips the model rows of the four depths, which have
        // real F values.
        const std::size_t model = report.find("  Model", block);
        const std::size_t lineEnd = report.find("\r\n", model);
        const std::string modelLine = report.substr(model, lineEnd - model);
        // The two "n/a" texts start at columns 60 and 68, so with the five blanks between them
        // they make up the last 3 + 5 + 3 = 11 characters of the row. The degrees of freedom and
        // sums before them are left unchecked.
        EXPECT_EQ(modelLine.substr(modelLine.size() - 11), "n/a     n/a") << modelLine;
        EXPECT_NE(report.find(L({{3, "model R-square = "}, {28, "n/a"}}), block),
                  std::string::npos);
    }
}

TEST(RegReport, LoggedResponseShowsTheCvAndNoAverageBlockWithoutBulk) {
    const std::string r = RegReportText(tables(true), 2, false, Head);
    // 100 sqrt(e^(2/3) - 1) = 97.3516
    EXPECT_NE(r.find(L({{-9, "15.00"}, {-22, "0.8000"}, {-36, "0.8165"}, {-50, "97.35"}})),
              std::string::npos);
    // The same CV appears twice, with two decimals in the summary row and with four in the depth's
    // own block.
    EXPECT_NE(r.find(L({{3, "estimated CV = "}, {-32, "97.3516"}})), std::string::npos);
    // The tables still hold a page for the average here, so its absence from the report follows
    // from the bulkFit argument.
    EXPECT_EQ(r.find("bulk"), std::string::npos);
    EXPECT_NE(r.find("depth: 45.00"), std::string::npos);
}

TEST(RegReport, InterceptOnlyModelHasOneParameterLine) {
    RegressionTables t = tables(false);
    // Clearing the terms also clears the log flag in entry 0. The parameter table keeps its three
    // rows, so the report must choose its lines by the terms and not by the table's size.
    t.MLRTerms = {};
    const std::string r = RegReportText(t, 2, false, Head);
    EXPECT_NE(r.find("intercept"), std::string::npos);
    // The model form in the header also contains z1 and y, but inside parentheses. The blanks, and
    // the line start in the next check, limit these searches to parameter rows.
    EXPECT_EQ(r.find("  z1 "), std::string::npos);
    EXPECT_EQ(r.find("\r\n  y "), std::string::npos);
}

std::string matrixRow(int a, std::initializer_list<const char*> values) {
    // The empty item at column 9 pads the row to eight characters, so that the first value starts
    // at column 9 once the line end is removed. Values are six wide and two blanks apart, which
    // puts the next ones at columns 17 and 25, under the matrix head.
    std::string s = L({{6, std::to_string(a)}, {9, ""}});
    s.resize(s.size() - 2);
    bool first = true;
    for (const char* v : values) {
        s += (first ? "" : "  ") + std::string(v);
        first = false;
    }
    return s + "\r\n";
}

TEST(ResReport, GoldenWithTheAverageAndMoran) {
    // Only the site, its leverage and its residual at depth 15 vary: the residual at depth 45 is
    // 0.500 everywhere and the average's is 0.000. The row ends in one blank after column 44,
    // which the exact comparison needs.
    const auto site = [](int id, const char* h, const char* r1) {
        return L({{-10, std::to_string(id)},
                  {-20, h},
                  {-28, r1},
                  {-36, "0.500"},
                  {-44, "0.000"},
                  {45, " "}});
    };
    // The average has no residual variance, so its row, its column and even its diagonal read
    // 0.000, while the two depths have 1.000 on theirs. The Moran variance 0.0123456 prints with
    // five decimals as 0.01235.
    const std::string expected =
        header("Calibration Modeling Results:  MLR Residual Diagnostics", 3) +
        "I.   Univariate R-student residual summary statistics\r\n" + Blank +
        L({{6, "depth"}, {27, "n"}, {37, "mean"}, {46, "std.dev"}, {62, "min"}, {74, "max"}}) +
        Blank +
        // mean -1/48, standard deviation 1.30962 (numpy, ddof 1)
        L({{-10, "15.00"},
           {-27, "6"},
           {-40, "-0.021"},
           {-52, "1.310"},
           {-64, "-2.250"},
           {-76, "1.500"}}) +
        L({{-10, "45.00"},
           {-27, "6"},
           {-40, "0.500"},
           {-52, "0.000"},
           {-64, "0.500"},
           {-76, "0.500"}}) +
        L({{4, "average"},
           {-27, "6"},
           {-40, "0.000"},
           {-52, "0.000"},
           {-64, "0.000"},
           {-76, "0.000"}}) +
        Blank + Blank +
        "II.  Depth specific R-student HAT leverage [h(ii)] and residual values\r\n" + Blank +
        L({{25, "Sample Depths"}}) +
        L({{4, "site-ID"}, {16, "h(ii)"}, {-28, "15.00"}, {-36, "45.00"}, {42, "ave"}}) + Blank +
        site(101, "0.5000", "1.500") + site(102, "0.4000", "-2.250") +
        site(103, "0.3000", "0.125") + site(104, "0.2000", "0.000") +
        site(105, "0.6000", "-0.500") + site(106, "0.5000", "1.000") + Blank + Blank +
        "III. Depth specific ordinary residual correlation matrix\r\n" + Blank +
        L({{6, "Sample Depths:"}}) + Blank + L({{6, "1"}, {-17, "15.00"}}) +
        L({{6, "2"}, {-17, "45.00"}}) + L({{6, "3"}, {11, "average"}}) + Blank +
        L({{9, " 1 "}, {17, " 2 "}, {25, " 3 "}, {28, "  "}}) +
        matrixRow(1, {" 1.000", "-0.125", " 0.000"}) +
        matrixRow(2, {"-0.125", " 1.000", " 0.000"}) +
        matrixRow(3, {" 0.000", " 0.000", " 0.000"}) + Blank + Blank +
        "IV.  Moran residual spatial autocorrelation test results\r\n"
        "     (probability levels based on normalized t-tests)\r\n" +
        Blank + L({{1, "       E[Im] = "}, {-24, "-0.20000"}}) +
        L({{1, "     Var[Im] = "}, {-24, "0.01235"}}) + Blank +
        L({{6, "depth"}, {27, "Im"}, {41, "t-score"}, {53, "Prob > t"}}) + Blank +
        L({{-10, "15.00"}, {-30, "0.1234"}, {-47, "1.234"}, {-60, "0.1086"}}) +
        L({{-10, "45.00"}, {-30, "-0.0500"}, {-47, "-0.500"}, {-60, "0.6915"}}) +
        L({{4, "average"}, {-30, "0.0000"}, {-47, "0.000"}, {-60, "0.5000"}}) + Blank;
    EXPECT_EQ(ResReportText(tables(false), 6, 2, true, true, Head), expected);
}

TEST(ResReport, WithoutMoranItEndsAfterTheMatrixAndThreeDepthsHeadAtTheirColumns) {
    RegressionTables t = tables(false);
    const std::string two = ResReportText(t, 6, 2, false, false, Head);
    const std::string tail = matrixRow(2, {"-0.125", " 1.000"}) + Blank;
    // Without this guard a report shorter than the tail would wrap the unsigned subtraction below
    // and end in an exception instead of a readable failure.
    ASSERT_GE(two.size(), tail.size());
    EXPECT_EQ(two.substr(two.size() - tail.size()), tail);
    EXPECT_EQ(two.find("IV."), std::string::npos);

    t.MLRInfo[10] = 75;
    // The residual table needs one page more than there are depths, so it is replaced by one with
    // four. Its residuals are no longer those of tables(), which is why only the column head is
    // checked.
    t.fit.MLRResTab = Table3(6, 4, 4);
    const std::string three = ResReportText(t, 6, 3, false, false, Head);
    EXPECT_NE(three.find(L({{4, "site-ID"},
                            {16, "h(ii)"},
                            {-28, "15.00"},
                            {-36, "45.00"},
                            {-44, "75.00"},
                            {45, " "}})),
              std::string::npos);
}

// Water content typed to four decimals: 0.2500 at 60 cm at every site but the two wettest,
// which read 0.2501 (with one alone, leaving it out would leave no residual variance, and
// the estimation fails). The fit leaves that depth residuals with a sum of squares of 4.4E-9:
// far above their rounding, but under the correlation's fixed floor of 1E-8, so its row, its
// column and its diagonal print as no correlation. They once printed the correlations of
// those residuals with the other depths, and 1.000 on the diagonal.
TEST(ResReport, ADepthWhoseResidualsSumToSquaresBelowTheFloorCorrelatesWithNothing) {
    const int n = 6, d = 3;
    RegressionTables t;
    t.MLRInfo[1] = n;
    t.MLRInfo[2] = d;
    t.MLRInfo[8] = 15;
    t.MLRInfo[9] = 30;
    t.MLRInfo[10] = 60;
    t.MLRSiteTab = Matrix(n, 2);
    const double z1[] = {1, 2, 1.5, 3, 2.2, 1.1};
    const double at15[] = {0.21, 0.29, 0.25, 0.33, 0.27, 0.22};
    Matrix x(n, 2), y(n, d);
    for (int i = 1; i <= n; ++i) {
        t.MLRSiteTab(i, 1) = 100 + i;
        x(i, 1) = 1;
        x(i, 2) = z1[i - 1];
        y(i, 1) = at15[i - 1];
        // Subtracting from a constant flips the sign of each residual, so the first two depths
        // must correlate at -1.000. This shows that the floor leaves depths with ordinary spread
        // alone.
        y(i, 2) = 0.6 - at15[i - 1]; // residuals opposite to those at 15 cm
        y(i, 3) = i == 4 || i == 5 ? 0.2501 : 0.2500;
    }
    const double depths[] = {15, 30, 60};
    // The residual diagnostics build on the fit, so the estimation has to run first. No average is
    // fitted here, which gives the matrix exactly three rows.
    ASSERT_EQ(EstMLRModel(t.fit, y, x, d, false, depths, {}), FitStatus::Ok);
    ASSERT_EQ(CalcRStudent(t.fit, false), FitStatus::Ok);
    double ss = 0;
    for (int i = 1; i <= n; ++i)
        ss += t.fit.MLRResTab(i, 2, 3) * t.fit.MLRResTab(i, 2, 3);
    // The two bounds keep the case meaningful: above the lower one the residuals are more than
    // rounding noise, and below the upper one they are under the correlation's floor. Changed
    // input that leaves this window stops the test.
    ASSERT_GT(ss, 1e-10);
    ASSERT_LT(ss, 1e-8);

    const std::string r = ResReportText(t, n, d, false, false, Head);
    const std::string matrix = matrixRow(1, {" 1.000", "-1.000", " 0.000"}) +
                               matrixRow(2, {"-1.000", " 1.000", " 0.000"}) +
                               matrixRow(3, {" 0.000", " 0.000", " 0.000"}) + Blank;
    ASSERT_GE(r.size(), matrix.size());
    EXPECT_EQ(r.substr(r.size() - matrix.size()), matrix);
}

SumStatsInput sumStats(int soilVarType, std::vector<double> levels) {
    SumStatsInput in;
    in.header = Head;
    in.soilVarType = soilVarType;
    in.soilVarLabel = "Leaching Fraction";
    in.N = 50;
    in.sampleSites = "6";
    in.d = 2;
    in.levels = std::move(levels);
    // The numerator is half of EC(iw), and the report doubles it again to show 1.2 in its formula
    // line.
    in.LFNumerator = 0.6; // EC(iw) 1.2
    in.ciFactor = 2;
    // Row 1 holds the means and row 2 their variances, one column per depth with the average after
    // the last. Depth 15 has 4.5 with variance 0.25, so with a factor of 2 its interval is 4.5 +-
    // 2 * 0.5, or 3.5 to 5.5.
    in.FieldMean = Matrix(2, 7);
    in.FieldMean(1, 1) = 4.5;
    in.FieldMean(2, 1) = 0.25;
    in.FieldMean(1, 2) = 0.5;
    in.FieldMean(2, 2) = 0.0005;
    in.RangePct = Matrix(5, 7);
    // The five shares add up to 100 and differ from one another, so a swapped range column would
    // show. Both depths receive the same shares.
    const double pct[5] = {10, 20, 30, 25, 15};
    for (int j = 1; j <= 5; ++j)
        in.RangePct(j, 1) = in.RangePct(j, 2) = pct[j - 1];
    return in;
}

TEST(SumStats, LeachingFractionWithItsFormulaLegendAndUndefinedBoundsAsNa) {
    // The default leaching fractions 0.05 .. 0.40 as salinity levels K / LF, ascending.
    const std::string r = SumStatsText(tables(false), sumStats(3, {1.5, 3, 6, 12}));
    // The 3 free degrees of freedom are the 6 sites less the 3 parameters, while the 50 survey
    // sites affect only the prediction count.
    const std::string expected = L({{1, "# of Survey Sites:  "}, {21, " 50 "}}) +
                                 "# of Sample Sites:   6\r\n" +
                                 L({{1, "# of free df's:     "}, {21, " 3 "}});
    EXPECT_NE(r.find("Response Type:       Leaching Fraction\r\n" + Blank + expected),
              std::string::npos);
    // A leaching fraction falls as salinity rises, so the bounds change places: the upper salinity
    // bound 5.5 gives the lower fraction 0.6 / 5.5 = 0.109, and 3.5 gives 0.171.
    const std::string sectionI =
        "I.   Field Average Point Estimates [ECe]\r\n   \r\n" +
        L({{6, "depth"}, {25, "mean"}, {36, "variance"}, {50, "95% Confidence Interval"}}) +
        "   \r\n" +
        L({{-10, "15.00"}, {-28, "4.50000"}, {-43, "0.25000"}, {50, "3.500 to 5.500"}}) +
        // a variance below 0.001 in scientific form, one column to the left
        L({{-10, "45.00"}, {-28, "0.50000"}, {36, "5.00E-04"}, {50, "0.455 to 0.545"}}) + Blank +
        "     Calculated Leaching Fraction Point Estimates \r\n" +
        L({{6, "Arithmetic Mean Formula  (EC(iw) =1.2)"}}) + "   \r\n" +
        L({{6, "depth"}, {24, "a-mean"}, {35, "95% Confidence Interval"}}) + "   \r\n" +
        // 0.6 / 4.5, 0.6 / 5.5, 0.6 / 3.5; 0.6 / (0.5 +- 2 sqrt(0.0005))
        L({{-10, "15.00"}, {-29, "0.1333"}, {35, "0.109 to 0.171"}}) +
        L({{-10, "45.00"}, {-29, "1.2000"}, {35, "1.101 to 1.318"}});
    EXPECT_NE(r.find(sectionI), std::string::npos) << r;
    // The ranges run with rising salinity, so their fractions fall: 0.6 / 1.5 = 0.4 opens the
    // first range and 0.6 / 12 = 0.05 closes the last. The 100 predictions are 50 sites times 2
    // depths. The blank inside the first bracket is part of the layout.
    const std::string legend =
        Blank + L({{6, "range[ 1]:  > 0.4000"}}) + L({{6, "range[2]:  0.2000 to 0.4000"}}) +
        L({{6, "range[3]:  0.1000 to 0.2000"}}) + L({{6, "range[4]:  0.0500 to 0.1000"}}) +
        L({{6, "range[5]:  < 0.0500"}}) + "   \r\n   \r\n   \r\nNotes:\r\n   \r\n" +
        " (1) 100 predictions generated...\r\n   \r\n";
    EXPECT_TRUE(r.ends_with(legend)) << r;
    EXPECT_NE(r.find(L({{6, "depth"},
                        {20, " range1"},
                        {30, " range2"},
                        {40, " range3"},
                        {50, " range4"},
                        {60, " range5"},
                        {67, "  "}}) +
                     Blank +
                     L({{-10, "15.00"},
                        {-27, "10.00"},
                        {-37, "20.00"},
                        {-47, "30.00"},
                        {-57, "25.00"},
                        {-67, "15.00"},
                        {68, "  "}})),
              std::string::npos);

    // A field mean at or below zero salinity has no leaching fraction.
    SumStatsInput in = sumStats(3, {1.5, 3, 6, 12});
    // The mean and both of its bounds are now negative, so all three fractions have to read "n/a"
    // and not a negative number.
    in.FieldMean(1, 2) = -0.1;
    const std::string na = SumStatsText(tables(false), in);
    EXPECT_NE(na.find(L({{-10, "45.00"}, {25, "n/a"}, {35, "n/a to n/a"}})), std::string::npos)
        << na;
}

TEST(SumStats, SalinityLegendMediansAndResetNotes) {
    SumStatsInput in = sumStats(1, {2, 4, 8, 16});
    // The salinity reset note takes its count from entry 1 and follows the note on the number of
    // predictions.
    in.ResetCount[1] = 7;
    std::string r = SumStatsText(tables(false), in);
    EXPECT_NE(r.find(L({{6, "range[ 1]:  < 2.000"}}) + L({{6, "range[2]:  2.000 to 4.000"}})),
              std::string::npos);
    EXPECT_NE(r.find(L({{6, "range[5]:  > 16.000"}})), std::string::npos);
    EXPECT_TRUE(r.ends_with(" (2) 7 predicted ECe values < 0 reset to 0.\r\n   \r\n"));
    EXPECT_EQ(r.find("Median"), std::string::npos);

    // Logged levels are shown as entered; logged means with their medians, the average too.
    in = sumStats(1, {std::log(2.0), std::log(4.0)});
    // Two cut-off levels make three ranges, so the legend must follow the number of levels and not
    // assume five. The logged levels are turned back, ln 2 to 2.000, before they are shown.
    in.levelsLogged = in.backTransform = in.responseLogged = in.bulk = true;
    // With two depths the average sits in column 3. Its variance of 0.01 gives a half-width of 2 *
    // 0.1 = 0.2 on the log scale, and the bounds are transformed back after it is applied, which
    // makes the interval uneven around 2.718.
    in.FieldMean(1, 3) = 1;
    in.FieldMean(2, 3) = 0.01;
    r = SumStatsText(tables(true), in);
    EXPECT_NE(r.find("Field Average Point Estimates [ln(ECe)]"), std::string::npos);
    EXPECT_NE(r.find(L({{6, "range[ 1]:  < 2.000"}}) + L({{6, "range[2]:  2.000 to 4.000"}}) +
                     L({{6, "range[3]:  > 4.000"}})),
              std::string::npos);
    // e = 2.718; e^(1 - 0.2) = 2.23, e^1.2 = 3.32
    EXPECT_NE(r.find(L({{4, "average"}, {-28, "2.718"}, {35, "2.23 to 3.32"}})), std::string::npos)
        << r;
    // The average counts as a further prediction at each site: 50 * (2 + 1) = 150.
    EXPECT_NE(r.find(" (1) 150 predictions generated..."), std::string::npos);

    in = sumStats(4, {40, 55, 70, 85});
    // The count for the upper limit stays 0, yet its note is still expected, so for this variable
    // the notes print whether or not anything was reset.
    in.ResetCount[4] = 3;
    r = SumStatsText(tables(false), in);
    EXPECT_TRUE(r.ends_with(" (5) 3 predicted SP values < 15 reset to 15.\r\n"
                            " (6) 0 predicted SP values > 125 reset to 125.\r\n"));
}

} // namespace
} // namespace doreridoz::regression
