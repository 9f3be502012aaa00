// SPDX-License-Identifier: GPL-3.0-or-later
// The tables of a regression calibration in progress: the merge of the profile sample sites
// with their survey sites, which every later stage (identification, fit, reports,
// predictions) reads. They belong to the program state, not to the hub window, so that
// closing and reopening the hub keeps them.
#pragma once
#include "doreridoz/regression/least_squares.h"
#include "doreridoz/regression/matrix.h"

#include <array>
#include <string>
#include <utility>

namespace doreridoz::regression {

// Layout codes of MLRInfo[0]: which survey type and how many signals the merge was made
// from; NoMerge marks whatever the tables hold as unusable.
enum MergeLayout {
    NoMerge = 0,
    GridTwoSignals = 1,
    GridOneSignal = 2,
    TransectTwoSignals = 3,
    TransectOneSignal = 4
};

// Rows 0..L (0 the moments E[I], Var[I]; 1..L a depth's I, z and P(T > z)), columns 1..3.
class MoranTable {
  public:
    MoranTable() = default;
    explicit MoranTable(int lastRow) : m_(lastRow + 1, 3) {}
    int lastRow() const { return m_.rows() - 1; }
    double& operator()(int r, int c) { return m_(r + 1, c); }
    double operator()(int r, int c) const { return m_(r + 1, c); }

  private:
    Matrix m_;
};

// One row of the field means: the field mean estimate of a depth (or the depth average) on
// the model's scale and its variance. The mean-shift test takes its defaults from them.
struct FieldMeanRow {
    double estimate = 0;
    double variance = 0;
};
// Rows 0..6 for depths 1..7; rows past the last value column keep 0.
using FieldMeanTable = std::array<FieldMeanRow, 7>;

// The calibration the hub works on: the counts, response and scale of the accepted merge and
// the form of the identified model. The later stages read them here.
struct CalibrationInfo {
    std::string project;   // the project folder the outputs go to
    std::string response;  // the response variable's name
    std::string transform; // the response's scale: "none" or "log"
    int sites = 0;         // sample sites n
    int depths = 0;        // sample depths d
    int surveySites = 0;   // survey sites N
    std::string modelForm; // "ECe  =  b0 + b1(z1)", with ln() around a logged response

    bool logged() const { return transform == "log"; }
};

struct RegressionTables {
    // 0 layout code, 1 n, 2 d, 3 profile column of the response (3 to 12, counted from 1),
    // 4/5 smallest/largest survey X, 6/7 smallest/largest survey Y, 8.. the depths of
    // depth 1 to d (entries past 7 + d keep an earlier merge's depths).
    std::array<double, 14> MLRInfo{};
    // n x 2, from 1: the profile site ID, the design code of its survey site (-1 when none).
    Matrix MLRSiteTab;
    // n x 9: 1, z1, z2, z1^2, xs, ys, xs*ys, xs^2, ys^2 of each calibration site.
    Matrix MLRCandMat;
    // n x (d + 1): the response at each depth and the site's depth average (logged when
    // the response is log-transformed).
    Matrix MLRYMat;
    // Survey columns (counted from 1) of z1, z2, X and Y.
    std::array<int, 4> MLRCols{};
    std::string RespVarName;
    // 0: 1 when the response is log-transformed; 1..8 the switches of the model terms.
    std::array<int, 9> MLRTerms{};

    // n x p: the model matrix of the identified model, columns in term order after the 1s.
    Matrix MLRXMat;
    // The fit of MLRXMat to every depth (and the depth average) by the estimation.
    MLRTables fit;
    // Moran's test of the last run that asked for it.
    MoranTable MoranTab;
    // The field means of the last survey-site pass; the field summary window clears them
    // when it opens.
    FieldMeanTable FieldMeanTab{};

    // Takes the merge tables of an accepted merge; the model terms, the fit and the field
    // means of the calibration stay until the later stages replace them.
    void takeMerge(RegressionTables&& merged) {
        MLRInfo = merged.MLRInfo;
        MLRSiteTab = std::move(merged.MLRSiteTab);
        MLRCandMat = std::move(merged.MLRCandMat);
        MLRYMat = std::move(merged.MLRYMat);
        MLRCols = merged.MLRCols;
        RespVarName = std::move(merged.RespVarName);
    }

    int layout() const { return static_cast<int>(MLRInfo[0]); }
    bool usable() const { return layout() != NoMerge; }
    void markUnusable() { MLRInfo[0] = NoMerge; }
};

} // namespace doreridoz::regression
