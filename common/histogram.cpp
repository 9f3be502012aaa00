// SPDX-License-Identifier: GPL-3.0-or-later
#include "histogram.h"

#include "statistics.h"

#include <cmath>

namespace common {

namespace {

const char* const Overflow = "Overflow";

// Nearest whole number, halves to even, as a 16-bit count; anything beyond that range
// cannot be a class and is refused as the division that produced it.
std::optional<int> roundClass(double x) {
    const double r = std::nearbyint(x);
    if (!(r >= -32768 && r <= 32767))
        return std::nullopt;
    return static_cast<int>(r);
}

} // namespace

HistStats CalcStats(std::span<const double> v) {
    const MeanSD ms = VectorMeanSD(v);
    const MinMax mm = VectorMinMax(v);
    return {ms.mean, ms.sd, mm.min, mm.max};
}

HistogramBars DetermineHGD(std::span<const double> v, const HistStats& s) {
    HistogramBars r;
    r.message = Overflow;
    std::array<double, HistClasses>& bins = r.tops;
    const double range = s.max - s.min;
    // Values equal within their rounding would spread over the classes by rounding alone.
    if (!HasSpread(v) || !std::isfinite(range))
        return r;
    for (double x : v) {
        const std::optional<int> c = roundClass(HistClasses * ((x - s.min) / range));
        // A value outside the column's own range would have no class.
        if (!c || *c < 0) {
            bins = {};
            return r;
        }
        bins[static_cast<std::size_t>(std::min(*c + 1, HistClasses) - 1)] += 1;
    }
    double most = bins[0];
    for (double c : bins)
        if (c > most)
            most = c;
    for (double& c : bins)
        c = 1 - 0.9 * (c / most);
    r.ok = true;
    r.message.clear();
    return r;
}

HistogramClass MeanClass(const HistStats& s) {
    HistogramClass r;
    const double range = s.max - s.min;
    const std::optional<int> c =
        range != 0 ? roundClass((s.mean - s.min) * HistClasses / range) : std::nullopt;
    if (!c) {
        r.message = Overflow;
        return r;
    }
    r.ok = true;
    r.value = *c;
    return r;
}

} // namespace common
