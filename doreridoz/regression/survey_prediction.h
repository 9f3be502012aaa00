// SPDX-License-Identifier: GPL-3.0-or-later
// The estimated model applied to every survey site of the field: the site's model row, its
// predictions at each depth (and the depth average), their variance factors and range
// probabilities, the limits of the chosen soil variable, the prediction and variance files,
// and the field means with their confidence factor and the expected range percentages.
// Plain double arithmetic throughout: unlike the fit, nothing here rounds partial sums.
#pragma once
#include "common/prediction_file.h"
#include "doreridoz/regression/merge.h"
#include "doreridoz/regression/regression_state.h"
#include "runtime/files.h"

#include <array>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace doreridoz::regression {

// Soil variables a prediction can stand for; they decide its limits.
enum SoilVarType {
    SoilSalinity = 1,
    SoilTonsSalt = 2,
    SoilLeachingFraction = 3,
    SoilSaturationPct = 4,
    SoilClay = 5,
    SoilOther = 6
};

inline constexpr const char* RangeFProbWarning = "WARNING!  Possible F-Prob calculation error!";
inline constexpr const char* PredictionFileName = "regprd.tmp";
inline constexpr const char* VarianceFileName = "regvar.tmp";

// The model row of survey row s (0-based in svy, columns counted from 1 in MLRCols) into
// x0(1..p): 1, z1, then z2, z1^2, xs, ys, xs*ys, xs^2, ys^2 where their switches are on. The
// coordinates are scaled by the merge's minima and R as the calibration sites were.
void SetSvyRow(std::vector<double>& x0, const RegressionTables& t, const DataRows& svy, int s,
               double R);

// x0(1) b(1) + ... + x0(p) b(p), b the estimates of depth column d.
double PrdValue(std::span<const double> x0, int p, const MLRTables& fit, int d);

// 1 + x0' (X'X)^-1 x0: times the depth's error mean square, the prediction variance.
double PrdVarFactor(std::span<const double> x0, int p, const Matrix& XtXInv);

// Probabilities of the m + 1 ranges cut by the ascending levels for a t variable with dfE
// degrees of freedom around mean with the given variance: probs[0] at or below level 1,
// probs[m] above level m. Returns how many F-probability calls gave an error code (each
// one is a RangeFProbWarning for the window).
int CalcRangeProbs(std::span<const double> levels, double mean, double variance, int dfE,
                   std::vector<double>& probs);

// Predictions reset to the soil variable's valid range, counted by kind in counts[1..7]:
// 1 salinity < 0, 2 tons of salt < 0, 3 leaching fraction > 1, 4 saturation % < 15,
// 5 saturation % > 125, 6 clay < 0, 7 clay > 100. A leaching fraction is K / salinity.
using ResetCounts = std::array<int, 8>;
double ChkPrdBounds(double v, int soilVarType, bool logged, double LFNumerator,
                    ResetCounts& counts);

// Leaching-fraction cut-off levels as the salinity levels the predictions are compared
// with, in reverse order so they ascend again; logged levels stay logged.
std::vector<double> leachingFractionLevels(std::span<const double> levels, bool logged,
                                           double LFNumerator);

// Two-sided 95% Student t factor for df error degrees of freedom (0 below 1 df).
double CIFactor(double df);

struct SurveyPassSettings {
    int soilVarType = SoilOther;
    // Cut-off levels (1 to 4) in ascending order, as the user entered them: natural logs
    // when levelsLogged; leaching fractions for that soil variable.
    std::vector<double> levels;
    bool levelsLogged = false;
    double LFNumerator = 0;       // K of the leaching fraction K / salinity
    bool bulk = false;            // the model was also fitted to the depth average
    std::string typeLetter = "G"; // "G" grid, "T" transect
    std::string responseName;
    int N = 0; // survey sites, the first N rows of the survey
};

struct [[nodiscard]] SurveyPassResult {
    // "" on success; otherwise the "Error!" text for the window, and nothing was written or
    // changed.
    std::string error;
    int numValues = 0;
    ResetCounts ResetCount{};
    Matrix RangePct;  // 5 x 7: percent of the field in range j at depth k
    Matrix FieldMean; // 2 x 7: the field mean estimate (row 1) and its variance (row 2)
    int fprobWarnings = 0;
};

// The progress label's texts: every 25 sites and at the end.
using PassProgress = std::function<void(const std::string&)>;

// Everything the pass computes, before anything is written or changed.
struct SurveyPassData {
    SurveyPassResult result;
    common::PrdFile prd;
    common::VarFile var;
    Matrix XtXInv;          // (X'X)^-1 of the model matrix
    FieldMeanTable means{}; // rows 0..numValues-1 set
};
SurveyPassData computeSurveyPass(const RegressionTables& t, const DataRows& svy,
                                 const SurveyPassSettings& s, const PassProgress& progress = {});

// The pass's prediction and variance files in outDir with their bytes, in the order they are
// written; a caller adds the files of its run (the report) to write them all as one group.
// Refused with the "Error!" text of the files' refusal (no files) when they could not be read
// back.
struct [[nodiscard]] SurveyPassFiles : rt::Outcome {
    std::vector<std::pair<rt::Path, std::string>> files;
};
SurveyPassFiles surveyPassFiles(const SurveyPassData& d, const rt::Path& outDir);
// The error text of a pass file that could not be written.
std::string passWriteError(const rt::Path& file, rt::SysError e);
// Takes the pass's (X'X)^-1 and field means into the tables, once its files are in place.
void adoptSurveyPass(RegressionTables& t, SurveyPassData& d);

// How the caller saves a group of files as one (the windows' save waits outside the save for a
// folder another program holds); *failed, the file that could not be written.
using SaveFiles = std::function<rt::SysError(
    const std::vector<std::pair<rt::Path, std::string>>& files, std::size_t* failed)>;

// The survey-site pass with its field means: recomputes (X'X)^-1 into t.fit.XtXInvMat,
// predicts every site, writes regprd.tmp and regvar.tmp into outDir as one group through save
// and fills t.FieldMeanTab. Checks everything first (a response name the files cannot hold
// included): on failure neither the files nor the tables change.
SurveyPassResult surveySitePass(RegressionTables& t, const DataRows& svy,
                                const SurveyPassSettings& s, const rt::Path& outDir,
                                const SaveFiles& save, const PassProgress& progress = {});

} // namespace doreridoz::regression
