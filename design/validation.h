// SPDX-License-Identifier: GPL-3.0-or-later
// Signal validation: deleting or masking the outliers, and for transect surveys the edge
// buffering of the rows and the transition analysis of z1 along them.
#pragma once
#include "survey.h"

#include <string>
#include <utility>
#include <vector>

namespace design {

// Deletes every site whose status is StatusRemoved in one pass, keeping the order of the
// others in every per-site array (RowNum only when transect; Sig2, Z2 only with two signals;
// TransSTD when present). Returns the number of sites deleted.
int deleteOutliers(SurveyData& s, bool transect);

// Every StatusRemoved site becomes StatusMasked.
void maskOutliers(SurveyData& s);

// Rows: maximal runs of consecutive sites with equal row numbers, as 0-based
// (first, last) positions, in survey order.
using RowTable = std::vector<std::pair<int, int>>;
RowTable buildRowTable(const SurveyData& s);

// Masks the sites within 4 % of each row's end-to-end distance from either end (measured from
// the first site), and with maskFirstLast every site of the first and last rows. A row whose
// ends coincide has no length and is masked whole. Returns the number of masking assignments
// made (a site masked twice counts twice).
int edgeBuffer(SurveyData& s, const RowTable& rows, bool maskFirstLast);

// Fills TransSTD: the root mean square difference between a site's z1 and the z1 of the three
// sites before and after it in its row; 1.5 where the neighbourhood cannot be measured
// (short rows, irregular spacing, gaps in the site numbering).
void transitionAnalysis(SurveyData& s, const RowTable& rows);

// Sites whose transition value exceeds 1.0.
int countHighTV(const SurveyData& s);

// The bytes of the transition values file "<FID>tstd.std".
std::string transitionFileText(const SurveyData& s, const std::string& fieldID);

} // namespace design
