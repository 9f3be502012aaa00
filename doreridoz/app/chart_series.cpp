// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/chart_series.h"

namespace doreridoz {

// Sizes the series first, then writes points[i] as chart point i + 1; an empty vector sets the
// count to 0 and writes none.
void setSeriesPoints(forms::Chart& c, int series, const std::vector<diagnostics::Point>& points) {
    c.setPointCount(1, series, static_cast<int>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        c.setX(1, series, static_cast<int>(i) + 1, points[i].x);
        c.setY(1, series, static_cast<int>(i) + 1, points[i].y);
    }
}

} // namespace doreridoz
