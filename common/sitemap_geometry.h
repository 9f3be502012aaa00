// SPDX-License-Identifier: GPL-3.0-or-later
// The square map window of a site plan: equal scales, the longer side filling it, a margin.
#pragma once
#include <span>

namespace common {

struct MapBox {
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};

// Bounding box of the sites.
MapBox siteBox(std::span<const double> x, std::span<const double> y);
// The square of side 1.2 L around the box's centre, L its longer span. A box without extent
// (every site at one point) gets a span of 1 so the plan can still be drawn.
MapBox squareMapExtent(MapBox b);
// Map fractions: x 0 at the left edge, 1 at the right; y 0 at the top (north), 1 at the bottom.
double mapXFraction(const MapBox& b, double x);
double mapYFraction(const MapBox& b, double y);

} // namespace common
