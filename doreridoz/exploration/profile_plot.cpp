// SPDX-License-Identifier: GPL-3.0-or-later
#include "profile_plot.h"

namespace doreridoz::exploration {

// Finds the plot's axis limits in one pass; the raw extremes stay in p, replacing those of the
// last plot, and the returned limits alone carry the margin.
AxisLimits ScanRange(ProfilePlot& p, const std::vector<double>& x, const std::vector<double>& y) {
    p.PlotValMax = 0;
    p.PlotDepthMax = 0;
    // Starting at 0 would stretch positive data down to the origin.
    p.PlotValMin = x.empty() ? 0 : x[0];
    p.PlotDepthMin = y.empty() ? 0 : y[0];
    for (std::size_t k = 0; k < x.size() && k < y.size(); ++k) {
        p.PlotValMax = std::max(p.PlotValMax, x[k]);
        p.PlotDepthMax = std::max(p.PlotDepthMax, y[k]);
        p.PlotValMin = std::min(p.PlotValMin, x[k]);
        p.PlotDepthMin = std::min(p.PlotDepthMin, y[k]);
    }
    const double xr = p.PlotValMax - p.PlotValMin, yr = p.PlotDepthMax - p.PlotDepthMin;
    return {p.PlotValMin - 0.05 * xr, p.PlotValMax + 0.05 * xr, p.PlotDepthMin - 0.05 * yr,
            p.PlotDepthMax + 0.05 * yr};
}

} // namespace doreridoz::exploration
