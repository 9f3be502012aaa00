// SPDX-License-Identifier: GPL-3.0-or-later
// The full automatic design selection of the 20-site two-signal design: 9 strata by 7 design
// factors, 63 searches, on a 30,000-site grid survey.
#include "design/auto_select.h"

#include "synthetic_survey.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

namespace {

using namespace design;

using benchdata::gridSurvey;

void BM_FullSelection20Sites(benchmark::State& state) {
    SurveyData s = gridSurvey(static_cast<int>(state.range(0)));
    CandidateTable cand;
    AutoGrid grid;
    AutoSelectionResult r;
    for (auto _ : state) {
        r = runAutoSelection(s, cand, 3, false, false, grid, {});
        // The whole grid: GCC may pass a single double through the register alternative of
        // DoNotOptimize and write garbage back into the cell.
        benchmark::DoNotOptimize(grid);
    }
    if (!r.ok)
        state.SkipWithError(r.message.c_str());
    state.counters["strata"] = r.strata;
    state.counters["runs"] = r.runs;
    const AutoBest best = bestCell(grid, r.strata, false);
    state.counters["best"] = best.value;
    state.counters["acceptable"] =
        static_cast<double>(acceptableCells(grid, r.strata, false).size());
}
BENCHMARK(BM_FullSelection20Sites)->Arg(30000)->Unit(benchmark::kMillisecond);

} // namespace
