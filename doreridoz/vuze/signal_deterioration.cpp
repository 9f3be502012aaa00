// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/vuze/signal_deterioration.h"

#include "common/soil_relations.h"
#include "common/statistics.h"
#include "common/vuze_relations.h"

#include <cmath>

namespace doreridoz {

namespace {

// The least-squares line of a variable on ECe; flat when ECe has no spread, which leaves
// the slope undefined.
struct Line {
    // Kept in mean-centred form, so a slope of 0 makes at() return meanY for whatever x it is
    // given.
    double meanX, meanY, slope;
    double at(double x) const { return meanY + slope * (x - meanX); }
};

// The caller passes ECe's statistics in e, since one set per level serves three lines. Both
// variables come in their working scale, logged or not.
Line lineOnECe(const std::vector<double>& ece, const common::MeanSD& e,
               const std::vector<double>& y) {
    const common::MeanSD s = common::VectorMeanSD(y);
    const double rxy = common::VectorCorrelation(ece, y, e, s);
    // Slope is r times sd(y) / sd(x): with r = 1, sd(y) = 0.02 and sd(ECe) = 2 it is 0.01. The
    // spread test comes first because e.sd is the divisor.
    return {e.mean, s.mean, common::HasSpread(e) ? rxy * (s.sd / e.sd) : 0.0};
}

} // namespace

// Rows lie site by site, d depths and then the bulk row, so VUZEMat needs n * (d + 1) rows and
// VUZELogFlag an entry for each column read here.
void DetermineSigDet(VuzeData& v, int n, int d, int textureKind) {
    const auto flag = [&](int c) { return v.VUZELogFlag[static_cast<std::size_t>(c)]; };
    // Undoes the log that work applies below, because the conductivity relations take plain
    // values.
    const auto back = [&](int c, double x) { return flag(c) == LogNatural ? std::exp(x) : x; };
    const std::size_t sites = static_cast<std::size_t>(n);
    std::vector<double> eca(sites), ece(sites), sp(sites), theta(sites), rhoB(sites),
        predicted(sites);
    v.SigDetVec.assign(static_cast<std::size_t>(d + 1), 0.0);
    for (int j = 0; j <= d; ++j) {
        for (int i = 0; i < n; ++i) {
            // With d = 2, the bulk row of the fourth site (i = 3, j = 2) is 2 + 3 * 3 = 11.
            const int row = j + (d + 1) * i;
            const std::size_t k = static_cast<std::size_t>(i);
            const double tex = v.VUZEMat(row, vuzecol::Texture);
            // Clay becomes SP before any log is taken, so the regression and the model both work
            // on SP.
            const double spValue = textureKind == 2 ? common::saturationPercentFromClay(tex) : tex;
            const auto work = [&](int c, double x) {
                return flag(c) == LogNatural ? std::log(x) : x;
            };
            eca[k] = work(vuzecol::CalcECa, v.VUZEMat(row, vuzecol::CalcECa));
            ece[k] = work(vuzecol::ECe, v.VUZEMat(row, vuzecol::ECe));
            sp[k] = work(vuzecol::Texture, spValue);
            theta[k] = work(vuzecol::Water, v.VUZEMat(row, vuzecol::Water));
            rhoB[k] = work(vuzecol::BulkDen, v.VUZEMat(row, vuzecol::BulkDen));
        }
        const common::MeanSD e = common::VectorMeanSD(ece);
        const Line spLine = lineOnECe(ece, e, sp);
        const Line thetaLine = lineOnECe(ece, e, theta);
        const Line rhoLine = lineOnECe(ece, e, rhoB);
        for (std::size_t k = 0; k < sites; ++k) {
            // ECe keeps its own value at each site; only the other three properties are replaced
            // by their lines.
            const double ec = back(vuzecol::ECe, ece[k]);
            const double s = back(vuzecol::Texture, spLine.at(ece[k]));
            const double th = back(vuzecol::Water, thetaLine.at(ece[k]));
            const double rb = back(vuzecol::BulkDen, rhoLine.at(ece[k]));
            // The ordinary equilibrium model, here without limiting the series water to
            // theta: the predictions are smooth in ECe and need no such guard.
            const double a =
                common::equilibriumECa(common::solidsFraction(rb), common::seriesWater(th), th,
                                       common::soilWaterConductivity(ec, s, rb, th),
                                       common::solidPhaseConductivity(s, textureKind == -1));
            // The finite test is needed beside the threshold, as positive infinity would pass a >
            // 0.001. The floor is above zero, so the log on the next line stays finite.
            const double p = std::isfinite(a) && a > 0.001 ? a : 0.0001;
            predicted[k] = flag(vuzecol::CalcECa) == LogNatural ? std::log(p) : p;
        }
        v.SigDetVec[static_cast<std::size_t>(j)] = common::VectorCorrelation(eca, predicted);
    }
}

} // namespace doreridoz
