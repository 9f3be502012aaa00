// SPDX-License-Identifier: GPL-3.0-or-later
// The correlations of the VUZE analysis over the profile sites: the bulk-average model
// conductivity against each depth's, every column's bulk averages against each other, the
// model conductivity against each soil variable by depth, and every column against the
// survey's z1 score at the sites. Each uses a column's natural log when it is flagged so.
#pragma once
#include "doreridoz/vuze/vuze_data.h"

namespace doreridoz {

// ECaCorr: [0] 1, [j + 1] bulk Calc ECa with depth j's Calc ECa.
void CalcECaCorr(VuzeData& v, int n, int d);
// BulkCorr: the whole square over columns 2 .. d_cc - 1, diagonal included.
void CalcBulkCorr(VuzeData& v, int n, int d);
// SoilCorr over columns 3 .. d_cc - 1 and depths 0 .. d - 1.
void CalcSoilCorr(VuzeData& v, int n, int d);
// Z1Corr over columns 2 .. d_cc - 1 and levels 0 .. d (d the bulk averages); needs the
// merge record of the n sites.
void CalcZ1Corr(VuzeData& v, int n, int d);

// Two-sided 95 % quantile of Student's t with df degrees of freedom: 0 for df <= 1, a table
// to 6, a rational approximation to 60, and 2.0 beyond.
double TValue95(int df);

} // namespace doreridoz
