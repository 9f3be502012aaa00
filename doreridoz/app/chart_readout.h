// SPDX-License-Identifier: GPL-3.0-or-later
// The read-out the chart windows give of the data point under the mouse pointer.
#pragma once
#include <optional>

namespace forms {
class Chart;
struct ChartMouse;
} // namespace forms

namespace doreridoz {

struct PointUnder {
    int series = 0, point = 0; // of the chart's data group, from 1
    double x = 0, y = 0;
};

// The shown data point within picking distance of the pointer inside the plotting area, a
// missing value never; its "X = ..., Y = ..." read-out, or "No Point Selected", is written
// into the chart's footer.
std::optional<PointUnder> readOutUnder(forms::Chart& c, const forms::ChartMouse& m);

} // namespace doreridoz
