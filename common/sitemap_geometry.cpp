// SPDX-License-Identifier: GPL-3.0-or-later
#include "sitemap_geometry.h"

#include "statistics.h"

namespace common {

// Turns site coordinates into places on a square plan: siteBox finds the bounds, squareMapExtent
// widens them, and the fraction functions place a site in the result. They divide by the box's
// sides, which must not be zero.
MapBox siteBox(std::span<const double> x, std::span<const double> y) {
    const MinMax mx = VectorMinMax(x), my = VectorMinMax(y);
    return {mx.min, mx.max, my.min, my.max};
}

MapBox squareMapExtent(MapBox b) {
    const double dx = b.xmax - b.xmin, dy = b.ymax - b.ymin;
    double L = dx > dy ? dx : dy;
    // Written so that a span that is no number also becomes 1.
    if (!(L > 0))
        L = 1;
    if (dx <= dy) {
        const double c = (b.xmin + b.xmax) / 2;
        b.xmin = c - L / 2, b.xmax = c + L / 2;
    } else {
        const double c = (b.ymin + b.ymax) / 2;
        b.ymin = c - L / 2, b.ymax = c + L / 2;
    }
    // With both spans 0 the branch above widened x alone; here a y of 7 becomes 6.5 to 7.5.
    if (!(dy > 0) && dx <= dy) { // a single point: centre the y axis too
        const double c = (b.ymin + b.ymax) / 2;
        b.ymin = c - L / 2, b.ymax = c + L / 2;
    }
    b.xmin -= 0.1 * L, b.xmax += 0.1 * L;
    b.ymin -= 0.1 * L, b.ymax += 0.1 * L;
    return b;
}

double mapXFraction(const MapBox& b, double x) { return (x - b.xmin) / (b.xmax - b.xmin); }

double mapYFraction(const MapBox& b, double y) { return 1 - (y - b.ymin) / (b.ymax - b.ymin); }

} // namespace common
