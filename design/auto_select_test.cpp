// SPDX-License-Identifier: GPL-3.0-or-later
#include "design/auto_select.h"

#include "runtime/convert.h"
#include "runtime/numtext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace design;

// ---- fixtures ----

// A grid of two smooth score fields with a little fixed noise, 10 m apart, site IDs from 1.
SurveyData fieldSurvey(int sites, int columns) {
    SurveyData s;
    s.NumSites = sites;
    s.NumSignals = 2;
    // The seed is fixed and local, so repeated calls with the same arguments build identical
    // surveys. Tests rely on this when they compare separate runs by exact equality.
    std::uint32_t seed = 777;
    auto noise = [&seed] {
        // Unsigned arithmetic wraps modulo 2^32, which is well defined. The shift below keeps the
        // upper 24 bits, so the quotient lies in [0, 1) and the result in [-0.5, 0.5). Scaled by
        // 0.3, the noise moves a score by at most 0.15.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1u << 24) - 0.5;
    };
    for (int i = 0; i < sites; ++i) {
        // Sites run row by row; the integer division gives the row. With 40 columns, index 41
        // lands at x = 10, y = 10.
        const double x = 10.0 * (i % columns), y = 10.0 * (i / columns);
        s.SiteID.push_back(i + 1);
        s.SiteStatus.push_back(StatusActive);
        s.XCoord.push_back(x);
        s.YCoord.push_back(y);
        s.Z1.push_back(1.7 * std::sin(0.021 * x + 0.4) * std::cos(0.017 * y) + 0.3 * noise());
        s.Z2.push_back(1.7 * std::cos(0.015 * y - 0.3) * std::sin(0.019 * x + 1.1) + 0.3 * noise());
    }
    return s;
}

// Fills just the site count and the statuses, which is what reduceGridSize and recoverGridSites
// work on. Both limit their loops to the smaller of NumSites and the status vector's size, so the
// two are kept equal here.
SurveyData statusSurvey(const std::vector<int>& statuses) {
    SurveyData s;
    s.NumSites = static_cast<int>(statuses.size());
    s.SiteStatus = statuses;
    return s;
}

// Builds a grid from rows of strata and columns of factors. Cells not listed keep the zero that
// AutoGrid starts with. The list may hold at most 9 rows of at most 7 values, the bounds of the
// array.
AutoGrid gridOf(std::initializer_list<std::initializer_list<double>> rows) {
    AutoGrid g;
    int s = 0;
    for (const auto& row : rows) {
        int f = 0;
        for (double v : row)
            g.v[s][f++] = v;
        ++s;
    }
    return g;
}

// ---- strata and factors ----

TEST(Strata, OfferedForTheSurveySize) {
    // The pairs sit on both sides of the rounding steps. 600 / 400 = 1.5 rounds to 2 and gives 3
    // strata, while 1000 / 400 = 2.5 also rounds to 2 and gives 3; 1001 is just past the tie and
    // gives 4. 3000 / 400 = 7.5 rounds to 8 and reaches the cap of 9.
    const std::pair<int, int> cases[] = {
        {0, 1},    {50, 1},     {399, 1},      {400, 2},  {599, 2},  {600, 3},
        {1000, 3}, {1001, 4},   {1399, 4},     {1400, 5}, {1800, 5}, {2999, 8},
        {3000, 9}, {100000, 9}, {20000000, 9}, // the quotient overflows 16 bits
    };
    for (auto [sites, strata] : cases)
        EXPECT_EQ(offeredStrata(sites), strata) << sites << " sites";
}

// The rejected pairs each cross a limit: 3, 3 names a stratum equal to the number of strata
// although strata are counted from 0, 11, 0 exceeds the maximum of 10 strata, and 2, -1 has a
// negative stratum.
TEST(Strata, ParseValuesTheSearchAccepts) {
    struct Case {
        int strata, stratum;
        bool valid;
    } const cases[] = {
        {1, 0, true},   {10, 9, true}, {9, 8, true},   {3, 3, false},
        {11, 0, false}, {0, 0, false}, {2, -1, false}, {10, 10, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(validParseValues(c.strata, c.stratum), c.valid) << c.strata << ", " << c.stratum;
}

TEST(Factors, IndicesAndTheValuesTheFactorBoxHolds) {
    EXPECT_EQ(factorIndices(false), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(factorIndices(true), (std::vector<int>{2, 4, 6}));
    const char* const boxText[] = {"0.85", "0.90", "0.95", "1.00", "1.05", "1.10", "1.15"};
    for (int f = 1; f <= 7; ++f) {
        EXPECT_EQ(scrollValueOf(f), 80 + 5 * f);
        // Bit for bit what the search would read back from the factor box.
        EXPECT_EQ(factorOf(f), *rt::parseNumber(boxText[f - 1])) << f;
        // The reverse direction: formatting the scroll bar value must give the box text again, so
        // that scroll bar, text and search factor agree. For f = 2, 90 / 100 becomes "0.90".
        EXPECT_EQ(rt::format(scrollValueOf(f) / 100.0, "0.00"), boxText[f - 1]);
    }
}

// ---- results ----

TEST(Results, BestCellAmongTheSelectedCells) {
    // In the limited case the zeros in columns 1, 3, 5 and 7 and the 0.5 in row 3 are smaller than
    // the expected 1.0, so visiting any cell outside strata 1 to 2 and factors 2, 4, 6 would
    // change the answer.
    struct Case {
        const char* name;
        AutoGrid grid;
        int strata;
        bool limited;
        AutoBest best;
        std::string text;
    } const cases[] = {
        {"tie between strata goes to the lower stratum",
         gridOf({{1.2, 1.1, 1.3, 1.4, 0.95, 1.2, 1.3}, {1.0, 1.1, 0.95, 1.2, 1.3, 1.4, 1.5}}),
         2,
         false,
         {1, 5, 0.95},
         "The best design was generated using strata  1 and a D_Factor of  1.05"},
        {"tie within a stratum goes to the lower factor",
         gridOf({{1.2, 1.1, 1.3, 1.4, 1.5, 1.2, 1.3}, {1.0, 0.9, 0.95, 1.2, 1.3, 0.9, 1.5}}),
         2,
         false,
         {2, 2, 0.9},
         "The best design was generated using strata  2 and a D_Factor of  .9"},
        {"limited: the empty columns and strata beyond S do not count",
         gridOf(
             {{0, 1.3, 0, 1.0, 0, 1.4, 0}, {0, 1.2, 0, 1.25, 0, 1.1, 0}, {0, 0.5, 0, 0, 0, 0, 0}}),
         2,
         true,
         {1, 4, 1.0},
         "The best design was generated using strata  1 and a D_Factor of  1"},
        {"last factor",
         gridOf({{1.9, 1.8, 1.7, 1.6, 1.5, 1.4, 1.3}}),
         1,
         false,
         {1, 7, 1.3},
         "The best design was generated using strata  1 and a D_Factor of  1.15"},
        {"values above any fixed start value",
         gridOf({{20000, 30000, 40000, 50000, 60000, 70000, 80000}}),
         1,
         false,
         {1, 1, 20000},
         "The best design was generated using strata  1 and a D_Factor of  .85"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AutoBest b = bestCell(c.grid, c.strata, c.limited);
        EXPECT_EQ(b.stratum, c.best.stratum);
        EXPECT_EQ(b.factor, c.best.factor);
        // Exact comparison is right here, because bestCell copies the cell without computing on
        // it.
        EXPECT_EQ(b.value, c.best.value);
        // The double blanks in the expected texts come from displayNumber, which puts a blank
        // before a non-negative number. It also drops the zero before the decimal point and
        // trailing zeros, so 0.90 reads " .9".
        EXPECT_EQ(bestText(b), c.text);
    }
}

TEST(Results, AcceptanceThreshold) {
    const std::pair<double, double> cases[] = {
        {0.9, 1.3}, {1.1818, 1.3}, {1.5, 1.65}, {1.2345, 1.35795}, {2.0, 2.2},
    };
    for (auto [best, threshold] : cases)
        EXPECT_EQ(acceptThreshold(best), threshold) << best;
}

// In the limited case the best is 1.4 and the threshold 1.54, which admits 1.4, 1.45 and 1.53.
// Were the empty columns read as well, the best would be 0, the threshold would fall to 1.3 and
// just the zeros would pass.
TEST(Results, AcceptableCellsLieStrictlyBelowTheThreshold) {
    struct Case {
        const char* name;
        AutoGrid grid;
        int strata;
        bool limited;
        std::vector<std::pair<int, int>> cells;
        std::string text;
    } const cases[] = {
        {"best 0.9: everything below 1.3",
         gridOf({{0.9, 1.2999, 1.3, 1.31, 2.0, 1.1, 1.0}}),
         1,
         false,
         {{1, 1}, {1, 2}, {1, 6}, {1, 7}},
         "There appear to be  4 acceptable designs."},
        {"best 1.5: a cell on 1.65 is out, one just below is in",
         gridOf({{1.7, 1.65, 1.6499, 1.9, 2.0, 2.1, 2.2}, {1.5, 1.66, 1.8, 1.9, 2.0, 2.1, 2.2}}),
         2,
         false,
         {{1, 3}, {2, 1}},
         "There appear to be  2 acceptable designs."},
        {"only the best",
         gridOf({{1.7, 1.5, 1.66, 1.8, 1.9, 2.0, 2.1}}),
         1,
         false,
         {{1, 2}},
         "The best design appears to be the only acceptable design."},
        {"limited: the empty columns are not designs",
         gridOf({{0, 1.4, 0, 1.45, 0, 1.6, 0}, {0, 1.6, 0, 1.7, 0, 1.53, 0}}),
         2,
         true,
         {{1, 2}, {1, 4}, {2, 6}},
         "There appear to be  3 acceptable designs."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cells = acceptableCells(c.grid, c.strata, c.limited);
        EXPECT_EQ(cells, c.cells);
        EXPECT_EQ(acceptText(static_cast<int>(cells.size())), c.text);
    }
    // A count of 0 shares the wording for 1, since acceptText branches on count < 2.
    EXPECT_EQ(acceptText(0), "The best design appears to be the only acceptable design.");
}

// ---- the search as the selection runs it ----

// Each level of the 6-site one-signal design has its three candidates stacked on one spot
// (centre and corners of a 100 m square), so the first pass already converges; one more
// central site (z1 = 0.5) is left for the support site.
SurveyData stackedSixSites() {
    const double z[5] = {0, 2.5, -2.5, 1.5, -1.5};
    const double at[5][2] = {{50, 50}, {0, 0}, {100, 0}, {0, 100}, {100, 100}};
    SurveyData s;
    s.NumSignals = 1;
    auto add = [&s](double z1, double x, double y) {
        // The ID is taken from the size before the push, so IDs run from 1 in the order of adding:
        // 1 to 15 for the stacked sites and 16 for the last one.
        s.SiteID.push_back(static_cast<int>(s.SiteID.size()) + 1);
        s.SiteStatus.push_back(StatusActive);
        s.XCoord.push_back(x);
        s.YCoord.push_back(y);
        s.Z1.push_back(z1);
    };
    for (int i = 0; i < 5; ++i)
        for (int k = 0; k < 3; ++k)
            add(z[i], at[i][0], at[i][1]);
    // This site gets ID 16, the number the search test looks for in the support row of the
    // candidate table.
    add(0.5, 0, 50);
    s.NumSites = static_cast<int>(s.SiteID.size());
    return s;
}

TEST(SearchForSelection, RatioDecimalsAndSupportSitesWhateverTheSetting) {
    struct Case {
        const char* name;
        int ratioDecimals;
        bool supportSitesOn, alwaysSupport;
        const char* converged;
        double convergedCriteria;
        bool support;
    } const cases[] = {
        {"manual run", 3, true, false, " .815", 0.815, true},
        {"manual run without support sites", 3, false, false, " .815", 0.815, false},
        {"selection run, support sites switched off", 4, false, true, " .8146", 0.8146, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurveyData s = stackedSixSites();
        CandidateTable cand;
        SearchOptions o;
        // Size option 1 goes with the true passed to initDesignLevels below, the same pairing
        // runAutoSelection makes with sizeOption == 1.
        o.sizeOption = 1;
        o.ratioDecimals = c.ratioDecimals;
        o.supportSitesOn = c.supportSitesOn;
        o.alwaysSupport = c.alwaysSupport;
        std::vector<std::string> messages;
        int supports = 0;
        SearchObserver obs;
        obs.status = [&](const std::string& m) { messages.push_back(m); };
        obs.support = [&](int) { ++supports; };
        const SearchResult r = runSearch(s, cand, initDesignLevels(true, 1.0), o, obs);
        ASSERT_TRUE(r.ok);
        // 100 / (sqrt 5 - 0.5) / (50 sqrt 2) = 0.81461
        ASSERT_GE(messages.size(), 3u);
        // Messages are indexed from the end, so earlier status lines do not matter; the size check
        // above keeps the subtraction from wrapping. The initial ratio shows 3 decimals even when
        // ratioDecimals is 4.
        EXPECT_EQ(messages[messages.size() - 3],
                  "Initializing Optimization Algorithm:  Opt-Criteria =  .815");
        // The converged ratio follows ratioDecimals: 0.81461 reads .815 with 3 decimals and .8146
        // with 4. The words about the first support site are expected even in the case where no
        // support site is searched.
        EXPECT_EQ(messages[messages.size() - 2],
                  std::string("Converged on Itrn #  1:  Opt-Criteria = ") + c.converged +
                      "  Now searching for 1st SS...");
        EXPECT_EQ(messages.back(),
                  std::string("Algorithm FINISHED:  Final Opt-Criteria = ") + c.converged);
        EXPECT_EQ(r.convergedCriteria, c.convergedCriteria);
        // Unlike convergedCriteria, this field stays at 3 decimals in each case, so a selection
        // that needs 4 has to read convergedCriteria.
        EXPECT_EQ(r.finalOptCriteria, 0.815);
        EXPECT_EQ(supports, c.support ? 1 : 0);
        // Row 5 follows the five design levels in rows 0 to 4. It holds the support site when one
        // was searched and keeps ID 0 otherwise.
        EXPECT_EQ(cand.c[5][0].id, c.support ? 16 : 0);
    }
}

// ---- the selection ----

struct Trace {
    // Starts and finishes are recorded apart, so a run that stops shows up as started but not
    // finished.
    std::vector<std::pair<int, int>> started, finished;
    // Runs parallel to finished: criteria[i] is the score reported for the cell finished[i].
    std::vector<double> criteria;
    int statusLines = 0;

    // The callbacks capture this, so the Trace must stay alive and in place for as long as the
    // returned observer is used.
    AutoRunObserver observer() {
        AutoRunObserver o;
        o.starting = [this](int s, int f) { started.emplace_back(s, f); };
        o.search.status = [this](const std::string&) { ++statusLines; };
        o.finished = [this](int s, int f, double c) {
            finished.emplace_back(s, f);
            criteria.push_back(c);
        };
        return o;
    }
};

// 800 sites give 3 strata. Some sites are masked or in a saved design, and two are
// candidates of an earlier unsaved search, which the selection releases first.
SurveyData selectionSurvey() {
    SurveyData s = fieldSurvey(800, 40);
    // These lists hold 0-based indices, not site IDs; index 3 is the site with ID 4.
    for (int j : {3, 77, 78, 401, 650})
        s.SiteStatus[static_cast<std::size_t>(j)] = StatusMasked;
    for (int j : {10, 500})
        s.SiteStatus[static_cast<std::size_t>(j)] = 2;
    for (int j : {12, 13})
        s.SiteStatus[static_cast<std::size_t>(j)] = StatusTarget;
    return s;
}

TEST(Selection, EveryCellIsTheRunOfItsStratumAndFactorOnTheSameSites) {
    const SurveyData original = selectionSurvey();
    // The expected end state: the original statuses with just the two old candidates released.
    // Masked and saved-design sites must come through the selection unchanged.
    SurveyData released = original;
    clearOldTS(released);

    SurveyData s = original;
    CandidateTable cand;
    AutoGrid grid;
    Trace trace;
    const AutoSelectionResult r =
        runAutoSelection(s, cand, 2, false, false, grid, trace.observer());
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(r.strata, 3);
    EXPECT_EQ(r.runs, 21);
    EXPECT_EQ(s.SiteStatus, released.SiteStatus);
    // An average of more than 12 status lines per run shows that the caller's search observer is
    // handed on to each search and not just to the first.
    EXPECT_GT(trace.statusLines, 21 * 12);

    std::vector<std::pair<int, int>> order;
    for (int stratum = 1; stratum <= 3; ++stratum)
        for (int f = 1; f <= 7; ++f)
            order.emplace_back(stratum, f);
    EXPECT_EQ(trace.started, order);
    EXPECT_EQ(trace.finished, order);

    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto [stratum, f] = order[i];
        // Each comparison run gets its own copy of the survey and its own candidate table, so it
        // cannot inherit anything from a previous cell. The copy still carries the two old
        // candidates, so the equality also covers a search started without calling clearOldTS
        // first.
        SurveyData single = original;
        CandidateTable singleCand;
        SearchOptions o;
        o.sizeOption = 2;
        o.designFactor = factorOf(f);
        o.parseStrata = 3;
        o.parseStratum = stratum - 1;
        // The selection forces support sites on, while this run leaves the setting off. The scores
        // must still agree, because the ratio is taken at convergence, before the support sites
        // are searched.
        o.supportSitesOn = false;
        o.ratioDecimals = 4;
        const SearchResult sr =
            runSearch(single, singleCand, initDesignLevels(false, o.designFactor), o, {});
        ASSERT_TRUE(sr.ok);
        EXPECT_EQ(grid.v[stratum - 1][f - 1], sr.convergedCriteria) << stratum << ", " << f;
        EXPECT_EQ(trace.criteria[i], sr.convergedCriteria);
        // Rounding again to 4 decimals must change nothing, which shows that the score is already
        // rounded when it is stored. acceptThreshold depends on that.
        EXPECT_EQ(sr.convergedCriteria, rt::roundVia(sr.convergedCriteria, "0.0000"));
        EXPECT_GT(sr.convergedCriteria, 0);
    }
    // Strata 4 to 9 are not offered for 800 sites, so these cells keep the zero from clearing the
    // grid.
    for (int stratum = 4; stratum <= 9; ++stratum)
        for (int f = 1; f <= 7; ++f)
            EXPECT_EQ(grid.v[stratum - 1][f - 1], 0);

    // The limited selection scores the same cells the same way and clears the others.
    const AutoGrid full = grid;
    // Overwrites the grid with a value that no cell should keep. Without this, the cells left by
    // the full selection would hide a limited run that failed to clear or to write them.
    for (auto& row : grid.v)
        for (double& v : row)
            v = 7.0;
    Trace limitedTrace;
    // Reuses the survey and the candidate table of the full selection, so equal scores also show
    // that the first selection left nothing behind that influences a later one.
    const AutoSelectionResult lr =
        runAutoSelection(s, cand, 2, false, true, grid, limitedTrace.observer());
    ASSERT_TRUE(lr.ok);
    EXPECT_EQ(lr.runs, 9);
    for (int stratum = 1; stratum <= 9; ++stratum)
        for (int f = 1; f <= 7; ++f) {
            const bool filled = stratum <= 3 && f % 2 == 0;
            EXPECT_EQ(grid.v[stratum - 1][f - 1], filled ? full.v[stratum - 1][f - 1] : 0.0)
                << stratum << ", " << f;
        }
    EXPECT_EQ(limitedTrace.finished,
              (std::vector<std::pair<int, int>>{
                  {1, 2}, {1, 4}, {1, 6}, {2, 2}, {2, 4}, {2, 6}, {3, 2}, {3, 4}, {3, 6}}));
    EXPECT_EQ(s.SiteStatus, released.SiteStatus);
}

TEST(Selection, AShortStratumStopsTheSelection) {
    // 400 sites give 2 strata, but only 15 are active, one of them a candidate of an earlier
    // search. The stratum takes every other active site and each candidate taken leaves one
    // fewer, so it runs out before the 15th candidate of the 6-site design.
    SurveyData s = fieldSurvey(400, 20);
    // Masks indices 14 to 399 and leaves the first 14 sites active. Index 30 is set afterwards,
    // since this loop would overwrite it; once released, it is the 15th active site.
    for (std::size_t j = 14; j < 400; ++j)
        s.SiteStatus[j] = StatusMasked;
    s.SiteStatus[30] = StatusTarget;
    const SurveyData before = s;
    CandidateTable cand;
    AutoGrid grid;
    // A leftover score from an earlier selection. It must be gone at the end even though no run
    // finishes, because the grid is cleared before the first search.
    grid.v[0][0] = 5;
    Trace trace;
    const AutoSelectionResult r =
        runAutoSelection(s, cand, 1, false, false, grid, trace.observer());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.strata, 2);
    EXPECT_EQ(r.runs, 0);
    // rfind with position 0 matches only at the start, so this checks the beginning of the message
    // and leaves the rest of the search's own text open.
    EXPECT_EQ(r.message.rfind("Error!  The automatic design selection stopped at strata #  1 with "
                              "a D_Factor of  .85:\nError!  Not enough available survey sites in "
                              "the selected stratum",
                              0),
              0u)
        << r.message;
    EXPECT_EQ(trace.started, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_TRUE(trace.finished.empty());
    // The stopped search had already taken candidates, so the error path has to release them as
    // the normal end does.
    for (std::size_t j = 0; j < 400; ++j)
        EXPECT_NE(s.SiteStatus[j], StatusTarget) << j;
    EXPECT_EQ(s.SiteStatus[30], StatusActive);
    // Releasing must not touch masked sites: 386 were masked and index 30 was then changed, so 385
    // are expected both before and after.
    EXPECT_EQ(std::count(s.SiteStatus.begin(), s.SiteStatus.end(), StatusMasked),
              std::count(before.SiteStatus.begin(), before.SiteStatus.end(), StatusMasked));
    EXPECT_EQ(grid.v[0][0], 0);
}

// ---- grid reduction and recovery ----

TEST(GridReduction, KeepsEveryMthPositionOfTheActiveSites) {
    constexpr int A = StatusActive, R = StatusRemoved, M = StatusMasked, T = StatusTarget;
    // Positions count over the whole survey, not over the active sites. With position 4 masked and
    // m = 2, position 5 is still removed and 6 still kept. In the 75% case, the site at position 5
    // was removed beforehand, so it is not counted among the 3.
    struct Case {
        const char* name;
        int m;
        std::vector<int> before, after;
        int removed;
        const char* message;
    } const cases[] = {
        {"by half",
         2,
         {A, A, A, A, A, A, A, A, A, A},
         {R, A, R, A, R, A, R, A, R, A},
         5,
         "The active # of survey sites have been reduced by 50%"},
        {"by half, position 4 masked",
         2,
         {A, A, A, M, A, A, A, A, A, A},
         {R, A, R, M, R, A, R, A, R, A},
         5,
         "The active # of survey sites have been reduced by 50%"},
        {"by 67%",
         3,
         {A, A, A, A, A, A, A, A, A},
         {R, R, A, R, R, A, R, R, A},
         6,
         "The active # of survey sites have been reduced by 67%"},
        {"by 75%, design, target and removed sites untouched",
         4,
         {A, 3, T, A, R, A, A, A},
         {R, 3, T, A, R, R, R, A},
         3,
         "The active # of survey sites have been reduced by 75%"},
        {"by 80%",
         5,
         {A, A, A, A, A, A, A, A, A, A},
         {R, R, R, R, A, R, R, R, R, A},
         8,
         "The active # of survey sites have been reduced by 80%"},
        {"a step below 2 is taken as 2",
         1,
         {A, A, A, A},
         {R, A, R, A},
         2,
         "The active # of survey sites have been reduced by 50%"},
        {"a step above 5 is taken as 5",
         9,
         {A, A, A, A, A, A},
         {R, R, R, R, A, R},
         5,
         "The active # of survey sites have been reduced by 80%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurveyData s = statusSurvey(c.before);
        EXPECT_EQ(reduceGridSize(s, c.m), c.removed);
        EXPECT_EQ(s.SiteStatus, c.after);
        // The percentage depends on m alone, not on the sites actually removed: with position 4
        // masked, 5 of 9 active sites go and the text still says 50%.
        EXPECT_EQ(reductionMessage(c.m), c.message);
    }
}

TEST(GridReduction, RecoveryBringsBackOnlyRemovedSites) {
    constexpr int A = StatusActive, M = StatusMasked;
    // With m = 3, positions 3, 6, 9 and 12 are passed over. Positions 3, 5 and 9 are not active
    // anyway, so of the 9 active sites only 6 and 12 stay, and 7 are removed.
    SurveyData s = statusSurvey({A, A, M, A, 4, A, A, A, StatusUserDesign, A, A, A});
    const std::vector<int> original = s.SiteStatus;
    const int removed = reduceGridSize(s, 3);
    EXPECT_EQ(removed, 7);
    EXPECT_EQ(recoverGridSites(s), removed);
    // The round trip is exact because no site was StatusRemoved at the start; recoverGridSites
    // cannot tell earlier removals from those of the last reduction and would reactivate both.
    EXPECT_EQ(s.SiteStatus, original);
    EXPECT_EQ(recoverGridSites(s), 0);
}

} // namespace
