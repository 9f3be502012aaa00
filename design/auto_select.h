// SPDX-License-Identifier: GPL-3.0-or-later
// Automatic design selection: the response-surface search run for every stratum of the
// survey and every design factor, scored by the spread ratio it converges to; the choice of
// the best and the acceptable combinations; and the thinning of large surveys before a
// search (grid reduction) with its undoing.
#pragma once
#include "runtime/outcome.h"
#include "srs_search.h"
#include "survey.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace design {

// Strata offered for a survey of numSites sites (every site, whatever its status):
// numSites / 400 rounded half to even, plus 1, at most 9; 1 below 400 sites.
int offeredStrata(int numSites);

// A stratification the search accepts: 1 to 10 strata and a 0-based stratum 0 to 9 among
// them.
bool validParseValues(int strata, int stratum);

// Design-factor indices of a selection: 1 to 7, or 2, 4, 6 for the limited one.
std::vector<int> factorIndices(bool limited);
// Design factor of index f (1..7): 0.85 to 1.15, as the design window's factor box holds it.
double factorOf(int f);
// The factor scroll bar's value for index f: 85 to 115.
int scrollValueOf(int f);

// Converged ratio per [stratum - 1][factor index - 1], rounded to 4 decimals. Only the cells
// of the strata and factors of the last selection are meaningful.
struct AutoGrid {
    double v[9][7] = {};
};

// Progress of a selection; stratum 1..S, factor index 1..7. Every callback may be empty.
struct AutoRunObserver {
    std::function<void(int stratum, int factor)> starting;
    SearchObserver search;
    std::function<void(int stratum, int factor, double criteria)> finished;
};

// message: why the selection stopped, "" when it finished.
struct [[nodiscard]] AutoSelectionResult : rt::Outcome {
    int strata = 0;      // S
    int runs = 0;        // runs that finished
};

// Runs the search once per stratum s = 1..S and factor index, stratum by stratum, with the
// strata S, the stratum s - 1, support sites always searched and the ratio kept to 4 decimals.
// Every run starts from the same active sites: the candidates of the previous run are
// released first, and after the last run none stays StatusTarget. The grid is cleared first,
// so it never mixes two selections. A run that stops (a stratum too short for the design)
// stops the whole selection: a grid with holes would let an unscored cell look best.
AutoSelectionResult runAutoSelection(SurveyData& s, CandidateTable& cand, int sizeOption,
                                     bool useTransitions, bool limited, AutoGrid& grid,
                                     const AutoRunObserver& obs);

// The smallest cell among strata 1..S and the selection's factors; ties keep the first in
// stratum-then-factor order.
struct AutoBest {
    int stratum = 1;
    int factor = 1; // index 1..7
    double value = 0;
};
AutoBest bestCell(const AutoGrid& grid, int strata, bool limited);
// "The best design was generated using strata  2 and a D_Factor of  .9"
std::string bestText(const AutoBest& best);

// A cell is acceptable strictly below max(1.1 x best, 1.3).
double acceptThreshold(double best);
// The acceptable cells as (stratum, factor index), in stratum-then-factor order.
std::vector<std::pair<int, int>> acceptableCells(const AutoGrid& grid, int strata, bool limited);
std::string acceptText(int count);

// Of the active sites only those at 1-based positions m, 2m, 3m ... stay active, the others
// become StatusRemoved; m is taken within 2..5. Returns the number removed.
int reduceGridSize(SurveyData& s, int m);
// "The active # of survey sites have been reduced by 50%" (67, 75, 80 for m = 3, 4, 5).
std::string reductionMessage(int m);
// Every StatusRemoved site becomes active again; returns the number recovered.
int recoverGridSites(SurveyData& s);

} // namespace design
