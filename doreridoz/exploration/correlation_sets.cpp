// SPDX-License-Identifier: GPL-3.0-or-later
#include "correlation_sets.h"

#include "common/padwidth.h"
#include "common/statistics.h"
#include "report_columns.h"
#include "runtime/numtext.h"

#include <cmath>

namespace doreridoz::exploration {

// Checks the columns first, then copies each site's depths into one row of X and Y with the mean
// in the extra last column, and takes logs only at the end. Site s at depth index k is read from
// row s * depths + k, so with 2 depths the second site starts at row 2. Rows and columns are read
// with at(), so data shorter than sites x depths throws.
int MakeVV(const ProfileRows& pro, int sites, int depths, int columns, int xCol, int yCol,
           bool xLog, bool yLog, ValueMatrices& vv) {
    if (yCol > columns || yCol < 3 || xCol > columns || xCol < 3)
        return 1;
    const auto n = static_cast<std::size_t>(std::max(0, sites));
    const auto d = static_cast<std::size_t>(std::max(0, depths));
    vv.X.assign(n, std::vector<double>(d + 1, 0.0));
    vv.Y.assign(n, std::vector<double>(d + 1, 0.0));
    // Values that are not positive are noted for both variables during the copy, but they matter
    // only if that variable is to be logged.
    bool xBad = false, yBad = false;
    for (std::size_t s = 0; s < n; ++s) {
        double sx = 0, sy = 0;
        for (std::size_t k = 0; k < d; ++k) {
            const auto& row = pro.at(s * d + k);
            const double x = row.at(static_cast<std::size_t>(xCol - 1));
            const double y = row.at(static_cast<std::size_t>(yCol - 1));
            vv.X[s][k] = x;
            vv.Y[s][k] = y;
            xBad = xBad || x <= 0;
            yBad = yBad || y <= 0;
            sx += x;
            sy += y;
        }
        // Every depth weighs the same, and the mean is of the measured values, so a logged
        // bulk column holds the log of the mean.
        if (d > 0) {
            vv.X[s][d] = sx / static_cast<double>(d);
            vv.Y[s][d] = sy / static_cast<double>(d);
        }
    }
    auto logAll = [](std::vector<std::vector<double>>& m) {
        for (auto& row : m)
            for (double& v : row)
                v = std::log(v);
    };
    // X is settled before Y, so when both hold a value <= 0 the result is 2. Checking before
    // logAll keeps a refused matrix in measured values.
    if (xLog) {
        if (xBad)
            return 2;
        logAll(vv.X);
    }
    if (yLog) {
        if (yBad)
            return 3;
        logAll(vv.Y);
    }
    return 0;
}

std::string lnRefusedMessage(const std::string& variable) {
    return "Error: ln transform refused: " + variable + " holds values <= 0.";
}

// Takes the bulk, depth and pooled correlations from the matrices that MakeVV filled. They are
// indexed without a check, so sites and depths must be the counts given to MakeVV.
Correlations CalcAllCorrs(const ValueMatrices& vv, int sites, int depths) {
    const auto n = static_cast<std::size_t>(std::max(0, sites));
    const auto d = static_cast<std::size_t>(std::max(0, depths));
    Correlations c;
    std::vector<double> x(n), y(n);
    // Leaves the chosen column in the shared x and y, which the loop below reads again after the
    // call.
    auto column = [&](std::size_t k) {
        for (std::size_t s = 0; s < n; ++s) {
            x[s] = vv.X[s][k];
            y[s] = vv.Y[s][k];
        }
        return common::VectorCorrelation(x, y);
    };
    c.bulk = column(d);
    std::vector<double> px, py;
    px.reserve(n * d);
    py.reserve(n * d);
    for (std::size_t k = 0; k < d; ++k) {
        // This call must come before the two inserts, since it loads depth k into x and y. The
        // bulk column is not pooled.
        c.byDepth.push_back(column(k));
        // Depth-major, as the pooled pairs are collected depth after depth.
        px.insert(px.end(), x.begin(), x.end());
        py.insert(py.end(), y.begin(), y.end());
    }
    c.pooled = common::VectorCorrelation(px, py);
    return c;
}

std::string pairTitle(const std::string& xName, bool xLog, const std::string& yName, bool yLog) {
    auto name = [](const std::string& s, bool lg) { return lg ? "ln(" + s + ")" : s; };
    return name(xName, xLog) + " v.s. " + name(yName, yLog);
}

// Stores the set at index count_ and raises the count last, so the new count is also the 1-based
// number of the set.
bool CorrSets::add(const std::string& title, const Correlations& c) {
    if (full())
        return false;
    // The table keeps the shown three-decimal numbers, so the report repeats the window.
    auto shown = [](double r) { return rt::roundVia(r, "0.000"); };
    auto& row = mat_[static_cast<std::size_t>(count_)];
    // Columns for depths that the set lacks read as 0.
    row.fill(0);
    row[0] = shown(c.pooled);
    row[1] = shown(c.bulk);
    // A row has room for 6 depths after the pooled and bulk columns; further depths are dropped.
    for (std::size_t k = 0; k < c.byDepth.size() && k + 2 < row.size(); ++k)
        row[k + 2] = shown(c.byDepth[k]);
    names_[static_cast<std::size_t>(count_)] = title;
    ++count_;
    return true;
}

std::string setAddedMessage(int s) {
    return " " + std::to_string(s) + "th set of correlation information added to CS_File";
}

// Writes the header, the numbered titles and then the table, whose rows use the same numbers in
// place of the titles.
std::string csFileText(const CsFileHeader& h, const CorrSets& sets,
                       std::span<const double> depthValues) {
    ReportColumns rc;
    rt::TextWriter& w = rc.w;
    // The table stores at most 6 depths, so only those get columns, while the depth count in the
    // header is printed in full.
    const int d = std::min<int>(h.depths, 6);
    rc.line(2, "User Specified Correlation Profile Data Statistics");
    rc.blank();
    rc.line(2, "Profile Data File:   " + h.profileFile);
    rc.line(2, "Analysis Date/Time:  " + h.stamp);
    rc.blank();
    rc.at(2, "# of Sample Sites:  ");
    w.printNum(h.sites);
    w.endLine();
    rc.at(2, "# of Sample Depths: ");
    w.printNum(h.depths);
    w.endLine();
    rc.blank();
    rc.blank();
    rc.line(2, "Variables Analyzed:");
    rc.blank();
    for (int s = 1; s <= sets.count(); ++s) {
        rc.at(2, rt::format(s, "0"));
        rc.line(7, sets.name(s));
    }
    rc.blank();
    rc.line(2, "Calculated Correlation Levels:");
    rc.blank();
    rc.at(7, "Simu");
    rc.at(15, "Bulk");
    for (int k = 1; k <= d; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        // A depth without a given value is headed 0.00.
        const double depth = i < depthValues.size() ? depthValues[i] : 0.0;
        // Depth k is table column j = k + 2, so this position equals 8 * j - 1: depth 1 stands at
        // 23 in both formulas.
        rc.at(8 * k + 15, rt::format(depth, "0.00"));
    }
    w.printText("  ");
    w.endLine();
    rc.blank();
    for (int s = 1; s <= sets.count(); ++s) {
        rc.at(2, rt::format(s, "0"));
        for (int j = 1; j <= d + 2; ++j) {
            const double v = sets.value(s, j);
            // The start depends on the value, so that digits line up whatever the sign: in the
            // fourth column 1.000 starts at 30 and -0.500 at 29, its minus sign taking the extra
            // place.
            rc.at(common::PadWidth(v, 8 * j - 1), rt::format(v, "0.000"));
        }
        w.printText(" ");
        w.endLine();
    }
    return w.take();
}

} // namespace doreridoz::exploration
