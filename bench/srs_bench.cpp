// SPDX-License-Identifier: GPL-3.0-or-later
// One response-surface search of the 20-site two-signal design, from the release of the last
// run's candidates to the second support site, on grid surveys of growing size.
#include "design/srs_search.h"

#include "synthetic_survey.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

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
BENCHMARK(BM_Search20Sites)->Arg(5000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
