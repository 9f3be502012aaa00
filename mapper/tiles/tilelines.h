// SPDX-License-Identifier: GPL-3.0-or-later
// The tile line finder's data and arithmetic: draw-down points of the filtered survey, the
// square map window, picks, threaded lines and the assignment of points to them, and the
// least-squares fit of the lines (each alone or with one common slope).
#pragma once
#include "runtime/outcome.h"
#include "mapper/data/table.h"

#include <array>
#include <string>
#include <vector>

namespace mapper::tiles {

// The map window in survey coordinates.
struct MapBox {
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};

// One threaded line. form 1: Y = a + b X; form 0: X = a + b Y.
struct ThreadRecord {
    double row1 = 0, row2 = 0; // picked row numbers (1-based)
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    double b = 0, a = 0, span = 0, form = 0;
};

// One fitted line: v = b0 + b1 u on coordinates shifted by the map window's origin.
struct FinalLine {
    double number = 0; // sort key while sorting, then the final number 1..ThreadCount
    double code = 0;   // threaded line number + 100
    double form = 0;   // 0: X = Xs + b0 + b1(Y - Ys); 1: Y = Ys + b0 + b1(X - Xs)
    double n = 0;      // assigned points
    double b0 = 0, b1 = 0;
    double startX = 0, startY = 0, endX = 0, endY = 0; // assigned points of least and most X
};

// One crossing of a fitted line with a transect segment and its percent draw-down there.
struct DDCrossing {
    double x = 0, y = 0, pd = 0;
    int line = 0; // index 1..ThreadCount into FinalLineMatrix
};

// The finder window's variables. They outlive the window; arrays named 1-based keep index 0
// unused so that row numbers and line numbers read as the user sees them.
struct FinderData {
    bool DDMapMode = false;
    bool TLOnly = false;
    MapBox Box;
    int MapRows = 0;
    std::vector<double> SiteX, SiteY; // 1..MapRows
    int NumDDP = 0;
    std::vector<int> DDRow;    // 1..NumDDP: row number of draw-down point k
    std::vector<int> DDAssign; // 1..NumDDP: 100 + line, or 0
    double MinDelta = 0;
    int LateralLevel = 0;
    bool PickMode = false;
    int FirstPick = 0, SecondPick = 0, PickCount = 0;
    int ThreadCount = 0;
    std::vector<ThreadRecord> ThreadTable;  // 1..ThreadCount
    std::vector<FinalLine> FinalLineMatrix; // 1..ThreadCount after an optimisation
    double PrecisionFrac = 0;
    std::string FitMode;
    std::array<double, 5> DDCutOff{}; // 1..4
    std::vector<DDCrossing> OptDDL;   // by line, then by row

    // Back to a window never opened: its tables describe a table that is gone.
    void clear() { *this = FinderData{}; }
};

// Copies the site coordinates and collects the draw-down points (class 0 or less) with the
// deepest difference among them.
void LoadDDPoints(FinderData& f, const MapData& d);

// Widens the shorter range to the longer about its centre, then adds 5% of it on every side.
void SquareMapBox(MapBox& box);

// The box of the loaded rows, squared.
void FindXYMinMax(FinderData& f, const MapData& d);

// Map position (0..1, y down) of row number `row`.
double ScreenX(const FinderData& f, int row);
double ScreenY(const FinderData& f, int row);

// The drop of draw-down point k as a percentage of the deepest one.
double DropPercent(const FinderData& f, const MapData& d, int k);

// Hidden by the display filters: a class above the lateral level, or a drop below the
// threshold (percent).
bool FilteredOut(const FinderData& f, const MapData& d, int k, int level, double threshold);

// Row number of the eligible draw-down point nearest (x0, y0), or -1; ties go to the first.
int FindNearestDDPoint(const FinderData& f, const MapData& d, double x0, double y0,
                       double threshold);

// Equations of every threaded line from its two picks, then each draw-down point to the first
// line within tolerance. Returns the number of points assigned.
int AssignDDPoints(FinderData& f);

// Least-squares fit of v = b0 + b1 u on shifted coordinates; a: dependent values, b:
// independent ones. mode 1 holds b1 and fits b0 only. False (b0, b1 untouched) when the
// points leave the fit undetermined: none, or (full fit) all at one independent value.
[[nodiscard]] bool OptRegModel(const std::vector<double>& a, const std::vector<double>& b, int form, int mode,
                 double Xs, double Ys, double& b0, double& b1);

void DefineFinalLineMatrix(FinderData& f);
// Gathers the points assigned to `line`, fits them and fills its record; not ok, with
// UnfittableMessage, when they leave the fit undetermined.
rt::Outcome CrunchTLDDPdata(FinderData& f, int line, int mode, double& b0, double& b1);
// One slope for all lines, the point-weighted mean of their slopes; intercepts refitted.
rt::Outcome ForceParallelSlopes(FinderData& f);
// Orders the records by intercept and numbers them 1..ThreadCount.
void SortFinalLineInfo(FinderData& f);

// Threaded lines that cannot be fitted: fewer than two assigned points, or all of them at
// one value of the independent coordinate.
std::vector<int> UnfittableLines(const FinderData& f);
// The refusal that names such lines.
std::string UnfittableMessage(const std::vector<int>& lines);

// Start and end of a fitted line in survey coordinates, on the fitted equation.
struct Segment {
    double x1, y1, x2, y2;
};
Segment FittedSegment(const FinderData& f, const FinalLine& r);

} // namespace mapper::tiles
