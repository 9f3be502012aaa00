// SPDX-License-Identifier: GPL-3.0-or-later
// The merge of the profile sample sites with the survey sites: each profile site is matched
// by its site ID to a survey site, whose principal-component scores and scaled coordinates
// become the site's candidate regressors, and whose status code tells which sampling design
// chose it. Also the merge log that lists every site's match.
#pragma once
#include "regression_state.h"

#include <array>
#include <string>
#include <vector>

namespace doreridoz::regression {

using DataRows = std::vector<std::vector<double>>;

struct MergeInput {
    std::string surveyType; // "Grid" or "Transect", as the main window shows it
    int signalCount = 1;    // survey signals, 1 or 2
    int n = 0;              // profile sample sites
    int d = 0;              // sample depths per site (1 to 6)
    int N = 0;              // survey sites
    int respCol = 3;        // profile column of the response, counted from 1 (3 to 12)
    const DataRows& svy;    // survey records, one row per site, columns from 0
    const DataRows& pro;    // profile rows, site-major, columns from 0
};

enum class MergeStatus {
    Merged,            // every profile site found its survey site
    Unmatched,         // one or more profile site IDs match no survey site
    UnknownSurveyType, // neither Grid nor Transect: nothing merged
    NoSpread,          // all survey sites at one point: coordinates cannot be scaled
    ShortData,         // the counts ask for more rows or columns than the data hold
};

// Sites by the design code of their survey site: 0..4 codes 1 to 5, 5 the user's design
// (6), 6 unmarked (0 and 7), 7 removed (8), unmatched, or a code outside 0 to 8.
using DesignCounts = std::array<int, 8>;

struct MergeOutcome {
    MergeStatus status = MergeStatus::ShortData;
    DesignCounts counts{};
};

// Smallest and largest survey X and Y into MLRInfo[4..7]; false (layout code 0, nothing
// else set) for a survey type other than Grid or Transect.
bool XYScale(RegressionTables& t, const std::string& surveyType, const DataRows& svy, int N);
// The scale of the coordinates XYScale found among N survey sites: the larger of the X and Y
// ranges, or 0 when neither exceeds the rounding of the coordinates (common::Differ of its
// ends), every site at one position.
double CoordinateScale(const RegressionTables& t, int N);

// Allocates the tables for n sites and d depths, scales the coordinates and matches every
// profile site: fills MLRSiteTab, MLRCandMat, MLRYMat columns 1..d, MLRInfo 0..3 and the
// depths, MLRCols and the design counts. The response's depth average is not yet taken.
MergeOutcome MergeSigPro(RegressionTables& t, const MergeInput& in);

// The depth average of each site's raw responses into MLRYMat's last column.
void CalcAveVal(RegressionTables& t, int n, int d);

// Removes calibration site row (1..n) from MLRSiteTab, MLRCandMat and MLRYMat (columns
// 1..d + 1), the later rows moving up, and lowers MLRInfo(1). The profile data stay.
void deleteCalibrationSite(RegressionTables& t, int row, int n, int d);

// Natural logarithm of every MLRYMat cell, the average included (so the average is the
// logarithm of the mean, not the mean of the logarithms). False, with the table unchanged,
// when a value is not above 0.
bool logTransformResponse(RegressionTables& t);

// The merge log (summary.tmp) of an n x 2 site table: site ID and design code (-1 none).
std::string mergeLogText(const Matrix& siteTab);

// 1 for each profile column from the third on whose values in rows 0..rows-1 all exceed
// 1E-6 (it can be log-transformed), else 0; entry k for column k + 3 counted from 1.
std::vector<int> logAllowed(const DataRows& pro, int rows, int columns);

} // namespace doreridoz::regression
