// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/vuze/vuze_model.h"

#include "common/soil_relations.h"
#include "common/vuze_relations.h"

#include <algorithm>
#include <cmath>

namespace doreridoz {

// Evaluates a layer by building each term from earlier ones and joining them in parallelECa;
// CalcFullCeca runs this row by row over the matrix. A refused layer comes back as a default
// VuzeTerms, so partly computed terms never reach the caller.
VuzeTerms vuzeTerms(const VuzeLayer& layer, int textureKind, const VuzeParameters& p) {
    VuzeTerms t;
    t.SP = textureKind == 2 ? common::saturationPercentFromClay(layer.tex) : layer.tex;
    const double theta = layer.theta;
    // Not "<= 0" but "!(> 0)", so that a missing (NaN) value is refused as well.
    if (!(theta > 0) || !(t.SP * layer.rhoB > 0))
        return {};
    t.w = common::fcPercentFromVolumetric(t.SP, layer.rhoB, theta) / 100;
    t.F = common::logistic(p.b0 + p.b1 * t.w);
    t.thetaS = common::solidsFraction(layer.rhoB);
    t.ECs = common::solidPhaseConductivity(t.SP, textureKind == -1);
    t.ECw = common::soilWaterConductivity(layer.ECe, t.SP, layer.rhoB, theta);
    if (p.MT == 2) {
        t.thetaWs = (1 - 0.33 * t.F) * theta;
        t.ECws = t.ECwc = t.ECw;
    } else {
        // Without the cap a dry layer would get r above 1 and a negative amount of continuous
        // water.
        t.thetaWs = std::min(common::seriesWater(theta), theta);
        const double r = t.thetaWs / theta;
        t.ECwc = t.F * t.ECw;
        // This form keeps thetaWs * ECws + (theta - thetaWs) * ECwc equal to theta * ECw for any
        // F; with F = 1 both waters carry ECw.
        t.ECws = t.ECw * (r * t.F + 1 - t.F) / r;
    }
    t.ECa = common::parallelECa(t.thetaS, t.thetaWs, theta, t.ECws, t.ECwc, t.ECs);
    if (!std::isfinite(t.ECa))
        return {};
    t.valid = true;
    return t;
}

int CalcFullCeca(VuzeData& v, int n, int d, const VuzeParameters& p, int textureKind) {
    VuzeMatrix& m = v.VUZEMat;
    const int rows = std::min((d + 1) * n, m.rows);
    v.d_rr = (d + 1) * n;
    int outside = 0;
    for (int r = 0; r < rows; ++r) {
        const VuzeTerms t = vuzeTerms({m(r, vuzecol::ECe), m(r, vuzecol::Texture),
                                       m(r, vuzecol::Water), m(r, vuzecol::BulkDen)},
                                      textureKind, p);
        // Stored for refused rows too, so no earlier value survives there.
        m(r, vuzecol::CalcECa) = t.ECa;
        outside += !t.valid;
    }
    return outside;
}

} // namespace doreridoz
