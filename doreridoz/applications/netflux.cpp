// SPDX-License-Identifier: GPL-3.0-or-later
#include "netflux.h"

#include "doreridoz/regression/report_lines.h"

#include "common/fprob.h"
#include "common/padwidth.h"
#include "common/statistics.h"
#include "runtime/numtext.h"
#include "runtime/textfile.h"

#include <cmath>

namespace doreridoz::applications {

namespace {

std::optional<double> finite(double v) {
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

NetFluxStats CalcSimpleNetFlux(const std::vector<double>& x, const std::vector<double>& y,
                               double mse, double dfE, bool logged) {
    NetFluxStats s;
    auto& c = s.col;
    const std::size_t m = x.size();
    std::vector<double> d(m);
    for (std::size_t i = 0; i < m; ++i)
        d[i] = x[i] - y[i];
    const common::MeanSD mx = common::VectorMeanSD(x);
    const common::MeanSD my = common::VectorMeanSD(y);
    const common::MeanSD md = common::VectorMeanSD(d);
    c[1] = mx.mean;
    c[2] = my.mean;
    c[3] = md.mean;
    const int df2 = static_cast<int>(std::lround(dfE));
    // With one site the spread of the differences has no value, and with equal differences
    // or a zero error mean square the ratios have none; those statistics stay empty.
    if (m > 1) {
        const double var = md.sd * md.sd;
        c[4] = var / static_cast<double>(m);
        if (*c[4] > 0) {
            c[5] = md.mean / std::sqrt(*c[4]);
            const double t = *c[5];
            const common::FProbResult p = common::FProb(1, df2, t * t);
            s.tWarning = p.err != 0;
            c[6] = 1 - p.prob;
        }
        double dsvc = var - 2 * mse;
        if (dsvc < 0)
            dsvc = 0;
        c[7] = dsvc;
        if (mse > 0)
            c[8] = dsvc / mse;
        if (dsvc <= 0.001) {
            c[9] = 1.0;
        } else if (mse > 0) {
            {
                const common::FProbResult p = common::FProb(static_cast<int>(m) - 1, df2, *c[8]);
                s.fWarning = p.err != 0;
                c[9] = 1 - p.prob;
            }
        }
    }
    if (logged) {
        c[1] = finite(std::exp(*c[1]));
        c[2] = finite(std::exp(*c[2]));
        c[3] = finite(100 * (std::exp(md.mean) - 1));
    }
    for (auto& v : c)
        if (v && !std::isfinite(*v))
            v.reset();
    return s;
}

std::string NetFluxText(const NetFluxReport& r) {
    regression::Report L;
    const bool lg = r.logged;
    auto& w = L.writer();
    L.line("Type 1 Net Flux Test Results (Calculations based upon a Matched-Pair Sampling "
           "Design)");
    L.blank(2);
    L.line("Profile Data File:   " + r.header.profileFile);
    L.line("Monitor Data File:   " + r.monitorFile);
    L.line("Survey Data File:    " + r.header.surveyFile);
    L.line("Analysis Date/Time:  " + r.header.dateTime);
    L.blank();
    L.line("Field ID Code:       " + r.header.fieldId);
    L.line("Survey File Type:    " + r.header.surveyType);
    L.line("Response Variable:   " + r.header.responseVar);
    L.blank();
    L.line("MLR Model Form:");
    L.line(r.header.modelForm);
    L.blank();
    L.line("Monitoring Sample Site Locations:");
    L.blank();
    const std::size_t m = r.siteIds.size();
    for (std::size_t i = 1; i <= m; ++i) {
        const std::string id = rt::format(r.siteIds[i - 1], "0");
        const std::size_t rem = i % 10;
        if (rem == 1)
            w.tab(10);
        if (rem == 0) {
            w.printText(id);
            w.endLine();
            w.printText("  ");
        } else {
            w.printText(id + "  ");
        }
    }
    L.line("  ");
    L.line("  ");
    if (m % 10 != 0)
        L.line("  ");
    L.line("I.   Tests for Dynamic Spatial Variation over Time");
    if (lg)
        L.line("     Note: DSVC estimate is given in log units");
    L.blank();
    L.at(6, "depth");
    L.at(20, "DSVC");
    L.at(35, "F-score");
    L.at(50, "Prob >F");
    L.end();
    L.blank();
    const std::size_t T = r.tests.size();
    for (std::size_t t = 0; t < T; ++t) {
        const auto& c = r.tests[t].col;
        L.at(6, r.labels[t]);
        L.num(c[7], 19, "0.0000");
        L.num(c[8], 38, "0.000");
        L.num(c[9], 52, "0.0000");
        L.end();
    }
    L.blank();
    L.line(lg ? "II.  Tests for Proportional Shift in Global Median Level over Time"
              : "II.  Tests for Shift in Global Mean Level over Time");
    L.blank();
    L.at(17, "Calc-M");
    L.at(29, "Calc-C");
    L.at(lg ? 42 : 44, "Net");
    L.end();
    L.at(6, "depth");
    L.at(lg ? 17 : 19, lg ? "median" : "mean");
    L.at(lg ? 29 : 31, lg ? "median" : "mean");
    L.at(41, lg ? "Flux" : "Change");
    L.at(53, "t-score");
    L.at(65, "Prob >|t|");
    L.end();
    L.blank();
    for (std::size_t t = 0; t < T; ++t) {
        const auto& c = r.tests[t].col;
        L.at(6, r.labels[t]);
        L.num(c[1], 19, "0.000");
        L.num(c[2], 31, "0.000");
        L.num(c[3], 43, lg ? "0.0" : "0.000");
        L.num(c[5], 56, "0.000");
        L.num(c[6], 69, "0.0000");
        L.end();
    }
    if (r.siteSection) {
        L.blank(2);
        L.line(lg ? "III. Site Specific NetFlux Estimates"
                  : "III. Site Specific NetChange Estimates");
        L.blank();
        L.at(28, "O-Mntr");
        L.at(40, "O-Clbt");
        L.at(lg ? 54 : 55, "Net");
        L.end();
        L.at(6, "depth");
        L.at(17, "site_ID");
        L.at(29, "value");
        L.at(41, "value");
        L.at(lg ? 53 : 52, lg ? "Flux" : "Change");
        L.end();
        L.blank();
        for (std::size_t t = 0; t < T; ++t) {
            L.blank();
            for (std::size_t i = 0; i < m; ++i) {
                if (i == 0)
                    L.at(6, r.labels[t]);
                double mo = r.mon[t][i], ca = r.cali[t][i];
                if (lg) {
                    mo = std::exp(mo);
                    ca = std::exp(ca);
                }
                L.num(r.siteIds[i], 24, "0");
                L.num(mo, 31, "0.00");
                L.num(ca, 43, "0.00");
                // A zero calibration value leaves the proportional change without a value.
                L.num(finite(lg ? 100 * (mo / ca - 1) : mo - ca), 55, lg ? "0.0" : "0.00");
                L.end();
            }
        }
    }
    L.blank(5);
    L.line("Definition of Abbreviations:");
    L.blank();
    L.line("1. DSVC:           dynamic spatial variance component");
    if (lg) {
        L.line("2. Calc-M median:  calculated monitoring median level");
        L.line("3. Calc-C median:  calculated calibration median level");
        L.line("4. Net Flux:       % change in calculated median level over time");
    } else {
        L.line("2. Calc-M mean:    calculated monitoring mean level");
        L.line("3. Calc-C mean:    calculated calibration mean level");
        L.line("4. Net Change:     change in calculated mean level over time");
    }
    if (r.siteSection) {
        L.line("5. O-Mntr value:   observed monitoring sample value");
        L.line("6. O-Clbt value:   observed calibration sample value");
    }
    return w.take();
}

} // namespace doreridoz::applications
