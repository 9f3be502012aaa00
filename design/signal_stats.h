// SPDX-License-Identifier: GPL-3.0-or-later
// The signal statistics and decorrelation levels of a design run, kept as numbers and turned
// into the texts of the main window's panels and of the survey information file only when shown
// or written, so that every place shows the same text.
#pragma once
#include <string>

namespace design {

struct SurveyData;

// The statistics of the survey's signals as the last computation on them gave them.
struct SignalStatistics {
    struct Signal {
        std::string name; // the signal's label when computed
        double count = 0, mean = 0, sd = 0, min = 0, max = 0;
    } signal[2];
    double corr = 0; // of the two signals
    int computed = 0; // signals computed: none before the first import, then 1 or 2
};

SignalStatistics computeSignalStats(const SurveyData& s);

// One signal's statistics as the panel shows them; all empty for a signal not computed.
struct SignalStatTexts {
    std::string name, size, mean, sd, min, max;
};
SignalStatTexts signalStatTexts(const SignalStatistics& stats, int signal); // signal 0 or 1
// The correlation as the panel shows it; empty without a second signal.
std::string corrText(const SignalStatistics& stats);

// The levels of the last decorrelation in standard deviations, and the sites each flagged.
struct DecorrelationLevels {
    double maskingSTD = 0, outlierSTD = 0;
    int flagged = 0; // masked or outliers
    int outliers = 0;
};

// A decorrelation level as its box, the panel and the information file show it ("3.50").
std::string levelText(double level);

} // namespace design
