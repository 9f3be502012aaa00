// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/vuze/optimisation.h"

#include "common/fprob.h"
#include "common/statistics.h"
#include "doreridoz/vuze/report_lines.h"
#include "doreridoz/vuze/vuze_model.h"
#include "runtime/numtext.h"

#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string_view>

namespace doreridoz {

namespace {

// Marks a value that can not be computed. Ordered comparisons with it are false, which the tests
// below rely on to reject it without a separate check.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Works on a copy, so taking logarithms leaves the input as it was for the next call.
std::vector<double> soilVec(const OptInput& in, int k, bool logFlag) {
    std::vector<double> v = in.BulkSoilMat[static_cast<std::size_t>(k)];
    if (logFlag)
        for (double& x : v)
            x = std::log(x);
    return v;
}

// One value that is not finite disqualifies the whole vector, since it would spoil every sum taken
// over the sites.
bool hasVariance(const std::vector<double>& v) {
    for (double x : v)
        if (!std::isfinite(x))
            return false;
    return common::HasSpread(v);
}

} // namespace

// Gives 50 pivots, 0.25 to 0.74. With the 93 slopes the search tries 4650 pairs.
std::vector<double> SWCPivots() {
    std::vector<double> c;
    // A running sum, not 0.25 + k / 100: its rounding decides that 0.75 is never reached.
    for (double x = 0.25; x <= 0.75; x += 0.01)
        c.push_back(x);
    return c;
}

// Steps of 0.25 are exact in binary, so here, unlike with the pivots, the running sum does reach
// its upper end, 25.
std::vector<double> SWCSlopes() {
    std::vector<double> s;
    for (double x = 2.0; x <= 25.0; x += 0.25)
        s.push_back(x);
    return s;
}

// Every soil vector must hold in.n() values, as they are indexed without a check; OptInputError
// tests this beforehand.
void CalcCecaVec(const OptInput& in, double b0, double b1, bool logFlag, int MT,
                 std::vector<double>& CecaVec) {
    const int n = in.n();
    // The caller's vector is reused, which spares the search a new allocation for each pair.
    CecaVec.resize(static_cast<std::size_t>(n));
    // Any texture kind other than -1 counts as 1, just as any MT other than 2 is passed on as 1
    // below.
    const int kind = in.textureKind == -1 ? -1 : 1;
    for (std::size_t i = 0; i < CecaVec.size(); ++i) {
        const VuzeTerms t = vuzeTerms({in.BulkSoilMat[0][i], in.BulkSoilMat[1][i],
                                       in.BulkSoilMat[2][i], in.BulkSoilMat[3][i]},
                                      kind, {b0, b1, MT == 2 ? 2 : 1});
        double c = t.valid ? t.ECa : NaN;
        // The comparison is false for 0, negative values and NaN alike, so an invalid site stays
        // NaN and no logarithm gives minus infinity.
        if (logFlag)
            c = c > 0 ? std::log(c) : NaN;
        CecaVec[i] = c;
    }
}

// Vectors of unequal length are compared over the shorter one. For a = 1, 2, 3 and b = 2, 4, 7 the
// sums are saa = 2, sbb = 12.667 and sab = 5, and the result is 5 / sqrt(25.333) = 0.993.
double CalcCorr(const std::vector<double>& a, const std::vector<double>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    // Equal values summed and divided leave deviations of rounding size, whose "correlation"
    // would be any number and could win the search.
    if (!common::HasSpread(std::span(a.data(), n)) || !common::HasSpread(std::span(b.data(), n)))
        return NaN;
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ma += a[i];
        mb += b[i];
    }
    ma /= static_cast<double>(n);
    mb /= static_cast<double>(n);
    double saa = 0, sbb = 0, sab = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double da = a[i] - ma, db = b[i] - mb;
        saa += da * da;
        sbb += db * db;
        sab += da * db;
    }
    // Written as a negation so that a NaN sum is caught too. Tiny deviations can also square to 0
    // although the values differ.
    if (!(saa > 0) || !(sbb > 0))
        return NaN;
    return sab / std::sqrt(saa * sbb);
}

// Needs at least three points, because the residual sum is divided by n - 2. For x = 1, 2, 3 and y
// = 2, 4, 7: sxx = 2, sxy = 5, b1 = 2.5, b0 = -0.667, and the residual sum 0.1667 over 1 is the
// mse.
SRFit FitSRModel(const std::vector<double>& x, const std::vector<double>& y) {
    const std::size_t n = std::min(x.size(), y.size());
    double mx = 0, my = 0;
    for (std::size_t i = 0; i < n; ++i) {
        mx += x[i];
        my += y[i];
    }
    mx /= static_cast<double>(n);
    my /= static_cast<double>(n);
    double sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sxx += (x[i] - mx) * (x[i] - mx);
        // y need not be centred: the deviations of x sum to 0, so the mean of y would cancel out.
        sxy += (x[i] - mx) * y[i];
    }
    SRFit f;
    // x without spread has no slope to give: the best line is level at the mean of y.
    f.b1 = common::HasSpread(std::span(x.data(), n)) ? sxy / sxx : 0;
    f.b0 = my - f.b1 * mx;
    double sse = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double e = y[i] - (f.b1 * x[i] + f.b0);
        sse += e * e;
    }
    f.mse = sse / (static_cast<double>(n) - 2);
    return f;
}

SWCResult SearchSWCParas(const OptInput& in, bool LogCeca, int MT) {
    std::vector<double> ceca;
    // The ordinary model is written as b0 = 30, b1 = 0 with model 1, whatever MT is searched. Its
    // correlation is the mark to beat; if that is NaN, no pair can win.
    CalcCecaVec(in, 30, 0, LogCeca, 1, ceca);
    double best = CalcCorr(ceca, in.ObsZ1);
    SWCResult r{0, 0, false};
    const std::vector<double> slopes = SWCSlopes();
    for (double c : SWCPivots())
        for (double s : slopes) {
            // Puts the half-way point of the partition at water fraction c: b0 + b1 * c = 0. Pivot
            // 0.5 with slope 10 gives b0 = -5.
            const double b0 = -c * s;
            CalcCecaVec(in, b0, s, LogCeca, MT, ceca);
            // A NaN correlation (no variance) compares false and never wins.
            const double rr = CalcCorr(ceca, in.ObsZ1);
            // Strictly greater, so among equal pairs the first one stays: the lowest pivot, then
            // the lowest slope. The sign counts, so a strong negative correlation does not win.
            if (rr > best) {
                best = rr;
                r = {b0, s, true};
            }
        }
    if (!r.improved)
        r = {30, 0, false};
    return r;
}

std::string OptInputError(const OptInput& in, bool LogCeca) {
    const int n = in.n();
    if (n < 3)
        return "Error!  The VUZE model can not be optimized with fewer than 3 profile sites.";
    // The lengths have to be checked before the loop below, which indexes every soil vector up to
    // n.
    for (std::size_t k = 0; k < 4; ++k)
        if (in.BulkSoilMat[k].size() != static_cast<std::size_t>(n))
            return "Error!  The profile sites' soil data are incomplete.";
    for (int i = 0; i < n; ++i) {
        const auto at = [&](int k) {
            return in.BulkSoilMat[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)];
        };
        // The negated comparisons refuse NaN as well as 0 and negative values. ECe, index 0, is
        // not tested here; it shows up through the CECa values further down.
        if (!(at(1) > 0) || !(at(2) > 0) || !(at(3) > 0))
            return "Error!  Every profile site needs a positive SP, water content and bulk "
                   "density: the VUZE model can not be optimized.";
    }
    if (!hasVariance(in.ObsZ1))
        return "Error!  The z1 scores of the profile sites do not vary: the VUZE model can "
               "not be optimized.";
    std::vector<double> ceca;
    // The same baseline that the search starts from. Requiring it to be finite and to vary gives
    // the search a correlation it can compare with.
    CalcCecaVec(in, 30, 0, LogCeca, 1, ceca);
    if (!hasVariance(ceca))
        return "Error!  The ordinary VUZE model's CECa values do not vary (or can not be "
               "computed): the VUZE model can not be optimized.";
    return {};
}

// Both models are regressed on the same z1 scores with the same divisor, so EqMSE and OptMSE can
// be compared directly. Without an improvement the search hands back 30 and 0, and these are
// carried through like any other pair.
OptRun RunOptimisation(const OptInput& in, bool LogCeca, int MT) {
    OptRun run;
    run.MT = MT;
    run.LogCeca = LogCeca;
    CalcCecaVec(in, 30, 0, LogCeca, 1, run.eqCeca);
    run.EqMSE = FitSRModel(run.eqCeca, in.ObsZ1).mse;
    const SWCResult s = SearchSWCParas(in, LogCeca, MT);
    run.b0 = s.b0;
    run.b1 = s.b1;
    run.improved = s.improved;
    CalcCecaVec(in, run.b0, run.b1, LogCeca, MT, run.optCeca);
    run.OptMSE = FitSRModel(run.optCeca, in.ObsZ1).mse;
    return run;
}

std::array<double, 5> CalcModelCorrStats(const OptInput& in, double b0, double b1, bool LogCeca,
                                         int MT) {
    std::vector<double> ceca;
    CalcCecaVec(in, b0, b1, LogCeca, MT, ceca);
    std::array<double, 5> e{};
    e[0] = CalcCorr(ceca, in.ObsZ1);
    // The implied correlation is a product: a soil variable correlating 0.9 with CECa, and CECa
    // 0.8 with z1, gives 0.72. ECe is logged together with CECa so both are on one scale. A NaN in
    // e[0] carries over to all five values.
    for (int k = 0; k < 4; ++k)
        e[static_cast<std::size_t>(k + 1)] =
            CalcCorr(soilVec(in, k, LogCeca && k == 0), ceca) * e[0];
    return e;
}

// Uses the same vectors and the same logging of ECe as CalcModelCorrStats, so that the observed
// column of the report can be set against the implied ones.
std::array<double, 4> CalcObsCorrStats(const OptInput& in, bool LogCeca) {
    std::array<double, 4> s{};
    for (int k = 0; k < 4; ++k)
        s[static_cast<std::size_t>(k)] = CalcCorr(soilVec(in, k, LogCeca && k == 0), in.ObsZ1);
    return s;
}

OptFTest OptFTestOf(int n, double EqMSE, double OptMSE) {
    OptFTest t;
    // Undoes the division by n - 2 in FitSRModel. With n = 10, EqMSE = 0.5 and OptMSE = 0.25 the
    // initial SSE is 4, the final SSE 6 * 0.25 = 1.5, and F = (2.5 / 2) / 0.25 = 5 on 2 and 6
    // degrees of freedom.
    t.initSSE = (n - 2) * EqMSE;
    t.initDf = n - 2;
    // Two fitted partition parameters leave n - 4 degrees of freedom: below five sites none,
    // and the final SSE, its degrees of freedom and F have no value.
    if (n < OptFTestSites)
        return t;
    // OptMSE carries the divisor n - 2 of the regression; the final SSE rescales it to the
    // n - 4 degrees of freedom left after the two fitted partition parameters.
    t.finalSSE = (n - 4) * OptMSE;
    t.finalDf = n - 4;
    t.F = ((t.initSSE - *t.finalSSE) / 2) / OptMSE;
    const common::FProbResult p = common::FProb(2, n - 4, *t.F);
    // When the probability can not be computed, F is kept and only P and the note are left out.
    if (p.err != 0)
        return t;
    t.hasP = true;
    t.P = 1 - p.prob;
    // The limits belong to the stricter note: P = 0.05 exactly is reported at the 0.05 level. The
    // example above, F = 5 with 2 and 6 degrees of freedom, has P = 0.053 and gets the 0.1 note.
    if (t.P > 0.1)
        t.note = "Note: F-test is non-significant.";
    else if (t.P > 0.05)
        t.note = "Note: F-test is statistically significant at the alpha=0.1 level.";
    else if (t.P > 0.01)
        t.note = "Note: F-test is statistically significant at the alpha=0.05 level.";
    else
        t.note = "Note: F-test is statistically significant at the alpha=0.01 level.";
    return t;
}

// Solves the logistic fraction for water content: 2.197225 is ln 9, the logit of 0.9, and its
// negative that of 0.1. For b0 = -5 and b1 = 10 the points are 28.03, 50 and 71.97 %. b1 must not
// be 0.
std::array<double, 3> CriticalPivots(double b0, double b1) {
    return {(-2.197225 - b0) * 100 / b1, -b0 * 100 / b1, (2.197225 - b0) * 100 / b1};
}

std::string PrintOptResults(const OptInput& in, const OptRun& run, const OptReportHeader& h) {
    // The first column is always the ordinary model, 30 and 0 with model 1, computed afresh from
    // the input rather than taken from the run.
    const std::array<double, 5> e = CalcModelCorrStats(in, 30, 0, run.LogCeca, 1);
    const std::array<double, 5> o = CalcModelCorrStats(in, run.b0, run.b1, run.LogCeca, run.MT);
    const std::array<double, 4> s = CalcObsCorrStats(in, run.LogCeca);
    const bool nonEq = run.MT == 1;
    ReportLines r;
    r.blank(2);
    r.at(2, nonEq ? "Non-Equivalence Dynamic-H2o VUZE Model Optimization Routine"
                  : "Logistic H2o Partitioning VUZE Model Optimization Routine");
    r.end();
    r.blank(2);
    r.at(2, "Profile Data File:   " + h.profileFile);
    r.end();
    r.at(2, "Survey Data File:    " + h.surveyFile);
    r.end();
    r.at(2, "Analysis Date/Time:  " + h.dateTime);
    r.end();
    r.blank(3);
    r.at(3, "1.  VUZE Model Optimization Results:  Prd v.s. Obs z1/Soil Correlation Stats");
    r.end();
    r.blank(2);
    r.at(35, "Eq-VUZE");
    r.at(49, nonEq ? "NonEq-VUZE" : "DyH2o-VUZE");
    r.at(67, "obs z1/Soil");
    r.end();
    r.blank();
    r.at(7, run.LogCeca ? "ln(CECa)/z1" : "CECa/z1");
    r.aligned(e[0], 36, "0.000");
    r.aligned(o[0], 50, "0.000");
    r.end();
    r.blank();
    const char* labels[] = {run.LogCeca ? "prd ln(ECe)/z1" : "prd ECe/z1", "prd  SP/z1",
                            "prd  Tw/z1", "prd  Bd/z1"};
    // e and o hold the correlation of CECa with z1 at index 0, so their soil variables start at 1,
    // while s starts at 0.
    for (std::size_t k = 0; k < 4; ++k) {
        r.at(7, labels[k]);
        r.aligned(e[k + 1], 36, "0.000");
        r.aligned(o[k + 1], 50, "0.000");
        r.aligned(s[k], 68, "0.000");
        r.end();
    }
    r.blank();
    r.at(7, "SR-model MSE");
    r.aligned(run.EqMSE, 36, "0.0000");
    r.aligned(run.OptMSE, 50, "0.0000");
    r.end();
    r.blank(4);
    r.at(3, "2.  Optimized Parameters Estimates & Test Statistics:");
    r.end();
    r.blank(2);
    // The report ends here without an improvement: b1 is then 0, which CriticalPivots would divide
    // by, and there is no gain to test.
    if (!run.improved) {
        r.at(10, "Ordinary Equivalence VUZE model produces optimal correlation estimates...");
        r.end();
        r.blank();
        return r.take();
    }
    r.at(7, "Final (b0,b1) SWC parameter estimates:  ");
    r.at(55, "( " + rt::format(run.b0, "0.000") + ", " + rt::format(run.b1, "0.00") + " )");
    r.end();
    r.blank();
    r.at(7, "%H2o|FC Critical Pivot-points");
    r.end();
    const std::array<double, 3> pp = CriticalPivots(run.b0, run.b1);
    const char* pivotLabels[] = {"ECwc/ECw = 10%:", "ECwc/ECw = 50%:", "ECwc/ECw = 90%:"};
    for (std::size_t k = 0; k < 3; ++k) {
        r.at(10, pivotLabels[k]);
        r.at(30, rt::format(pp[k], "0.00"));
        r.end();
    }
    r.blank();
    const OptFTest t = OptFTestOf(in.n(), run.EqMSE, run.OptMSE);
    // Covers both an empty value, as below five sites, and one that is not finite, such as F after
    // a division by an OptMSE of 0.
    const auto shown = [](std::optional<double> v, std::string_view pattern) {
        return v && std::isfinite(*v) ? rt::format(*v, pattern) : std::string("n/a");
    };
    const std::pair<const char*, std::string> rows[] = {
        {"Initial SSE: ", shown(t.initSSE, "0.0000")},
        {"Initial dfs: ", rt::format(t.initDf, "0")},
        {"Final SSE: ", shown(t.finalSSE, "0.0000")},
        {"Final dfs: ", t.finalDf ? rt::format(*t.finalDf, "0") : std::string("n/a")}};
    for (const auto& [label, value] : rows) {
        r.at(7, label);
        r.at(51, value);
        r.end();
    }
    r.blank();
    r.at(7, "F-test Statistic: ");
    r.at(51, shown(t.F, "0.000"));
    r.end();
    // P and its note are printed only as a pair; without P the report ends after the F line.
    if (t.hasP) {
        r.at(7, "Prob > F: ");
        r.at(51, rt::format(t.P, "0.0000"));
        r.end();
        r.blank();
        r.at(7, t.note);
        r.end();
    }
    r.blank();
    return r.take();
}

} // namespace doreridoz
