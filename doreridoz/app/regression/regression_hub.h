// SPDX-License-Identifier: GPL-3.0-or-later
// What the windows of a regression calibration need of its hub: the calibration's variables,
// the stage reached, and asking it to show what the state records. The hub implements it, so
// that its windows' headers and its own need not include each other.
#pragma once
#include "doreridoz/app/regression_reports.h"
#include "doreridoz/regression/reports.h"
#include "forms/opener_view.h"
#include "runtime/files.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace doreridoz {

// One shown row of the fit summary: the depth (or "bulk ave"), R-square and the spread.
struct FitSummaryRow {
    QString depth;
    double rSquare = 0;
    double spread = 0;
};

class RegressionHub : public forms::OpenerView, public RegressionReports {
  public:
    // Events that set the stage menus.
    enum class Stage {
        HubLoaded,
        MergeAccepted,
        ModelIdentified,
        ModelEstimated,
        FieldStatsCalculated, // the conversions follow PrdVarType
    };
    virtual void setMenus(Stage s) = 0;
    // The frames of what a stage replaced: a merge shows the calibration alone, an identified
    // model its form as well.
    virtual void showStageFrames(Stage s) = 0;
    // The fit summary, one row per depth and a bulk average row when fitted; cv names the
    // third column Est-CV (a logged response) instead of Root-MSE.
    virtual void ShowFitSummary(const std::vector<FitSummaryRow>& rows, bool cv) = 0;

    // Output-status rows 0 to 4 back to "no", the frame hidden; rows 5 and 6 keep their state.
    virtual void ResetFrame4() = 0;
    // Frames 1 and 2 show what the state records of the calibration.
    virtual void ShowCalibration() = 0;
    // Marks an output-status row created (and shows the frame); markSaved marks it saved.
    virtual void markCreated(int row) = 0;
    // The header of every report of this calibration: the files and field of the main window,
    // the date and time now, the response and model form of this hub.
    virtual regression::ReportHeader reportHeader() const = 0;

    // Public variables of the calibration in progress.
    std::int16_t BulkFit = 0;
    std::int16_t MoranDone = 0;
    rt::Path OutDir;
    QString PrdVarType;
};

} // namespace doreridoz
