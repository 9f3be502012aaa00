// SPDX-License-Identifier: GPL-3.0-or-later
// Optimisation of the VUZE model's water-partitioning parameters against the survey's z1
// scores at the profile sites: the exhaustive grid of pivots and slopes, the correlation and
// regression statistics, the F-test of the gain over the ordinary model, and the text of the
// report results.txt. Qt-free; the window holds the state and writes the file.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace doreridoz {

inline constexpr const char* optResultsFileName = "results.txt";

// The profile sites' data, one entry per site in the same order everywhere.
struct OptInput {
    std::vector<double> ObsZ1; // observed z1 score
    std::array<std::vector<double>, 4>
        BulkSoilMat;     // bulk-average ECe, SP, water content, bulk density
    int textureKind = 1; // -1: SP converted from % clay (its own solid-phase relation)
    int n() const { return static_cast<int>(ObsZ1.size()); }
};

// The pivots (0.25 ... 0.74, by a running double sum) and slopes (2 ... 25 by 0.25) searched.
std::vector<double> SWCPivots();
std::vector<double> SWCSlopes();

// CECa of every site for partition parameters b0, b1 and model MT (2 logistic, other
// non-equilibrium); natural logarithms when logFlag. A site outside the model's domain, or
// with a non-positive CECa to be logged, gets NaN.
void CalcCecaVec(const OptInput& in, double b0, double b1, bool logFlag, int MT,
                 std::vector<double>& CecaVec);
// Pearson correlation; NaN when either vector has no variance.
double CalcCorr(const std::vector<double>& a, const std::vector<double>& b);

// The least-squares line y = b0 + b1 x; level at the mean of y when x has no spread.
struct SRFit {
    double b0 = 0;
    double b1 = 0;
    double mse = 0; // residual sum of squares / (n - 2)
};
SRFit FitSRModel(const std::vector<double>& x, const std::vector<double>& y);

struct SWCResult {
    double b0 = 30; // 30, 0: nothing beats the ordinary model
    double b1 = 0;
    bool improved = false;
};
// The grid search: the first pair whose correlation strictly beats the ordinary model's.
// A pair whose CECa has no variance (correlation NaN) never wins.
SWCResult SearchSWCParas(const OptInput& in, bool LogCeca, int MT);

// Why the data can not be optimised, as the message to show; empty when they can.
std::string OptInputError(const OptInput& in, bool LogCeca);

// One optimisation run (the window's "Optimize VUZE Model").
struct OptRun {
    int MT = 1; // the model the run optimised: the report and the saved type use it
    bool LogCeca = true;
    double b0 = 30;
    double b1 = 0;
    bool improved = false;
    double EqMSE = 0;
    double OptMSE = 0;
    std::vector<double> eqCeca;  // the ordinary model's CECa (logged when LogCeca)
    std::vector<double> optCeca; // the returned parameters' CECa
};
// Check OptInputError first.
OptRun RunOptimisation(const OptInput& in, bool LogCeca, int MT);

// Correlation statistics of the report: the model's CECa with z1, then the correlations of
// ECe, SP, water content and bulk density with z1 that the model implies.
std::array<double, 5> CalcModelCorrStats(const OptInput& in, double b0, double b1, bool LogCeca,
                                         int MT);
// The soil variables' own correlations with z1 (ECe logged when LogCeca).
std::array<double, 4> CalcObsCorrStats(const OptInput& in, bool LogCeca);

// The fewest profile sites that leave the F-test a final degree of freedom.
inline constexpr int OptFTestSites = 5;

// The F-test of the gain over the ordinary model. Below OptFTestSites sites the final SSE,
// its degrees of freedom and F are empty (the report prints "n/a"), and there is no P.
struct OptFTest {
    double initSSE = 0;
    int initDf = 0;
    std::optional<double> finalSSE;
    std::optional<int> finalDf;
    std::optional<double> F;
    bool hasP = false; // the F probability could be computed
    double P = 0;      // Prob > F
    std::string note;  // the significance note, when hasP
};
OptFTest OptFTestOf(int n, double EqMSE, double OptMSE);

// Water content in % of field capacity at which the partition fraction reaches 10, 50, 90 %.
std::array<double, 3> CriticalPivots(double b0, double b1);

struct OptReportHeader {
    std::string profileFile;
    std::string surveyFile;
    std::string dateTime;
};
// The bytes of results.txt (CR LF line ends) for the run.
std::string PrintOptResults(const OptInput& in, const OptRun& run, const OptReportHeader& h);

} // namespace doreridoz
