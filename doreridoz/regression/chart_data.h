// SPDX-License-Identifier: GPL-3.0-or-later
// What the diagnostic chart windows draw: per site and depth the observed, predicted and
// jack-knifed predicted values, and per site its coordinates, signals, predictions and
// R-student residuals, all taken from the last estimation's fit.
#pragma once
#include "regression_state.h"

#include <array>
#include <vector>

namespace doreridoz::regression {

// Whether the fit and the merge tables still describe n sites and d depths (1..6), with the
// depth-average column; a later merge or site deletion breaks this.
bool chartFeedsMatch(const RegressionTables& t, int n, int d);

// Rows (i - 1)(d + 1) + (j - 1): observed, predicted, jack-knifed predicted value of site i at
// depth j; the row j = d + 1 holds the depth average with bulk and zeros without.
std::vector<std::array<double, 3>> buildPrdPlotData(const RegressionTables& t, int n, int d,
                                                    bool bulk);

// 0: 1, 1: d, 2: n, 3: signals, 4..3+d the depths, 4+d -99 with bulk; entries past the last
// one written keep what an earlier build left.
void buildResPlotInfo(std::array<double, 11>& info, const RegressionTables& t, int n, int d,
                      int signalCount, bool bulk);

// Row i - 1 for site i: ID, xs, ys, z1, z2, predictions at depths 1..D in columns 5..4+D and
// R-student residuals in 12..11+D (D = d, or d + 1 with bulk); other columns 0.
std::vector<std::array<double, 19>> buildResPlotData(const RegressionTables& t, int n, int d,
                                                     bool bulk);

} // namespace doreridoz::regression
