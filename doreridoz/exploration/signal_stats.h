// SPDX-License-Identifier: GPL-3.0-or-later
// Summary statistics of the survey's conductivity signals and how many sites exceed each of
// ten salinity cut-off levels, always in the signals' measured scale, and their text report.
#pragma once
#include "signal_transform.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace doreridoz::exploration {

using Levels = std::array<double, 10>;

// The non-saline levels in mS/m, the base of the other presets.
Levels SetBaseLevels();
// multiplier 1, 2 or 3 (non-, moderately, highly saline); dS/m divides by 100.
Levels presetLevels(int multiplier, bool dSm);

// The ten typed levels, lowest first, checked in order: the first failing box decides.
enum class LevelCheck { Ok, NonNumeric, NonPositive, NotIncreasing };
LevelCheck checkLevels(const std::array<std::string, 10>& texts, Levels& levels);
// The message shown for a failed check (empty for Ok).
std::string levelCheckMessage(LevelCheck c);

struct SignalStats {
    int n = 0;
    bool twoSignals = false;
    bool logged = false;              // the stored signals are natural logs; these are not
    std::vector<double> sig1, sig2;   // measured scale; sig2 only with two signals
    std::array<double, 10> summary{}; // N, mean, SD, min, max of signal 1, then of signal 2
};

// Reads the signal columns of the survey type; a "log" survey is taken back with e^x.
SignalStats LoadSignalStats(const SurveyMatrix& data, int sites, int signalCount,
                            std::string_view surveyType, std::string_view transformLabel);

// counts[j] = number of values strictly above levels[j].
void CountAbove(std::span<const double> sig, const Levels& levels, Levels& counts);

// Counts of signal 1, their percentages of n, then the same for signal 2 (zeros with one).
std::array<double, 40> CalcDistCounts(const SignalStats& s, const Levels& levels);

struct SigStatHeader {
    std::string surveyFile, surveyType, signalCount, transform, stamp;
    bool dSm = false;
};

// The report's bytes (CR LF lines).
std::string sigStatText(const SigStatHeader& h, const SignalStats& s, const Levels& levels,
                        const std::array<double, 40>& dist);

} // namespace doreridoz::exploration
