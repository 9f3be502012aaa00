// SPDX-License-Identifier: GPL-3.0-or-later
// Natural-log transformation and unit rescaling of the survey signals.
#pragma once
#include "survey.h"

namespace design {

// True when every signal value (s2 too, with two signals) is greater than 0.
bool allSignalsPositive(const SurveyData& s);
// Replaces the signals by their natural logarithms; the caller has checked allSignalsPositive.
void applyLog(SurveyData& s);
// Replaces the signals by e raised to them.
void removeLog(SurveyData& s);
// Multiplies raw signals by factor, or adds ln(factor) to logged ones.
void rescaleSignals(SurveyData& s, double factor, bool logged);

} // namespace design
