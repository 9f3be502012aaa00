// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/regression/reports.h"
#include "doreridoz/regression/model_form.h"
#include "doreridoz/regression/report_lines.h"

#include "common/fprob.h"
#include "common/statistics.h"
#include "runtime/numtext.h"
#include "runtime/textfile.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

namespace doreridoz::regression {

// Builds three plain-text calibration reports, each returned as one string: the regression
// results, the residual diagnostics and the field summary. Each report function fills a local
// Report line by line, opening with the shared header lines, and then walks the depths 1 to d
// plus, when the bulk fit is on, block d + 1 for the depth average. The numbers come from the fit
// tables, or from the input struct for the field summary, and small helpers turn undefined
// quotients into empty optionals that print as "n/a". Output order is the order of the calls,
// since the writer only moves forward through the text.
void WriteHeaderTop(rt::TextWriter& w, std::string_view title, const ReportHeader& h) {
    const auto line = [&w](std::string_view t) {
        w.printText(t);
        w.endLine();
    };
    line(title);
    line("  ");
    line("  ");
    line("Profile Data File:   " + h.profileFile);
    line("Survey Data File:    " + h.surveyFile);
    line("Analysis Date/Time:  " + h.dateTime);
    line("  ");
    line("Field ID Code:       " + h.fieldId);
    line("Survey File Type:    " + h.surveyType);
    line("Response Variable:   " + h.responseVar);
}

namespace {

// The lines every report of a calibration opens with, up to the response's name.
void headerTop(Report& r, std::string_view title, const ReportHeader& h) {
    WriteHeaderTop(r.writer(), title, h);
}

// Kept apart from headerTop because the field summary prints its response type and site counts
// between the two.
void modelForm(Report& r, const ReportHeader& h, int trailingBlanks) {
    r.line("MLR Model Form:");
    r.line(h.modelForm);
    r.blank(trailingBlanks);
}

void header(Report& r, std::string_view title, const ReportHeader& h, int trailingBlanks) {
    headerTop(r, title, h);
    r.blank();
    modelForm(r, h, trailingBlanks);
}

// Depth k sits at MLRInfo[7 + k], so depth 1 is entry 8. The array has 14 entries, which limits k
// to 1..6; callers test k <= d first, because the depth average has no value here.
double depthValue(const RegressionTables& t, int k) {
    return t.MLRInfo[static_cast<std::size_t>(7 + k)];
}

// What a table row of depth k opens with: the depth, or "average" for the row after the
// last of d depths.
void depthLead(Report& r, const RegressionTables& t, int k, int d) {
    if (k <= d)
        r.num(depthValue(t, k), 8, "0.00");
    else
        r.at(4, "average");
}

// num / den; nothing where that is no finite number, as over an error mean square of 0 or one
// too small to divide by, which prints "n/a" and gets no F probability.
std::optional<double> ratio(double num, double den) {
    // The quotient itself is tested as well, since a tiny nonzero denominator can still overflow
    // to infinity.
    if (den == 0 || !std::isfinite(num / den))
        return std::nullopt;
    return num / den;
}

// Per block: what the summary line and the AOV block both print.
struct FitStats {
    std::optional<double> rSquare;
    double rootMse = 0;
    double cv = 0;
    std::optional<double> f;
    std::optional<double> probF;
};

FitStats fitStats(const MLRTables& f, int k) {
    // Rows of the AOV table are 1 model, 2 error and 3 corrected total; columns are 1 degrees of
    // freedom, 2 sum of squares and 3 mean square.
    const auto& a = f.MLRAovTab;
    FitStats s;
    s.rSquare = ratio(a(1, 2, k), a(3, 2, k));
    const double mse = a(2, 3, k);
    // Rounding can leave a mean square slightly below 0, and the clamp keeps the square root from
    // returning NaN.
    s.rootMse = std::sqrt(std::max(mse, 0.0));
    // This is the coefficient of variation of a lognormal variable whose log has variance mse:
    // 0.04 gives 100 * sqrt(0.0408), about 20.2. It has meaning only for a log-transformed
    // response, so the report prints it only then.
    s.cv = 100 * std::sqrt(std::max(std::exp(mse) - 1, 0.0));
    // A response without spread (a corrected total of 0) leaves the model nothing to
    // explain: no R-square, and no F of the rounding the fit's products left as its error.
    if (s.rSquare)
        s.f = ratio(a(1, 3, k), mse);
    if (s.f) {
        const common::FProbResult p =
            common::FProb(static_cast<int>(std::lround(a(1, 1, k))),
                          static_cast<int>(std::lround(a(2, 1, k))), *s.f);
        // The floor keeps the four-decimal column from showing 0.0000: a tail of 0.00002 prints as
        // 0.0001.
        s.probF = std::max(1 - p.prob, 0.0001);
    }
    return s;
}

// The probability of a t score; none for a score whose square, the F it is tested as, is no
// finite number: the F distribution refuses that and leaves a probability that means nothing.
std::optional<double> probabilityOf(double t, double prob) {
    if (!std::isfinite(t * t))
        return std::nullopt;
    return prob;
}

// Entry i - 1 names the term switched by MLRTerms[i], for i from 1 to 8. The order must match the
// column order of the model matrix, or estimates would print under the wrong names.
constexpr const char* TermNames[] = {"z1", "z2", "z1^2", "x", "y", "xy", "x^2", "y^2"};

// Copies one column of block k from the table, indexed from 1, into a vector indexed from 0. The
// caller keeps n within the table's rows.
std::vector<double> column(const Table3& t, int col, int k, int n) {
    std::vector<double> v(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i)
        v[static_cast<std::size_t>(i - 1)] = t(i, col, k);
    return v;
}

} // namespace

// Goes through the blocks twice: first one summary line per depth, then a full AOV and parameter
// section per depth. fitStats is called in both passes, so the two places agree on R-square, root
// MSE and CV.
std::string RegReportText(const RegressionTables& t, int d, bool bulkFit, const ReportHeader& h) {
    const int D = bulkFit ? d + 1 : d;
    const bool logged = t.MLRTerms[0] == 1;
    const int n = static_cast<int>(t.MLRInfo[1]);
    Report r;
    header(r, "Calibration Modeling Results:  MLR Analysis and Statistics", h, 2);

    r.line("Basic Regression Summary Statistics");
    r.blank();
    r.at(5, "Depth");
    r.at(16, "R-square");
    r.at(30, "Root MSE");
    r.at(45, "Est.%CV");
    r.end();
    for (int k = 1; k <= D; ++k) {
        const FitStats s = fitStats(t.fit, k);
        if (k <= d)
            r.num(depthValue(t, k), 7, "0.00");
        else
            r.at(6, "bulk");
        r.num(s.rSquare, 18, "0.0000");
        r.num(s.rootMse, 32, "0.0000");
        // An untransformed response gets "n/a" in this column rather than a CV computed from a
        // variance that is not on the log scale.
        if (logged)
            r.num(s.cv, 48, "0.00");
        else
            r.at(45, "  n/a");
        r.end();
    }
    r.blank(3);

    const auto& a = t.fit.MLRAovTab;
    const auto& p = t.fit.MLRParTab;
    for (int k = 1; k <= D; ++k) {
        const FitStats s = fitStats(t.fit, k);
        if (k <= d)
            r.line("AOV Table and Parameter Estimates for depth: " +
                   rt::format(depthValue(t, k), "0.00"));
        else
            r.line("AOV Table and Parameter Estimates for bulk average model");
        r.blank();
        r.at(3, "Source");
        r.at(20, "DF");
        r.at(31, "SS");
        r.at(47, "MS");
        r.at(56, "F value");
        r.at(66, "Prob >F");
        r.end();
        r.blank();
        r.at(3, "Model");
        r.num(a(1, 1, k), 22, "0");
        r.num(a(1, 2, k), 28, "0.0000");
        r.num(a(1, 3, k), 44, "0.0000");
        r.num(s.f, 60, "0.00");
        r.num(s.probF, 68, "0.0000");
        r.end();
        r.at(3, "Error");
        r.num(a(2, 1, k), 22, "0");
        r.num(a(2, 2, k), 28, "0.0000");
        r.num(a(2, 3, k), 44, "0.0000");
        r.end();
        r.at(3, "C-Total");
        r.num(a(3, 1, k), 22, "0");
        r.num(a(3, 2, k), 28, "0.0000");
        r.end();
        r.singleBlank();
        r.at(3, "model R-square = ");
        r.num(s.rSquare, 28, "0.0000");
        r.end();
        r.at(3, "root MSE = ");
        r.num(s.rootMse, 28, "0.0000");
        r.end();
        if (logged) {
            r.at(3, "estimated CV = ");
            r.num(s.cv, 28, "0.0000");
            r.end();
        }
        r.singleBlank();
        double press = 0;
        // CalcPress is skipped without sites, and when it reports failure the empty optional
        // prints "n/a" instead of the untouched 0.
        const bool pressOk = n > 0 && CalcPress(t.fit, k, press) == FitStatus::Ok;
        r.at(3, "press score = ");
        r.num(pressOk ? std::optional<double>(press) : std::nullopt, 29, "0.000");
        r.end();
        r.singleBlank();
        r.at(34, "Standard");
        r.at(47, "t value");
        r.end();
        r.at(3, "Parameter");
        r.at(20, "Estimate");
        r.at(37, "Error");
        r.at(48, "para=0");
        r.at(58, "Prob >|t|");
        r.end();
        r.blank();
        // j is the row in the parameter table and advances only when a term is printed. With z1
        // and x switched on, the intercept takes row 1, z1 row 2 and x row 3, although x is switch
        // 4.
        int j = 1;
        auto parameter = [&](std::string_view name) {
            r.at(3, name);
            r.num(p(j, 1, k), 23, "0.0000");
            r.num(p(j, 2, k), 37, "0.0000");
            r.num(p(j, 3, k), 51, "0.00");
            r.num(probabilityOf(p(j, 3, k), p(j, 4, k)), 62, "0.0000");
            r.end();
            ++j;
        };
        parameter("intercept");
        // The test of j against the table's row count stops the listing when more switches are set
        // than the fit has parameters.
        for (int i = 1; i <= 8; ++i)
            if (t.MLRTerms[static_cast<std::size_t>(i)] == 1 && j <= p.size1())
                parameter(TermNames[i - 1]);
        r.blank(2);
    }
    r.line("Note: all trend surface parameters shown above (if any) have been estimated");
    r.line("using centered and scaled location coordinate data...");
    return r.take();
}

// Residual table columns used here are 2 for the ordinary residual, 3 for the leverage and 4 for
// the R-student residual. Section IV appears only when moranDone is set, and it reads whatever
// t.MoranTab holds, so the caller must set the flag only after a test on this fit.
std::string ResReportText(const RegressionTables& t, int n, int d, bool bulkFit, bool moranDone,
                          const ReportHeader& h) {
    const int D = bulkFit ? d + 1 : d;
    const auto& res = t.fit.MLRResTab;
    // Limits n to the rows the fit holds, so the loops and column() below stay inside the table.
    n = std::min(n, res.size1());
    Report r;
    header(r, "Calibration Modeling Results:  MLR Residual Diagnostics", h, 3);

    r.line("I.   Univariate R-student residual summary statistics");
    r.blank();
    r.at(6, "depth");
    r.at(27, "n");
    r.at(37, "mean");
    r.at(46, "std.dev");
    r.at(62, "min");
    r.at(74, "max");
    r.end();
    r.blank();
    for (int k = 1; k <= D; ++k) {
        const std::vector<double> v = column(res, 4, k, n);
        const common::MeanSD ms = common::VectorMeanSD(v);
        const common::MinMax mm = common::VectorMinMax(v);
        depthLead(r, t, k, d);
        r.num(ms.count, 28, "0");
        r.num(ms.mean, 37, "0.000");
        r.num(ms.sd, 49, "0.000");
        r.num(mm.min, 61, "0.000");
        r.num(mm.max, 73, "0.000");
        r.end();
    }
    r.blank(2);

    r.line("II.  Depth specific R-student HAT leverage [h(ii)] and residual values");
    r.blank();
    r.at(25, "Sample Depths");
    r.end();
    r.at(4, "site-ID");
    r.at(16, "h(ii)");
    for (int k = 1; k <= d; ++k)
        r.num(depthValue(t, k), 8 * (k - 1) + 26, "0.00");
    if (bulkFit)
        r.at(8 * d + 26, "ave");
    else
        r.text(" ");
    r.end();
    r.blank();
    for (int i = 1; i <= n; ++i) {
        r.num(t.MLRSiteTab(i, 1), 11, "0");
        // Leverage depends on the model matrix alone, which the depths share, so block 1 serves
        // for the whole row.
        r.num(res(i, 3, 1), 16, "0.0000");
        // Columns are 8 wide: the decimal point of depth 1 stands in column 25, that of depth 3 in
        // column 41. The headings above use the same step.
        for (int k = 1; k <= D; ++k)
            r.num(res(i, 4, k), 8 * (k - 1) + 25, "0.000");
        r.text(" ");
        r.end();
    }
    r.blank(2);

    r.line("III. Depth specific ordinary residual correlation matrix");
    r.blank();
    r.at(6, "Sample Depths:");
    r.end();
    r.blank();
    for (int k = 1; k <= d; ++k) {
        r.at(6, rt::format(k, "0"));
        r.num(depthValue(t, k), 15, "0.00");
        r.end();
    }
    if (bulkFit) {
        r.at(6, rt::format(d + 1, "0"));
        r.at(11, "average");
        r.end();
    }
    r.blank();
    for (int k = 1; k <= D; ++k)
        r.at(8 * (k - 1) + 9, " " + rt::format(k, "0") + " ");
    r.text("  ");
    r.end();
    // Residual vectors and their means are gathered once per depth, because the correlation loop
    // below uses each of them for D pairs.
    std::vector<std::vector<double>> e;
    std::vector<common::MeanSD> ms;
    for (int k = 1; k <= D; ++k) {
        e.push_back(column(res, 2, k, n));
        ms.push_back(common::VectorMeanSD(e.back()));
    }
    for (int a = 1; a <= D; ++a) {
        r.at(6, rt::format(a, "0"));
        r.at(9, "");
        for (int b = 1; b <= D; ++b) {
            const auto ia = static_cast<std::size_t>(a - 1), ib = static_cast<std::size_t>(b - 1);
            const double c = common::VectorCorrelation(e[ia], e[ib], ms[ia], ms[ib]);
            const std::string v = rt::format(c, "0.000");
            // A value without a minus sign gets a leading blank in its place, so the columns of
            // the matrix stay aligned.
            r.text(v.starts_with('-') ? v : " " + v);
            if (b < D)
                r.text("  ");
        }
        r.end();
    }

    if (moranDone) {
        const MoranTable& m = t.MoranTab;
        r.blank(2);
        r.line("IV.  Moran residual spatial autocorrelation test results");
        r.line("     (probability levels based on normalized t-tests)");
        r.blank();
        r.text("       E[Im] = ");
        r.num(m(0, 1), 19, "0.00000");
        r.end();
        r.text("     Var[Im] = ");
        r.num(m(0, 2), 19, "0.00000");
        r.end();
        r.blank();
        r.at(6, "depth");
        r.at(27, "Im");
        r.at(41, "t-score");
        r.at(53, "Prob > t");
        r.end();
        r.blank();
        // The second bound matters when the Moran table has fewer rows than the fit has blocks, as
        // after a test run without the depth average.
        for (int k = 1; k <= D && k <= m.lastRow(); ++k) {
            depthLead(r, t, k, d);
            r.num(m(k, 1), 26, "0.0000");
            r.num(m(k, 2), 44, "0.000");
            r.num(probabilityOf(m(k, 2), m(k, 3)), 56, "0.0000");
            r.end();
        }
    }
    r.blank();
    return r.take();
}

} // namespace doreridoz::regression

namespace doreridoz::regression {

namespace {

// K / x, undefined where the denominator is not positive.
std::optional<double> leaching(double K, double x) {
    // A NaN denominator fails this test too and comes back empty.
    if (!(x > 0))
        return std::nullopt;
    return K / x;
}

// Gives the text for interval ends and range labels, which are joined into longer strings and so
// cannot go through the decimal alignment of Report::num.
std::string printed(std::optional<double> x, std::string_view pattern) {
    return x && std::isfinite(*x) ? rt::format(*x, pattern) : "n/a";
}

} // namespace

// Opens with the site counts, then prints the field averages, an optional table on another scale,
// the percentage of the field in each range, the range limits and the notes. Estimates are read
// from in; t supplies the depths and the parameter count.
std::string SumStatsText(const RegressionTables& t, const SumStatsInput& in) {
    const int d = in.d;
    const int NV = in.bulk ? d + 1 : d;
    const int p = parameterCount(t);
    // m cut levels split the scale into m + 1 ranges. At least one level is needed, as the label
    // of range 1 reads level 1.
    const int m = static_cast<int>(in.levels.size());
    const double K = in.LFNumerator, ci = in.ciFactor;
    const ReportHeader& h = in.header;
    Report r;
    headerTop(r, "Calibration Modeling Results:  Field Summary Statistics", h);
    r.line("Response Type:       " + in.soilVarLabel);
    r.blank();
    // This label is one blank shorter than its neighbours because number() puts a sign blank
    // before the digits.
    r.text("# of Survey Sites:  ");
    r.number(in.N);
    r.end();
    r.line("# of Sample Sites:   " + in.sampleSites);
    r.text("# of free df's:     ");
    // The site count arrives as text. atoi reads its leading digits and gives 0 when there are
    // none; "12" with 3 parameters prints 9.
    r.number(std::atoi(in.sampleSites.c_str()) - p);
    r.end();
    r.blank();
    modelForm(r, h, 3);

    const auto mean = [&](int k) { return in.FieldMean(1, k); };
    // Row 1 of FieldMean is the estimate and row 2 its variance. A variance below 0 is taken as 0,
    // which narrows the interval to the mean itself.
    const auto sd = [&](int k) { return std::sqrt(std::max(in.FieldMean(2, k), 0.0)); };

    const std::string T = in.responseLogged ? "ln(" + h.responseVar + ")" : h.responseVar;
    r.line("I.   Field Average Point Estimates [" + T + "]");
    r.line("   ");
    r.at(6, "depth");
    r.at(25, "mean");
    r.at(36, "variance");
    r.at(50, "95% Confidence Interval");
    r.end();
    r.line("   ");
    for (int k = 1; k <= NV; ++k) {
        depthLead(r, t, k, d);
        r.num(mean(k), 23, "0.00000");
        r.variance(in.FieldMean(2, k), 38);
        r.at(50, rt::format(mean(k) - ci * sd(k), "0.000") + " to " +
                     rt::format(mean(k) + ci * sd(k), "0.000"));
        r.end();
    }

    // Type 3 prints leaching fractions in place of the median table, even when backTransform is
    // set; the flag then only chooses between exp(x) and x as the denominator.
    if (in.soilVarType == 3) {
        const std::string W =
            std::string(in.ecIw ? "(EC(iw) =" : "(CL(iw) =") + rt::shortNumber(2 * K) + ")";
        r.blank();
        r.line("     Calculated Leaching Fraction Point Estimates ");
        r.at(6, std::string(in.backTransform ? "Geometric Mean Formula  "
                                             : "Arithmetic Mean Formula  ") +
                    W);
        r.end();
        r.line("   ");
        r.at(6, "depth");
        r.at(24, in.backTransform ? "g-mean" : "a-mean");
        r.at(35, "95% Confidence Interval");
        r.end();
        r.line("   ");
        for (int k = 1; k <= NV; ++k) {
            const double mk = mean(k), ts = ci * sd(k);
            const auto scale = [&](double x) { return in.backTransform ? std::exp(x) : x; };
            depthLead(r, t, k, d);
            r.num(leaching(K, scale(mk)), 25, "0.0000");
            // K / x falls as x rises, so the upper limit of the mean gives the lower leaching
            // limit and is printed first. With K = 2 and limits 4 and 8 the line reads 0.250 to
            // 0.500. If the lower limit is not positive, the second figure is "n/a".
            r.at(35, printed(leaching(K, scale(mk + ts)), "0.000") + " to " +
                         printed(leaching(K, scale(mk - ts)), "0.000"));
            r.end();
        }
    } else if (in.backTransform) {
        r.blank();
        r.line("     Back-Transformed Field Median Point Estimates [" + h.responseVar + "]");
        r.line("   ");
        r.at(6, "depth");
        r.at(23, "median");
        r.at(35, "95% Confidence Interval");
        r.end();
        r.line("   ");
        for (int k = 1; k <= NV; ++k) {
            depthLead(r, t, k, d);
            // The exponential of a mean of logs estimates the median, not the mean, of the
            // original scale. It keeps order, so the limits need no swap, but they no longer lie
            // evenly around the estimate.
            r.num(std::exp(mean(k)), 25, "0.000");
            r.at(35, rt::format(std::exp(mean(k) - ci * sd(k)), "0.00") + " to " +
                         rt::format(std::exp(mean(k) + ci * sd(k)), "0.00"));
            r.end();
        }
    }

    r.line("   ");
    r.line("   ");
    r.line("II.  Field Range Interval Estimates");
    r.line("   ");
    r.at(6, "depth");
    for (int j = 1; j <= m + 1; ++j)
        r.at(10 * j + 10, " range" + std::to_string(j));
    r.text("  ");
    r.end();
    r.blank();
    for (int k = 1; k <= NV; ++k) {
        depthLead(r, t, k, d);
        // RangePct takes the range first and the depth second. Decimal points stand 10 columns
        // apart, in step with the headings.
        for (int j = 1; j <= m + 1; ++j)
            r.num(in.RangePct(j, k), 10 * j + 15, "0.00");
        r.text("  ");
        r.end();
    }

    // Works on a copy, so the caller's levels keep their log scale.
    std::vector<double> c(in.levels);
    if (in.levelsLogged)
        for (double& x : c)
            x = std::exp(x);
    const bool lf = in.soilVarType == 3;
    const auto level = [&](int i) {
        return rt::format(c[static_cast<std::size_t>(i - 1)], "0.000");
    };
    const auto lfLevel = [&](int i) {
        return printed(leaching(K, c[static_cast<std::size_t>(i - 1)]), "0.0000");
    };
    r.blank();
    for (int i = 1; i <= m + 1; ++i) {
        std::string text;
        // Levels are expected in ascending order, and leaching fractions then descend, so the
        // signs and the order of limits turn round. With K = 2 and levels 4 and 8, range 1 is
        // above 0.5, range 2 runs from 0.25 to 0.5 and range 3 is below 0.25.
        if (i == 1)
            text = lf ? "range[ 1]:  > " + lfLevel(1) : "range[ 1]:  < " + level(1);
        else if (i <= m)
            text = "range[" + std::to_string(i) + "]:  " +
                   (lf ? lfLevel(i) + " to " + lfLevel(i - 1) : level(i - 1) + " to " + level(i));
        else
            text =
                "range[" + std::to_string(i) + "]:  " + (lf ? "< " + lfLevel(m) : "> " + level(m));
        r.at(6, text);
        r.end();
    }

    for (int i = 0; i < 3; ++i)
        r.line("   ");
    r.line("Notes:");
    r.line("   ");
    // One prediction is counted for each survey site at each depth, the depth average included
    // when bulk is on.
    r.line(" (1) " + std::to_string(NV * in.N) + " predictions generated...");
    r.line("   ");
    // Types 1 to 3 use the counter of their own number, type 4 uses 4 and 5, and type 5 uses 6 and
    // 7. Note numbers are fixed to the message, so a report can go from (1) straight to (5).
    const auto& rc = in.ResetCount;
    const auto count = [](int x) { return std::to_string(x); };
    if (in.soilVarType == 1 && rc[1] > 0) {
        r.line(" (2) " + count(rc[1]) + " predicted ECe values < 0 reset to 0.");
        r.line("   ");
    }
    if (in.soilVarType == 2 && rc[2] > 0) {
        r.line(" (3) " + count(rc[2]) + " predicted Tons_Salt values < 0 reset to 0.");
        r.line("   ");
    }
    if (in.soilVarType == 3 && rc[3] > 0) {
        r.line(" (4) " + count(rc[3]) + " predicted LF values > 1 reset to 1.");
        r.line("   ");
    }
    // One nonzero counter prints both notes of the pair, so the other may report 0.
    if (in.soilVarType == 4 && (rc[4] > 0 || rc[5] > 0)) {
        r.line(" (5) " + count(rc[4]) + " predicted SP values < 15 reset to 15.");
        r.line(" (6) " + count(rc[5]) + " predicted SP values > 125 reset to 125.");
    }
    if (in.soilVarType == 5 && (rc[6] > 0 || rc[7] > 0)) {
        r.line(" (7) " + count(rc[6]) + " predicted %Clay values < 0 reset to 0.");
        r.line(" (8) " + count(rc[7]) + " predicted %Clay values > 100 reset to 100.");
    }
    return r.take();
}

} // namespace doreridoz::regression
