// SPDX-License-Identifier: GPL-3.0-or-later
// The run state of the design program: settings, survey flags and counters.
#pragma once
#include "common/program.h"
#include "runtime/random.h"
#include "survey.h"

#include <string>

namespace design {

// The kinds of survey data a window can be opened on and a step can change, as bits: a window
// says which it holds (FormWindow::holdData) and every step that changes survey data names
// what it changed (VediState::surveyChanged).
namespace kind {
constexpr unsigned Survey = 1;       // the survey as a whole, replaced by an import
constexpr unsigned Sites = 2;        // which sites there are (outliers deleted)
constexpr unsigned Signals = 4;      // signal values, labels, units and transformation
constexpr unsigned Scores = 8;       // decorrelation and transition scores
constexpr unsigned Statuses = 16;    // site status codes: masking, selections, design marks
constexpr unsigned Coordinates = 32; // site coordinates
constexpr unsigned Designs = 64;     // a sample design saved
constexpr unsigned All = 127;
} // namespace kind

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

    // Survey data of these kinds changed: every open window holding any of them closes or
    // shows the new data before it reads them again. The window that made the change (by)
    // shows the result itself.
    void surveyChanged(unsigned kinds, const forms::FormWindow* by = nullptr) {
        windows.dataChanged(kinds, by);
    }
    // The program's one random source, never seeded: the dither of a plot repeats run by run.
    rt::RandomSource random;
};

} // namespace design
