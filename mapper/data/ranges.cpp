// SPDX-License-Identifier: GPL-3.0-or-later
#include "ranges.h"

#include "common/statistics.h"

namespace mapper {

// Scans site rows for their X and Y extent, turns that extent into a square window with evenly
// spaced axis marks, and sums up data columns by mean and spread. GetXYRange has to fill the two
// ranges before SquareXYRange rewrites them in place; squaring twice would widen them by 2 percent
// more. Nothing is kept between calls, and the row counts passed in must not exceed the rows of
// the matrix, whose element access does no bounds check.
void GetXYRange(const DataMatrix& data, int n, Range& x, Range& y) {
    x = Range{};
    y = Range{};
    for (int i = 0; i < n; ++i) {
        const double xi = data(i, 0), yi = data(i, 1);
        if (xi < x.lo)
            x.lo = xi;
        // No else here: the first row has to set both ends.
        if (xi > x.hi)
            x.hi = xi;
        if (yi < y.lo)
            y.lo = yi;
        if (yi > y.hi)
            y.hi = yi;
    }
}

bool SitesAtOnePosition(const DataMatrix& data, int n) {
    std::vector<double> x, y;
    for (int i = 0; i < n; ++i) {
        x.push_back(data(i, 0));
        y.push_back(data(i, 1));
    }
    return !common::HasSpread(x) && !common::HasSpread(y);
}

std::string OnePositionMessage(std::string_view map) {
    return "All survey sites lie at one and the same position, so no map window can be set "
           "around them.\n" +
           std::string(map) + " needs sites spread over the field.";
}

void SquareXYRange(Range& x, Range& y) {
    // Centres and spans are taken before any end is overwritten.
    const double cx = x.span() * 0.5 + x.lo;
    const double cy = y.span() * 0.5 + y.lo;
    const double dx = x.span(), dy = y.span();
    const double d = dx <= dy ? dy : dx;
    // X 100..140 and Y 0..20 give d = 40, so Y becomes -10.4..30.4 around its centre 10.
    x.lo = cx - 0.51 * d;
    x.hi = cx + 0.51 * d;
    y.lo = cy - 0.51 * d;
    y.hi = cy + 0.51 * d;
}

std::array<double, 6> QuarterTicks(const Range& r) {
    std::array<double, 6> t{};
    t[1] = r.lo;
    t[5] = r.hi;
    // The middle comes first, as t[2] and t[4] are computed from it.
    t[3] = (t[5] - t[1]) / 2 + t[1];
    t[2] = (t[3] - t[1]) / 2 + t[1];
    t[4] = (t[5] - t[3]) / 2 + t[3];
    return t;
}

ColumnStats ColumnMeanSD(const DataMatrix& data, int rowCount, int c) {
    std::vector<double> values;
    for (int i = 0; i < rowCount; ++i)
        values.push_back(data(i, c));
    const common::MeanSD m = common::VectorMeanSD(values);
    ColumnStats s;
    s.mean = m.mean;
    if (rowCount >= 2)
        s.sd = m.sd; // a single row has no spread to estimate
    return s;
}

std::vector<ColumnStats> AllColumnMeanSD(const DataMatrix& data, int lastRow, int numCols) {
    const int n = lastRow + 1;
    if (n <= 0 || numCols <= 0)
        return {};
    std::vector<ColumnStats> out;
    for (int j = 1; j <= numCols; ++j)
        out.push_back(ColumnMeanSD(data, n, j + 1));
    return out;
}

} // namespace mapper
