// SPDX-License-Identifier: GPL-3.0-or-later
#include "ranges.h"

#include <cmath>

namespace mapper {

void GetXYRange(const DataMatrix& data, int n, Range& x, Range& y) {
    x = Range{};
    y = Range{};
    for (int i = 0; i < n; ++i) {
        const double xi = data(i, 0), yi = data(i, 1);
        if (xi < x.lo)
            x.lo = xi;
        if (xi > x.hi)
            x.hi = xi;
        if (yi < y.lo)
            y.lo = yi;
        if (yi > y.hi)
            y.hi = yi;
    }
}

void SquareXYRange(Range& x, Range& y) {
    const double cx = x.span() * 0.5 + x.lo;
    const double cy = y.span() * 0.5 + y.lo;
    const double dx = x.span(), dy = y.span();
    const double d = dx <= dy ? dy : dx;
    x.lo = cx - 0.51 * d;
    x.hi = cx + 0.51 * d;
    y.lo = cy - 0.51 * d;
    y.hi = cy + 0.51 * d;
}

std::vector<ColumnStats> AllColumnMeanSD(const DataMatrix& data, int lastRow, int numCols) {
    const int n = lastRow + 1;
    if (n <= 0 || numCols <= 0)
        return {};
    std::vector<ColumnStats> out(static_cast<std::size_t>(numCols));
    for (int j = 1; j <= numCols; ++j) {
        double sum = 0;
        for (int i = 0; i <= lastRow; ++i)
            sum += data(i, j + 1);
        const double mean = sum / n;
        ColumnStats& s = out[static_cast<std::size_t>(j - 1)];
        s.mean = mean;
        if (n < 2)
            continue; // a single row has no spread to estimate
        double ss = 0;
        for (int i = 0; i <= lastRow; ++i) {
            const double d = data(i, j + 1) - mean;
            ss += d * d;
        }
        s.sd = std::sqrt(ss / (n - 1));
    }
    return out;
}

} // namespace mapper
