// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue of calibration model forms: a signal set (z1; z1, z2; z1, z1^2; z1, z2, z1^2)
// crossed with a trend set over the scaled coordinates gives 36 forms, each numbered
// 10 i + j, with an eight-switch term code and the text users read in the hub and reports.
// Also the model matrix those switches pick out of the candidate regressors.
#pragma once
#include "regression_state.h"

#include <string>

namespace doreridoz::regression {

struct ModelForm {
    std::string termCode; // eight "0"/"1": z1, z2, z1^2, x, y, xy, x^2, y^2
    std::string text;     // "b0 + b1(z1) + ..."
};

// The form of model number m (10-18, 20-28, 30-38, 40-48); any other number gives
// "00000000" and "Undefined".
ModelForm SetStructureForm(int m);

// The model of standard button k (0..11): signal set k / 3 + 1, trend set none, first order
// or second order by k mod 3.
int standardModelNumber(int k);
// The model of the custom selection: signal index 0..3, trend index 0..8.
int customModelNumber(int signalIndex, int trendIndex);
// 1 + the number of "1" in a term code.
int parameterCount(const std::string& termCode);
// p of the terms set in MLRTerms(1..8).
int parameterCount(const RegressionTables& t);

// The smallest sample size that keeps standard button k enabled: p of its model plus 3;
// button 0 is never disabled.
int standardModelMinSites(int k);
// Whether standard button k's model uses z2, which one signal cannot supply; the same for
// custom signal index i.
bool standardModelNeedsZ2(int k);
bool customSignalsNeedZ2(int signalIndex);

// MLRTerms(1..8) from a term code, then MLRXMat (n x p): a column of ones and the switched-on
// candidate columns in term order.
void setTerms(RegressionTables& t, const std::string& termCode);
void CreateCMXMat(RegressionTables& t);

} // namespace doreridoz::regression
