// SPDX-License-Identifier: GPL-3.0-or-later
// The two text reports of an estimated calibration model: the fit summary with its analysis
// of variance and parameter tests (regout.tmp), and the residual diagnostics (resout.tmp).
// They read the regression tables only; the hub supplies the captions and the date.
#pragma once
#include "doreridoz/regression/regression_state.h"
#include "runtime/files.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace rt {
class TextWriter;
}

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

// The lines every report of a calibration opens with, up to the response's name.
void WriteHeaderTop(rt::TextWriter& w, std::string_view title, const ReportHeader& h);

// The bytes of regout.tmp for depths 1..d, and the depth-average block with bulkFit.
std::string RegReportText(const RegressionTables& t, int d, bool bulkFit, const ReportHeader& h);
// The bytes of resout.tmp for the n calibration sites; the Moran section with moranDone.
std::string ResReportText(const RegressionTables& t, int n, int d, bool bulkFit, bool moranDone,
                          const ReportHeader& h);

// What the field summary statistics report reads besides the regression tables: the
// window's choices and the survey-site pass's results.
struct SumStatsInput {
    ReportHeader header;
    bool responseLogged = false; // the hub's response transform reads "log"
    std::string soilVarLabel;
    int soilVarType = 6;
    int N = 0;               // survey sites
    std::string sampleSites; // the hub's calibration-site count as shown
    int d = 0;
    bool bulk = false;
    // Cut-off levels 1..m on the scale of the predictions: salinity levels for a leaching
    // fraction, natural logs when levelsLogged.
    std::vector<double> levels;
    bool levelsLogged = false;
    bool backTransform = false; // field log means also as geometric means
    bool ecIw = true;           // the leaching fraction was given by EC(iw), not Cl(iw)
    double LFNumerator = 0;
    double ciFactor = 0;
    Matrix FieldMean; // 2 x 7
    Matrix RangePct;  // 5 x 7
    std::array<int, 8> ResetCount{};
};

// The bytes of sumstats.tmp, which the field summary run writes with its prediction files.
std::string SumStatsText(const RegressionTables& t, const SumStatsInput& in);

} // namespace doreridoz::regression
