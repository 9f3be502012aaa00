// SPDX-License-Identifier: GPL-3.0-or-later
// The conductivity signals of the loaded survey: where they and their scores lie in the
// survey data matrix, switching them between raw and natural-log form, shifting raw readings
// to positive minima, and recomputing the scores from the transformed signals.
#pragma once
#include "runtime/outcome.h"
#include <string>
#include <string_view>
#include <vector>

namespace doreridoz::exploration {

using SurveyMatrix = std::vector<std::vector<double>>; // [site][column], both 0-based

// Columns of the signals and their scores, counted from 1 as the survey layouts are given;
// 0 where there is none. Any survey type but exactly "Transect" is a grid survey; a signal
// count other than 1 or 2 leaves all four 0.
struct SignalColumns {
    int s1 = 0, s2 = 0, z1 = 0, z2 = 0;
};
SignalColumns signalColumns(std::string_view surveyType, int signalCount);

// Column `col` (from 1) of the first `sites` rows; a row too short for it reads 0.
std::vector<double> surveyColumn(const SurveyMatrix& data, int sites, int col);

// Working copies of the signals, taken when the transform window loads.
struct SignalSet {
    int sites = 0;
    int signalCount = 0; // 1 or 2
    bool logged = false; // only the exact label "log" counts as log transformed
    SignalColumns cols;
    std::vector<double> s1, s2; // s2 only with two signals

    // Room RecalcPCVectors works in, kept with the set so that recalculating it again takes
    // no fresh memory; a copy of the set starts without it.
    struct Scratch {
        std::vector<double> t1, t2, z1, z2;
        Scratch() = default;
        Scratch(const Scratch&) {}
        Scratch& operator=(const Scratch&) { return *this; }
        Scratch(Scratch&&) = default;
        Scratch& operator=(Scratch&&) = default;
    };
    Scratch scratch;
};

SignalSet loadSignals(const SurveyMatrix& data, int sites, int signalCount,
                      std::string_view surveyType, std::string_view transformLabel);

// 1: log transformed; 2: raw, every reading above 1e-9; 3: raw with a smallest reading of
// s1 (or of s2 with two signals) at or below 1e-9, so no logarithm exists before a shift.
int loadState(const SignalSet& s);

// Line s2 = b0 + b1 s1 by least squares, fitted on the readings divided by 100; undefined
// when every s1 is the same.
struct SignalLine {
    bool defined = false;
    double b0 = 0, b1 = 0;
};
SignalLine RegressS2onS1(const SignalSet& s);

// Smallest reading of each signal; 1e9 for an absent second signal.
struct SignalMinima {
    double min1 = 1e9, min2 = 1e9;
};
SignalMinima FindSignalMinima(const SignalSet& s);

// Adds d1 to every reading of s1 and d2 to every reading of s2.
void ShiftSignals(SignalSet& s, double d1, double d2);

// Transforms the working copies (log of raw signals, exp of logged ones), recomputes the
// scores and writes signals and scores into the survey matrix. When the scores are undefined
// (a signal without spread, signals correlated +1 or -1) or a raw reading has no logarithm,
// neither the matrix nor the working copies change and `message` names the signal.
struct [[nodiscard]] RecalcResult : rt::Outcome {
    std::string transformLabel; // "log" or "none" once done
};
RecalcResult RecalcPCVectors(SignalSet& s, SurveyMatrix& data);

} // namespace doreridoz::exploration
