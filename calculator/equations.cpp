// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculator/equations.h"

#include "common/soil_relations.h"
#include "common/vuze_relations.h"

#include <cmath>

namespace calculator {

double TempCorrectECa(double eca, double t) {
    return common::temperatureFactor(t) * eca;
}

double EstimateSP(double clay, int spEquation) {
    return spEquation == 1 ? common::saturationPercentFromClay(clay) : clay + 15;
}

double EstimateBD(double sp) {
    return common::bulkDensityFromSP(sp);
}

double VolFromGrav(double grav, double bd) {
    return common::volumetricFromGravimetric(grav, bd);
}

double VolFromFCPct(double sp, double bd, double fc) {
    return common::volumetricFromFCPercent(sp, bd, fc);
}

double FCPctFromVol(double sp, double bd, double theta) {
    return common::fcPercentFromVolumetric(sp, bd, theta);
}

double FCPctFromGrav(double sp, double grav) {
    return common::fcPercentFromGravimetric(sp, grav);
}

double DyPartitionFraction(double fc, double beta0, double beta1) {
    return common::logistic(beta1 * (fc / 100) + beta0);
}

namespace {

// The model for one water partition: theta_ws is the water in the series solid-liquid
// pathway, the rest of theta conducts in parallel.
Solution solve(double sp, double bd, double theta, double thetaWs, double eca25) {
    const double thetaS = common::solidsFraction(bd);
    // The calculator keeps the solid phase conducting a little in very light soils, where
    // the shared relation turns negative and the root would run away.
    double ecs = common::solidPhaseConductivity(sp);
    if (ecs < 0.041)
        ecs = 0.041;
    // common::equilibriumECa multiplied out in ECw and negated: a ECw^2 + b ECw + c = 0.
    const double a = -thetaS * (theta - thetaWs);
    const double b = thetaS * eca25 - (thetaS + thetaWs) * (thetaS + thetaWs) * ecs -
                     (theta - thetaWs) * thetaWs * ecs;
    const double c = thetaWs * ecs * eca25;

    const Solution none{0, SolveStatus::NoSolution};
    const double bb = b * b;
    const double ac4 = 4 * a * c;
    if (ac4 > bb)
        return none;
    const double root = std::sqrt(bb - ac4);
    // The wanted root is (-b - root) / (2a). Written that way it cancels digits when the
    // terms nearly agree and divides by zero when all the water lies in the series pathway
    // (a = 0, which the dynamic model reaches at every water content below about 0.03).
    // With q = -(b + sign(b) root) / 2 the same root is q / a for b >= 0 and c / q for
    // b < 0; at a = 0 the latter is the linear equation's root -c / b, and the former has
    // no finite value: the series pathway cannot carry ECa25 whatever the water's salinity.
    const double q = -(b + std::copysign(root, b)) / 2;
    double ecw;
    if (b >= 0) {
        if (a == 0)
            return none;
        ecw = q / a;
    } else {
        ecw = c / q;
    }
    const double ece = common::extractFromSoilWater(ecw, sp, bd, theta);
    if (!std::isfinite(ece))
        return none;
    if (ece < 0)
        return {0, SolveStatus::NegativeECe};
    return {ece + 0.0, SolveStatus::Solved}; // never a negative zero, which would show as -0.00
}

} // namespace

Solution SolveVUZE(double sp, double bd, double theta, double eca25) {
    return solve(sp, bd, theta, common::seriesWater(theta), eca25);
}

Solution SolveDyVUZE(double sp, double bd, double theta, double fc, double eca25, double beta0,
                     double beta1) {
    double thetaWs0 = common::seriesWater(theta);
    if (thetaWs0 > theta)
        thetaWs0 = theta;
    const double thetaWs = theta - (theta - thetaWs0) * DyPartitionFraction(fc, beta0, beta1);
    return solve(sp, bd, theta, thetaWs, eca25);
}

} // namespace calculator
