// SPDX-License-Identifier: GPL-3.0-or-later
// The automatic model search: which forms of the catalogue are candidates under a
// restriction choice, the sample size and the number of signals; the fit of every candidate
// by its total PRESS; the ranking and the report of the ranking.
#pragma once
#include "regression_state.h"

#include <array>
#include <functional>
#include <string>

namespace doreridoz::regression {

// Captions of the custom selection's signal sets (0..3) and trend sets (0..8); the search
// labels its candidates with them.
const char* signalSetCaption(int i);
const char* trendSetCaption(int j);
// Signal caption + " / " + trend caption of model m = 10 i + j.
std::string searchModelLabel(int m);

// Indexed by model number 10..48 and column 1..2: (m, 1) +1 for a candidate, -1 when
// eliminated; (m, 2) 0, then the total PRESS, then the scaled root PRESS (NaN where it has
// no value: a best PRESS of 0 with this model's above 0).
class ValidModelTable {
  public:
    double& operator()(int m, int c) { return v_.at(static_cast<std::size_t>(m - 10))[c - 1]; }
    double operator()(int m, int c) const { return v_.at(static_cast<std::size_t>(m - 10))[c - 1]; }
    bool candidate(int m) const { return (*this)(m, 1) > 0; }

  private:
    std::array<std::array<double, 2>, 39> v_{};
};

// Everything a candidate, the unused rows 19, 29, 39 eliminated, then DeSelect1 and DeSelect2.
void SetValidModel(ValidModelTable& t, int num, int n, int signalCount);
// Restriction choice num (0..5) keeps trend set 0 and the trend sets of the choice.
void DeSelect1(ValidModelTable& t, int num);
// Models with n < p + 3, and with one signal those using z2, are eliminated.
void DeSelect2(ValidModelTable& t, int n, int signalCount);

struct SearchRanking {
    std::array<int, 49> rank{}; // by model number; 0 for models that are no candidates
    int best = 0;               // the optimal model, 0 when there is no candidate
    double bestPress = 0;
    std::string bestLabel;
};
// Ranks the candidates by their PRESS (ties share a rank, the last tied best is optimal) and
// replaces each candidate's PRESS by its scaled root PRESS.
SearchRanking ChooseVM(ValidModelTable& t);

struct SearchReportHeader {
    std::string response, transformation, sites, depths;
};
// The text of press.tmp (CR LF line ends).
std::string pressReportText(const ValidModelTable& t, const SearchRanking& r,
                            const SearchReportHeader& h);

struct SearchOutcome {
    FitStatus status = FitStatus::Ok;
    int failedModel = 0;
};
// Fits every candidate in catalogue order with EstMLRPress over depths 1..d and stores its
// total PRESS in (m, 2). The fits run on a copy of the tables: the model the user identified
// keeps its terms, model matrix and fit whatever the search does. starting receives each
// candidate's progress caption before its fit, progress the texts of the fit.
SearchOutcome runModelSearch(const RegressionTables& tables, ValidModelTable& t, int d,
                             const std::function<void(int m, const std::string&)>& starting,
                             const Progress& progress);

} // namespace doreridoz::regression
