// SPDX-License-Identifier: GPL-3.0-or-later
#include "transect.h"

#include <algorithm>

namespace mapper::transect {

std::vector<int> Calculate_NumPoints(const std::vector<int>& lineNum, int rowCount) {
    const int n = std::min<int>(rowCount, static_cast<int>(lineNum.size()));
    std::vector<int> points{0};
    for (int i = 0; i < n; ++i) {
        const auto u = static_cast<std::size_t>(i);
        if (i == 0 || lineNum[u] != lineNum[u - 1])
            points.push_back(1);
        else
            ++points.back();
    }
    return points;
}

int pointsOf(const std::vector<int>& linePoints, int k) {
    return k >= 1 && k < static_cast<int>(linePoints.size())
               ? linePoints[static_cast<std::size_t>(k)]
               : 0;
}

std::vector<Series> seriesPoints(const DataMatrix& data, const std::vector<int>& linePoints,
                                 const SeriesTable& t) {
    std::vector<Series> out(static_cast<std::size_t>(std::clamp(t.count, 0, 4)));
    for (std::size_t s = 0; s < out.size(); ++s) {
        const int line = t.line[s];
        int start = 0; // first row of the block
        // With sizes {0, 2, 3, 2}, block 3 starts at row 2 + 3 = 5.
        for (int k = 1; k < line; ++k)
            start += pointsOf(linePoints, k);
        const int n = pointsOf(linePoints, line);
        // Columns 0 and 1 hold X and Y, so list index 1 is column 2; index 0 gives column 1 and is
        // turned away below.
        const int col = t.col[s] + 1;
        if (n == 0 || col < 2 || col >= data.cols())
            continue;
        // The row bound matters when linePoints counts more rows than data has.
        for (int p = 0; p < n && start + p < data.rows(); ++p) {
            out[s].x.push_back(data(start + p, t.byX ? 0 : 1));
            out[s].y.push_back(data(start + p, col));
        }
    }
    return out;
}

Ranges plotRanges(const std::vector<Series>& s) {
    Ranges r;
    for (const Series& ser : s)
        for (std::size_t p = 0; p < ser.x.size(); ++p) {
            const double x = ser.x[p], y = ser.y[p];
            if (!r.any) {
                // Starting from zeros instead would stretch the range of points 5 to 7 down to 0.
                r = {true, x, x, y, y};
                continue;
            }
            if (x > r.xMax)
                r.xMax = x;
            if (x < r.xMin)
                r.xMin = x;
            if (y > r.yMax)
                r.yMax = y;
            if (y < r.yMin)
                r.yMin = y;
        }
    return r;
}

std::array<SeriesLook, 4> seriesLooks(const PlotOptions& o) {
    static const int colour[4][3] = {{0, 0, 128}, {0, 128, 0}, {128, 0, 0}, {255, 0, 0}};
    static const int pattern[4] = {2, 3, 4, 5};
    static const int shape[4] = {2, 3, 10, 11};
    std::array<SeriesLook, 4> out;
    for (int s = 0; s < 4; ++s) {
        SeriesLook& l = out[static_cast<std::size_t>(s)];
        const int c = o.sameLineColor ? 0 : s;
        l.r = colour[c][0];
        l.g = colour[c][1];
        l.b = colour[c][2];
        l.pattern = o.sameLineStyle ? 2 : pattern[s];
        // Hidden symbols win over sameSymbol.
        if (!o.showSymbols)
            l.shape = 1;
        else if (o.sameSymbol)
            l.shape = 2;
        else {
            l.shape = shape[s];
            if (s == 2)
                l.symbolSize = 6;
        }
    }
    return out;
}

} // namespace mapper::transect
