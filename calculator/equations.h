// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator's formulas: one bulk soil conductivity reading (ECa, from an insertion
// four-electrode probe) turned into the salinity of the saturation extract (ECe) with the
// dual-pathway parallel conductance (VUZE) model or its dynamic water-partitioning variant.
//
// Plain arithmetic on doubles; range checks belong to the caller, which validates every
// input first. The model's relations are shared with the calibration program
// (common/vuze_relations.h); the calculator's own choices stay here: a floor under the
// solid-phase conductivity, SP = 15 + clay as the second SP equation, its dynamic water
// partition and the quadratic that inverts the model.
#pragma once

namespace calculator {

// Model choice and parameters the options window edits.
struct ModelParameters {
    int VUZEModel = 1;  // 1 ordinary VUZE model, 2 dynamic water-content partitioning
    int SPEquation = 1; // 1: SP = 27.25 + 0.76 clay; any other value: SP = 15 + clay
    double Beta0 = -2.0;
    double Beta1 = 5.0;
};

// ECa (dS/m) read at soil temperature t (deg C), referred to 25 deg C.
double TempCorrectECa(double eca, double t);
// Saturation percentage (%) from clay content (%), by the chosen equation.
double EstimateSP(double clay, int spEquation);
// Bulk density (g/cm3) from the saturation percentage (%).
double EstimateBD(double sp);
// Volumetric water content (ratio) from gravimetric water content (%) and bulk density.
double VolFromGrav(double grav, double bd);
// Volumetric water content from water as % of field capacity; field capacity is half the
// saturation water content, so its volumetric content is SP Bd / 200.
double VolFromFCPct(double sp, double bd, double fc);
// Water as % of field capacity from volumetric water content.
double FCPctFromVol(double sp, double bd, double theta);
// Water as % of field capacity from gravimetric water content (%).
double FCPctFromGrav(double sp, double grav);
// Share of the mobile water in the dynamic model, strictly between 0 and 1: the logistic
// function of Beta1 FC / 100 + Beta0.
double DyPartitionFraction(double fc, double beta0, double beta1);

enum class SolveStatus {
    Solved = 0,
    NoSolution = 1,  // the model has no real root for these inputs; ECe is 0
    NegativeECe = 2, // the root gives a negative ECe; ECe is 0
};

struct Solution {
    double ECe = 0; // dS/m, always finite
    SolveStatus status = SolveStatus::Solved;
};

// Ordinary VUZE model: sp (%), bd (g/cm3), theta (volumetric ratio), eca25 (dS/m).
Solution SolveVUZE(double sp, double bd, double theta, double eca25);
// Dynamic model: as SolveVUZE, with fc (% of field capacity) partitioning the water.
Solution SolveDyVUZE(double sp, double bd, double theta, double fc, double eca25, double beta0,
                     double beta1);

} // namespace calculator
