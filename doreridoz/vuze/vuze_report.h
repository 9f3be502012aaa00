// SPDX-License-Identifier: GPL-3.0-or-later
// The VUZE correlation report (corrtemp.tmp): the model conductivity's correlations by depth
// and with the survey's z1 score, the bulk-average correlation matrix, the model against the
// soil variables by depth, the signal deterioration, the observed z1 correlations and the
// predicted ones with their 95 % intervals. Returns the file's bytes (CR LF line ends); the
// caller saves them.
#pragma once
#include "doreridoz/vuze/vuze_data.h"

#include <string>

namespace doreridoz {

inline constexpr const char* vuzeReportFileName = "corrtemp.tmp";

// The current water-partitioning model, as the analysis window holds it.
struct VuzeModelChoice {
    double optB0 = 30;
    double optB1 = 0;
    bool MdlOpt = false;    // parameters from the optimisation
    bool SpecNonEq = false; // parameters the user specified
    int MdlType = 0;        // 2 logistic, 1 non-equilibrium, 0 the ordinary model

    bool operator==(const VuzeModelChoice&) const = default;
};

struct VuzeReportInput {
    int n = 0;                // profile sample sites
    int d = 0;                // depths per site
    bool q_sigz1 = false;     // the survey merge succeeded: the z1 parts are written
    bool PrintSecIII = false; // write the model against the soil variables by depth
    std::string profileFile;  // the profile input file as the main window shows it
    std::string surveyFile;   // the survey input file, likewise
    std::string dateTime;     // the analysis date and time as it is to be shown
};

// The model's name and parameters. Rounds optB0 and optB1 to two decimals first: the rounded
// values are the ones named, and they stay the model's parameters from then on.
std::string vuzeModelText(VuzeModelChoice& model);

// The whole report from the analyses' results in v (labels as they are to be printed, the
// logged ones with "ln(...)"). Rounds the model's parameters as vuzeModelText does.
std::string PrintCorrEst(const VuzeData& v, const VuzeReportInput& in, VuzeModelChoice& model);

} // namespace doreridoz
