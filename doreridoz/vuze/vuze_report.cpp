// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/vuze/vuze_report.h"

#include "common/padwidth.h"
#include "doreridoz/vuze/report_lines.h"
#include "doreridoz/vuze/vuze_correlations.h"
#include "runtime/numtext.h"
#include "runtime/textfile.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace doreridoz {

namespace {

using Lines = ReportLines;

// Used for the sample depths, so 15 prints as 15.00.
std::string f2(double x) {
    return rt::format(x, "0.00");
}

} // namespace

std::string vuzeModelText(VuzeModelChoice& m) {
    m.optB0 = rt::roundVia(m.optB0, "0.00");
    m.optB1 = rt::roundVia(m.optB1, "0.00");
    const std::string params =
        "( " + rt::displayNumber(m.optB0) + "," + rt::displayNumber(m.optB1) + " )";
    // Stays when neither flag is set, or when MdlType is neither 1 nor 2.
    std::string text = "Ordinary VUZE model";
    if (m.MdlOpt && m.MdlType == 1)
        text = "Optimized NonEq-DyH2o-VUZE model: " + params;
    if (m.MdlOpt && m.MdlType == 2)
        text = "Optimized Logit-DyH2o-VUZE model: " + params;
    // Tested after the optimised names, so a user-specified model wins if both flags are set.
    if (m.SpecNonEq && m.MdlType == 1)
        text = "User specified NonEq-DyH2o-VUZE model: " + params;
    if (m.SpecNonEq && m.MdlType == 2)
        text = "User specified Logit-DyH2o-VUZE model: " + params;
    return text;
}

std::string PrintCorrEst(const VuzeData& v, const VuzeReportInput& in, VuzeModelChoice& model) {
    const int d = in.d;
    const int n = in.n;
    const int cc = v.d_cc;
    const auto L = [&v](int c) -> const std::string& {
        return v.VUZELabel[static_cast<std::size_t>(c)];
    };
    const std::string& eca = L(vuzecol::CalcECa);
    // Depths start at index 4 of VUZEDims; valid for j below d, as the bulk average has no depth
    // of its own.
    const auto depth = [&v](int j) { return v.VUZEDims[static_cast<std::size_t>(4 + j)]; };
    // Column of depth j's figures (j = d: the bulk average).
    const auto depthColumn = [](int j) { return 24 + 8 * j; };
    Lines o;

    o.at(2, in.q_sigz1 ? "VUZE Correlation Results:  Composite Analysis"
                       : "VUZE Correlation Results:  Standard Analysis");
    o.end();
    o.blank(2);
    o.at(2, "Profile Data File:   ");
    o.text(in.profileFile);
    o.end();
    if (in.q_sigz1) {
        o.at(2, "Survey Data File:    ");
        o.text(in.surveyFile);
        o.end();
    }
    o.at(2, "Analysis Date/Time:  ");
    o.text(in.dateTime);
    o.end();
    o.blank();
    o.at(2, "VUZE Model Type:     ");
    // Rounds the caller's model as a side effect, so the parameters change even though this only
    // prints them.
    o.text(vuzeModelText(model));
    o.end();
    o.blank(3);

    const auto depthHeading = [&] {
        for (int j = 0; j < d; ++j)
            o.at(depthColumn(j), f2(depth(j)));
        o.at(depthColumn(d), "ave");
        o.end();
    };

    // I. The model conductivity by depth.
    o.at(2, "I.       " + eca + " Correlation Structure");
    if (in.q_sigz1) {
        o.text(" and");
        o.end();
        o.at(2, "         " + eca + " v.s. z1-signal Correlation Structure");
        o.end();
    } else {
        o.text("  ");
        o.end();
    }
    o.blank(2);
    o.at(24, "depth specific " + eca);
    o.end();
    o.line({{24, "sample depth levels"}});
    depthHeading();
    o.blank();
    o.at(5, "ave " + eca);
    // Depth j is held at index j + 1. The average's correlation with itself is not read but
    // printed as a fixed 1.000.
    for (int j = 0; j < d; ++j)
        o.corr(depthColumn(j), v.ECaCorr[static_cast<std::size_t>(j + 1)]);
    o.at(depthColumn(d), "1.000");
    o.end();
    if (in.q_sigz1) {
        o.at(5, "z1-signal data");
        // Row 0 of Z1Corr belongs to the model conductivity, and column d to the bulk average.
        for (int j = 0; j <= d; ++j)
            o.corr(depthColumn(j), v.Z1Corr(0, j));
        o.end();
    }
    o.blank(2);

    // II. The bulk averages against each other.
    o.at(2, "II.      Bulk ave " + eca + " v.s. bulk ave Pri/Sec Soil Variable Correlations");
    o.end();
    o.blank(2);
    o.line({{5, "Column Labels:"}});
    o.blank();
    // Numbered from 0 at Calc ECa; the same numbers head the rows and columns of the matrix below.
    for (int c = vuzecol::CalcECa; c < cc; ++c) {
        o.at(5, rt::format(c - vuzecol::CalcECa, "0") + ".");
        o.at(9, L(c));
        o.end();
    }
    o.blank();
    for (int c = vuzecol::CalcECa; c < cc; ++c) {
        o.at(9 + 8 * (c - vuzecol::CalcECa), "");
        o.num(c - vuzecol::CalcECa);
    }
    o.text("  ");
    o.end();
    for (int a = 0; a < cc - vuzecol::CalcECa; ++a) {
        o.at(4, "");
        o.num(a);
        o.at(9, "");
        for (int b = 0; b < cc - vuzecol::CalcECa; ++b) {
            // A non-negative figure gets a leading space in place of the minus sign. That makes a
            // cell six characters, and with the two spaces between cells eight, the step of the
            // column numbers above.
            const std::string cell = rt::format(v.BulkCorr(a, b), "0.000");
            o.text((cell[0] == '-' ? "" : " ") + cell);
            if (b + 1 < cc - vuzecol::CalcECa)
                o.text("  ");
        }
        o.end();
    }
    o.blank(2);

    // III. The model conductivity against the soil variables, depth by depth.
    if (in.PrintSecIII) {
        o.at(2, "III.     Bulk ave & depth specific " + eca + " ");
        o.end();
        o.line({{2, "         v.s. depth specific Pri/Sec Soil Variable Correlations"}});
        o.blank(2);
        o.line({{5, "Pri/Sec"}, {40, "bulk"}, {55, "depth"}});
        o.line({{5, "Soil"}, {25, "depth"}, {40, "ave"}, {55, "specific"}});
        o.line({{5, "Variable"}, {25, "level"}, {40, eca}, {55, eca}});
        o.blank();
        for (int c = vuzecol::ECe; c < cc; ++c) {
            // The variable's name appears on its first depth line only.
            for (int j = 0; j < d; ++j) {
                if (j == 0)
                    o.at(5, L(c));
                o.at(25, f2(depth(j)));
                // SoilCorr[0] holds the correlations with the bulk average conductivity,
                // SoilCorr[1] those with the conductivity at the same depth. Their rows start at
                // ECe, unlike those of BulkCorr and Z1Corr, which start at Calc ECa.
                o.corr(40, v.SoilCorr[0](c - vuzecol::ECe, j));
                o.corr(55, v.SoilCorr[1](c - vuzecol::ECe, j));
                o.end();
            }
            o.blank();
        }
        o.blank();
    }

    // IV. Signal deterioration, always numbered IV.
    o.line({{2, "IV.      ECe <-> Calc ECa Signal Deterioration:  by depth"}});
    o.blank(2);
    o.line({{25, "depth"}, {40, "% Signal"}});
    o.line({{25, "level"}, {38, "Deterioration"}});
    o.blank();
    for (int j = 0; j <= d; ++j) {
        const double r = v.SigDetVec[static_cast<std::size_t>(j)];
        // The share of variance the correlation leaves unexplained, in percent: r = 0.9 gives
        // 19.0, and r = 1 or -1 gives 0. The sign of r is lost.
        const double s = 100 * (1 - r * r);
        if (j < d) {
            o.at(25, f2(depth(j)));
        } else {
            o.blank();
            o.at(25, "ave");
        }
        o.at(common::PadWidth(s, 42), rt::format(s, "0.0"));
        o.end();
    }
    o.blank(2);

    if (in.q_sigz1) {
        // V. The observed soil variables against z1.
        o.line({{2, "V.       Observed bulk ave & depth specific Pri/Sec Soil Variables"}});
        o.line({{2, "         v.s. z1-signal Correlations"}});
        o.blank(2);
        o.line({{5, "Pri/Sec"}});
        o.line({{5, "Soil"}});
        o.line({{5, "Variable"}, {24, "sample depth levels"}});
        depthHeading();
        o.blank();
        for (int c = vuzecol::ECe; c < cc; ++c) {
            o.at(5, L(c));
            // The offset from Calc ECa puts ECe at row 1, since row 0 is the model conductivity.
            for (int j = 0; j <= d; ++j)
                o.corr(depthColumn(j), v.Z1Corr(c - vuzecol::CalcECa, j));
            o.end();
        }

        // VI. Correlations with z1 predicted through the model, with their intervals.
        if (n >= 5) {
            o.blank(3);
            o.line({{2, "VI.      Predicted v.s. observed Bulk ave Pri/Sec Soil "}});
            o.line({{2, "         Variable / z1-signal Correlation Estimates"}});
            o.blank(2);
            const double rz = v.Z1Corr(0, d);
            o.at(5, "VUZE Model Correlation: " + rt::format(rz, "0.000"));
            o.end();
            o.blank();
            o.line({{5, "Pri/Sec"}});
            o.line({{5, "Soil"}, {24, "Calc CECa"}, {38, "Prd ECa"}, {71, "Obs ECa"}});
            o.line({{5, "Variable"}, {24, "Corr"}, {38, "Corr"}, {50, "    95% CI"}, {71, "Corr"}});
            o.blank();
            const double t = TValue95(n - 3);
            // Turns the t value into the largest partial correlation still compatible with zero at
            // the 95 % level. For n = 13, t is about 2.228 and k about 0.576. It stays below 1 for
            // any n in this branch.
            const double k = t / std::sqrt(t * t + n - 3);
            for (int c = vuzecol::ECe; c < cc; ++c) {
                const double rb = v.BulkCorr(0, c - vuzecol::CalcECa);
                // The product is the correlation expected if the variable and z1 are related only
                // through the model conductivity, that is, with zero partial correlation. With rb
                // = 0.8, rz = 0.9 and k = 0.576, p is 0.72 and h about 0.151, so the interval runs
                // from 0.569 to 0.871.
                const double p = rb * rz;
                // A correlation computed a hair beyond 1 would give a root of a negative number.
                const double h = k * std::sqrt(std::max(0.0, 1 - rb * rb)) *
                                 std::sqrt(std::max(0.0, 1 - rz * rz));
                o.at(5, L(c));
                o.corr(24, rb);
                o.corr(38, p);
                o.corr(49, p - h);
                o.text("  to ");
                o.corr(60, p + h);
                // The observed bulk average correlation, printed beside the interval for
                // comparison; it plays no part in computing it.
                o.corr(71, v.Z1Corr(c - vuzecol::CalcECa, d));
                o.end();
            }
        }
    }
    return o.take();
}

} // namespace doreridoz
