// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal_stats.h"

#include "common/statistics.h"
#include "runtime/convert.h"
#include "runtime/numtext.h"
#include "survey.h"

namespace design {

namespace {
// The braces fill Signal by position, so their order must follow its members: name, count, mean,
// sd, min, max.
SignalStatistics::Signal signalStats(const std::string& name, const std::vector<double>& x) {
    const common::MeanSD ms = common::VectorMeanSD(x);
    const common::MinMax mm = common::VectorMinMax(x);
    return {name, ms.count, ms.mean, ms.sd, mm.min, mm.max};
}

std::string statText(double v) { return rt::format(v, "##0.000"); }
} // namespace

SignalStatistics computeSignalStats(const SurveyData& s) {
    SignalStatistics t;
    t.signal[0] = signalStats(s.SigLabel[0], s.Sig1);
    t.computed = 1;
    // With one signal, slot 1 and corr keep their defaults, and computed = 1 stops the text
    // functions from showing those zeros as results.
    if (s.NumSignals != 1) {
        t.signal[1] = signalStats(s.SigLabel[1], s.Sig2);
        t.corr = common::VectorCorrelation(s.Sig1, s.Sig2);
        t.computed = 2;
    }
    return t;
}

SignalStatTexts signalStatTexts(const SignalStatistics& stats, int signal) {
    // With computed at 1, signal 0 gives texts and signal 1 gives empty ones; at 0, before an
    // import, both are empty.
    if (signal < 0 || signal >= stats.computed)
        return {};
    const SignalStatistics::Signal& g = stats.signal[signal];
    return {g.name,          std::to_string(rt::toInt16(g.count).value_or(0)),
            statText(g.mean), statText(g.sd),
            statText(g.min),  statText(g.max)};
}

// Needs both signals: a correlation of 0.5 reads "0.5000", while one signal gives an empty text,
// not "0.0000".
std::string corrText(const SignalStatistics& stats) {
    return stats.computed < 2 ? std::string() : rt::format(stats.corr, "#0.0000");
}

std::string levelText(double level) { return rt::format(level, "0.00"); }

} // namespace design
