// SPDX-License-Identifier: GPL-3.0-or-later
#include "classmap.h"

#include "runtime/numtext.h"

#include <cmath>

namespace mapper::raster {

// Turns a column's mean and spread into three proposed cut-off texts, and a set of cut-offs into
// legend texts and a class for each value. defaultLevels takes its rounding from levelPattern,
// while classLabels and classOf work from the same CutOffs. No state is kept between calls.
std::string levelPattern(double mean, double sd) {
    const double v = std::fabs(mean) + sd;
    if (v > 999.99)
        return "0";
    if (v > 99.99)
        return "0.0";
    if (v > 9.99)
        return "0.00";
    return "0.000";
}

std::array<std::string, 3> defaultLevels(double mean, double sd) {
    const std::string pattern = levelPattern(mean, sd);
    std::array<std::string, 3> out;
    const double level[3] = {mean - 0.68 * sd, mean, mean + 0.68 * sd};
    for (int k = 0; k < 3; ++k)
        out[static_cast<std::size_t>(k)] = rt::displayNumber(rt::roundVia(level[k], pattern));
    return out;
}

std::array<std::string, 4> classLabels(const CutOffs& cut) {
    const std::string c1 = rt::displayNumber(cut[0]), c2 = rt::displayNumber(cut[1]),
                      c3 = rt::displayNumber(cut[2]);
    return {"< " + c1, c1 + " - " + c2, c2 + " - " + c3, "> " + c3};
}

int classOf(double v, const CutOffs& cut) {
    // Each level passed overwrites the class, so the cut-offs must ascend; a NaN passes none and
    // stays in class 1.
    int c = 1;
    if (v > cut[0])
        c = 2;
    if (v > cut[1])
        c = 3;
    if (v > cut[2])
        c = 4;
    return c;
}

} // namespace mapper::raster
