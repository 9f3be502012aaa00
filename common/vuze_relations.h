// SPDX-License-Identifier: GPL-3.0-or-later
// The relations of the dual-pathway (VUZE) soil conductivity model that the calibration
// program and the calculator share: the calibration program evaluates the model forward
// (ECa from the soil's properties), the calculator inverts it (ECe from a reading). Both must
// use the same terms, or the two programs would disagree on the same sample.
//
// Units: conductivities in dS/m, SP in %, bulk density in g/cm3, volumetric water content
// as a ratio (cm3/cm3), gravimetric water content in %. Plain arithmetic without range
// checks: the callers validate their inputs.
#pragma once

namespace common {

// Volumetric water content from gravimetric water content (%) and bulk density.
double volumetricFromGravimetric(double gravPercent, double bulkDensity);
// Volumetric water content at field capacity, taken as half the saturation water content:
// SP bulkDensity / 200.
double fieldCapacityWater(double sp, double bulkDensity);
// Volumetric water content from water as % of field capacity.
double volumetricFromFCPercent(double sp, double bulkDensity, double fcPercent);
// Water as % of field capacity from volumetric water content (100 x the scaled water content
// the partition fraction is a function of).
double fcPercentFromVolumetric(double sp, double bulkDensity, double theta);
// Water as % of field capacity from gravimetric water content (%).
double fcPercentFromGravimetric(double sp, double gravPercent);

// The logistic e^z / (1 + e^z), written so that it neither overflows nor divides infinity
// by infinity for large |z|: always a number in [0, 1].
double logistic(double z);

// Volume fraction of the soil solids: bulk density over the particle density 2.65.
double solidsFraction(double bulkDensity);
// Water of the series (solid-liquid) pathway at equilibrium: 0.639 theta + 0.011, not
// limited to theta (callers that need the limit apply it).
double seriesWater(double theta);
// Conductivity of the solid phase from SP: 0.019 SP - 0.434; when the SP was converted
// from % clay by the profile validation, 0.01887 SP - 0.3249. Negative for very light
// soils; not clipped here.
double solidPhaseConductivity(double sp, bool spFromClay = false);
// Conductivity of the soil water at water content theta: the saturation extract's salt
// moved from the saturation water content SP bulkDensity / 100 to theta.
double soilWaterConductivity(double ece, double sp, double bulkDensity, double theta);
// Its inverse: ECe from the soil water's conductivity.
double extractFromSoilWater(double ecw, double sp, double bulkDensity, double theta);

// Bulk conductivity of the two pathways in parallel: the series pathway of solids (ecs)
// and water thetaWs (conductivity ecws), beside the continuous water theta - thetaWs
// (conductivity ecwc).
double parallelECa(double thetaS, double thetaWs, double theta, double ecws, double ecwc,
                   double ecs);
// The same at equilibrium, both waters at conductivity ecw: the relation the calculator
// solves for ecw.
double equilibriumECa(double thetaS, double thetaWs, double theta, double ecw, double ecs);

} // namespace common
