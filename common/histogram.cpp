// SPDX-License-Identifier: GPL-3.0-or-later
#include "histogram.h"

#include "statistics.h"

#include <cmath>

namespace common {

namespace {

const char* const Overflow = "Overflow";

// Nearest whole number, halves to even, as a 16-bit count; anything beyond that range
// cannot be a class and is refused as the division that produced it.
int roundClass(double x) {
    const double r = std::nearbyint(x);
    if (!(r >= -32768 && r <= 32767))
        throw HistogramError(Overflow);
    return static_cast<int>(r);
}

} // namespace

HistStats CalcStats(std::span<const double> v) {
    const MeanSD ms = VectorMeanSD(v);
    const MinMax mm = VectorMinMax(v);
    return {ms.mean, ms.sd, mm.min, mm.max};
}

std::array<double, HistClasses> DetermineHGD(std::span<const double> v, const HistStats& s) {
    std::array<double, HistClasses> bins{};
    const double range = s.max - s.min;
    if (v.empty() || !(range != 0) || !std::isfinite(range))
        throw HistogramError(Overflow);
    for (double x : v) {
        const int b = std::min(roundClass(HistClasses * ((x - s.min) / range)) + 1, HistClasses);
        // A value outside the column's own range would have no class.
        if (b < 1)
            throw HistogramError(Overflow);
        bins[static_cast<std::size_t>(b - 1)] += 1;
    }
    double most = bins[0];
    for (double c : bins)
        if (c > most)
            most = c;
    for (double& c : bins)
        c = 1 - 0.9 * (c / most);
    return bins;
}

int MeanClass(const HistStats& s) {
    const double range = s.max - s.min;
    if (!(range != 0))
        throw HistogramError(Overflow);
    return roundClass((s.mean - s.min) * HistClasses / range);
}

} // namespace common
