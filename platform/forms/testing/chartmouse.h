// SPDX-License-Identifier: GPL-3.0-or-later
// Pointer positions at a known distance from a chart's points, for tests of picking.
#pragma once
#include "forms/chart.h"

#include <cmath>
#include <gtest/gtest.h>

namespace forms::testing {

// A pixel to the right of a point of group 1 whose whole-pixel distance from it is `distance`.
inline ChartMouse pixelBeside(const Chart& c, int series, int point, int distance) {
    const QPointF at = c.dataToPixel(1, c.x(1, series, point), c.y(1, series, point));
    const int y = static_cast<int>(std::lround(at.y()));
    for (int x = static_cast<int>(at.x()); x < at.x() + 10; ++x)
        if (std::nearbyint(std::hypot(x - at.x(), y - at.y())) == distance)
            return {Qt::LeftButton, Qt::NoModifier, x, y};
    ADD_FAILURE() << "no pixel at " << distance;
    return {};
}

} // namespace forms::testing
