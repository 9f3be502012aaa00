// SPDX-License-Identifier: GPL-3.0-or-later
// The two text reports of the calibration program's profile data: the summary the profile
// summary window writes after its checks (summary.tmp), and the per-depth statistics
// (basics.tmp). Both return the file's bytes (CR LF line ends); the caller saves them.
#pragma once
#include "doreridoz/data/profile_files.h"

#include <string>
#include <vector>

namespace doreridoz {

inline constexpr const char* summaryReportFileName = "summary.tmp";
inline constexpr const char* statisticsReportFileName = "basics.tmp";

// Written where a standard deviation needs at least two values and has fewer.
inline constexpr const char* notAvailableText = "n/a";

// summary.tmp: the head (profile file, counts, the first site's depths), then for VUZE data
// "VUZE data validation routines invoked." followed by `validationLines` (already indented,
// as validateVuzeProfile gives them), for Generic data a fixed note instead; then the mean,
// standard deviation, minimum and maximum of every variable column over all rows, and the
// site ID codes. `profile` is the profile as the validation left it, added columns included.
std::string profileSummaryText(const ProfileFile& profile, const std::string& profileFileCaption,
                               const std::vector<std::string>& validationLines);

// basics.tmp: the same four figures for every variable at every sample depth, over the
// sites; `dateText` is the analysis date and time as the caller wants it shown.
std::string profileStatisticsText(const ProfileFile& profile, const std::string& profileFileCaption,
                                  const std::string& dateText);

} // namespace doreridoz
