// SPDX-License-Identifier: GPL-3.0-or-later
// The run state of the design program: settings, survey flags and counters.
#pragma once
#include "common/program.h"
#include "survey.h"

#include <string>

namespace design {

struct VediState : common::ProgramContext {
    using ProgramContext::ProgramContext;

    std::string inputPath; // default folder of raw survey files
    SurveyData survey;     // the run's one survey, replaced only by a successful import

    // Survey-state flags and counters, cleared at start-up.
    int LogTrans = 0;
    int DeletedSites = 0;
    int TAFlag = 0;
    int DecorrDone = 0;
    int ValIterations = 0;
    int NumDesigns = 0;
    int ManualDesign = 0;
    bool DesignsExist = false;
};

} // namespace design
