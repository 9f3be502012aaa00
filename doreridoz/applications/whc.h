// SPDX-License-Identifier: GPL-3.0-or-later
// Water holding capacity from predicted saturation percentage or clay content: one empirical
// retention relation gives the water content at field capacity and at the wilting point, and
// a zone's capacity is that volume fraction times the zone's width.
#pragma once
#include "runtime/outcome.h"
#include "doreridoz/regression/reports.h"
#include "runtime/files.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace doreridoz::applications {

// Volumetric water content (volume fraction) held at pressure head headCm (cm, negative:
// suction) by a soil of the given clay fraction (0..1).
double waterContent(double headCm, double clayFraction);
// The same at the permanent wilting point, -15,000 cm, with the head terms as stored
// constants (rounded to six decimals).
double wiltingPointContent(double clayFraction);

enum class WhcKind { Total, Available };

// The capacity as a volume fraction: the field capacity content (at fcHeadCm) for the total,
// less the wilting point content for the available capacity.
double whcFraction(double clayFraction, WhcKind kind, double fcHeadCm = -330);

// The clay fraction of one prediction: logged predictions back-transformed with half their
// column's error mean square, saturation percentages turned into clay, clipped to 0..1.
double clayFraction(double prediction, bool logged, double errorMS, bool fromSP);

// Per value column: mean, minimum and maximum over the survey sites of the WHC fraction.
using WHCStats = std::vector<std::array<double, 3>>;

struct WhcRun {
    bool fromSP = true; // the predictions are saturation percentages, else % clay
    WhcKind kind = WhcKind::Total;
    double fcHead = -330;
    // One per value column of regprd.tmp: d depths, and the summed width with the bulk fit.
    std::vector<double> zoneWidth;
    std::vector<double> depthValues; // the d depth values, for the labels
    bool bulkFit = false;
};

// message: why nothing was written, as a sentence; "" when ok.
struct [[nodiscard]] WhcResult : rt::Outcome {
    int numSites = 0;
    WHCStats stats;    // D rows
    std::string sites; // the bytes of whcprd.tmp
};

// Reads regprd.tmp (and regvar.tmp for logged predictions) in outDir and makes the bytes of
// whcprd.tmp: per site its leading fields and one "0.000" depth of water per value column.
// Nothing is written: the caller writes them with the report, as one group. Inputs that do
// not hold one value per zone width give no result. progress(s) is called every 25 sites.
WhcResult CalcWHCValues(const rt::Path& outDir, const WhcRun& run,
                        const std::function<void(int)>& progress = {});

struct WhcReportInput {
    regression::ReportHeader header; // responseVar: the soil variable of the predictions
    WhcKind kind = WhcKind::Total;
    bool cm = false;
    bool hectare = false;
    std::string numSites;             // the survey site count as the hub shows it
    std::string areaText;             // the total area as typed
    std::vector<double> depthValues;  // d
    std::vector<double> zoneWidth;    // at least d
    std::vector<double> waterContent; // d, percent of field capacity; read for the total only
};

// The bytes of whcstats.tmp: the d depths of the statistics (a bulk row is not reported).
std::string WHCStatsText(const WhcReportInput& in, const WHCStats& stats);

} // namespace doreridoz::applications
