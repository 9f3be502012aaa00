// SPDX-License-Identifier: GPL-3.0-or-later
// The VUZE model on one soil layer: the bulk conductivity ECa the layer shows, from its
// saturation-extract salinity, texture, water content and bulk density, with the water and
// its salt split between a series pathway (through the solids) and a continuous one.
#pragma once
#include "doreridoz/vuze/vuze_data.h"

namespace doreridoz {

// How the water and salt are split between the two pathways.
struct VuzeParameters {
    double b0 = 30; // intercept of the logistic partition fraction
    double b1 = 0;  // its slope in the scaled water content (1 = field capacity)
    int MT = 1;     // 2 logistic water partition; any other value non-equilibrium salt split
};

// The ordinary model: the partition fraction is 1 to within 1e-13, so both waters carry
// the same conductivity.
inline constexpr VuzeParameters OrdinaryVuze{30, 0, 1};

// One layer's inputs. ECe in dS/m; tex the saturation percentage (%), or % clay when
// textureKind is 2; theta the volumetric water content; rhoB the bulk density (g/cm3).
struct VuzeLayer {
    double ECe = 0;
    double tex = 0;
    double theta = 0;
    double rhoB = 0;
};

// Every term of the evaluation, for the windows and checks that show them.
struct VuzeTerms {
    bool valid = false; // false outside the model's domain; then every term is 0
    double SP = 0;      // saturation percentage
    double w = 0;       // water content relative to field capacity
    double F = 0;       // partition fraction
    double thetaS = 0;  // volume fraction of solids
    double ECs = 0;     // solid-phase conductivity (may be negative for light soils)
    double ECw = 0;     // soil water conductivity at theta
    double thetaWs = 0; // water of the series pathway
    double ECws = 0;    // its conductivity
    double ECwc = 0;    // conductivity of the continuous water
    double ECa = 0;     // bulk conductivity
};

// The model on one layer. textureKind: 1 SP, 2 % clay (converted here), -1 SP converted
// from % clay by the profile validation (its own solid-phase relation). A layer without
// water or without pore space (theta <= 0, SP rhoB <= 0), or whose terms leave the
// floating-point range, is outside the domain: valid false. Negative ECs and ECa are kept.
VuzeTerms vuzeTerms(const VuzeLayer& layer, int textureKind, const VuzeParameters& p);

// Evaluates the model on every row of the VUZE matrix of n sites and d depths, depth and
// bulk-average rows alike (a bulk row from its own averaged inputs), into its Calc ECa
// column. Returns the number of rows outside the model's domain, whose Calc ECa is set to 0.
int CalcFullCeca(VuzeData& v, int n, int d, const VuzeParameters& p, int textureKind);

} // namespace doreridoz
