// SPDX-License-Identifier: GPL-3.0-or-later
#include "meanshift.h"

#include "common/fprob.h"
#include "common/padwidth.h"
#include "doreridoz/regression/report_lines.h"
#include "runtime/convert.h"
#include "runtime/numtext.h"
#include "runtime/syserror.h"

#include <cmath>

namespace doreridoz::applications {

namespace {

// Turns typed calibration statistics into a two-sided t test for the enabled columns and prints
// the results as a fixed-column text report. CheckShiftInputs parses the box texts into rows of
// numbers, CalcShiftTests fills the last two entries of those rows in place, and ShiftReportText
// reads the finished rows. They must run in that order, because the later steps do not repeat the
// variance checks. A row, its window column and its enabled flag are tied together by index alone.
ShiftCheck refuse(std::string message) {
    ShiftCheck c;
    c.message = std::move(message);
    return c;
}

// Prior boxes first, as the window lists them; the current boxes only differ from their
// loaded values when the user re-enabled the column and edited them.
constexpr int BoxOrder[8] = {PriorMean, PriorVar, PriorSites, PriorDfs,
                             CurMean,   CurVar,   CurSites,   CurDfs};

} // namespace

// Works in three passes: blank and non-numeric boxes, then parsing, then numeric ranges. A text
// error in a later column is therefore reported before a range error in an earlier one.
ShiftCheck CheckShiftInputs(const std::vector<ShiftColumnInput>& columns) {
    bool any = false;
    for (const ShiftColumnInput& c : columns) {
        if (!c.enabled)
            continue;
        any = true;
        // Blanks get a full sweep before the numeric test, so a column holding both a blank and a
        // bad number is reported as missing input.
        for (int k : BoxOrder)
            if (c.texts[static_cast<std::size_t>(k)].empty())
                return refuse("Error! 1 or more required inputs are missing!");
        for (int k : BoxOrder)
            if (!rt::isNumeric(c.texts[static_cast<std::size_t>(k)]))
                return refuse("Error! Invalid (non-numeric) data detected!");
    }
    if (!any)
        return refuse("Error! You must enable at least one test to compute any test statistics!");

    ShiftCheck out;
    out.tab.assign(columns.size(), ShiftColumn{});
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (!columns[i].enabled)
            continue;
        // Box k goes straight to entry k because the first eight ShiftEntry values follow the
        // order of the boxes. TScore and ProbT stay 0 until CalcShiftTests fills them.
        for (std::size_t k = 0; k < 8; ++k) {
            const auto v = rt::parseNumber(columns[i].texts[k]);
            if (!v)
                return refuse("Error! Invalid (non-numeric) data detected!");
            out.tab[i][k] = *v;
        }
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (!columns[i].enabled)
            continue;
        const ShiftColumn& r = out.tab[i];
        // The comparison is negated so that a NaN is refused too.
        if (!(r[PriorVar] > 0))
            return refuse("Error! Prior variance estimates can not be <= 0!");
        if (!(r[PriorSites] > r[PriorDfs]))
            return refuse("Error! #_sam_sites must be > than #_free_dfs!");
        // Both are only reachable through edited current boxes; the test would divide by
        // the root of a sum <= 0, or count degrees of freedom it cannot hold.
        if (!(r[CurVar] + r[PriorVar] > 0))
            return refuse("Error! The current and prior variance estimates must add up to "
                          "more than 0!");
        if (!rt::toInt16(r[CurDfs] + r[PriorDfs]))
            return refuse("Error! The sum of the current and prior #_free_dfs is out of range!");
    }
    out.ok = true;
    return out;
}

// enabled needs at least as many entries as tab. A row listed as failed still gets a t and a
// probability, so only the returned list tells it apart.
std::vector<int> CalcShiftTests(std::vector<ShiftColumn>& tab, const std::vector<bool>& enabled) {
    std::vector<int> failed;
    for (std::size_t i = 0; i < tab.size(); ++i) {
        if (!enabled[i])
            continue;
        ShiftColumn& r = tab[i];
        const double delta = r[CurMean] - r[PriorMean];
        // Example: means 2.5 and 2.0 with variances 0.04 and 0.05 give 0.5 / 0.3 = 1.6667.
        const double t = delta / std::sqrt(r[CurVar] + r[PriorVar]);
        r[TScore] = t;
        const auto nu = rt::toInt16(r[CurDfs] + r[PriorDfs]);
        const double s = delta < 0 ? -1 : 1;
        // The square of a t value follows the F distribution with 1 and nu degrees of freedom, so
        // the F routine serves here. Squaring loses the sign, which s brings back below.
        const common::FProbResult f = nu ? common::FProb(1, *nu, t * t) : common::FProbResult{0, 2};
        if (f.err != 0)
            failed.push_back(static_cast<int>(i));
        // h is the cumulative probability at t: half of f.prob is added to 0.5 or taken from it.
        // Both signs end at p = 1 - f.prob; with f.prob 0.9, h is 0.95 or 0.05 and p is 0.1 either
        // way.
        const double h = 0.5 + s * 0.5 * f.prob;
        const double p = s > 0 ? 2 * (1 - h) : 2 * h;
        // The floor keeps the report's four decimals from showing 0.0000.
        r[ProbT] = p < 0.0001 ? 0.0001 : p;
    }
    return failed;
}

namespace {

// The report's print statements, stopping at the first number that has no finite value.
class ShiftWriter {
  public:
    regression::Report L;
    bool failed = false;

    // A number with its decimal point in column w.
    void aligned(double x, int w, const char* pattern) {
        if (!finite(x))
            return;
        L.at(common::PadWidth(x, w), rt::format(x, pattern));
    }
    // Variances below 0.001 in exponent form, one column further left.
    void variance(double x, int w) {
        if (finite(x))
            L.variance(x, w);
    }
    void at(int column, double x, const char* pattern) {
        if (finite(x))
            L.at(column, rt::format(x, pattern));
    }

  private:
    // The flag latches: after one infinite or NaN value this returns false for finite numbers as
    // well, so no later number is written. Literal text still goes to L, and the caller must check
    // failed at the end.
    bool finite(double x) {
        if (!std::isfinite(x))
            failed = true;
        return !failed;
    }
};

} // namespace

ShiftReport ShiftReportText(const ShiftReportInput& in, const std::vector<ShiftColumn>& tab,
                            const std::vector<bool>& enabled) {
    ShiftWriter W;
    regression::Report& L = W.L;
    const bool logged = in.responseScale == "log";
    const int d = static_cast<int>(in.depthValues.size());
    // Rows in order: the depths, then the depth average with the bulk fit.
    const int rows = std::min<int>(static_cast<int>(tab.size()), d + (in.bulkFit ? 1 : 0));
    const auto rowLead = [&](int r) {
        if (r < d)
            W.aligned(in.depthValues[static_cast<std::size_t>(r)], 8, "0.00");
        else
            L.at(8, "ave");
    };

    regression::WriteHeaderTop(L.writer(), "Calibration Modeling Results:  Mean-shift Test Results",
                               in.header);
    L.line("Response Scale:      " + in.responseScale);
    L.blank(3);
    L.line("1.   Mean-shift Point Estimates [" +
           (logged ? "ln(" + in.header.responseVar + ")" : in.header.responseVar) + "]");
    L.line("   ");
    L.at(6, "depth");
    if (logged)
        L.at(20, "%-Change");
    else
        L.at(18, "del-Change");
    L.at(38, "t-score");
    L.at(52, "Prob > |t|");
    L.end();
    L.line("   ");
    for (int r = 0; r < rows; ++r) {
        if (!enabled[static_cast<std::size_t>(r)])
            continue;
        const ShiftColumn& c = tab[static_cast<std::size_t>(r)];
        // Example on the log scale: means ln 3.2 and ln 2.9 give 100 (3.2 / 2.9 - 1) = 10.3448
        // percent. A very large difference overflows the exponential, which W records as a
        // failure.
        const double delta = c[CurMean] - c[PriorMean];
        // A difference of natural logs stands for the relative change e^delta - 1.
        const double change = logged ? 100 * (std::exp(delta) - 1) : delta;
        rowLead(r);
        W.aligned(change, 23, "0.0000");
        W.aligned(c[TScore], 41, "0.000");
        W.at(56, c[ProbT], "0.0000");
        L.end();
    }
    L.blank(3);
    L.line("2.   Mean-shift input statistics:");
    L.blank();
    for (int block = 0; block < 2; ++block) {
        if (block == 1)
            L.blank(2);
        L.line(block == 0 ? "     Current data" : "     Prior data");
        L.line("   ");
        L.at(6, "depth");
        L.at(25, "mean");
        L.at(39, "variance");
        L.at(54, "#_ss");
        L.at(62, "#_f_dfs");
        L.end();
        L.line("   ");
        // The offsets base + 1 to base + 3 rely on ShiftEntry listing mean, variance, sites and
        // degrees of freedom in the same order for both calibrations.
        const int base = block == 0 ? CurMean : PriorMean;
        for (int r = 0; r < rows; ++r) {
            if (!enabled[static_cast<std::size_t>(r)])
                continue;
            const ShiftColumn& c = tab[static_cast<std::size_t>(r)];
            rowLead(r);
            W.aligned(c[static_cast<std::size_t>(base)], 23, "0.00000");
            W.variance(c[static_cast<std::size_t>(base + 1)], 41);
            W.at(55, c[static_cast<std::size_t>(base + 2)], "0");
            W.at(65, c[static_cast<std::size_t>(base + 3)], "0");
            L.end();
        }
    }
    L.blank();

    ShiftReport out;
    // One check at the end suffices because the flag latches. The partly written text is dropped,
    // so a refused report carries only its message.
    if (W.failed) {
        out.message = rt::sysErrorText(rt::SysError::Overflow);
        return out;
    }
    out.ok = true;
    out.text = L.take();
    return out;
}

} // namespace doreridoz::applications
