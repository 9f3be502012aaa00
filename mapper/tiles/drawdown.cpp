// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawdown.h"
#include "runtime/index.h"

#include <algorithm>
#include <cmath>

namespace mapper::tiles {

namespace {

using rt::at;

// The line's value of its dependent coordinate at u of the independent one.
struct LineEq {
    bool yOnX;
    double b1, base, origin; // v = (u - origin) b1 + base
    double at(double u) const { return (u - origin) * b1 + base; }
};

LineEq equation(const FinderData& f, const FinalLine& r) {
    if (r.form == 1)
        return {true, r.b1, r.b0 + f.Box.ymin, f.Box.xmin};
    return {false, r.b1, r.b0 + f.Box.xmin, f.Box.ymin};
}

} // namespace

void SetCutOffs(FinderData& f, double c) {
    f.DDCutOff = {0, 0, c, c + c, 3 * c};
}

std::optional<DDCrossing> ComputeDDLD(const FinderData& f, const MapData& d, int t, int i) {
    const LineEq e = equation(f, f.FinalLineMatrix[at(t)]);
    const double x1 = d.DataMat(i, 0), y1 = d.DataMat(i, 1);
    const double x2 = d.DataMat(i + 1, 0), y2 = d.DataMat(i + 1, 1);
    DDCrossing c;
    c.line = t;
    double a1, a2;
    if (e.yOnX) {
        c.x = (x1 + x2) * 0.5;
        c.y = e.at(c.x);
        a1 = std::abs(y1 - c.y), a2 = std::abs(y2 - c.y);
    } else {
        c.y = (y1 + y2) * 0.5;
        c.x = e.at(c.y);
        a1 = std::abs(x1 - c.x), a2 = std::abs(x2 - c.x);
    }
    // Each site weighted by its own distance from the line.
    const double w = a1 / (a1 + a2);
    const double D = w * d.DataMat(i, d.DeltaCol) + (1 - w) * d.DataMat(i + 1, d.DeltaCol);
    const double S = w * d.DataMat(i, d.DeltaCol - 1) + (1 - w) * d.DataMat(i + 1, d.DeltaCol - 1);
    if (S == 0)
        return std::nullopt;
    c.pd = D / S * 100;
    return c;
}

void FindAllOptDDL(FinderData& f, const MapData& d) {
    f.OptDDL.clear();
    const int n = d.RowCount;
    for (int t = 1; t <= f.ThreadCount; ++t) {
        const LineEq e = equation(f, f.FinalLineMatrix[at(t)]);
        const int u = e.yOnX ? 0 : 1, v = 1 - u;
        for (int i = 0; i + 1 < n; ++i) {
            if (d.LineNum[at(i)] != d.LineNum[at(i + 1)])
                continue;
            const double l = e.at((d.DataMat(i, u) + d.DataMat(i + 1, u)) * 0.5);
            const double d1 = d.DataMat(i, v) - l, d2 = d.DataMat(i + 1, v) - l;
            if ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0))
                if (auto c = ComputeDDLD(f, d, t, i))
                    f.OptDDL.push_back(*c);
        }
    }
}

void ComputeOptLineEndPoints(FinderData& f) {
    for (const DDCrossing& c : f.OptDDL) {
        FinalLine& r = f.FinalLineMatrix[at(c.line)];
        if (r.form == 1) {
            if (c.x < r.startX)
                r.startX = c.x, r.startY = c.y;
            if (c.x > r.endX)
                r.endX = c.x, r.endY = c.y;
            continue;
        }
        // The ends of a line fitted X on Y are its points of least and most X, so the lower
        // of the two may be either: the lower end takes a crossing below it, the upper end
        // one above it, and the line never folds onto a single point.
        const bool startLow = r.startY <= r.endY;
        double& lowX = startLow ? r.startX : r.endX;
        double& lowY = startLow ? r.startY : r.endY;
        double& highX = startLow ? r.endX : r.startX;
        double& highY = startLow ? r.endY : r.startY;
        if (c.y < lowY)
            lowX = c.x, lowY = c.y;
        else if (c.y > highY)
            highX = c.x, highY = c.y;
    }
}

int SetDW(const FinderData& f, double pd) {
    int w = 4;
    if (pd < f.DDCutOff[1])
        w = 2;
    if (pd < f.DDCutOff[3])
        w = 3;
    if (pd < f.DDCutOff[4])
        w = 4;
    return w;
}

int SetFC(const FinderData& f, double pd) {
    int c = 15;
    if (pd < f.DDCutOff[1])
        c = 7;
    if (pd < f.DDCutOff[2])
        c = 0;
    return c;
}

} // namespace mapper::tiles
