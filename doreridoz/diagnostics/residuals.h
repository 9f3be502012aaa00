// SPDX-License-Identifier: GPL-3.0-or-later
// The points of the residual diagnostic charts: for one depth of the fitted model, residuals
// against fitted values and normal scores, against the scaled coordinates, against the two
// signals, by site position, and the map of the sites by the sign of their residual.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace doreridoz::diagnostics {

// One site's row of the chart feed: 1, 2 scaled X and Y; 3, 4 z1 and z2; 4 + k the fitted
// value and 11 + k the R-student residual at depth k.
using FeedRow = std::array<double, 19>;

// The values in ascending order and, for each rank j, the 1-based position in values of the
// j-th smallest; equal values keep their input order.
struct SortedValues {
    std::vector<double> sorted;
    std::vector<int> order;
};
SortedValues bSort(const std::vector<double>& values);

// Normal scores by the logistic approximation: the entry at position order[j] - 1 gets the
// score of rank j + 1.
std::vector<double> qq(const std::vector<int>& order);

struct Point {
    double x, y;
};

struct Bounds {
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

// The four views: residuals against fitted values and normal scores, against the scaled
// coordinates, against the signals, by position and on the map.
enum class PlotKind { Fitted = 1, Coordinates = 2, Signals = 3, IndexMap = 4 };

// What one chart of a view shows.
struct ChartView {
    std::string header;
    // Point i for row i - 1; on the map the sites with residuals >= 0.
    std::vector<Point> data;
    // The map only: the sites with residuals < 0, and every site in row order.
    std::vector<Point> negative, allSites;
    // The map only: the 1-based site of each point of data and of negative.
    std::vector<int> posSites, negSites;
    // The QQ view only: each site's normal score in row order, and the sorted residuals.
    std::vector<double> normalScore, sortedRes;
    Bounds bounds;
    bool map = false;
};

// The left chart of the view for depth (1-based) over the first n rows of the feed.
ChartView buildLeft(const std::vector<FeedRow>& feed, int n, PlotKind kind, int depth);

// The right chart; false (nothing built) for the signal view of a one-signal survey.
bool buildRight(ChartView& out, const std::vector<FeedRow>& feed, int n, PlotKind kind, int depth,
                int signalCount);

// Axis bounds of the plotted points: the maxima start at 0, the minima at the first point,
// and both ends move out by 5 % of the range.
Bounds axisBounds(const std::vector<Point>& first, const std::vector<Point>& second = {});

// The range an axis is drawn over: one whose ends coincide is opened around its value.
std::array<double, 2> drawnRange(double min, double max);

// "X = -1.23, Y = 1234.50": the read-out of the point under the mouse.
std::string readOut(double x, double y);

} // namespace doreridoz::diagnostics
