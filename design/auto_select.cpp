// SPDX-License-Identifier: GPL-3.0-or-later
#include "auto_select.h"

#include "runtime/convert.h"
#include "runtime/numtext.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace design {

namespace {

constexpr int maxStrata = 9;

std::size_t siteCount(const SurveyData& s) {
    return std::min(static_cast<std::size_t>(std::max(s.NumSites, 0)), s.SiteStatus.size());
}

// Visits the cells of a selection in stratum-then-factor order, the order in which ties
// are settled.
template <class Visit> void forEachCell(int strata, bool limited, Visit visit) {
    const int last = std::clamp(strata, 1, maxStrata);
    const std::vector<int> factors = factorIndices(limited);
    for (int stratum = 1; stratum <= last; ++stratum)
        for (int f : factors)
            visit(stratum, f);
}

std::string factorText(int f) {
    return rt::displayNumber(rt::roundVia(factorOf(f), "0.00"));
}

} // namespace

int offeredStrata(int numSites) {
    if (numSites < 400)
        return 1;
    // Beyond the 16-bit range the quotient is far above the cap anyway.
    const std::optional<std::int16_t> q = rt::toInt16(numSites / 400.0);
    if (!q)
        return maxStrata;
    return std::min(*q + 1, maxStrata);
}

bool validParseValues(int strata, int stratum) {
    return strata >= 1 && strata <= 10 && stratum >= 0 && stratum <= 9 && strata > stratum;
}

std::vector<int> factorIndices(bool limited) {
    if (limited)
        return {2, 4, 6};
    return {1, 2, 3, 4, 5, 6, 7};
}

// The window reads the factor back from its "0.00" text, so the search must see the decimal
// value itself: 0.80 + 0.05 f in binary would differ from it in the last bit and could
// settle ties between equally distant sites differently.
double factorOf(int f) {
    return scrollValueOf(f) / 100.0;
}

int scrollValueOf(int f) {
    return 80 + 5 * f;
}

AutoSelectionResult runAutoSelection(SurveyData& s, CandidateTable& cand, int sizeOption,
                                     bool useTransitions, bool limited, AutoGrid& grid,
                                     const AutoRunObserver& obs) {
    AutoSelectionResult result;
    grid = AutoGrid{};
    const int strata = offeredStrata(s.NumSites);
    result.strata = strata;

    SearchOptions o;
    o.sizeOption = sizeOption;
    o.useTransitions = useTransitions;
    o.parseStrata = strata;
    o.ratioDecimals = 4;
    o.alwaysSupport = true;

    for (int stratum = 1; stratum <= strata; ++stratum) {
        for (int f : factorIndices(limited)) {
            if (obs.starting)
                obs.starting(stratum, f);
            clearOldTS(s);
            o.parseStratum = stratum - 1;
            o.designFactor = factorOf(f);
            const SearchResult r = runSearch(
                s, cand, initDesignLevels(sizeOption == 1, o.designFactor), o, obs.search);
            if (!r.ok) {
                clearOldTS(s);
                result.message = "Error!  The automatic design selection stopped at strata # " +
                                 rt::displayNumber(stratum) + " with a D_Factor of " +
                                 factorText(f) + ":\n" + r.message;
                return result;
            }
            grid.v[stratum - 1][f - 1] = r.convergedCriteria;
            ++result.runs;
            if (obs.finished)
                obs.finished(stratum, f, r.convergedCriteria);
        }
    }
    clearOldTS(s);
    result.ok = true;
    return result;
}

AutoBest bestCell(const AutoGrid& grid, int strata, bool limited) {
    AutoBest best;
    bool first = true;
    // Starts from the first cell rather than from a large constant, so that no value, however
    // large, leaves the best unset.
    forEachCell(strata, limited, [&](int stratum, int f) {
        const double v = grid.v[stratum - 1][f - 1];
        if (first || v < best.value) {
            best = {stratum, f, v};
            first = false;
        }
    });
    return best;
}

std::string bestText(const AutoBest& best) {
    return "The best design was generated using strata " + rt::displayNumber(best.stratum) +
           " and a D_Factor of " + factorText(best.factor);
}

// The grid holds 4 decimals, so 1.1 x best holds 5 exactly; rounding the product to them
// removes the binary error that would otherwise put a cell lying exactly on the threshold
// (1.65 for a best of 1.5) just below it.
double acceptThreshold(double best) {
    return std::max(rt::roundVia(1.1 * best, "0.00000"), 1.3);
}

std::vector<std::pair<int, int>> acceptableCells(const AutoGrid& grid, int strata, bool limited) {
    const double threshold = acceptThreshold(bestCell(grid, strata, limited).value);
    std::vector<std::pair<int, int>> cells;
    forEachCell(strata, limited, [&](int stratum, int f) {
        if (grid.v[stratum - 1][f - 1] < threshold)
            cells.emplace_back(stratum, f);
    });
    return cells;
}

std::string acceptText(int count) {
    if (count < 2)
        return "The best design appears to be the only acceptable design.";
    return "There appear to be " + rt::displayNumber(count) + " acceptable designs.";
}

int reduceGridSize(SurveyData& s, int m) {
    const std::size_t step = static_cast<std::size_t>(std::clamp(m, 2, 5));
    const std::size_t n = siteCount(s);
    int removed = 0;
    for (std::size_t j = 0; j < n; ++j) {
        if ((j + 1) % step == 0 || s.SiteStatus[j] != StatusActive)
            continue;
        s.SiteStatus[j] = StatusRemoved;
        ++removed;
    }
    return removed;
}

std::string reductionMessage(int m) {
    static const char* const percent[] = {"50", "67", "75", "80"};
    return std::string("The active # of survey sites have been reduced by ") +
           percent[std::clamp(m, 2, 5) - 2] + "%";
}

int recoverGridSites(SurveyData& s) {
    const std::size_t n = siteCount(s);
    int recovered = 0;
    for (std::size_t j = 0; j < n; ++j) {
        if (s.SiteStatus[j] == StatusRemoved) {
            s.SiteStatus[j] = StatusActive;
            ++recovered;
        }
    }
    return recovered;
}

} // namespace design
