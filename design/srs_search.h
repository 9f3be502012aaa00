// SPDX-License-Identifier: GPL-3.0-or-later
// Response-surface sample design: the design levels in the standardised signal space, and
// the search that picks one survey site per level, spread over the field, plus up to two
// spatial support sites near the centre of the signal space.
#pragma once
#include "runtime/outcome.h"
#include "survey.h"

#include <functional>
#include <optional>
#include <string>

namespace design {

// Target points per level: [level 0..19][0] the one-signal z1 level, [1], [2] the two-signal
// (z1, z2) point. Rows 18 and 19 stay 0.
struct DesignLevelTable {
    double v[20][3] = {};
};

// Rebuilt from constants every time: sixSites centres level 1, the factor scales everything.
DesignLevelTable initDesignLevels(bool sixSites, double designFactor);

// Sample-size option 1, 2, 3 (6, 12, 20 sites): number of design levels 5, 10, 18.
int levelCount(int sizeOption);

// The listing of the levels: one line per level ("i" at column 5, the rounded values at
// columns 15 and 25), an empty line, and the support-site line; CR LF line ends.
std::string listDesignLevels(const DesignLevelTable& t, int sizeOption, int numSignals);

// Candidate sites per level (0..19) and slot (0..2): slot 0 is the level's design site,
// slots 1 and 2 its alternatives; levels L and L + 1 hold the support sites in slot 0.
struct Candidate {
    double x = 0, y = 0, id = 0;
    int index = -1; // position of the site in the survey arrays, -1 when the slot is empty
};
struct CandidateTable {
    Candidate c[20][3];
};

struct SearchOptions {
    int sizeOption = 2;         // 1, 2, 3: 6, 12, 20 sites
    double designFactor = 1.0;
    bool useTransitions = false; // transition values join the signal distance
    int parseStrata = 1;         // 1: no stratification
    int parseStratum = 0;
    bool supportSitesOn = true;
    int ratioDecimals = 3;      // decimals of the ratio shown after each exchange pass
    bool alwaysSupport = false; // search the support sites whatever supportSitesOn says
};

// What the window shows while the search runs; every callback may be empty.
struct SearchObserver {
    std::function<void(const std::string&)> status;       // status line text
    std::function<void(int level)> targets;                // a level's three candidates found
    std::function<void()> starters;                        // slot 0 of every level chosen
    std::function<void(int level, int a, int b)> switched; // slot a gives way to slot b
    std::function<void(int level)> support;                // a support site placed
};

// message: why the run stopped or what it skipped, "" when nothing.
struct [[nodiscard]] SearchResult : rt::Outcome {
    double finalOptCriteria = 0; // sepd / exp(crit), rounded through "0.000"
    double convergedCriteria = 0; // the same ratio rounded to ratioDecimals; the support
                                  // sites, searched afterwards, never change it
    int loopCount = 0;
    int levels = 0;             // L
};

inline constexpr int MaxRatioDecimals = 10;

// Why runSearch cannot run with these options on this survey, "" when it can: a size option
// other than 1, 2 or 3, fewer than one stratum, a stratum outside 0 .. strata - 1, ratio
// decimals outside 0 .. MaxRatioDecimals, or survey arrays shorter than NumSites.
std::string searchRefusal(const SurveyData& s, const SearchOptions& o);

// One search run (refused first, changing nothing, when searchRefusal speaks): releases
// earlier candidates, locates three candidates per level (they get
// StatusTarget), optimises the spread by exchanges until no exchange improves it, then adds
// the support sites. Refuses (changing nothing) when the coordinates have no extent; stops
// with a message (candidates released) when a slot finds no site; skips a support level that
// finds no central site, clearing that level so nothing stale is saved.
SearchResult runSearch(SurveyData& s, CandidateTable& cand, const DesignLevelTable& levels,
                       const SearchOptions& o, const SearchObserver& obs);

// Target separation distance of n sites from the survey's bounding box; nullopt when the
// box has no extent.
std::optional<double> targetSepDist(const SurveyData& s, int n);
// Half-width of the central signal window for support sites: 125 / NumSites within 0.25..1.
double supportWindow(int numSites);
// StatusTarget back to StatusActive.
void clearOldTS(SurveyData& s);
// Number of StatusActive sites.
int determineAvSites(const SurveyData& s);
// Gives the chosen site of levels 1..n (slot 0; support levels included) design code k, by
// its position in the survey (site IDs need not be unique). Returns the number marked.
int markDesignSites(SurveyData& s, const CandidateTable& cand, int n, int k);

} // namespace design
