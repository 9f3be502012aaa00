// SPDX-License-Identifier: GPL-3.0-or-later
// The run state of the design program: settings, survey flags and counters.
#pragma once
#include "common/program.h"
#include "runtime/random.h"
#include "signal_stats.h"
#include "survey.h"

#include <optional>
#include <string>

namespace design {

// The kinds of survey data a window can be opened on and a step can change, as bits: a window
// says which it holds (FormWindow::holdData) and every step that changes survey data names
// what it changed (VediState::dataChanged).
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

// The project and the survey as the main window's frames show them. The steps that change
// them set them here and have the main window show them again; the other windows read them
// here, never from those captions.
struct SurveyHeader {
    std::string project;          // the project folder under data/
    std::string fieldId;          // the field ID code that names every output file
    std::string fieldDescription;
    std::string importFile;       // the raw survey file imported
    bool transect = false;        // the survey type of the import

    std::string typeText() const { return transect ? "Transect" : "Grid"; }
};

// Whether a validation algorithm ran on the accepted signal data, or does not apply to the
// survey (edge buffering and transition analysis work on transect rows).
enum class Algorithm { NotApplicable, NotRun, Invoked };

inline const char* algorithmText(Algorithm a) {
    return a == Algorithm::Invoked ? "invoked" : a == Algorithm::NotRun ? "none" : "n/a";
}

// What the signal validation ran on the signal data it accepted.
struct ValidationInfo {
    Algorithm edgeBuffering = Algorithm::NotApplicable;
    Algorithm transitionAnalysis = Algorithm::NotApplicable;
};

// A sample design saved: its number of sample sites and its final optimisation criterion.
struct SavedDesign {
    int sites = 0;
    double optCriterion = 0;
};

struct VediState : common::ProgramContext {
    using ProgramContext::ProgramContext;

    std::string inputPath; // default folder of raw survey files
    SurveyData survey;     // the run's one survey, replaced only by a successful import
    SurveyHeader header;
    SignalStatistics signalStats;
    DecorrelationLevels decorrelation;
    std::optional<ValidationInfo> validation; // none until the signal data are accepted
    SavedDesign designs[5];                   // the first NumDesigns are saved
    int manualDesignSites = 0;                // sample sites of the saved manual design

    // Survey-state flags and counters, cleared at start-up.
    int LogTrans = 0;
    int DeletedSites = 0;
    int TAFlag = 0;
    int DecorrDone = 0;
    int ValIterations = 0;
    int NumDesigns = 0;
    int ManualDesign = 0;
    bool DesignsExist = false;

    std::string transformText() const { return LogTrans == 1 ? "natural log" : "none"; }

    // Survey data of these kinds changed: every open window holding any of them closes or
    // shows the new data before it reads them again. The window that made the change (by)
    // shows the result itself.
    void dataChanged(unsigned kinds, const forms::FormWindow* by = nullptr) {
        windows.dataChanged(kinds, by);
    }
    // The program's one random source, never seeded: the dither of a plot repeats run by run.
    rt::RandomSource random;
};

} // namespace design
