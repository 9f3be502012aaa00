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

    // The scores are computed aside, so a refusal leaves the survey untouched.
    std::vector<double> z1;
    std::vector<double> z2;
    const std::span<const double> sig1(s.Sig1.data(), n);
    const std::span<const double> sig2 =
        twoSignals ? std::span<const double>(s.Sig2.data(), n) : std::span<const double>();
    if (common::SignalScores(sig1, sig2, z1, z2) != common::ScoreFault::None) {
        result.message = undefinedScores;
        return result;
    }
    s.Z1 = std::move(z1);
    if (twoSignals)
        s.Z2 = std::move(z2);
    for (std::size_t i = 0; i < n; ++i) {
        const double d = siteDistance(s, static_cast<int>(i));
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
