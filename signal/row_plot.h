// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic behind the main window's site plots: the axis limits of the survey grid, of
// a row's signal profile and of its plan map, and the deletion of the sites marked on them.
#pragma once
#include "store.h"

#include <span>

namespace quendle {

// The pick list holds this many marks; a further mark is not taken.
inline constexpr int MaxPicks = 101;

struct RowLimits {
    double xMin = 0, xMax = 0; // horizontal axis
    double yMin = 0, yMax = 0; // vertical axes
};

// The axis limits of the survey grid plot; the main window keeps them for the row charts.
struct GridLimits {
    double CoordMargin = 0, EMMargin = 0;
    double AxisXMax = 0, AxisXMin = 0, AxisYMax = 0, AxisYMin = 0;
};
// Every site's X across and Y up with 5 % of their spans as margins. A span without width
// (one site, a row along an axis) keeps no margin; the chart widens such a range itself.
GridLimits gridLimits(const SignalStore& s);

// The abscissa of a site on the row charts: its X coordinate when the rows are plotted
// against X, else its Y coordinate.
inline double abscissa(const SiteRecord& site, bool byX) {
    return byX ? site[ColX] : site[ColY];
}

// Limits of the signal profile of the n >= 1 sites that follow index rowOffset of SiteData:
// the abscissa and every reading (both when the survey has two) with 5 % and 10 % of their
// spans as margins; a single site gets 200 either side and readings from 0 to just above its
// larger one. Limits that would meet or cross are spread so the axes stay drawable.
RowLimits profileLimits(const SignalStore& s, int rowOffset, int n, bool byX);

// Limits of the plan map of the same sites: the abscissa across, the other coordinate up, 5 %
// margins; a single site gets a 400 m square around it.
RowLimits mapLimits(const SignalStore& s, int rowOffset, int n, bool byX);

// The axes both row charts show for a row whose every site was deleted.
inline constexpr RowLimits EmptiedRowLimits{0, 200, 0, 2};

struct SiteDeletion {
    int deleted = 0;         // sites removed
    bool rowEmptied = false; // the row lost its last site and later rows moved down by one
};

// Deletes the marked sites of row `row` (1 .. MaxRows) as RowPoints counts it: picks are
// 1-based positions within the row, in marking order. Later sites move up, the rows after an
// emptied row are renumbered down by one, RowPoints[row], NumRows and SiteCount follow, the
// lag vector of the distance mode is rebuilt and the export mark is cleared. Positions outside
// the row and repeats are ignored; counts that do not fit the sites delete nothing.
SiteDeletion deleteRowSites(SignalStore& s, int row, std::span<const int> picks);

} // namespace quendle
