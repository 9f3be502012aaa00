// SPDX-License-Identifier: GPL-3.0-or-later
#include "residuals.h"

#include "runtime/numtext.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace doreridoz::diagnostics {

// Turns rows of fitted-model results into the points, site numbers and axis bounds of two charts
// per view. buildLeft and buildRight pick the feed columns for the view and depth, and both take
// the y value from residual() except on the map, which uses it for the sign. For the QQ chart
// bSort ranks the residuals, and its order goes to qq, which writes the scores back in row order
// so that they pair with the unsorted residuals. axisBounds then scans the finished points, so it
// has to run after they are collected.
SortedValues bSort(const std::vector<double>& values) {
    SortedValues s;
    s.order.resize(values.size());
    std::iota(s.order.begin(), s.order.end(), 1);
    // Stable, so that equal residuals keep their row order and get consecutive scores in it.
    std::stable_sort(s.order.begin(), s.order.end(),
                     [&](int a, int b) { return values[a - 1] < values[b - 1]; });
    s.sorted.reserve(values.size());
    for (int at : s.order)
        s.sorted.push_back(values[at - 1]);
    return s;
}

// The -0.5 keeps p strictly between 0 and 1, so the logarithm stays finite even for the first and
// last rank. With four values, rank 1 has p = 0.125 and l = -1.9459, which gives -1.1458; rank 4
// gives the same with the sign reversed.
std::vector<double> qq(const std::vector<int>& order) {
    const double n = static_cast<double>(order.size());
    std::vector<double> z(order.size());
    for (size_t j = 1; j <= order.size(); ++j) {
        const double p = (static_cast<double>(j) - 0.5) / n;
        const double l = std::log(p / (1 - p));
        // The order holds 1-based positions, hence the -1 on both indexes: for order {2, 1, 3, 4}
        // the lowest score lands in z[1].
        z[order[j - 1] - 1] = 0.60606 * l - 0.00455 * l * l * l;
    }
    return z;
}

Bounds axisBounds(const std::vector<Point>& first, const std::vector<Point>& second) {
    Bounds b;
    // The minima start at the first point plotted, which is in the second series when the
    // first is empty (a map whose residuals are all negative).
    const std::vector<Point>& start = first.empty() ? second : first;
    // With both series empty the bounds stay all zero, and drawnRange opens them to -1..1.
    if (!start.empty()) {
        b.xMin = start.front().x;
        b.yMin = start.front().y;
    }
    for (const auto* series : {&first, &second})
        for (const Point& p : *series) {
            b.xMax = std::max(b.xMax, p.x);
            b.xMin = std::min(b.xMin, p.x);
            b.yMax = std::max(b.yMax, p.y);
            b.yMin = std::min(b.yMin, p.y);
        }
    // Both margins are taken before an end moves, so the two sides widen equally: X from -3 to -1
    // has its maximum held at 0 and becomes -3.15..0.15.
    const double mx = 0.05 * (b.xMax - b.xMin);
    const double my = 0.05 * (b.yMax - b.yMin);
    b.xMax += mx;
    b.xMin -= mx;
    b.yMax += my;
    b.yMin -= my;
    return b;
}

std::array<double, 2> drawnRange(double min, double max) {
    if (min != max)
        return {min, max};
    // A share of zero would leave the range closed, so 0 opens to -1..1, while 2 opens to
    // 1.9..2.1.
    const double half = min == 0 ? 1 : 0.05 * std::fabs(min);
    return {min - half, max + half};
}

std::string readOut(double x, double y) {
    return "X = " + rt::format(x, "0.00") + ", Y = " + rt::format(y, "0.00");
}

namespace {

// Residuals fill entries 12 to 18 of the 19-entry row, so depth must be 1 to 7; the index is not
// checked here.
double residual(const FeedRow& row, int depth) {
    return row[static_cast<size_t>(depth + 11)];
}

// Residuals against one feed column.
ChartView against(const std::vector<FeedRow>& feed, int n, size_t column, const char* header,
                  int depth) {
    ChartView v;
    v.header = header;
    for (int i = 0; i < n; ++i)
        v.data.push_back({feed[i][column], residual(feed[i], depth)});
    v.bounds = axisBounds(v.data);
    return v;
}

} // namespace

ChartView buildLeft(const std::vector<FeedRow>& feed, int n, PlotKind kind, int depth) {
    switch (kind) {
    case PlotKind::Fitted:
        return against(feed, n, static_cast<size_t>(depth + 4), "Res vs. Prd", depth);
    case PlotKind::Coordinates:
        return against(feed, n, 1, "Res vs. X", depth);
    case PlotKind::Signals:
        return against(feed, n, 3, "Res vs. Z1", depth);
    case PlotKind::IndexMap:
        break;
    }
    ChartView v;
    v.header = "Res Index";
    for (int i = 0; i < n; ++i)
        v.data.push_back({static_cast<double>(i + 1), residual(feed[i], depth)});
    v.bounds = axisBounds(v.data);
    return v;
}

// Each chart is built apart and then assigned, so a false return leaves out as the caller passed
// it.
bool buildRight(ChartView& out, const std::vector<FeedRow>& feed, int n, PlotKind kind, int depth,
                int signalCount) {
    switch (kind) {
    case PlotKind::Fitted: {
        std::vector<double> r;
        for (int i = 0; i < n; ++i)
            r.push_back(residual(feed[i], depth));
        SortedValues s = bSort(r);
        ChartView v;
        v.header = "Res QQ";
        v.normalScore = qq(s.order);
        v.sortedRes = std::move(s.sorted);
        // Scores and residuals are both in row order here, so point i still belongs to site i + 1;
        // sortedRes is in rank order and must not be indexed by site.
        for (int i = 0; i < n; ++i)
            v.data.push_back({v.normalScore[i], r[i]});
        v.bounds = axisBounds(v.data);
        out = std::move(v);
        return true;
    }
    case PlotKind::Coordinates:
        out = against(feed, n, 2, "Res vs. Y", depth);
        return true;
    case PlotKind::Signals:
        if (signalCount <= 1)
            return false;
        out = against(feed, n, 4, "Res vs. Z2", depth);
        return true;
    case PlotKind::IndexMap:
        break;
    }
    ChartView v;
    v.header = "Res Locations";
    v.map = true;
    for (int i = 0; i < n; ++i) {
        const Point p{feed[i][1], feed[i][2]};
        v.allSites.push_back(p);
        // A residual of exactly 0 goes with the non-negative sites.
        if (residual(feed[i], depth) >= 0) {
            v.data.push_back(p);
            // Pushed together with the point, so that entry k of posSites names the site of
            // data[k]; negSites and negative are paired the same way.
            v.posSites.push_back(i + 1);
        } else {
            v.negative.push_back(p);
            v.negSites.push_back(i + 1);
        }
    }
    v.bounds = axisBounds(v.data, v.negative);
    out = std::move(v);
    return true;
}

} // namespace doreridoz::diagnostics
