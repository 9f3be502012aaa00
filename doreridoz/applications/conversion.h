// SPDX-License-Identifier: GPL-3.0-or-later
// The deterministic conversion of survey conductivity signals to salinity (ECe) without
// calibration samples: each site's signals give a bulk conductivity ECa at 25 deg C through
// the user's equation, and ECa gives ECe through the dual-pathway soil relation.
#pragma once
#include "common/prediction_file.h"
#include "runtime/outcome.h"
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace doreridoz::applications {

// The settings that the two parameter dialogs write and the conversion reads: 0 temperature
// factor, 1 and 2 signal factors, 3 formula (0 linear, 1 log-linear), 4 equation (1 single,
// 2 Vantry sets), 5-7 a0 a1 a2 of the single equation or of the row "s1 > s2", 8-10 the row
// "s1 < s2", 11 depth-range midpoint (m), 12 SP (%), 13 bulk density (g/cm3), 14 volumetric
// water content, 15-17 the row "s1 = s2", 18 orientation (1 s1 vertical, 2 s1 horizontal).
using ConvParamVec = std::array<double, 19>;

// EM-38 height corrections: a reading taken h metres above ground, vertical or horizontal.
double verticalHeightFactor(double h);
double horizontalHeightFactor(double h);

// The built-in Vantry coefficient sets of one sampling depth (0, 1, 2 = 0.0-0.3, 0.3-0.6,
// 0.6-0.9 m) for s1 vertical or horizontal: rows "s1 > s2", "s1 < s2", "s1 = s2".
struct VantrySet {
    std::array<std::array<double, 3>, 3> rows;
    const char* range;
    double midpoint;
};
VantrySet vantrySet(int depth, bool s1Vertical);

// SvyData columns (0-based) of signal 1, signal 2, X and Y; none for an unknown survey type.
struct SurveyColumns {
    int signal1, signal2, x, y;
};
std::optional<SurveyColumns> MakeRCIvec(const std::string& surveyType, int signalCount);

// A stored signal made ready for the equations: back from its log, mS/m to dS/m, factor.
double prepareSignal(double stored, double factor, bool logFlag, bool changeScale);

// Profile shape of two prepared signals against the curve of a uniform profile:
// "uni", "reg" or "inv".
std::string TheoryCurve(double x1, double x2, const ConvParamVec& p);

// ECa of one site from its prepared signals.
double CalcECa1(double x1, const ConvParamVec& p);
double CalcECa2(double x1, double x2, const ConvParamVec& p);

// The linear relation ECa = k0 + k1 ECe given by the soil parameters (slots 12 to 14).
struct VuzeLine {
    double k0, k1;
};
VuzeLine vuzeLine(const ConvParamVec& p);

struct ConversionInput {
    const std::vector<std::vector<double>>* svyData = nullptr;
    int sites = 0;
    int signalCount = 1;
    SurveyColumns columns{};
    bool logFlag = false;     // the stored signals are natural logs
    bool changeScale = false; // the stored signals are in mS/m
};

struct [[nodiscard]] ConversionResult : rt::Outcome {
    std::vector<double> ece; // one estimate per site, negatives reset to 0
    int negCount = 0;
    // Refused: sites whose prepared signal is 0 or negative where its logarithm is needed.
    int badCount = 0;
    double firstBadSite = 0; // the site ID of the first of them
};

// Converts every site; progress(i) after each 100th site. A refusal converts nothing.
ConversionResult ConvertECaECe(const ConversionInput& in, const ConvParamVec& p,
                               const std::function<void(int)>& progress = {});

struct ConversionStats {
    double mean = 0, sd = 0, min = 0, max = 0;
    std::array<double, 3> threshold{}; // mean - sd (not below 0), mean, mean + sd
    std::array<double, 3> percent{};   // % of sites strictly above each threshold
};
ConversionStats ComputeStats(const std::vector<double>& ece);

// The site lines of the prediction file: the site ID [, the row], X, Y and ECe.
std::string conversionSiteLines(const std::vector<std::vector<double>>& svyData, bool grid,
                                const SurveyColumns& columns, const std::vector<double>& ece,
                                const std::function<void(int)>& progress = {});
// The whole prediction file: header, label "ECe(<midpoint>)", site lines; refused as
// common::prdText() refuses a header the readers would not take back.
common::PrdFileText conversionPrdText(const std::vector<std::vector<double>>& svyData,
                                      const std::string& surveyType, const SurveyColumns& columns,
                                      double midpoint, const std::vector<double>& ece,
                                      const std::function<void(int)>& progress = {});

} // namespace doreridoz::applications
