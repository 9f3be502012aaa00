// SPDX-License-Identifier: GPL-3.0-or-later
// The two text reports of an estimated calibration model: the fit summary with its analysis
// of variance and parameter tests (regout.tmp), and the residual diagnostics (resout.tmp).
// They read the regression tables only; the hub supplies the captions and the date.
#pragma once
#include "doreridoz/regression/regression_state.h"
#include "runtime/files.h"

#include <string>

namespace doreridoz::regression {

// The header lines both reports share, as the windows show them.
struct ReportHeader {
    std::string profileFile;
    std::string surveyFile;
    std::string dateTime;
    std::string fieldId;
    std::string surveyType;
    std::string responseVar;
    std::string modelForm;
};

// The bytes of regout.tmp for depths 1..d, and the depth-average block with bulkFit.
std::string RegReportText(const RegressionTables& t, int d, bool bulkFit, const ReportHeader& h);
// The bytes of resout.tmp for the n calibration sites; the Moran section with moranDone.
std::string ResReportText(const RegressionTables& t, int n, int d, bool bulkFit, bool moranDone,
                          const ReportHeader& h);

// The two files in outDir, each replacing any earlier one.
rt::SysError WriteRegReport(const rt::Path& outDir, const RegressionTables& t, int d, bool bulkFit,
                            const ReportHeader& h);
rt::SysError WriteResReport(const rt::Path& outDir, const RegressionTables& t, int n, int d,
                            bool bulkFit, bool moranDone, const ReportHeader& h);

} // namespace doreridoz::regression
