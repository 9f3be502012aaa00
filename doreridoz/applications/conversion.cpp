// SPDX-License-Identifier: GPL-3.0-or-later
#include "conversion.h"

#include "common/prediction_file.h"
#include "common/soil_relations.h"
#include "common/statistics.h"
#include "common/vuze_relations.h"
#include "runtime/numtext.h"
#include "runtime/textfile.h"

#include <cmath>

namespace doreridoz::applications {

// Turns the signals of a conductivity survey into ECe, then into statistics and prediction file
// text. ConvertECaECe prepares the signals, gets ECa from CalcECa1 or CalcECa2, and inverts the
// line from vuzeLine to reach ECe. These share one parameter vector read by position: p[0] scales
// ECa, p[1] and p[2] scale the signals, p[3] and p[4] choose the formula, its coefficients start
// at p[5], and p[12] to p[14] describe the soil. A position changed in one function must change in
// the others.
double verticalHeightFactor(double h) {
    return std::sqrt(4 * h * h + 1);
}

// Gives 1 at height 0 and about 4.24 at height 1, where the denominator is 2.236 - 2. The vertical
// factor there is 2.236.
double horizontalHeightFactor(double h) {
    return 1 / (std::sqrt(4 * h * h + 1) - 2 * h);
}

// depth indexes the table directly and must be 0, 1 or 2; it is not checked here.
VantrySet vantrySet(int depth, bool s1Vertical) {
    // Rows with s1 vertical; with s1 horizontal the first two rows change places and a1, a2
    // change places in each row, so that every coefficient stays on its reading.
    static const VantrySet vertical[3] = {
        {{{{0.414, -2.336, 3.321}, {0.626, -0.325, 1.561}, {0.478, -0.411, 1.62}}},
         "0.0 to 0.3 m",
         0.15},
        {{{{0.836, -1.307, 2.569}, {0.881, 1.318, -0.102}, {0.699, 0.623, 0.611}}},
         "0.3 to 0.6 m",
         0.45},
        {{{{0.674, 0.446, 0.643}, {0.563, 1.641, -0.435}, {0.477, 0.691, 0.362}}},
         "0.6 to 0.9 m",
         0.75},
    };
    // A copy, so the swaps below leave the static table as it is for the next call.
    VantrySet s = vertical[depth];
    if (!s1Vertical) {
        std::swap(s.rows[0], s.rows[1]);
        for (auto& row : s.rows)
            std::swap(row[1], row[2]);
    }
    return s;
}

// A transect row has one more leading column than a grid row, so the first signal is in column 4
// for a grid and 5 for a transect. Other survey types, including other spellings, give no result.
// With one signal the second index repeats the first and stays valid.
std::optional<SurveyColumns> MakeRCIvec(const std::string& surveyType, int signalCount) {
    const int off = surveyType == "Grid" ? 0 : surveyType == "Transect" ? 1 : -1;
    if (off < 0)
        return std::nullopt;
    const int s1 = 4 + off;
    return SurveyColumns{s1, signalCount == 2 ? s1 + 1 : s1, 2 + off, 3 + off};
}

double prepareSignal(double stored, double factor, bool logFlag, bool changeScale) {
    // The logarithm is undone before any scaling, because the divisor and factor apply to the
    // reading itself. A stored ln 200 with the scale change and factor 1.5 gives 200 / 100 * 1.5 =
    // 3.
    double x = logFlag ? std::exp(stored) : stored;
    if (changeScale)
        x /= 100;
    return x * factor;
}

std::string TheoryCurve(double x1, double x2, const ConvParamVec& p) {
    // L is the log of the horizontal reading, M that of the vertical one.
    const bool s2Horizontal = p[18] == 1;
    const double L = std::log(s2Horizontal ? x2 : x1);
    const double M = std::log(s2Horizontal ? x1 : x2);
    // The distance of L - M from a curve in L; within 0.05 either way the profile counts as
    // uniform. Two readings of 1 give L = M = 0 and d = -0.04334, so "uni". Both readings must be
    // above 0 for the logarithms.
    const double d = L - M - (0.00836 * L * L + 0.03058 * L + 0.04334);
    if (d < -0.05)
        return "reg";
    if (d > 0.05)
        return "inv";
    return "uni";
}

double CalcECa1(double x1, const ConvParamVec& p) {
    // p[3] equal to 0 selects the straight line; otherwise the line is fitted in logarithms, which
    // needs x1 above 0.
    const double y = p[3] == 0 ? x1 * p[6] + p[5] : std::exp(std::log(x1) * p[6] + p[5]);
    return y * p[0];
}

double CalcECa2(double x1, double x2, const ConvParamVec& p) {
    // Combines the two selectors into one case: 0 and 1 give 1, the linear formula; 1 and 1 give
    // 3, a single log row; 1 and 2 give 4, the log row chosen by profile shape. Another
    // combination leaves y at 0.
    const int k = static_cast<int>(std::lround(2 * p[3] + p[4]));
    double y = 0;
    // first is the position of a row's intercept; the coefficients for x1 and x2 follow it.
    auto logRow = [&](int first) {
        return std::exp((std::log(x1) * p[first + 1] + p[first]) + std::log(x2) * p[first + 2]);
    };
    if (k == 1) {
        y = (x1 * p[6] + p[5]) + x2 * p[7];
    } else if (k == 3) {
        y = logRow(5);
    } else if (k == 4) {
        // Only "uni" matters here: it takes the row at 15. Otherwise the two readings are
        // compared, and equal ones take the row at 8.
        const int row = TheoryCurve(x1, x2, p) == "uni" ? 15 : x1 <= x2 ? 8 : 5;
        y = logRow(row);
    }
    return y * p[0];
}

// Gives k0 and k1 of ECa = k0 + k1 * ECe. thetaS and thetaW are divisors and must not be 0, and
// k1, a divisor in ConvertECaECe, is 0 if thetaW equals thetaWS.
VuzeLine vuzeLine(const ConvParamVec& p) {
    const double sp = p[12], bd = p[13], thetaW = p[14];
    const double thetaS = common::solidsFraction(bd);
    const double thetaWS = common::seriesWater(thetaW);
    const double ecs = common::solidPhaseConductivity(sp);
    return {(thetaS + thetaWS) * (thetaS + thetaWS) * ecs / thetaS,
            ((thetaW - thetaWS) * (bd * sp)) / (thetaW * 100)};
}

ConversionResult ConvertECaECe(const ConversionInput& in, const ConvParamVec& p,
                               const std::function<void(int)>& progress) {
    ConversionResult r;
    const auto& svy = *in.svyData;
    const bool two = in.signalCount != 1;
    // Limited to the rows present, so a larger site count does not read past the data.
    const int n = std::min<int>(in.sites, static_cast<int>(svy.size()));
    // Logarithms are taken of both prepared signals by a log-linear formula, and by the
    // profile-shape test of the Vantry sets (only ever with the log-linear formula).
    const bool logs = p[3] != 0;
    auto prepared = [&](int i, int col, int slot) {
        return prepareSignal(svy[i][col], p[slot], in.logFlag, in.changeScale);
    };
    if (logs) {
        for (int i = 0; i < n; ++i) {
            // Written as a negated comparison so that a NaN signal is also counted as bad.
            const bool bad = !(prepared(i, in.columns.signal1, 1) > 0) ||
                             (two && !(prepared(i, in.columns.signal2, 2) > 0));
            // The count is raised after the comparison, so only the first bad site is remembered
            // while the later ones are still counted.
            if (bad && r.badCount++ == 0)
                r.firstBadSite = svy[i][0];
        }
        // Leaves before any conversion, with ece unfilled and ok not set, so one bad site stops
        // the whole survey.
        if (r.badCount > 0)
            return r;
    }
    const VuzeLine v = vuzeLine(p);
    r.ece.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double x1 = prepared(i, in.columns.signal1, 1);
        const double eca =
            two ? CalcECa2(x1, prepared(i, in.columns.signal2, 2), p) : CalcECa1(x1, p);
        double ece = (eca - v.k0) / v.k1;
        // A reading below the line's intercept would mean a negative salinity. It is counted for
        // the caller and stored as 0, which keeps one value per site.
        if (ece < 0) {
            ++r.negCount;
            ece = 0;
        }
        r.ece[static_cast<std::size_t>(i)] = ece;
        // Reports after whole hundreds only: 250 sites give 100 and 200. An empty callback is
        // allowed.
        if ((i + 1) % 100 == 0 && progress)
            progress(i + 1);
    }
    r.ok = true;
    return r;
}

ConversionStats ComputeStats(const std::vector<double>& ece) {
    ConversionStats s;
    const auto mm = common::VectorMinMax(ece);
    const auto ms = common::VectorMeanSD(ece);
    s.min = mm.min;
    s.max = mm.max;
    s.mean = ms.mean;
    s.sd = ms.sd;
    // The lowest limit is held at 0, since ECe is not negative: mean 2 and deviation 3 give 0, 2
    // and 5.
    s.threshold = {std::max(0.0, s.mean - s.sd), s.mean, s.mean + s.sd};
    const double n = static_cast<double>(ece.size());
    for (std::size_t k = 0; k < 3; ++k) {
        int count = 0;
        for (double e : ece)
            count += e > s.threshold[k];
        // The percentage strictly above the limit; a site exactly on it is not counted. An empty
        // list gives 0 instead of a division by zero.
        s.percent[k] = n > 0 ? count * 100 / n : 0;
    }
    return s;
}

std::string conversionSiteLines(const std::vector<std::vector<double>>& svyData, bool grid,
                                const SurveyColumns& columns, const std::vector<double>& ece,
                                const std::function<void(int)>& progress) {
    rt::TextWriter w;
    for (std::size_t i = 0; i < ece.size(); ++i) {
        // Values and survey rows are matched by position, so svyData needs at least as many rows
        // as ece, in the same order.
        const auto& row = svyData[i];
        w.printText(rt::format(row[0], "0"));
        w.printText("  ");
        // A transect row carries an extra number in column 1, which is written after the site
        // number.
        if (!grid) {
            w.printText(rt::format(row[1], "0"));
            w.printText("  ");
        }
        w.printNum(row[static_cast<std::size_t>(columns.x)]);
        w.printText("  ");
        w.printNum(row[static_cast<std::size_t>(columns.y)]);
        w.printText("  ");
        w.printText(rt::format(ece[i], "0.0000"));
        w.endLine();
        if ((i + 1) % 100 == 0 && progress)
            progress(static_cast<int>(i + 1));
    }
    return w.take();
}

common::PrdFileText conversionPrdText(const std::vector<std::vector<double>>& svyData,
                                      const std::string& surveyType, const SurveyColumns& columns,
                                      double midpoint, const std::vector<double>& ece,
                                      const std::function<void(int)>& progress) {
    common::PrdFile f;
    f.numSites = static_cast<int>(ece.size());
    f.typeLetter = surveyType.substr(0, 1);
    f.responseName = "ECe";
    f.scaleTag = "none";
    f.labels = {"ECe(" + rt::displayNumber(midpoint) + ")"};
    common::PrdFileText text = common::prdHeaderText(f);
    // Site lines are built only after a good header, so a refused header goes back to the caller
    // without them.
    if (text.ok)
        text.bytes += conversionSiteLines(svyData, f.typeLetter == "G", columns, ece, progress);
    return text;
}

} // namespace doreridoz::applications
