// SPDX-License-Identifier: GPL-3.0-or-later
#include "decorrelation.h"

#include "common/statistics.h"

#include <cmath>
#include <span>

namespace design {

namespace {

const char* const undefinedScores =
    "Error!  The signal scores can not be computed: a signal has no spread,\n"
    "or the two signals are perfectly correlated.  Nothing has been changed.";

// The factor the score files were always computed with; the exact 1/sqrt(2) would shift
// every stored score in its seventh digit.
constexpr double axisFactor = 0.707107;

bool hasSpread(const common::MeanSD& ms) {
    return std::isfinite(ms.sd) && ms.sd > 0;
}

} // namespace

double siteDistance(const SurveyData& s, int i) {
    const double z1 = s.Z1[static_cast<std::size_t>(i)];
    if (s.NumSignals == 1)
        return std::fabs(z1);
    const double z2 = s.Z2[static_cast<std::size_t>(i)];
    return std::sqrt(z1 * z1 + z2 * z2);
}

DecorrelationResult decorrelate(SurveyData& s, double masking, double outlier) {
    DecorrelationResult result;
    const std::size_t n = s.NumSites > 0 ? static_cast<std::size_t>(s.NumSites) : 0;
    const bool twoSignals = s.NumSignals != 1;

    // Everything that can refuse is settled before the survey is touched.
    const std::span<const double> sig1(s.Sig1.data(), n);
    const common::MeanSD ms1 = common::VectorMeanSD(sig1);
    common::MeanSD ms2;
    double r = 0;
    bool defined = hasSpread(ms1);
    if (twoSignals && defined) {
        const std::span<const double> sig2(s.Sig2.data(), n);
        ms2 = common::VectorMeanSD(sig2);
        r = common::VectorCorrelation(sig1, sig2);
        // Written so that a NaN correlation refuses too.
        defined = hasSpread(ms2) && 1 - std::fabs(r) >= 1e-12;
    }
    if (!defined) {
        result.message = undefinedScores;
        return result;
    }

    s.Z1.resize(n);
    if (twoSignals)
        s.Z2.resize(n);
    const double scale1 = twoSignals ? std::sqrt(1 + r) : 1;
    const double scale2 = twoSignals ? std::sqrt(1 - r) : 1;
    for (std::size_t i = 0; i < n; ++i) {
        const double u1 = (s.Sig1[i] - ms1.mean) / ms1.sd;
        double d;
        if (twoSignals) {
            const double u2 = (s.Sig2[i] - ms2.mean) / ms2.sd;
            s.Z1[i] = axisFactor * (u1 + u2) / scale1;
            s.Z2[i] = axisFactor * (u1 - u2) / scale2;
            d = std::sqrt(s.Z1[i] * s.Z1[i] + s.Z2[i] * s.Z2[i]);
        } else {
            s.Z1[i] = u1;
            d = std::fabs(u1);
        }
        // Two separate tests: with the masking level equal to the outlier level the first
        // never holds and every site at the level is an outlier.
        int status = StatusActive;
        if (d >= masking && d < outlier) {
            status = StatusMasked;
            ++result.maskedCount;
        }
        if (d >= outlier) {
            status = StatusRemoved;
            ++result.outlierCount;
        }
        s.SiteStatus[i] = status;
    }
    result.ok = true;
    return result;
}

} // namespace design
