// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal_transform.h"

#include <algorithm>
#include <cmath>

namespace design {

namespace {
// Overwrites each value in place with f of it. Sig2 is touched only when NumSignals is 2, so both
// signals stay on one scale.
template <class F> void eachSignal(SurveyData& s, F f) {
    for (double& v : s.Sig1)
        v = f(v);
    if (s.NumSignals == 2)
        for (double& v : s.Sig2)
            v = f(v);
}
} // namespace

// A NaN fails the comparison and gives false; empty signals give true.
bool allSignalsPositive(const SurveyData& s) {
    auto positive = [](double v) { return v > 0; };
    return std::all_of(s.Sig1.begin(), s.Sig1.end(), positive) &&
           (s.NumSignals != 2 || std::all_of(s.Sig2.begin(), s.Sig2.end(), positive));
}

void applyLog(SurveyData& s) {
    eachSignal(s, [](double v) { return std::log(v); });
}

void removeLog(SurveyData& s) {
    eachSignal(s, [](double v) { return std::exp(v); });
}

void rescaleSignals(SurveyData& s, double factor, bool logged) {
    // Since ln(v * f) = ln v + ln f, raw 2 with factor 100 becomes 200, and logged 0.693 becomes
    // 5.298, which is ln 200. Logged signals need a factor above 0.
    const double shift = std::log(factor);
    if (logged)
        eachSignal(s, [shift](double v) { return v + shift; });
    else
        eachSignal(s, [factor](double v) { return v * factor; });
}

} // namespace design
