// SPDX-License-Identifier: GPL-3.0-or-later
// The survey as the survey data file holds it (common/survey_file.h), with the rounding
// of the export.
#pragma once
#include "common/survey_file.h"
#include "survey.h"

#include <string>

namespace design {

// One record per site in array order. IDs, rows and statuses as whole numbers, the
// statuses as saved: a candidate of a search not saved is written active. X and Y rounded
// through "0.0#####", signals and scores through "0.00###" (read back as numbers, so
// 1250.000 is 1250). label1 and label2 are the signal labels of the statistics frame; label2
// is used only with two signals. A value missing from a short array counts as 0.
common::SvyFile makeSvyFile(const SurveyData& s, bool transect, bool logged,
                            const std::string& label1, const std::string& label2);

} // namespace design
