// SPDX-License-Identifier: GPL-3.0-or-later
#include "statistics.h"

#include <algorithm>
#include <cfloat>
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

double RoundingBound(double count, double scale) {
    return SpreadRoundings * count * DBL_EPSILON * scale;
}

bool Differ(double a, double b, double count) {
    if (a == b)
        return false;
    const double size = std::max(std::fabs(a), std::fabs(b));
    // A non-number or an infinity is no rounding of anything.
    if (!std::isfinite(size) || std::isnan(a - b))
        return true;
    return std::fabs(a - b) > RoundingBound(count, size);
}

namespace {

// Values scanned between two tests of the bound: short enough that a survey's spread is
// found within its first few readings, long enough that values without one are not slowed
// by the test.
constexpr std::size_t SpreadBlock = 16;

// Every statistic of the suite asks this before its own passes, so a survey with a spread
// must not pay for a pass of its own here: the answer is settled once the values seen so
// far lie farther apart than the bound at the size seen so far. The values still to come
// may raise the size, but only by lying beyond it: a value that raises the size by d widens
// the range by at least d, while the bound grows by d times SpreadRoundings * count *
// DBL_EPSILON, which stays below 1/8 for any vector that memory holds. So the range stays
// beyond the bound whatever comes; rounding of the difference and of the bound is monotone
// and cannot reverse either comparison.
// identical, where given, tells of values without spread whether all equal the first to
// the last bit, which the scan for a spread finds out on its way.
bool spreadOf(std::span<const double> x, double scale, bool* identical) {
    const std::size_t n = x.size();
    if (identical)
        *identical = false;
    if (n < 2) {
        if (identical)
            *identical = true;
        return false;
    }
    if (std::isnan(x[0]))
        return true;
    // Values equal to the first, to the last bit, are the common case without spread.
    std::size_t i = 1;
    while (i < n && x[i] == x[0])
        ++i;
    if (i == n) {
        if (identical)
            *identical = true;
        return false;
    }
    const double count = static_cast<double>(n);
    double lo = x[0], hi = x[0];
    const auto sizeOf = [&] { return std::max({std::fabs(lo), std::fabs(hi), scale}); };
    for (;;) {
        const std::size_t end = std::min(n, i + SpreadBlock);
        bool nan = false;
        for (; i < end; ++i) {
            const double v = x[i];
            nan |= std::isnan(v);
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
        }
        if (nan)
            return true;
        if (i == n)
            break;
        if (hi - lo > RoundingBound(count, sizeOf()))
            return true;
    }
    if (lo == hi)
        return false;
    const double size = sizeOf();
    if (!std::isfinite(size))
        return true;
    return hi - lo > RoundingBound(count, size);
}

} // namespace

bool HasSpread(std::span<const double> x, double scale) {
    return spreadOf(x, scale, nullptr);
}

bool HasSpread(const MeanSD& ms) {
    return std::isfinite(ms.sd) && ms.sd > 0;
}

MeanSD VectorMeanSD(std::span<const double> x) {
    MeanSD r;
    r.count = static_cast<double>(x.size());
    if (x.empty())
        return r;
    bool identical = false;
    const bool spread = spreadOf(x, 0, &identical);
    if (identical) {
        // Adding 0 turns a negative zero into the zero the sum would have given.
        r.mean = x[0] + 0.0;
        return r;
    }
    double sum = 0;
    for (double v : x)
        sum += v;
    r.mean = sum / r.count;
    if (!spread)
        return r;
    // Deviations from the mean rather than a sum of squares: the survey signals sit far
    // from zero and the one-pass formula would lose their spread to cancellation.
    double ss = 0;
    for (double v : x)
        ss += (v - r.mean) * (v - r.mean);
    r.sd = std::sqrt(ss / (r.count - 1));
    return r;
}

namespace {

// The correlation from the cross-product sum. The sums of squares are rebuilt from the
// standard deviations, so that every program judges "no spread" by the figures it shows for
// the SD: VectorMeanSD sets it to exactly 0 for values equal within rounding. Beside that
// rule stands the correlation's own fixed floor, an absolute one: a sum of squares below
// CorrelationFloor gives 0 whatever the size of the values.
double correlationFrom(double sxy, const MeanSD& msx, const MeanSD& msy) {
    const double ssx = msx.sd * msx.sd * (msx.count - 1);
    const double ssy = msy.sd * msy.sd * (msy.count - 1);
    if (std::fabs(ssx) < CorrelationFloor || std::fabs(ssy) < CorrelationFloor)
        return 0;
    return sxy / std::sqrt(ssx * ssy);
}

} // namespace

// The two means and SDs and the cross products in two passes over both vectors. Each sum
// still runs in input order on its own accumulator, so the figures equal those of
// VectorMeanSD twice and a third pass to the last bit.
double VectorCorrelation(std::span<const double> x, std::span<const double> y) {
    const std::size_t n = std::min(x.size(), y.size());
    x = x.first(n);
    y = y.first(n);
    if (!HasSpread(x) || !HasSpread(y))
        return 0;
    double sumX = 0, sumY = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sumX += x[i];
        sumY += y[i];
    }
    MeanSD msx, msy;
    msx.count = msy.count = static_cast<double>(n);
    msx.mean = sumX / msx.count;
    msy.mean = sumY / msy.count;
    double ssx = 0, ssy = 0, sxy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double dx = x[i] - msx.mean, dy = y[i] - msy.mean;
        ssx += dx * dx;
        ssy += dy * dy;
        sxy += dx * dy;
    }
    msx.sd = std::sqrt(ssx / (msx.count - 1));
    msy.sd = std::sqrt(ssy / (msy.count - 1));
    return correlationFrom(sxy, msx, msy);
}

double VectorCorrelation(std::span<const double> x, std::span<const double> y, const MeanSD& msx,
                         const MeanSD& msy) {
    const std::size_t n = std::min(x.size(), y.size());
    double sxy = 0;
    for (std::size_t i = 0; i < n; ++i)
        sxy += (x[i] - msx.mean) * (y[i] - msy.mean);
    return correlationFrom(sxy, msx, msy);
}

namespace {
// The factor the score files were always computed with; the exact 1/sqrt(2) would shift
// every stored score in its seventh digit.
constexpr double axisFactor = 0.707107;
} // namespace

ScoreFault SignalScores(std::span<const double> s1, std::span<const double> s2,
                        std::vector<double>& z1, std::vector<double>& z2) {
    const bool twoSignals = !s2.empty();
    const std::size_t n = twoSignals ? std::min(s1.size(), s2.size()) : s1.size();
    s1 = s1.first(n);
    const MeanSD ms1 = VectorMeanSD(s1);
    if (!HasSpread(ms1))
        return ScoreFault::NoSpread1;
    if (!twoSignals) {
        z1.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            z1[i] = (s1[i] - ms1.mean) / ms1.sd;
        return ScoreFault::None;
    }
    s2 = s2.first(n);
    const MeanSD ms2 = VectorMeanSD(s2);
    if (!HasSpread(ms2))
        return ScoreFault::NoSpread2;
    const double r = VectorCorrelation(s1, s2);
    // Written so that a NaN correlation refuses too.
    if (!(1 - std::fabs(r) >= 1e-12))
        return ScoreFault::Collinear;
    const double scale1 = std::sqrt(1 + r);
    const double scale2 = std::sqrt(1 - r);
    z1.resize(n);
    z2.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double u1 = (s1[i] - ms1.mean) / ms1.sd;
        const double u2 = (s2[i] - ms2.mean) / ms2.sd;
        z1[i] = axisFactor * (u1 + u2) / scale1;
        z2[i] = axisFactor * (u1 - u2) / scale2;
    }
    return ScoreFault::None;
}

} // namespace common
