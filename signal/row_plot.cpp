// SPDX-License-Identifier: GPL-3.0-or-later
#include "row_plot.h"

#include "column_stats.h"
#include "rows.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace quendle {

namespace {

struct Extremes {
    double lo, hi;
    void take(double v) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
};

// The span with a margin of `share` of its width on either side. A span without width takes
// `flatShare` of its value instead; a value of zero or below would give no margin or a
// negative one, so the margin's size is used, and 1 for a value of zero.
std::pair<double, double> withMargin(const Extremes& e, double share, double flatShare) {
    double m = (e.hi - e.lo) * share;
    if (m == 0)
        m = e.lo * flatShare;
    if (!(m > 0))
        m = std::fabs(m) > 0 ? std::fabs(m) : 1.0;
    return {e.lo - m, e.hi + m};
}

} // namespace

GridLimits gridLimits(const SignalStore& s) {
    const ColumnRangeResult x = ColumnRange(s, ColX);
    const ColumnRangeResult y = ColumnRange(s, ColY);
    GridLimits l;
    l.CoordMargin = (x.maximum - x.minimum) * 0.05;
    l.EMMargin = (y.maximum - y.minimum) * 0.05;
    l.AxisXMin = x.minimum - l.CoordMargin;
    l.AxisXMax = x.maximum + l.CoordMargin;
    l.AxisYMin = y.minimum - l.EMMargin;
    l.AxisYMax = y.maximum + l.EMMargin;
    return l;
}

RowLimits profileLimits(const SignalStore& s, int rowOffset, int n, bool byX) {
    RowLimits r;
    const SiteRecord& first = s.SiteData[static_cast<std::size_t>(rowOffset + 1)];
    if (n == 1) {
        const double a = abscissa(first, byX);
        r.xMin = a - 200;
        r.xMax = a + 200;
        const double e1 = first[ColEM1];
        const double e2 = s.HasEM2 ? first[ColEM2] : e1;
        r.yMin = 0;
        r.yMax = std::max(e1, e2) + 0.5;
        // Readings of -0.5 and below would put the top at or under the zero floor: the axis
        // then runs from just under the smaller reading up to zero.
        if (r.yMax <= 0) {
            r.yMin = std::min(e1, e2) - 0.5;
            r.yMax = 0;
        }
        return r;
    }
    Extremes a{abscissa(first, byX), abscissa(first, byX)};
    Extremes e{first[ColEM1], first[ColEM1]};
    for (int k = 1; k <= n; ++k) {
        const SiteRecord& site = s.SiteData[static_cast<std::size_t>(rowOffset + k)];
        a.take(abscissa(site, byX));
        e.take(site[ColEM1]);
        if (s.HasEM2)
            e.take(site[ColEM2]);
    }
    std::tie(r.xMin, r.xMax) = withMargin(a, 0.05, 0.05);
    std::tie(r.yMin, r.yMax) = withMargin(e, 0.1, 0.1);
    return r;
}

RowLimits mapLimits(const SignalStore& s, int rowOffset, int n, bool byX) {
    RowLimits r;
    const SiteRecord& first = s.SiteData[static_cast<std::size_t>(rowOffset + 1)];
    const double h0 = abscissa(first, byX), v0 = abscissa(first, !byX);
    if (n == 1)
        return {h0 - 200, h0 + 200, v0 - 200, v0 + 200};
    Extremes h{h0, h0}, v{v0, v0};
    for (int k = 1; k <= n; ++k) {
        const SiteRecord& site = s.SiteData[static_cast<std::size_t>(rowOffset + k)];
        h.take(abscissa(site, byX));
        v.take(abscissa(site, !byX));
    }
    std::tie(r.xMin, r.xMax) = withMargin(h, 0.05, 0.05);
    // A row along one line of the other coordinate gets a wider band around it.
    std::tie(r.yMin, r.yMax) = withMargin(v, 0.05, 0.1);
    return r;
}

SiteDeletion deleteRowSites(SignalStore& s, int row, std::span<const int> picks) {
    SiteDeletion out;
    if (row < 1 || row > MaxRows)
        return out;
    long long start = 0;
    for (int k = 1; k < row; ++k)
        start += s.RowPoints[static_cast<std::size_t>(k)];
    const int n = s.RowPoints[static_cast<std::size_t>(row)];
    const int count = s.SiteCount();
    if (n <= 0 || start < 0 || start + n > count)
        return out;

    // Each mark names a site of the row as it was drawn. Removing the marks one after another
    // in marking order, each position corrected for the earlier marks before it, removes
    // exactly the marked sites; one pass over the sites does the same work at once.
    const int first = static_cast<int>(start);
    std::vector<char> marked(static_cast<std::size_t>(count), 0);
    for (int p : picks) {
        if (p < 1 || p > n || marked[static_cast<std::size_t>(first + p - 1)])
            continue;
        marked[static_cast<std::size_t>(first + p - 1)] = 1;
        ++out.deleted;
    }
    if (out.deleted == 0)
        return out;
    out.rowEmptied = out.deleted == n;

    s.removeSites(marked);
    // The rows after an emptied one close the gap it leaves in the numbering.
    if (out.rowEmptied)
        for (std::size_t i = static_cast<std::size_t>(first); i < s.SiteData.size(); ++i)
            s.SiteData[i][ColRow] -= 1;
    s.RowPoints[static_cast<std::size_t>(row)] = n - out.deleted;
    if (out.rowEmptied)
        --s.NumRows;
    s.OutputSaved = false;
    calculateCurrentDistance(s);
    return out;
}

} // namespace quendle
