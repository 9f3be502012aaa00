// SPDX-License-Identifier: GPL-3.0-or-later
// Plausibility checks of VUZE profile data and the column conversions the profile summary
// window offers once the data pass them. Qt-free: the window hands over what the user ticked
// and gets back the report lines, the error count and the converted profile.
#pragma once
#include "doreridoz/data/profile.h"

#include <array>
#include <string>
#include <vector>

namespace doreridoz {

// Bounds a VUZE row must keep; the accepted side includes the bound itself.
inline constexpr double MinSP = 20;      // below: an error
inline constexpr double LowSPLimit = 25; // from MinSP to under this: marked as low SP
inline constexpr double MaxSP = 115;
inline constexpr double MinClay = 0;
inline constexpr double MaxClay = 100;
inline constexpr double MinBulkDensity = 0.9; // g/cm3
inline constexpr double MaxBulkDensity = 2.0;
inline constexpr double MinVolWater = 0.01; // ratio
inline constexpr double MaxVolWater = 0.75;

// The ECe-to-ppm factor the window offers first.
inline constexpr double DefaultSaltFactor = 720;

// The eleven row-error messages, exactly as the report shows them (index 1..11 as below).
inline constexpr const char* vuzeRowErrors[11] = {
    "error:  SP < 20",
    "error:  SP > 115",
    "error:  %Clay < 0",
    "error:  %Clay > 100",
    "error:  Bulk Den < 0.9",
    "error:  Bulk Den > 2.0",
    "error:  Vol H2o < 0.01",
    "error:  Vol H2o > 0.75",
    "error:  calculated Vol H2o < 0.01",
    "error:  calculated Vol H2o > 0.75",
    "error:  ECe <= 0",
};

// The warning box after boundary errors (no beep).
inline constexpr const char* boundaryErrorsMessage =
    "Warning! Data boundary errors detected! Please view summary statistics...";

// Soil relations the checks and conversions share.
double spFromClay(double clayPercent);  // 0.76 clay + 27.25
double estimatedBulkDensity(double sp); // 1.73 - 0.0067 SP
double volumetricWater(double bulkDensity, double gravimetricPercent);
// Water content as a percentage of field capacity (half the SP, gravimetric %).
double fieldCapacityPercentFromGravimetric(double gravimetricPercent, double sp);
double fieldCapacityPercentFromVolumetric(double volumetric, double bulkDensity, double sp);
// Tons of salt per acre-foot from a salt concentration in mg/kg (ppm).
double tonsOfSalt(double ppm, double sp, double bulkDensity, double scaleFactor);

// What the user ticked (and left enabled) in the window, with the tons-of-salt inputs the
// window has already checked for range.
struct VuzeConversions {
    bool clayToSP = false;      // % clay in column 4 to SP
    bool toVolumetric = false;  // gravimetric water in column 5 to volumetric
    bool fieldCapacity = false; // append "%H2o | FC"
    // Tons of salt: converts the Total Salt / TDS column in place when the flags name one
    // (TSaltCode 106..110), otherwise appends "eTSalt" estimated from ECe.
    bool tonsOfSalt = false;
    double saltFactor = DefaultSaltFactor; // ECe to ppm; unused for a Total Salt column
    // Scale adjustment factor of sample depth 1..6 (index 0..5).
    std::array<double, MaxProfileDepths> depthScale{1, 1, 1, 1, 1, 1};
};

struct VuzeValidation {
    // The lines this step adds to the summary report, without line ends; each already
    // indented to print column 5 (a blank line holds only the indent).
    std::vector<std::string> lines;
    int errorCount = 0;
    bool validated = false; // no boundary error
    // An SP from 20 to under 25 was met (checked even when other rows fail).
    bool lowSP = false;
    // The profile after the conversions; the input unchanged when there were errors. A
    // clean pass that met a low SP carries TextureKind -1.
    ProfileData data;
};

// Checks every row of a VUZE profile (site-major, `depths` rows per site) and, after a
// clean pass, makes the requested conversions in a fixed order: clay to SP, gravimetric to
// volumetric water, % of field capacity, tons of salt; a TSaltCode above 3 then becomes 0.
// A conversion that would need a 13th column is left out and the report says so.
VuzeValidation validateVuzeProfile(const ProfileData& data, int depths,
                                   const VuzeConversions& wanted);

} // namespace doreridoz
