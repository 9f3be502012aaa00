// SPDX-License-Identifier: GPL-3.0-or-later
// The run state of the calibration program: the loaded survey and profile data and the
// flags every window checks before it works on them.
#pragma once
#include "common/program.h"
#include "doreridoz/applications/conversion.h"
#include "doreridoz/app/data_kinds.h"
#include "doreridoz/data/profile.h"
#include "doreridoz/exploration/profile_plot.h"
#include "doreridoz/regression/regression_state.h"
#include "doreridoz/vuze/vuze_data.h"

#include <cstdint>
#include <string>
#include <vector>

namespace doreridoz {

// The loaded survey file as the main window's survey frames show it; the windows read the
// survey's counts, type and scale here, never from those captions.
struct SurveyInfo {
    std::string project;      // the project folder under data/ it was imported from
    std::string file;         // the file's path as chosen
    std::string fieldId;      // the field ID code
    std::string type;         // "Grid" or "Transect" as the file says; anything else is refused
    std::string transform;    // the scale of the signals: "none" or "log"
    int sites = 0;            // survey sites (records)
    int signalCount = 0;      // signal columns: 1 or 2
    std::string signalLabels; // the signals' names: "EMv" or "EMv, EMh"

    bool logged() const { return transform == "log"; }
};

// The loaded profile file as the main window's profile frames show it. The counts are those
// of the import, kept by site removal, depth compression and added columns; the windows read
// them here, never from the captions.
// Whether the profile data in memory are kept in a file: not told (nothing loaded), a raw
// import not yet saved, read from a saved file, changed since, or written.
enum class ProfileSave { None, NotSaved, FromFile, Modified, Saved };

struct ProfileInfo {
    std::string project; // the project folder under data/ it was imported from
    std::string file;    // the file's path, marked once compressed
    int sites = 0;
    int depths = 0;
    int columns = 0;
    ProfileSave saved = ProfileSave::None;
};

struct CalState : common::ProgramContext {
    using ProgramContext::ProgramContext;

    // The survey data file's records: SvyData[site][column], both 0-based. The column layout
    // follows the survey type shown in the main window (Grid: ID, status, X, Y, signals,
    // scores; Transect: ID, row, status, X, Y, signals, scores).
    std::vector<std::vector<double>> SvyData;
    ProfileData profile;
    // The VUZE analysis' matrix, merge record and results, rebuilt when its window opens.
    VuzeData vuze;

    SurveyInfo surveyInfo;
    ProfileInfo profileInfo;

    bool SvyLoaded = false;
    bool ProLoaded = false;
    bool ProValidated = false;  // VUZE data validated, or loaded from a saved VUZE file
    bool ProSummarized = false; // Generic data summarised, or loaded from a saved Generic file

    ProfileType ProType = ProfileType::None; // None also after a failed load
    std::string SumSource;                   // what the summary window works on: "pro"
    std::string ImportKind;                  // what the profile import window imports: "Profile"

    // Validated or summarised, whichever: what most profile analyses ask for.
    bool profileReady() const { return ProValidated || ProSummarized; }

    // The 1-D profile plots' variable, smoothed values and options: kept for the next opening
    // of the plot window.
    exploration::ProfilePlot profilePlot;

    // The conversion parameters that the conversion window's two dialogs write; they keep
    // their values for the run, and a cancelled dialog leaves them as they were.
    applications::ConvParamVec ConvParam{};
    // The last conversion's ECe estimates, one per survey site; they outlive its window.
    std::vector<double> ECeVec;

    // The regression calibration's tables: they outlive the hub window.
    regression::RegressionTables regression;
    // What the hub shows of its calibration; a hub that opens starts from none.
    regression::CalibrationInfo calibration;
    // The data of these kinds (DataKind) were replaced or changed: every open window holding
    // any of them hears of it and closes, before anything reads them again. A change of the
    // survey or the profile also ends the calibration and the VUZE data built on them: a
    // merge made from the old data no longer describes the data loaded. `by`, the window that
    // made the change and shows it already, is not told.
    void dataChanged(unsigned kinds, const forms::FormWindow* by = nullptr) {
        if (kinds & (Survey | Profile)) {
            regression.markUnusable();
            kinds |= Calibration | VuzeAnalysis;
        }
        windows.dataChanged(kinds, by);
    }
    // The hub's calibration was replaced (Accept Results) or ended (the hub closed): the
    // windows that work on the one they were opened on stop.
    void calibrationChanged() { dataChanged(Calibration); }
};

} // namespace doreridoz
