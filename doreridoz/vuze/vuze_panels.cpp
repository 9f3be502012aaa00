// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/vuze/vuze_panels.h"

#include "doreridoz/diagnostics/residuals.h"
#include "runtime/numtext.h"

#include <algorithm>
#include <cmath>

namespace doreridoz {

namespace {

// One axis of one panel: a matrix column over a set of rows, maybe logged.
struct Series {
    // Index into both the matrix columns and VUZELabel, so a refusal can name the variable.
    int column;
    std::vector<int> rows;
    bool logged;
};

std::vector<int> allRows(const VuzeData& v) {
    std::vector<int> rows(static_cast<std::size_t>(v.NumRecord));
    for (int r = 0; r < v.NumRecord; ++r)
        rows[static_cast<std::size_t>(r)] = r;
    return rows;
}

// Expects a logged value to be above 0; fillPanels runs its refusal check over the same series
// first.
double valueOf(const VuzeData& v, int row, const Series& s) {
    const double x = v.VUZEMat(row, s.column);
    return s.logged ? std::log(x) : x;
}

} // namespace

// Must run before fillPanels, which writes into PanelX and PanelY without resizing them. For 2
// sites and 2 depths numDepth is 3, the bulk average included, and NumRecord is 6.
void resetPanels(VuzeData& v, int n, int d) {
    v.numDepth = d + 1;
    v.NumRecord = v.numDepth * n;
    v.PanelX = VuzeMatrix(v.NumRecord, 4);
    v.PanelY.assign(static_cast<std::size_t>(v.NumRecord), 0.0);
    v.PanelTitle = {};
    v.format_option = 1;
    v.NumPlot = 0;
}

// Collects series and titles in locals for the chosen layout and copies them into v only at the
// end. Column numbers and depth levels are used as indexes without a range check, so the caller
// must pass valid ones.
PanelRefusal fillPanels(VuzeData& v, const PanelChoice& c) {
    const auto label = [&v](int column) { return v.VUZELabel[static_cast<std::size_t>(column)]; };
    std::vector<Series> x;
    Series y{vuzecol::CalcECa, {}, c.logY};
    std::array<std::string, 4> titles;
    if (c.layout == 1) {
        const std::vector<int> rows = allRows(v);
        x = {{vuzecol::ECe, rows, true},
             {vuzecol::Texture, rows, false},
             {vuzecol::Water, rows, false},
             {vuzecol::BulkDen, rows, false}};
        y.rows = rows;
        // Overrides c.logY, which this layout ignores.
        y.logged = true;
        // The texture panel reads SP also when the column holds % clay.
        titles = {"ln(Calc ECa) vs. ln(Salinity)", "ln(Calc ECa) vs. SP",
                  "ln(Calc ECa) vs. Vol H2O", "ln(Calc ECa) vs. Bulk Den"};
    } else if (c.layout == 2) {
        const std::vector<int> rows = allRows(v);
        y.rows = rows;
        for (std::size_t k = 0; k < 4; ++k) {
            x.push_back({c.column[k], rows, c.logX[k]});
            const std::string name = label(c.column[k]);
            titles[k] = std::string(c.logY ? "ln(Calc ECa) vs. " : "Calc ECa vs. ") +
                        (c.logX[k] ? "ln(" + name + ")" : name);
        }
    } else {
        // With numDepth 0 there are no sites, and the division is avoided.
        const int sites = v.numDepth > 0 ? v.NumRecord / v.numDepth : 0;
        // The bulk row closes each site's block: with numDepth 3 these are rows 2 and 5.
        for (int i = 0; i < sites; ++i)
            y.rows.push_back((i + 1) * v.numDepth - 1);
        const std::string name = label(c.column[0]);
        // Depths past the fourth are ignored, since PanelX and the titles hold four panels.
        for (std::size_t k = 0; k < c.PanelDepth.size() && k < 4; ++k) {
            const int level = c.PanelDepth[k];
            Series s{c.column[0], {}, c.logX[0]};
            // With numDepth 3, level 2 picks rows 1 and 4, and level 3 the bulk rows 2 and 5.
            // Sites come in the same order as in y.rows, which keeps each point's x and y
            // together.
            for (int i = 0; i < sites; ++i)
                s.rows.push_back(i * v.numDepth + level - 1);
            x.push_back(std::move(s));
            // Depth values start at index 4 of VUZEDims and levels at 1, hence level + 3.
            titles[k] = std::string(c.logY ? "ln(Calc Ave ECa) vs. " : "Calc Ave ECa vs. ") +
                        (c.logX[0] ? "ln(" + name + "): " : name + ": ") +
                        (level == v.numDepth
                             ? std::string("Average")
                             : rt::shortNumber(v.VUZEDims[static_cast<std::size_t>(level + 3)]));
        }
    }

    // Every logarithm is checked before anything is written, so a refused choice leaves
    // the panels of the last accepted one.
    const auto refusal = [&v](const Series& s) {
        PanelRefusal r;
        if (!s.logged)
            return r;
        // Written as "not above 0" so that NaN counts as refused too.
        for (int row : s.rows)
            if (!(v.VUZEMat(row, s.column) > 0))
                ++r.count;
        r.refused = r.count > 0;
        r.column = v.VUZELabel[static_cast<std::size_t>(s.column)];
        return r;
    };
    if (c.layout == 3) {
        // The variable's values at every chosen depth count together.
        Series all{c.column[0], {}, c.logX[0]};
        for (const Series& s : x)
            all.rows.insert(all.rows.end(), s.rows.begin(), s.rows.end());
        if (PanelRefusal r = refusal(all); r.refused)
            return r;
    } else {
        // Stops at the first panel refused, so the count covers that panel alone.
        for (const Series& s : x)
            if (PanelRefusal r = refusal(s); r.refused)
                return r;
    }
    // Checked after the variables: when both axes would fail, the variable is the one reported.
    if (PanelRefusal r = refusal(y); r.refused)
        return r;

    // Writes only the rows each series has: every record in layouts 1 and 2, one per site in
    // layout 3.
    for (std::size_t k = 0; k < x.size(); ++k)
        for (std::size_t i = 0; i < x[k].rows.size(); ++i)
            v.PanelX(static_cast<int>(i), static_cast<int>(k)) = valueOf(v, x[k].rows[i], x[k]);
    for (std::size_t i = 0; i < y.rows.size(); ++i)
        v.PanelY[i] = valueOf(v, y.rows[i], y);
    for (std::size_t k = 0; k < x.size(); ++k)
        v.PanelTitle[k] = titles[k];
    return {};
}

PanelRange panelRange(const std::vector<double>& x, const std::vector<double>& y) {
    // If the lengths differ, the surplus values of the longer vector are left out.
    std::vector<diagnostics::Point> points(std::min(x.size(), y.size()));
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i] = {x[i], y[i]};
    const diagnostics::Bounds b = diagnostics::axisBounds(points);
    // The order must follow PanelRange's members, both maxima before both minima.
    return {b.xMax, b.yMax, b.xMin, b.yMin};
}

} // namespace doreridoz
