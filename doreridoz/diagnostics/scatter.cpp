// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/diagnostics/scatter.h"

#include <cmath>

#include "runtime/numtext.h"

namespace doreridoz::diagnostics {

// Picks rows of the prediction feed for a chart and builds points, axis ranges and texts from
// them. The feed holds d + 1 rows per site, the depths in order and then the bulk row, and
// scatterRows turns that layout into row indexes. buildScatter checks the counts before it uses
// those indexes, converts the values and gets its range from commonAxis. The response charts take
// ready x and y vectors instead and widen each axis on its own. Ranges may come out with zero
// length, which drawableRange opens for drawing.
std::vector<std::vector<int>> scatterRows(int n, int d, Strat strat, int curDepth) {
    std::vector<std::vector<int>> rows;
    // Adds one series: the row at the given offset in each site's block. With d = 3 and offset 1,
    // four sites give rows 1, 5, 9 and 13.
    auto one = [&](int offset) {
        std::vector<int> r;
        for (int i = 0; i < n; ++i)
            r.push_back(i * (d + 1) + offset);
        rows.push_back(std::move(r));
    };
    switch (strat) {
    case Strat::ByDepth:
        one(curDepth - 1);
        break;
    case Strat::AllDepths:
        for (int j = 0; j < d; ++j)
            one(j);
        break;
    case Strat::BulkOnly:
        // Offset d is the last row of each block, after the depths at offsets 0 to d - 1.
        one(d);
        break;
    }
    return rows;
}

// The size of the minimum is subtracted so that the margin goes outwards for negative values too:
// -2 becomes -2.1, where 0.95 * -2 would cut the point off. The factor on maxValue works outwards
// only when it is not negative, which buildScatter ensures by starting its maximum at 0.
AxisRange commonAxis(double minValue, double maxValue) {
    return {minValue - 0.05 * std::fabs(minValue), 1.05 * maxValue};
}

AxisRange widenedRange(double minValue, double maxValue) {
    const double m = 0.05 * (maxValue - minValue);
    return {minValue - m, maxValue + m};
}

// A range whose hi lies below lo is also opened around lo, and hi is then ignored.
AxisRange drawableRange(AxisRange r) {
    if (r.lo < r.hi)
        return r;
    const double half = r.lo == 0 ? 1.0 : 0.05 * std::fabs(r.lo);
    return {r.lo - half, r.lo + half};
}

std::string buildScatter(ScatterPlot& out, const std::vector<PrdRow>& feed, int n, int d,
                         Strat strat, int curDepth, bool backTransform, int yColumn) {
    out = {};
    // Matching counts keep every index from scatterRows inside the feed and give each series at
    // least one point, which the read of series[0][0] below relies on.
    if (n < 1 || d < 1 || feed.size() != static_cast<std::size_t>(n) * (d + 1))
        return "The prediction data do not match the counts of sites and depths.";
    if (strat == Strat::ByDepth && (curDepth < 1 || curDepth > d))
        return "The prediction data hold no such depth.";
    const auto rows = scatterRows(n, d, strat, curDepth);
    bool overflow = false;
    // Notes an overflow instead of stopping, so the check follows once after all points. Only the
    // rows picked by strat pass through here, so a large value in another row does not refuse the
    // plot.
    auto value = [&](double v) {
        if (!backTransform)
            return v;
        const double e = std::exp(v);
        if (!std::isfinite(e))
            overflow = true;
        return e;
    };
    for (const auto& series : rows) {
        std::vector<Point> pts;
        for (int r : series)
            pts.push_back({value(feed[r][0]), value(feed[r][yColumn])});
        out.series.push_back(std::move(pts));
    }
    if (overflow) {
        out = {};
        return "The data cannot be back-transformed: a value is too large.";
    }
    // The running maximum starts at 0, the minimum at the first point.
    double lo = std::fmin(out.series[0][0].x, out.series[0][0].y), hi = 0;
    for (const auto& s : out.series)
        for (const auto& p : s) {
            // fmin and fmax return the other argument when one is NaN, so a NaN coordinate does
            // not spread into the axis.
            lo = std::fmin(lo, std::fmin(p.x, p.y));
            hi = std::fmax(hi, std::fmax(p.x, p.y));
        }
    out.axis = commonAxis(lo, hi);
    return {};
}

std::vector<std::string> legendLabels(bool jackKnifed, Strat strat, int curDepth, int d,
                                      const std::vector<double>& depthValues) {
    // The jack-knifed branch does not read depthValues; the other throws std::out_of_range when
    // the list has no entry for k.
    auto label = [&](int k) {
        if (jackKnifed)
            return "Depth " + std::to_string(k);
        return "Depth " + rt::displayNumber(depthValues.at(k - 1)) + "  ";
    };
    switch (strat) {
    case Strat::ByDepth:
        return {label(curDepth)};
    case Strat::AllDepths: {
        std::vector<std::string> out;
        for (int k = 1; k <= d; ++k)
            out.push_back(label(k));
        return out;
    }
    case Strat::BulkOnly:
        return {jackKnifed ? "Bulk Average" : "Bulk Average  "};
    }
    return {};
}

std::string currentDepthCaption(double depthValue) {
    return "Current Depth = " + rt::displayNumber(depthValue);
}

ResponseChart buildResponse(const std::vector<double>& x, const std::vector<double>& y) {
    ResponseChart out;
    // Empty or unequal inputs give a chart with no points and ranges of 0..0.
    if (x.empty() || x.size() != y.size())
        return out;
    double x0 = x[0], x1 = x[0], y0 = y[0], y1 = y[0];
    for (std::size_t i = 0; i < x.size(); ++i) {
        out.points.push_back({x[i], y[i]});
        x0 = std::fmin(x0, x[i]);
        x1 = std::fmax(x1, x[i]);
        y0 = std::fmin(y0, y[i]);
        y1 = std::fmax(y1, y[i]);
    }
    out.x = widenedRange(x0, x1);
    out.y = widenedRange(y0, y1);
    return out;
}

std::string responseHeader(const std::string& responseName, int chart, int curDepth, int d,
                           const std::vector<double>& depthValues) {
    static const char* const kEndings[] = {"z1", "z2", "scaled X-coord", "scaled Y-coord"};
    const std::string ending = std::string(" vs. ") + kEndings[chart];
    // Tested before the lookup, because depthValues needs no entry for the average at d + 1.
    if (curDepth > d)
        return responseName + "(average)" + ending;
    return responseName + "(" + rt::shortNumber(depthValues.at(curDepth - 1)) + ")" + ending;
}

std::string responseDepthLabel(int curDepth, int d, const std::vector<double>& depthValues) {
    if (curDepth > d)
        return "Average";
    return rt::shortNumber(depthValues.at(curDepth - 1));
}

bool hasSecondSignal(double layoutCode) {
    return layoutCode == 1 || layoutCode == 3;
}

std::array<PrintSquare, 4> responsePrintSquares(double dpiFactor) {
    // nearbyint follows the current rounding mode, by default halves to even: a factor of 1.25
    // turns 1050 into 1312.5 and then 1312.
    auto px = [&](double v) { return static_cast<int>(std::nearbyint(v * dpiFactor)); };
    const int size = px(1050), right = px(1250), bottom = px(940);
    return {{{80, 130, size}, {right, 130, size}, {80, bottom, size}, {right, bottom, size}}};
}

} // namespace doreridoz::diagnostics
