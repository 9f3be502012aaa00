// SPDX-License-Identifier: GPL-3.0-or-later
// The full automatic design selection of the 20-site two-signal design: 9 strata by 7 design
// factors, 63 searches, on a 30,000-site grid survey.
#include "design/auto_select.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

namespace {

using namespace design;

// A square grid 5 m apart whose two scores are smooth fields of about unit spread with a
// little noise from a fixed linear congruential sequence, so every run sees the same survey.
SurveyData gridSurvey(int sites) {
    SurveyData s;
    s.NumSites = sites;
    s.NumSignals = 2;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(sites))));
    std::uint32_t seed = 12345;
    auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1u << 24) - 0.5;
    };
    for (int i = 0; i < sites; ++i) {
        const double x = 5.0 * (i % side), y = 5.0 * (i / side);
        const double u = x / (5.0 * side), v = y / (5.0 * side);
        s.SiteID.push_back(i + 1);
        s.SiteStatus.push_back(StatusActive);
        s.XCoord.push_back(x);
        s.YCoord.push_back(y);
        s.Z1.push_back(1.6 * std::sin(6.0 * u + 1.0) * std::cos(4.0 * v) + 0.4 * noise());
        s.Z2.push_back(1.6 * std::cos(5.0 * v - 0.5) * std::sin(3.0 * u + 0.7) + 0.4 * noise());
    }
    return s;
}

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
