// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/vuze/optimisation.h"

#include "runtime/numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace doreridoz;

namespace {

// Ten profile sites; the z1 scores are set per test. Expected values below were computed
// with numpy from the model's equations.
OptInput sites(std::vector<double> z1) {
    OptInput in;
    in.ObsZ1 = std::move(z1);
    in.BulkSoilMat = {{{2.1, 4.5, 8.0, 1.2, 12.5, 6.3, 3.3, 9.9, 5.0, 15.2},
                       {45, 60, 38, 52, 70, 41, 55, 65, 48, 58},
                       {0.22, 0.35, 0.18, 0.30, 0.41, 0.12, 0.27, 0.38, 0.25, 0.33},
                       {1.45, 1.30, 1.55, 1.38, 1.22, 1.60, 1.42, 1.28, 1.50, 1.35}}};
    return in;
}

// z1 = 2 + 3 ln CECa of pivot 0.5000000000000002, slope 10 (non-equilibrium model).
const std::vector<double> z1LogPivot26 = {
    1.063608656467156,  3.8744798294340432,   2.813936816276978,  1.2867210773760114,
    6.5504825986354795, -0.05792740901881066, 2.7812406809156607, 5.822139358857106,
    3.1198445971725226, 6.494214859530706};
// z1 = 1 + 0.5 CECa of the ordinary model.
const std::vector<double> z1Ordinary = {1.3974549579627347, 1.9445222202653563, 1.8306739612563339,
                                        1.3985914711087304, 3.296538086182754,  1.6929489438032999,
                                        1.7014149029542125, 2.809127421610061,  1.7975395372057785,
                                        3.297707295142921};
// z1 = 2 + 3 ln CECa of pivot 0.4, slope 8, plus noise.
const std::vector<double> z1Noisy = {1.4468948324077107, 3.674650178361394,  3.196418365779439,
                                     0.890614912392142,  6.797539370100441,  1.2023886728013775,
                                     2.706056091512437,  6.1711713091969145, 2.909179427113138,
                                     6.502808451210909};

// One report line: each text starts at its 1-based column.
std::string line(std::vector<std::pair<int, std::string>> items) {
    std::string s;
    for (const auto& [col, text] : items) {
        s.resize(static_cast<std::size_t>(col - 1), ' ');
        s += text;
    }
    return s + "\r\n";
}

std::string blanks(int times) {
    std::string s;
    for (int i = 0; i < times; ++i)
        s += "  \r\n";
    return s;
}

} // namespace

TEST(Optimisation, GridHoldsFiftyPivotsAndNinetyThreeSlopes) {
    const std::vector<double> c = SWCPivots();
    ASSERT_EQ(c.size(), 50u);
    EXPECT_EQ(c.front(), 0.25);
    EXPECT_EQ(c[25], 0.5000000000000002);
    EXPECT_LT(c.back(), 0.745);
    const std::vector<double> s = SWCSlopes();
    ASSERT_EQ(s.size(), 93u);
    EXPECT_EQ(s.front(), 2.0);
    EXPECT_EQ(s.back(), 25.0);
}

TEST(Optimisation, CecaOfBothModelsAndTheOrdinaryOne) {
    const OptInput in = sites(z1Noisy);
    const struct {
        double b0, b1;
        int MT;
        std::vector<double> want;
    } cases[] = {{-3.4225, 9.25, 1, {0.7709942636829022, 1.880400162276708, 1.524320091171886}},
                 {-2.0, 8.0, 2, {0.8044245407389801, 1.8850158513690243, 1.719747673252696}},
                 {30, 0, 1, {0.7949099159254696, 1.8890444405307125, 1.6613479225126677}}};
    for (const auto& c : cases) {
        std::vector<double> v, lv;
        CalcCecaVec(in, c.b0, c.b1, false, c.MT, v);
        CalcCecaVec(in, c.b0, c.b1, true, c.MT, lv);
        ASSERT_EQ(v.size(), 10u);
        for (std::size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_NEAR(v[i], c.want[i], 1e-12) << c.MT << " site " << i;
            EXPECT_NEAR(lv[i], std::log(c.want[i]), 1e-12);
        }
    }
}

TEST(Optimisation, SearchFindsThePairZ1FollowsOrKeepsTheOrdinaryModel) {
    const OptRun log26 = RunOptimisation(sites(z1LogPivot26), true, 1);
    EXPECT_TRUE(log26.improved);
    EXPECT_EQ(log26.b0, -5.000000000000002);
    EXPECT_EQ(log26.b1, 10);
    const std::array<double, 3> pp = CriticalPivots(log26.b0, log26.b1);
    EXPECT_EQ(rt::format(pp[0], "0.00"), "28.03");
    EXPECT_EQ(rt::format(pp[1], "0.00"), "50.00");
    EXPECT_EQ(rt::format(pp[2], "0.00"), "71.97");

    const OptInput ord = sites(z1Ordinary);
    const OptRun plain = RunOptimisation(ord, false, 1);
    EXPECT_FALSE(plain.improved);
    EXPECT_EQ(plain.b0, 30);
    EXPECT_EQ(plain.b1, 0);
    const std::string text = PrintOptResults(ord, plain, {"p", "s", "d"});
    EXPECT_NE(text.find(line({{10, "Ordinary Equivalence VUZE model produces optimal "
                                   "correlation estimates..."}}) +
                        blanks(1)),
              std::string::npos);
    EXPECT_EQ(text.find("F-test"), std::string::npos);
    EXPECT_NE(text.find(line({{7, "CECa/z1"}, {35, "1.000"}, {49, "1.000"}})), std::string::npos);
}

TEST(Optimisation, ReportByteForByte) {
    const OptInput in = sites(z1Noisy);
    const OptRun run = RunOptimisation(in, true, 1);
    ASSERT_TRUE(run.improved);
    EXPECT_EQ(run.b0, -3.422500000000001); // pivot 0.37 of the running sum
    EXPECT_EQ(run.b1, 9.25);
    std::string want =
        blanks(2) + line({{2, "Non-Equivalence Dynamic-H2o VUZE Model Optimization Routine"}}) +
        blanks(2) + line({{2, "Profile Data File:   site.pro"}}) +
        line({{2, "Survey Data File:    site.svy"}}) +
        line({{2, "Analysis Date/Time:  12/12/2026 8:15:00 PM"}}) + blanks(3) +
        line({{3, "1.  VUZE Model Optimization Results:  Prd v.s. Obs z1/Soil "
                  "Correlation Stats"}}) +
        blanks(2) + line({{35, "Eq-VUZE"}, {49, "NonEq-VUZE"}, {67, "obs z1/Soil"}}) + blanks(1) +
        line({{7, "ln(CECa)/z1"}, {35, "0.969"}, {49, "0.995"}}) + blanks(1) +
        line({{7, "prd ln(ECe)/z1"}, {35, "0.887"}, {49, "0.825"}, {67, "0.832"}}) +
        line({{7, "prd  SP/z1"}, {35, "0.663"}, {49, "0.752"}, {67, "0.756"}}) +
        line({{7, "prd  Tw/z1"}, {35, "0.606"}, {49, "0.742"}, {67, "0.742"}}) +
        line({{7, "prd  Bd/z1"}, {34, "-0.563"}, {48, "-0.689"}, {66, "-0.701"}}) + blanks(1) +
        line({{7, "SR-model MSE"}, {35, "0.3348"}, {49, "0.0593"}}) + blanks(4) +
        line({{3, "2.  Optimized Parameters Estimates & Test Statistics:"}}) + blanks(2) +
        line({{7, "Final (b0,b1) SWC parameter estimates:  "}, {55, "( -3.423, 9.25 )"}}) +
        blanks(1) + line({{7, "%H2o|FC Critical Pivot-points"}}) +
        line({{10, "ECwc/ECw = 10%:"}, {30, "13.25"}}) +
        line({{10, "ECwc/ECw = 50%:"}, {30, "37.00"}}) +
        line({{10, "ECwc/ECw = 90%:"}, {30, "60.75"}}) + blanks(1) +
        line({{7, "Initial SSE: "}, {51, "2.6784"}}) + line({{7, "Initial dfs: "}, {51, "8"}}) +
        line({{7, "Final SSE: "}, {51, "0.3559"}}) + line({{7, "Final dfs: "}, {51, "6"}}) +
        blanks(1) + line({{7, "F-test Statistic: "}, {51, "19.576"}}) +
        line({{7, "Prob > F: "}, {51, "0.0023"}}) + blanks(1) +
        line({{7, "Note: F-test is statistically significant at the alpha=0.01 "
                  "level."}}) +
        blanks(1);
    EXPECT_EQ(PrintOptResults(in, run, {"site.pro", "site.svy", "12/12/2026 8:15:00 PM"}), want);

    // The report names the model the run optimised.
    const std::string logistic = PrintOptResults(in, RunOptimisation(in, true, 2), {"", "", ""});
    EXPECT_NE(logistic.find("Logistic H2o Partitioning VUZE Model Optimization Routine"),
              std::string::npos);
    EXPECT_NE(logistic.find("DyH2o-VUZE"), std::string::npos);
}

TEST(Optimisation, FTestDegreesOfFreedomAndNotes) {
    // n = 5 leaves one final degree of freedom; n = 3, 4 none, and no probability.
    const OptFTest five = OptFTestOf(5, 2.0, 0.5);
    EXPECT_DOUBLE_EQ(five.initSSE, 6.0);
    EXPECT_DOUBLE_EQ(*five.finalSSE, 0.5);
    EXPECT_EQ(five.finalDf, 1);
    EXPECT_DOUBLE_EQ(*five.F, 5.5);
    ASSERT_TRUE(five.hasP);
    // scipy.stats.f.sf(5.5, 2, 1)
    EXPECT_NEAR(five.P, 0.28867513459481287, 1e-7);
    EXPECT_EQ(five.note, "Note: F-test is non-significant.");
    for (int n : {3, 4}) {
        const OptFTest t = OptFTestOf(n, 2.0, 0.5);
        EXPECT_FALSE(t.hasP) << n;
        EXPECT_EQ(t.initDf, n - 2);
        EXPECT_FALSE(t.finalSSE || t.finalDf || t.F) << n;
    }
    // F(2, 10) upper-tail points: 0.1 at 2.9245, 0.05 at 4.1028, 0.01 at 7.5594.
    const struct {
        double F;
        const char* note;
    } notes[] = {{2.5, "Note: F-test is non-significant."},
                 {3.5, "Note: F-test is statistically significant at the alpha=0.1 level."},
                 {5.0, "Note: F-test is statistically significant at the alpha=0.05 level."},
                 {9.0, "Note: F-test is statistically significant at the alpha=0.01 level."}};
    for (const auto& c : notes) {
        // With n = 14 and OptMSE 1: F = (12 EqMSE - 10) / 2.
        const OptFTest t = OptFTestOf(14, (2 * c.F + 10) / 12, 1.0);
        EXPECT_NEAR(*t.F, c.F, 1e-12);
        EXPECT_EQ(t.note, c.note) << c.F;
    }
}

// Three or four profile sites leave the F-test no final degree of freedom: the report prints
// the final SSE, its degrees of freedom and F as "n/a" and no probability. They once read
// "Final SSE: -0.0781", "Final dfs: -1" and an F. Five sites give them values.
TEST(Optimisation, FewerThanFiveSitesPrintTheFinalFTestAsNa) {
    for (int n : {3, 4, 5}) {
        SCOPED_TRACE(n);
        OptInput in = sites(z1LogPivot26);
        in.ObsZ1.resize(static_cast<std::size_t>(n));
        for (std::vector<double>& row : in.BulkSoilMat)
            row.resize(static_cast<std::size_t>(n));
        ASSERT_EQ(OptInputError(in, true), "");
        const OptRun run = RunOptimisation(in, true, 1);
        ASSERT_TRUE(run.improved);
        const std::string text = PrintOptResults(in, run, {"p", "s", "d"});
        const std::string initialDfs = line({{7, "Initial dfs: "}, {51, std::to_string(n - 2)}});
        EXPECT_NE(text.find(initialDfs), std::string::npos);
        const std::string missing = line({{7, "Final SSE: "}, {51, "n/a"}}) +
                                    line({{7, "Final dfs: "}, {51, "n/a"}}) + blanks(1) +
                                    line({{7, "F-test Statistic: "}, {51, "n/a"}}) + blanks(1);
        EXPECT_EQ(text.find(missing) != std::string::npos, n < 5);
        EXPECT_EQ(text.find(line({{7, "Final dfs: "}, {51, "1"}})) != std::string::npos, n == 5);
        EXPECT_EQ(text.find("Prob > F") == std::string::npos, n < 5);
    }
}

// An optimised model that fits z1 exactly (or so nearly that F exceeds the number range)
// leaves F infinite, and no F at all when neither model leaves an error. F is then no
// statistic: the report prints it as "n/a" with no probability and no note, as below five
// sites. An infinite F once reached the F distribution, which made a NaN of it that the
// report printed as "Prob > F" and called significant at the 0.01 level.
TEST(Optimisation, AnFThatIsNoFiniteNumberHasNoProbabilityOrNote) {
    const OptInput in = sites(z1Noisy);
    const OptRun fitted = RunOptimisation(in, true, 1);
    ASSERT_TRUE(fitted.improved);
    const struct {
        const char* name;
        double EqMSE, OptMSE;
    } cases[] = {
        {"an exact fit", fitted.EqMSE, 0},
        {"an error too small to divide by", fitted.EqMSE, 1e-310},
        {"two exact fits", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OptFTest t = OptFTestOf(in.n(), c.EqMSE, c.OptMSE);
        ASSERT_TRUE(t.F);
        EXPECT_FALSE(std::isfinite(*t.F));
        EXPECT_FALSE(t.hasP);
        EXPECT_EQ(t.note, "");
        OptRun run = fitted;
        run.EqMSE = c.EqMSE;
        run.OptMSE = c.OptMSE;
        const std::string text = PrintOptResults(in, run, {"p", "s", "d"});
        EXPECT_NE(text.find(line({{7, "F-test Statistic: "}, {51, "n/a"}}) + blanks(1)),
                  std::string::npos);
        EXPECT_EQ(text.find("Prob > F"), std::string::npos);
        EXPECT_EQ(text.find("Note:"), std::string::npos);
        EXPECT_EQ(text.find("nan"), std::string::npos);
        EXPECT_EQ(text.find("inf"), std::string::npos);
    }
}

// CECa without spread, equal to the last bit or but for rounding, gives no slope: the line is
// level at the mean of z1 and its MSE the spread of z1 about it (4 + 0 + 4 over n - 2 = 1),
// not a number divided by rounding.
TEST(Optimisation, ALineOnValuesWithoutSpreadIsLevel) {
    const std::vector<double> z1{2, 4, 6};
    for (const std::vector<double>& x : {std::vector<double>{4, 4, 4},
                                         {0.25, 0.25000000000000006, 0.24999999999999997}}) {
        const SRFit f = FitSRModel(x, z1);
        EXPECT_EQ(f.b1, 0) << x[1];
        EXPECT_EQ(f.b0, 4) << x[1];
        EXPECT_DOUBLE_EQ(f.mse, 8) << x[1];
    }
}

TEST(Optimisation, RefusesDataItCanNotFit) {
    EXPECT_EQ(OptInputError(sites(z1Noisy), true), "");
    const auto with = [](int k, double v) {
        OptInput in = sites(z1Noisy);
        in.BulkSoilMat[static_cast<std::size_t>(k)][3] = v;
        return in;
    };
    OptInput two = sites(z1Noisy);
    two.ObsZ1.resize(2);
    for (auto& row : two.BulkSoilMat)
        row.resize(2);
    OptInput flatZ = sites(std::vector<double>(10, 1.5));
    OptInput sameSoil = sites(z1Noisy);
    for (auto& row : sameSoil.BulkSoilMat)
        row.assign(10, row[0]);
    const OptInput bad[] = {two, with(1, 0), with(2, 0), with(3, -1), flatZ, sameSoil};
    for (const OptInput& in : bad)
        EXPECT_NE(OptInputError(in, true), "");
}
