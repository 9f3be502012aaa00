// SPDX-License-Identifier: GPL-3.0-or-later
#include "profile_fit.h"

#include "common/statistics.h"

#include <algorithm>
#include <cmath>

namespace doreridoz::exploration {

namespace {

double largestMagnitude(const std::vector<double>& v) {
    double m = 0;
    for (double x : v)
        m = std::max(m, std::abs(x));
    return m;
}

} // namespace

void FitLine(const std::vector<double>& y, const std::vector<double>& x, std::vector<double>& fit,
             int n) {
    const auto count = static_cast<std::size_t>(std::max(n, 0));
    if (fit.size() < count)
        fit.resize(count);
    double sy = 0, sx = 0, sxy = 0, sxx = 0;
    for (std::size_t i = 0; i < count; ++i) {
        sy += y[i];
        sx += x[i];
        sxy += y[i] * x[i];
        sxx += x[i] * x[i];
    }
    const double nd = n;
    const double den = nd * sxx - sx * sx;
    double a = 0, b = 0;
    // A determinant within the rounding of its sums is no spread in x either.
    if (den > 0 && common::Differ(nd * sxx, sx * sx, nd)) {
        a = (sxx * sy - sx * sxy) / den;
        b = (nd * sxy - sx * sy) / den;
    } else if (n > 0) {
        a = sy / nd; // no spread in x: the best line is level at the mean
    }
    for (std::size_t i = 0; i < count; ++i)
        fit[i] = b * x[i] + a;
}

double ProfileCorrelation(const std::vector<double>& a, const std::vector<double>& b, int n) {
    double sa = 0, sb = 0, sab = 0, saa = 0, sbb = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(std::max(n, 0)); ++i) {
        sa += a[i];
        sb += b[i];
        sab += a[i] * b[i];
        saa += a[i] * a[i];
        sbb += b[i] * b[i];
    }
    const double nd = n;
    const double va = nd * saa - sa * sa, vb = nd * sbb - sb * sb;
    // Rounding can leave a spread of none slightly negative, or slightly positive.
    if (!(va > 0) || !(vb > 0) || !common::Differ(nd * saa, sa * sa, nd) ||
        !common::Differ(nd * sbb, sb * sb, nd))
        return 0;
    return (nd * sab - sb * sa) / (std::sqrt(va) * std::sqrt(vb));
}

std::int16_t FitProfile(const std::vector<double>& values, std::vector<double>& fitted, int s,
                        int d, int logFlag, double& r) {
    if (s < MinFitSites || s > MaxFitSites)
        return FitSiteCount;
    if (d < MinFitDepths || d > MaxFitDepths)
        return FitDepthCount;
    const auto S = static_cast<std::size_t>(s), D = static_cast<std::size_t>(d);
    // w[i][j]: the (log) value of site i at depth j; its fitted deviation once fitted.
    std::vector<std::vector<double>> w(S, std::vector<double>(D));
    for (std::size_t i = 0; i < S; ++i)
        for (std::size_t j = 0; j < D; ++j) {
            const double v = values[i * D + j];
            if (logFlag != 0) {
                if (!(v > 0))
                    return FitNotPositive;
                w[i][j] = std::log(v);
            } else {
                w[i][j] = v;
            }
        }
    std::vector<double> m(S);
    double magnitude = 0;
    for (std::size_t i = 0; i < S; ++i) {
        double sum = 0;
        for (double v : w[i]) {
            sum += v;
            magnitude = std::max(magnitude, std::abs(v));
        }
        m[i] = sum / static_cast<double>(d);
    }
    // Means and deviations that differ by the rounding of the values they were made from
    // only must not pass for a slope or a spread; logs carry the relative rounding of what
    // was logged as an absolute one.
    const double scale = logFlag != 0 ? std::max(1.0, magnitude) : magnitude;
    if (!common::HasSpread(m, scale))
        return FitEqualMeans;

    std::vector<double> e(S * D), y(S), f(S);
    for (std::size_t j = 0; j < D; ++j) {
        for (std::size_t i = 0; i < S; ++i) {
            y[i] = w[i][j] - m[i];
            e[i * D + j] = y[i];
        }
        FitLine(y, m, f, s);
        for (std::size_t i = 0; i < S; ++i)
            w[i][j] = f[i];
    }
    if (fitted.size() < S * D)
        fitted.resize(S * D);
    std::vector<double> fd(S * D);
    for (std::size_t i = 0; i < S; ++i)
        for (std::size_t j = 0; j < D; ++j)
            fd[i * D + j] = w[i][j];
    // Flat profiles leave deviations of rounding size only: they carry no shape to correlate.
    const double floor = common::RoundingBound(static_cast<double>(S * D), scale);
    if (largestMagnitude(e) <= floor || largestMagnitude(fd) <= floor)
        r = 0;
    else
        r = ProfileCorrelation(e, fd, s * d);
    for (std::size_t i = 0; i < S; ++i)
        for (std::size_t j = 0; j < D; ++j) {
            const double v = m[i] + fd[i * D + j];
            fitted[i * D + j] = logFlag != 0 ? std::exp(v) : v;
        }
    return FitDone;
}

} // namespace doreridoz::exploration
