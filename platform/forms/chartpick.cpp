// SPDX-License-Identifier: GPL-3.0-or-later
// Picking a point by a press or the pointer, the one rule of every chart window.
#include "chart.h"

#include <algorithm>

namespace forms {

std::optional<Chart::Picked> Chart::pick(int group, int px, int py, int preferredSeries,
                                         std::initializer_list<int> skipSeries) const {
    if (pixelToData(group, px, py).region != RegionPlotArea)
        return std::nullopt;
    const NearestPoint np = nearestPoint(group, px, py, preferredSeries);
    if (!np.picked() || np.point < 1 ||
        std::find(skipSeries.begin(), skipSeries.end(), np.series) != skipSeries.end())
        return std::nullopt;
    return Picked{np.series, np.point, x(group, np.series, np.point),
                  y(group, np.series, np.point)};
}

} // namespace forms
