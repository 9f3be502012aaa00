// SPDX-License-Identifier: GPL-3.0-or-later
// The points and axes of the prediction scatter charts (observed against predicted and against
// jack-knifed predicted values) and the axis ranges of the response variable charts.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "doreridoz/diagnostics/residuals.h"

namespace doreridoz::diagnostics {

// One row of the prediction feed: observed, predicted, jack-knifed predicted.
using PrdRow = std::array<double, 3>;

// 1 by depth, 2 all depths at once (one series per depth), 3 the bulk averages only.
enum class Strat { ByDepth = 1, AllDepths = 2, BulkOnly = 3 };

// What the next plot shows: PlotType 0 observed against predicted, -1 against jack-knifed
// predicted; StratType a Strat; BackTrans -1 back-transformed.
struct ScatterChoice {
    std::int16_t PlotType = 0;
    std::int16_t StratType = 1;
    std::int16_t BackTrans = 0;
};

// The 0-based feed rows of each series for n sites and d depths; curDepth (1..d) is read only
// by depth.
std::vector<std::vector<int>> scatterRows(int n, int d, Strat strat, int curDepth);

struct AxisRange {
    double lo = 0, hi = 0;
};

// Both axes share one range so the diagonal runs corner to corner. The maximum never falls
// below 0; the lower end lies 5 % of the minimum's size below it, so a negative minimum stays
// inside the axes.
AxisRange commonAxis(double minValue, double maxValue);

// The data range widened by 5 % of its width on each side.
AxisRange widenedRange(double minValue, double maxValue);

// The chart cannot draw an axis of zero length: an empty range is opened around its value.
AxisRange drawableRange(AxisRange r);

struct ScatterPlot {
    std::vector<std::vector<Point>> series;
    AxisRange axis; // for X and Y alike
};

// Builds the chart of feed column yColumn (1 predicted, 2 jack-knifed) against column 0.
// Returns an empty text on success, otherwise the reason the plot cannot be drawn (the feed
// does not hold exactly n x (d + 1) rows, or a back-transformed value exceeds the number range).
std::string buildScatter(ScatterPlot& out, const std::vector<PrdRow>& feed, int n, int d,
                         Strat strat, int curDepth, bool backTransform, int yColumn);

// Marker colours (RGB) of series 1..6: palette entries 1, 2, 3, 4, 9 and 12.
constexpr std::array<std::array<int, 3>, 6> kSeriesColours{
    {{0, 0, 128}, {0, 128, 0}, {0, 128, 128}, {128, 0, 0}, {0, 0, 255}, {255, 0, 0}}};

// Legend texts: the observed-against-predicted chart names depths by value (depthValues[k-1]
// for depth k), the jack-knifed chart by number.
std::vector<std::string> legendLabels(bool jackKnifed, Strat strat, int curDepth, int d,
                                      const std::vector<double>& depthValues);

// "Current Depth = " and the depth value with its sign blank.
std::string currentDepthCaption(double depthValue);

// The response variable charts: the response at one depth (or the depth average) against z1,
// z2 and the scaled coordinates, each axis on its own widened range.
struct ResponseChart {
    std::vector<Point> points;
    AxisRange x, y;
};
ResponseChart buildResponse(const std::vector<double>& x, const std::vector<double>& y);

// Chart 0..3 (z1, z2, scaled X, scaled Y); curDepth d + 1 stands for the depth average.
std::string responseHeader(const std::string& responseName, int chart, int curDepth, int d,
                           const std::vector<double>& depthValues);
// The depth row's text: the depth value, or "Average" past the last depth.
std::string responseDepthLabel(int curDepth, int d, const std::vector<double>& depthValues);

// Only surveys of two signals (layout codes 1 and 3) have a z2 chart.
bool hasSecondSignal(double layoutCode);

// Where the four charts go on the printed page, in printer pixels; the two margins are fixed,
// the rest scale with the printer's resolution factor.
struct PrintSquare {
    int left, top, size;
};
std::array<PrintSquare, 4> responsePrintSquares(double dpiFactor);

} // namespace doreridoz::diagnostics
