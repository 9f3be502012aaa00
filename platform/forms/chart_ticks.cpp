// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_ticks.h"

#include <algorithm>
#include <cmath>

namespace forms::ticks {

double roundStep(double span) {
    const double raw = span / 4;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    const double r = raw / mag;
    // A span of 100 gives raw 25 and r 2.5, so the step is 20; a span of 28 gives r 7, which
    // already takes 10.
    return (r < 1.5 ? 1 : r < 3 ? 2 : r < 7 ? 5 : 10) * mag;
}

double countableStep(std::pair<double, double> range) {
    const auto [lo, hi] = range;
    const double step = roundStep(hi - lo);
    // Equal ends make the step NaN, which is refused here too. At 1e16 a step of 1 is lost to
    // rounding.
    if (!std::isfinite(lo) || !std::isfinite(hi) || !std::isfinite(step) || !(step > 0) ||
        !(lo + step > lo) || !(hi + step > hi))
        return 0;
    return step;
}

double widerStep(double step) {
    // The nudge keeps a log10 that lands just under a whole number from flooring to the power
    // below.
    const double mag = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    const double r = step / mag;
    return (r < 1.5 ? 2 : r < 3 ? 5 : 10) * mag;
}

int stepDecimals(double step) {
    return std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
}

double firstTick(double min, double step) {
    // From -0.7 by 0.2, -3.5 rounds up to -3, giving -0.6.
    return std::ceil(min / step) * step + 1e-9 * step;
}

std::pair<double, double> usable(double a, double b) {
    if (b < a)
        std::swap(a, b);
    // Negated so that a NaN width is caught too. A width that overflows stays infinite after
    // padding, and drawable() refuses it.
    if (!(b - a > 0) || !std::isfinite(b - a)) {
        const double pad = a == 0 ? 1 : std::abs(a) * 0.1;
        a -= pad, b += pad;
    }
    return {a, b};
}

bool drawable(std::pair<double, double> r) {
    return std::isfinite(r.first) && std::isfinite(r.second) && r.second - r.first > 0 &&
           std::isfinite(r.second - r.first);
}

} // namespace forms::ticks
