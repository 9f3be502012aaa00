// SPDX-License-Identifier: GPL-3.0-or-later
// Standardised principal-component scores of the survey signals and the classification of
// every site by its distance from the centre of the signal distribution.
#pragma once
#include "runtime/outcome.h"
#include "survey.h"

#include <string>

namespace design {

// message: why the scores could not be computed (nothing was changed).
struct [[nodiscard]] DecorrelationResult : rt::Outcome {
    int maskedCount = 0;  // sites with masking <= d < outlier
    int outlierCount = 0; // sites with d >= outlier
};

// Recomputes Z1 (and Z2 with two signals) over NumSites and replaces every site's status:
// StatusMasked for masking <= d < outlier, StatusRemoved for d >= outlier, StatusActive
// otherwise. A signal without spread, or two signals correlated +1 or -1, leave the scores
// undefined: the survey is then left untouched and the result says why.
DecorrelationResult decorrelate(SurveyData& s, double masking, double outlier);

// Distance of site i (0-based) from the centre in standard units: sqrt(z1^2 + z2^2), or |z1|
// with one signal.
double siteDistance(const SurveyData& s, int i);

} // namespace design
