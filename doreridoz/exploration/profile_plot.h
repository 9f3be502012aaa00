// SPDX-License-Identifier: GPL-3.0-or-later
// What the 1-D profile plots keep between their windows: the plotted variable, its smoothed
// values and the options and axis limits of the last plot. It lives with the program, so a
// plot window that is closed and opened again finds the last choices.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace doreridoz::exploration {

struct ProfilePlot {
    // Site by site, depths in order within a site, as the profile data rows run.
    std::vector<double> PlotRaw;
    std::vector<double> PlotFit;

    std::int16_t LogFit = 0; // 1: the fit works on natural logs
    std::string DataUnits;
    std::string DepthUnits;
    std::int16_t DataCol = 0; // 1 = first variable; its profile column is DataCol + 2 (1-based)
    std::int16_t FitStatus = 0;
    double FitR = 0;
    std::int16_t SameScale = 0; // -1: the smoothed chart takes the raw chart's limits
    double RawXMin = 0, RawYMin = 0, RawXMax = 0, RawYMax = 0;
    double FitXMin = 0, FitYMin = 0, FitXMax = 0, FitYMax = 0;
    double PlotValMax = 0, PlotDepthMax = 0, PlotValMin = 0, PlotDepthMin = 0;
    std::string DataLabel;
    std::int16_t PlotSites = 0;
    std::int16_t PlotDepths = 0;

    // Both vectors sized for the current counts.
    void size() {
        const auto n = static_cast<std::size_t>(std::max(0, PlotSites * PlotDepths));
        PlotRaw.assign(n, 0);
        PlotFit.assign(n, 0);
    }
};

struct AxisLimits {
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

// Scans the plotted values x and depths y (equal lengths, at least one point) into the
// plot's range variables and returns axis limits with 5 % of the range added on each side.
// The maxima start at 0, so a range of negative values always reaches 0.
AxisLimits ScanRange(ProfilePlot& plot, const std::vector<double>& x, const std::vector<double>& y);

} // namespace doreridoz::exploration
