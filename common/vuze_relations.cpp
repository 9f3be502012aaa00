// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/vuze_relations.h"

#include <cmath>

namespace common {

// Evaluates the formulas of a soil conductivity model as pure functions without shared state.
// Conversions to and from percent of field capacity divide or multiply by the same
// fieldCapacityWater(), which keeps them inverse to each other.
double volumetricFromGravimetric(double gravPercent, double bulkDensity) {
    return (bulkDensity / 100) * gravPercent;
}

double fieldCapacityWater(double sp, double bulkDensity) {
    return sp * bulkDensity / 200;
}

double volumetricFromFCPercent(double sp, double bulkDensity, double fcPercent) {
    return fieldCapacityWater(sp, bulkDensity) * (fcPercent / 100);
}

double fcPercentFromVolumetric(double sp, double bulkDensity, double theta) {
    return theta / fieldCapacityWater(sp, bulkDensity) * 100;
}

double fcPercentFromGravimetric(double sp, double gravPercent) {
    // Bulk density cancels out, leaving the 200 of fieldCapacityWater(), which must change along
    // with it: 10 % water at SP 40 gives 50.
    return gravPercent / sp * 200;
}

double logistic(double z) {
    // e / (e + 1) with e = exp(z) overflows to inf / inf for large z; this form does not.
    return 1 / (1 + std::exp(-z));
}

double solidsFraction(double bulkDensity) {
    return bulkDensity / 2.65;
}

double seriesWater(double theta) {
    return 0.639 * theta + 0.011;
}

double solidPhaseConductivity(double sp, bool spFromClay) {
    return spFromClay ? 0.01887 * sp - 0.3249 : 0.019 * sp - 0.434;
}

double soilWaterConductivity(double ece, double sp, double bulkDensity, double theta) {
    // With ece 2, SP 40, density 1.5 and theta 0.3, half of saturation, the result doubles to 4.
    // Theta must not be 0.
    return ece * sp * bulkDensity / (100 * theta);
}

double extractFromSoilWater(double ecw, double sp, double bulkDensity, double theta) {
    return ecw * theta * 100 / (sp * bulkDensity);
}

double parallelECa(double thetaS, double thetaWs, double theta, double ecws, double ecwc,
                   double ecs) {
    const double series = thetaS + thetaWs;
    // When ecws equals ecs, the first term reduces to series times that conductivity.
    return series * series * ecws * ecs / (thetaS * ecws + thetaWs * ecs) +
           (theta - thetaWs) * ecwc;
}

double equilibriumECa(double thetaS, double thetaWs, double theta, double ecw, double ecs) {
    return parallelECa(thetaS, thetaWs, theta, ecw, ecw, ecs);
}

} // namespace common
