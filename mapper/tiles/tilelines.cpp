// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapper/tiles/tilelines.h"

#include "common/statistics.h"
#include "mapper/data/ranges.h"
#include "runtime/index.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace mapper::tiles {

namespace {

using rt::at;

// Row numbers are stored as doubles, so this rounds to the nearest integer where a plain cast
// would truncate: 2.9999 gives row 3, not 2.
int rowOf(double field) {
    return static_cast<int>(std::lround(field));
}

} // namespace

void LoadDDPoints(FinderData& f, const MapData& d) {
    f.MapRows = d.RowCount;
    f.SiteX.assign(at(d.RowCount + 1), 0.0);
    f.SiteY.assign(at(d.RowCount + 1), 0.0);
    f.DDRow.assign(1, 0);
    f.NumDDP = 0;
    // Starting at 0 means only negative differences can lower it. It stays 0 when no draw-down
    // point has one, and DropPercent tests for that before dividing.
    f.MinDelta = 0;
    for (int i = 1; i <= d.RowCount; ++i) {
        f.SiteX[at(i)] = d.DataMat(i - 1, 0);
        f.SiteY[at(i)] = d.DataMat(i - 1, 1);
        // The size test must come first: a DDClass shorter than the table then leaves its extra
        // rows out instead of being read past its end.
        if (at(i - 1) < d.DDClass.size() && d.DDClass[at(i - 1)] <= 0) {
            ++f.NumDDP;
            f.DDRow.push_back(i);
            const double delta = d.DataMat(i - 1, d.DeltaCol);
            if (delta < f.MinDelta)
                f.MinDelta = delta;
        }
    }
}

void SquareMapBox(MapBox& box) {
    const double dX = box.xmax - box.xmin, dY = box.ymax - box.ymin;
    double S;
    // S is the longer side before the margin, so both axes grow by the same amount and the box
    // stays square. For 0..10 by 0..4, S is 10, y becomes -3..7 about its centre 2, and the margin
    // of 0.5 gives -0.5..10.5 by -3.5..7.5.
    if (dX <= dY) {
        S = dY;
        const double c = (box.xmin + box.xmax) / 2;
        box.xmin = c - S / 2;
        box.xmax = c + S / 2;
    } else {
        S = dX;
        const double c = (box.ymin + box.ymax) / 2;
        box.ymin = c - S / 2;
        box.ymax = c + S / 2;
    }
    box.xmin -= 0.05 * S;
    box.xmax += 0.05 * S;
    box.ymin -= 0.05 * S;
    box.ymax += 0.05 * S;
}

// Takes the row count from MapRows, so LoadDDPoints has to run first.
void FindXYMinMax(FinderData& f, const MapData& d) {
    Range x, y;
    GetXYRange(d.DataMat, f.MapRows, x, y);
    f.Box = {x.lo, x.hi, y.lo, y.hi};
}

double ScreenX(const FinderData& f, int row) {
    return (f.SiteX[at(row)] - f.Box.xmin) / (f.Box.xmax - f.Box.xmin);
}

double ScreenY(const FinderData& f, int row) {
    return 1 - (f.SiteY[at(row)] - f.Box.ymin) / (f.Box.ymax - f.Box.ymin);
}

double DropPercent(const FinderData& f, const MapData& d, int k) {
    if (f.MinDelta == 0)
        return 0;
    // Both differences are normally negative, so the quotient is positive: -2 against a deepest -4
    // gives 50. A positive difference gives a negative percentage.
    return d.DataMat(f.DDRow[at(k)] - 1, d.DeltaCol) / f.MinDelta * 100;
}

bool FilteredOut(const FinderData& f, const MapData& d, int k, int level, double threshold) {
    const int i = f.DDRow[at(k)];
    // Both comparisons are strict, so a point exactly at the level or the threshold stays visible.
    // When MinDelta is 0 the drop counts as 0 percent, and a positive threshold hides every point.
    return d.DDClass[at(i - 1)] > level || DropPercent(f, d, k) < threshold;
}

int FindNearestDDPoint(const FinderData& f, const MapData& d, double x0, double y0,
                       double threshold) {
    double best = 1e10;
    int result = -1;
    for (int k = 1; k <= f.NumDDP; ++k) {
        if (FilteredOut(f, d, k, f.LateralLevel, threshold))
            continue;
        const int i = f.DDRow[at(k)];
        const double dist = std::hypot(f.SiteX[at(i)] - x0, f.SiteY[at(i)] - y0);
        if (dist < best) {
            best = dist;
            result = i;
        }
    }
    return result;
}

int AssignDDPoints(FinderData& f) {
    for (int t = 1; t <= f.ThreadCount; ++t) {
        ThreadRecord& r = f.ThreadTable[at(t)];
        const int p1 = rowOf(r.row1), p2 = rowOf(r.row2);
        r.X1 = f.SiteX[at(p1)];
        r.Y1 = f.SiteY[at(p1)];
        r.X2 = f.SiteX[at(p2)];
        r.Y2 = f.SiteY[at(p2)];
        // The axis along which the picks lie farther apart becomes the independent one, which
        // keeps the slope within -1..1 and handles vertical lines. Picks (0, 50) and (100, 52)
        // give form 1, b = 0.02, a = 50; equal offsets fall to form 0.
        if (std::abs(r.Y2 - r.Y1) < std::abs(r.X2 - r.X1)) {
            r.form = 1;
            r.span = std::abs(r.X2 - r.X1);
            r.b = (r.Y2 - r.Y1) / (r.X2 - r.X1);
            r.a = r.Y1 - r.b * r.X1;
        } else {
            r.form = 0;
            r.span = std::abs(r.Y2 - r.Y1);
            r.b = (r.X2 - r.X1) / (r.Y2 - r.Y1);
            r.a = r.X1 - r.b * r.Y1;
        }
    }
    f.DDAssign.assign(at(f.NumDDP + 1), 0);
    int n = 0;
    // The tolerance is a fraction of the box along the dependent axis, so Box and PrecisionFrac
    // must be set beforehand. A 100-wide box with 0.015 allows offsets below 1.5.
    const double tolX = std::abs(f.Box.xmax - f.Box.xmin) * f.PrecisionFrac;
    const double tolY = std::abs(f.Box.ymax - f.Box.ymin) * f.PrecisionFrac;
    for (int k = 1; k <= f.NumDDP; ++k) {
        const double x = f.SiteX[at(f.DDRow[at(k)])], y = f.SiteY[at(f.DDRow[at(k)])];
        for (int t = 1; t <= f.ThreadCount; ++t) {
            const ThreadRecord& r = f.ThreadTable[at(t)];
            const bool yOnX = r.form == 1;
            // The offset is measured along the dependent axis, not perpendicular to the line.
            const double off = yOnX ? std::abs(y - r.b * x - r.a) : std::abs(x - r.b * y - r.a);
            if (off < (yOnX ? tolX : tolY)) {
                f.DDAssign[at(k)] = 100 + t;
                ++n;
                // Stopping here gives the point to the lowest-numbered matching line and counts it
                // once.
                break;
            }
        }
    }
    return n;
}

bool OptRegModel(const std::vector<double>& a, const std::vector<double>& b, int form, int mode,
                 double Xs, double Ys, double& b0, double& b1) {
    const std::size_t n = a.size();
    if (n == 0)
        return false;
    // The shift follows the roles of the axes: form 0 has Y as the independent coordinate, form 1
    // has X.
    const double us = form == 0 ? Ys : Xs, vs = form == 0 ? Xs : Ys;
    // With the slope held, the best intercept is the mean residual, so a single point is enough.
    // Unshifted points (0, 1) and (2, 5) with slope 1 leave 1 and 3, giving b0 = 2.
    if (mode == 1) {
        double sum = 0;
        for (std::size_t i = 0; i < n; ++i)
            sum += (a[i] - vs) - b1 * (b[i] - us);
        b0 = sum / static_cast<double>(n);
        return true;
    }
    // Sums for the normal equations. For u = 0, 1, 2 and v = 1, 3, 5 they are Su = 3, Sv = 9, Suv
    // = 13, Suu = 5, so D = 6, b0 = 1 and b1 = 2.
    double Su = 0, Sv = 0, Suv = 0, Suu = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double u = b[i] - us, v = a[i] - vs;
        Su += u;
        Sv += v;
        Suv += u * v;
        Suu += u * u;
    }
    const double N = static_cast<double>(n);
    // Points at one independent value leave the determinant as the rounding of its two
    // n-term sums, not 0: it is no spread to divide by.
    if (!common::Differ(N * Suu, Su * Su, N))
        return false;
    const double D = N * Suu - Su * Su;
    b0 = (Sv * Suu - Su * Suv) / D;
    b1 = (N * Suv - Su * Sv) / D;
    return true;
}

// Discards earlier fits and copies each form, which CrunchTLDDPdata reads from the record, so this
// must precede the fitting.
void DefineFinalLineMatrix(FinderData& f) {
    f.FinalLineMatrix.assign(at(f.ThreadCount + 1), FinalLine{});
    for (int t = 1; t <= f.ThreadCount; ++t)
        f.FinalLineMatrix[at(t)].form = f.ThreadTable[at(t)].form;
}

namespace {

// Parallel vectors for one line's points: a and b are the dependent and independent values
// OptRegModel expects, x and y the same points in survey order.
struct Gathered {
    std::vector<double> a, b, x, y;
};

Gathered gather(const FinderData& f, int line, bool yOnX) {
    Gathered g;
    for (int k = 1; k <= f.NumDDP; ++k) {
        if (f.DDAssign[at(k)] != line + 100)
            continue;
        const int r = f.DDRow[at(k)];
        const double X = f.SiteX[at(r)], Y = f.SiteY[at(r)];
        g.a.push_back(yOnX ? Y : X);
        g.b.push_back(yOnX ? X : Y);
        g.x.push_back(X);
        g.y.push_back(Y);
    }
    return g;
}

} // namespace

rt::Outcome CrunchTLDDPdata(FinderData& f, int line, int mode, double& b0, double& b1) {
    FinalLine& r = f.FinalLineMatrix[at(line)];
    const int form = static_cast<int>(std::lround(r.form));
    const Gathered g = gather(f, line, form == 1);
    // In mode 1 the caller's b1 is an input. A failed fit returns before the record is touched.
    if (!OptRegModel(g.a, g.b, form, mode, f.Box.xmin, f.Box.ymin, b0, b1))
        return rt::Outcome::failure(UnfittableMessage({line}));
    r.code = line + 100;
    r.n = static_cast<double>(g.a.size());
    r.b0 = b0;
    r.b1 = b1;
    // An empty set has already been refused by the fit, so element 0 exists.
    r.startX = r.endX = g.x[0];
    r.startY = r.endY = g.y[0];
    for (std::size_t i = 0; i < g.x.size(); ++i) {
        if (g.x[i] < r.startX) {
            r.startX = g.x[i];
            r.startY = g.y[i];
        }
        if (g.x[i] > r.endX) {
            r.endX = g.x[i];
            r.endY = g.y[i];
        }
    }
    return rt::Outcome::success();
}

// Needs n and b1 from a previous full fit of each line.
rt::Outcome ForceParallelSlopes(FinderData& f) {
    double sw = 0, s = 0;
    for (int t = 1; t <= f.ThreadCount; ++t) {
        sw += f.FinalLineMatrix[at(t)].n;
        s += f.FinalLineMatrix[at(t)].n * f.FinalLineMatrix[at(t)].b1;
    }
    // Two points at slope 1 and six at slope 2 give 14 / 8 = 1.75. Mode 1 leaves b1c unchanged, so
    // every line receives the same slope.
    double b1c = sw > 0 ? s / sw : 0;
    for (int t = 1; t <= f.ThreadCount; ++t) {
        double b0 = 0;
        if (rt::Outcome r = CrunchTLDDPdata(f, t, 1, b0, b1c); !r.ok)
            return r;
    }
    return rt::Outcome::success();
}

// Whole records are swapped, so afterwards an index no longer matches ThreadTable and only code
// leads back to the threaded line. Fits that index by threaded line belong before this call.
void SortFinalLineInfo(FinderData& f) {
    auto& m = f.FinalLineMatrix;
    for (int t = 1; t <= f.ThreadCount; ++t)
        m[at(t)].number = m[at(t)].b0;
    for (int i = 1; i < f.ThreadCount; ++i)
        for (int j = i + 1; j <= f.ThreadCount; ++j)
            if (m[at(j)].number < m[at(i)].number)
                std::swap(m[at(i)], m[at(j)]);
    for (int t = 1; t <= f.ThreadCount; ++t)
        m[at(t)].number = t;
}

// Makes a trial full fit into local variables and takes the form from ThreadTable, so it needs
// AssignDDPoints but not DefineFinalLineMatrix.
std::vector<int> UnfittableLines(const FinderData& f) {
    std::vector<int> out;
    for (int t = 1; t <= f.ThreadCount; ++t) {
        const Gathered g = gather(f, t, f.ThreadTable[at(t)].form == 1);
        double b0 = 0, b1 = 0;
        const int form = static_cast<int>(std::lround(f.ThreadTable[at(t)].form));
        if (g.a.size() < 2 || !OptRegModel(g.a, g.b, form, 2, f.Box.xmin, f.Box.ymin, b0, b1))
            out.push_back(t);
    }
    return out;
}

std::string UnfittableMessage(const std::vector<int>& lines) {
    std::string names;
    for (int t : lines)
        names += (names.empty() ? "" : ", ") + std::to_string(t);
    return "Threaded tile line(s) " + names +
           " cannot be optimized: each tile line needs at least two assigned draw down points at "
           "different positions along it.";
}

Segment FittedSegment(const FinderData& f, const FinalLine& r) {
    const double Xs = f.Box.xmin, Ys = f.Box.ymin;
    // Undoes the shift, keeping the end point's independent coordinate and replacing the other by
    // the fitted value. With Xs = 10, Ys = 20, b0 = 1, b1 = 0.5 and startY = 24, the start X is 10
    // + 1 + 2 = 13.
    if (r.form == 0)
        return {Xs + r.b0 + r.b1 * (r.startY - Ys), r.startY, Xs + r.b0 + r.b1 * (r.endY - Ys),
                r.endY};
    return {r.startX, Ys + r.b0 + r.b1 * (r.startX - Xs), r.endX, Ys + r.b0 + r.b1 * (r.endX - Xs)};
}

} // namespace mapper::tiles
