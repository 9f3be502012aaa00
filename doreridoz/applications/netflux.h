// SPDX-License-Identifier: GPL-3.0-or-later
// Matched-pair net salt flux tests: monitoring values against the calibration values of the
// same sites, one test per depth (or the bulk average), and the netflux.tmp report.
#pragma once
#include "doreridoz/regression/reports.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace doreridoz::applications {

// The nine statistics of one test, 1-based as the report names them; a statistic with no
// value (one site, equal differences, a zero error mean square) is empty.
struct NetFluxStats {
    std::array<std::optional<double>, 10> col{};
    bool fWarning = false; // the F probability routine flagged its input
    bool tWarning = false; // likewise for the t probability
};

// x monitoring and y calibration values of the m sites in working units (logs when logged);
// mse and dfE the regression's error mean square and degrees of freedom at this depth.
NetFluxStats CalcSimpleNetFlux(const std::vector<double>& x, const std::vector<double>& y,
                               double mse, double dfE, bool logged);

struct NetFluxReport {
    regression::ReportHeader header; // modelForm is the model form line
    std::string monitorFile;
    std::vector<int> siteIds;
    std::vector<std::string> labels;       // one per test
    std::vector<NetFluxStats> tests;       // one per test
    bool siteSection = false;              // section III
    std::vector<std::vector<double>> mon;  // per test, the m monitoring values (working units)
    std::vector<std::vector<double>> cali; // likewise the calibration values
    bool logged = false;                   // the flux variant
};

// The bytes of netflux.tmp.
std::string NetFluxText(const NetFluxReport& r);

} // namespace doreridoz::applications
