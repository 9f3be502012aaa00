// SPDX-License-Identifier: GPL-3.0-or-later
// The searches on the 30,000-site benchmark survey, pinned to what they picked before the
// search was made faster: every candidate site of every level and every cell of the
// automatic-selection grid, folded into one hash, with a few sites spelled out so that a
// failure shows where the picks part.
// The hashes fold the bits of doubles, so they pin this compiler's floating point (GCC on
// x86-64 at the flags of the presets): another compiler, target or flag such as FMA
// contraction may change the last bit of a criterion and so the hash without any pick
// changing. After such a change, or a deliberate change of the search, first check that the
// spelled-out sites still agree, then regenerate: run design_core_tests with
// --gtest_filter='SearchGolden.*' and copy each "Which is:" value of fold.h into its place.
#include "bench/synthetic_survey.h"
#include "design/auto_select.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using namespace design;

struct Fold {
    std::uint64_t h = 14695981039346656037ull;
    void add(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (8 * i)) & 0xff;
            h *= 1099511628211ull;
        }
    }
    void add(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        add(bits);
    }
    void add(const CandidateTable& cand) {
        for (const auto& level : cand.c)
            for (const Candidate& c : level)
                add(static_cast<std::uint64_t>(static_cast<std::int64_t>(c.index)));
    }
};

std::vector<int> designSites(const CandidateTable& cand, int levels) {
    std::vector<int> sites;
    for (int i = 0; i < levels; ++i)
        sites.push_back(cand.c[i][0].index);
    return sites;
}

TEST(SearchGolden, AutomaticSelectionPicksTheSameSitesAndGrid) {
    SurveyData s = benchdata::gridSurvey(30000);
    CandidateTable cand;
    AutoGrid grid;
    Fold fold;
    std::vector<int> firstRun, lastRun;
    AutoRunObserver obs;
    obs.finished = [&](int stratum, int factor, double criteria) {
        fold.add(criteria);
        fold.add(cand);
        if (stratum == 1 && factor == 1)
            firstRun = designSites(cand, 20);
        lastRun = designSites(cand, 20);
    };
    const AutoSelectionResult r = runAutoSelection(s, cand, 3, false, false, grid, obs);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.strata, 9);
    EXPECT_EQ(r.runs, 63);
    for (const auto& row : grid.v)
        for (double v : row)
            fold.add(v);
    EXPECT_EQ(firstRun, (std::vector<int>{28325, 890,   23861, 22890, 1134,  27255, 2209,
                                          2843,  21467, 6404,  8355,  15854, 7481,  21401,
                                          22235, 485,   9109,  27203, 13680, 14421}));
    EXPECT_EQ(lastRun, (std::vector<int>{27280, 2284,  21421, 23233, 2702,  25689, 2721,
                                         2668,  20935, 3790,  7849,  27700, 17844, 21920,
                                         22400, 1348,  6849,  25120, 11657, 11609}));
    EXPECT_EQ(fold.h, 12421047454807044645ull);
}

// One search each way the distance and the strata can go: two signals, one signal (the
// plain difference), transition values joining the distance, a stratum of several, and
// scores on a coarse lattice, where many sites lie equally far from a level and the first
// of them must be the one taken.
TEST(SearchGolden, SearchesPickTheSameSites) {
    struct Case {
        const char* name;
        int signals;
        bool transitions;
        bool lattice;
        int strata, stratum, sizeOption;
        std::uint64_t hash;
        std::vector<int> sites; // the design sites of the first four levels
    };
    // clang-format off
    const Case cases[] = {
        {"two signals", 2, false, false, 1, 0, 3,
         18370351021870288419ull, {18054, 2284, 23517, 23580}},
        {"one signal", 1, false, false, 1, 0, 2,
         2050668105292104812ull, {24260, 189, 281, 19250}},
        {"transitions", 2, true, false, 1, 0, 3,
         15738016327556507223ull, {18233, 1592, 22644, 23231}},
        {"stratum 3 of 4", 2, false, false, 4, 2, 3,
         16987634871876624970ull, {25545, 377, 23517, 21840}},
        {"lattice", 2, false, true, 1, 0, 3,
         7685413613285739623ull, {14554, 724, 22300, 21145}},
        {"lattice, stratum 2 of 2", 2, false, true, 2, 1, 3,
         14724791173176787694ull, {15439, 372, 20895, 21145}},
        {"lattice, one signal, stratum 2 of 3", 1, false, true, 3, 1, 2,
         1362785338936007496ull, {221, 10, 108, 3}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurveyData s = benchdata::gridSurvey(30000);
        s.NumSignals = c.signals;
        if (c.transitions)
            for (std::size_t j = 0; j < s.Z1.size(); ++j)
                s.TransSTD.push_back(0.3 * std::sin(0.01 * static_cast<double>(j)));
        if (c.lattice)
            for (auto* z : {&s.Z1, &s.Z2})
                for (double& v : *z)
                    v = std::round(v * 4) / 4;
        CandidateTable cand;
        SearchOptions o;
        o.sizeOption = c.sizeOption;
        o.useTransitions = c.transitions;
        o.parseStrata = c.strata;
        o.parseStratum = c.stratum;
        const SearchResult r =
            runSearch(s, cand, initDesignLevels(c.sizeOption == 1, o.designFactor), o, {});
        ASSERT_TRUE(r.ok) << r.message;
        Fold fold;
        fold.add(cand);
        fold.add(r.finalOptCriteria);
        fold.add(static_cast<std::uint64_t>(r.loopCount));
        EXPECT_EQ(designSites(cand, 4), c.sites);
        EXPECT_EQ(fold.h, c.hash);
    }
}

} // namespace
