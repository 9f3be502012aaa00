// SPDX-License-Identifier: GPL-3.0-or-later
// Crop yield loss from predicted root-zone salinity: the built-in threshold-slope salt
// tolerance table, the depth weights that average the sample depths into one ECe, and the
// loss itself.
#pragma once
#include "doreridoz/regression/reports.h"
#include "runtime/files.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace doreridoz::applications {

struct CropTolerance {
    const char* name;
    double threshold; // dS/m
    double slope;     // percent yield loss per dS/m above the threshold
};

// Row 0 is the entry for user-typed values; rows 1..28 the built-in crops.
const std::vector<CropTolerance>& cropToleranceTable();

// The threshold as the dialog shows it: the table holds dS/m, mS/m is 100 times as large.
double shownThreshold(double thresholdDsm, bool eceIsDsm);

enum class Weighting { Equal, Linear };

// The weights of d depths (1..6) as shown, each rounded to three decimals, top depth first.
std::vector<double> depthWeights(Weighting w, int depths);

// Why typed values were refused; None when they are accepted.
enum class CropEntryError { None, InvalidCuts, WeightNotNumeric, WeightNegative, WeightSum };
const char* cropEntryMessage(CropEntryError e);

// A typed threshold (>= 0, no upper bound) and slope (0..100), both required numbers.
CropEntryError checkCustomCuts(std::string_view threshold, std::string_view slope,
                               double* thresholdOut = nullptr, double* slopeOut = nullptr);
// Typed weights: numbers, none below 0, summing to 1 within 0.001.
CropEntryError checkCustomWeights(const std::vector<std::string>& texts,
                                  std::vector<double>* out = nullptr);

// A crop as the yield loss window stores it: threshold in the unit of the predictions.
struct CropDefinition {
    std::string name;
    double threshold = 0;
    double slope = 0;
    std::vector<double> weights; // one per depth, top first
    std::string weighting;       // "equal", "linear" or "custom"
};

// The crop's line: name (T=threshold, S=slope):  weighting = name, numbers in shortest form.
std::string cropInfoLine(const CropDefinition& c);

// The depth-weighted salinity of one site; logged predictions are back-transformed to the
// mean of their log-normal distribution, exp(p + mse/2).
double weightedSalinity(const std::vector<double>& weights, const double* predictions, bool logged,
                        const std::vector<double>& errorMS);

// Percent loss: none below the threshold, then slope per dS/m (per 100 mS/m when the
// salinity is in mS/m) above it, never more than 100.
double yieldLoss(double salinity, double threshold, double slope, bool eceIsDsm);

// One run over the survey sites' salinity predictions.
struct YieldLossRun {
    std::vector<CropDefinition> crops; // the chosen crops, all defined
    int depths = 0;                    // d, the sample depths the weights cover
    bool eceIsDsm = true;
};

struct YieldLossResult {
    enum Status { Ok, OpenError, ProcessingError } status = Ok;
    std::string sysText; // the system's text of what stopped the run, "" when none
    int numSites = 0;
    std::vector<double> avgYL; // field-average loss per crop
    std::string sites;         // the bytes of yldprd.tmp
};

// Reads regprd.tmp (and regvar.tmp for logged predictions) in outDir and makes the bytes of
// yldprd.tmp: one loss column per crop, "0.000", sites in the order read. Nothing is written:
// the caller writes them with the report, as one group. progress(s) is called every 50 sites.
// A crop name that the file could not hold between its quotes is a processing error, sysText
// saying which.
YieldLossResult CalcYieldLoss(const rt::Path& outDir, const YieldLossRun& run,
                              const std::function<void(int)>& progress = {});

// The bytes of ylstats.tmp; numSites as the hub shows it.
std::string YieldStatsText(const regression::ReportHeader& h, const std::string& numSites,
                           const YieldLossRun& run, const std::vector<double>& avgYL);

} // namespace doreridoz::applications
