// SPDX-License-Identifier: GPL-3.0-or-later
#include "statistics.h"

#include <algorithm>
#include <cmath>

namespace common {

MinMax VectorMinMax(std::span<const double> x) {
    MinMax r;
    // Two independent tests, not else-if: the first value must be able to set both.
    for (double v : x) {
        if (v < r.min)
            r.min = v;
        if (v > r.max)
            r.max = v;
    }
    return r;
}

MeanSD VectorMeanSD(std::span<const double> x) {
    MeanSD r;
    double sum = 0;
    for (double v : x)
        sum += v;
    r.count = static_cast<double>(x.size());
    if (x.empty())
        return r;
    r.mean = sum / r.count;
    if (x.size() < 2)
        return r;
    // Deviations from the mean rather than a sum of squares: the survey signals sit far
    // from zero and the one-pass formula would lose their spread to cancellation.
    double ss = 0;
    for (double v : x)
        ss += (v - r.mean) * (v - r.mean);
    r.sd = std::sqrt(ss / (r.count - 1));
    return r;
}

double VectorCorrelation(std::span<const double> x, std::span<const double> y) {
    const std::size_t n = std::min(x.size(), y.size());
    x = x.first(n);
    y = y.first(n);
    return VectorCorrelation(x, y, VectorMeanSD(x), VectorMeanSD(y));
}

double VectorCorrelation(std::span<const double> x, std::span<const double> y, const MeanSD& msx,
                         const MeanSD& msy) {
    const std::size_t n = std::min(x.size(), y.size());
    // The sums of squares are rebuilt from the standard deviations so that every program
    // judges "constant" against the same figures it shows for the SD.
    const double ssx = msx.sd * msx.sd * (msx.count - 1);
    const double ssy = msy.sd * msy.sd * (msy.count - 1);
    double sxy = 0;
    for (std::size_t i = 0; i < n; ++i)
        sxy += (x[i] - msx.mean) * (y[i] - msy.mean);
    if (std::fabs(ssx) < 1e-8 || std::fabs(ssy) < 1e-8)
        return 0;
    return sxy / std::sqrt(ssx * ssy);
}

} // namespace common
