// SPDX-License-Identifier: GPL-3.0-or-later
// One response-surface search of the 20-site two-signal design, from the release of the last
// run's candidates to the second support site, on grid surveys of growing size.
#include "design/srs_search.h"

#include "synthetic_survey.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using namespace design;

using benchdata::gridSurvey;

void BM_Search20Sites(benchmark::State& state) {
    SurveyData s = gridSurvey(static_cast<int>(state.range(0)));
    CandidateTable cand;
    SearchOptions o;
    o.sizeOption = 3;
    const DesignLevelTable levels = initDesignLevels(false, o.designFactor);
    int loops = 0;
    for (auto _ : state) {
        const SearchResult r = runSearch(s, cand, levels, o, {});
        loops = r.loopCount;
        benchmark::DoNotOptimize(r.finalOptCriteria);
    }
    state.counters["passes"] = loops;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Search20Sites)
    ->Arg(5000)
    ->Arg(30000)
    ->Arg(100000)
    ->Arg(300000)
    ->Unit(benchmark::kMillisecond);

// The floor of the search: per design level one pass over the sites keeping the three nearest
// in signal space by squared distance, taken sites skipped; the exchanges between 18 design
// sites cost nothing beside it. It finds the same three candidates per level as the search.
struct Nearest {
    double d2 = 1e300;
    std::size_t at = 0;
};

std::vector<std::size_t> nearestSiteFloor(const SurveyData& s, const DesignLevelTable& levels,
                                          std::vector<unsigned char>& taken) {
    static constexpr int order[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 0, 9};
    const std::size_t n = s.Z1.size();
    taken.assign(n, 0);
    std::vector<std::size_t> chosen;
    for (int level : order) {
        const double t1 = levels.v[level][1], t2 = levels.v[level][2];
        Nearest best[3];
        for (std::size_t j = 0; j < n; ++j) {
            const double a = s.Z1[j] - t1, b = s.Z2[j] - t2;
            const double d2 = a * a + b * b;
            if (d2 >= best[2].d2 || taken[j])
                continue;
            int k = 2;
            for (; k > 0 && d2 < best[k - 1].d2; --k)
                best[k] = best[k - 1];
            best[k] = {d2, j};
        }
        for (const Nearest& b : best) {
            taken[b.at] = 1;
            chosen.push_back(b.at);
        }
    }
    return chosen;
}

void BM_NearestSiteFloor(benchmark::State& state) {
    SurveyData s = gridSurvey(static_cast<int>(state.range(0)));
    const DesignLevelTable levels = initDesignLevels(false, SearchOptions{}.designFactor);
    std::vector<unsigned char> taken;
    std::vector<std::size_t> chosen;
    for (auto _ : state) {
        chosen = nearestSiteFloor(s, levels, taken);
        benchmark::DoNotOptimize(chosen.data());
    }
    // The same candidates as the search, or the floor bounds something else.
    CandidateTable cand;
    SearchOptions o;
    o.sizeOption = 3;
    o.supportSitesOn = false;
    SearchObserver watch;
    std::vector<std::size_t> found;
    watch.targets = [&](int level) {
        for (const Candidate& c : cand.c[level])
            found.push_back(static_cast<std::size_t>(c.index));
    };
    if (!runSearch(s, cand, levels, o, watch).ok || found != chosen)
        state.SkipWithError("the floor picks other sites than the search");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NearestSiteFloor)
    ->Arg(5000)
    ->Arg(30000)
    ->Arg(100000)
    ->Arg(300000)
    ->Unit(benchmark::kMillisecond);

} // namespace
