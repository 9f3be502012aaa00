// SPDX-License-Identifier: GPL-3.0-or-later
// Yield loss over a field's logged salinity predictions: 6 crops, 6 depths plus the average
// column, reading regprd.tmp and regvar.tmp and writing yldprd.tmp.
#include "doreridoz/applications/yield_loss.h"
#include "runtime/files.h"

#include "prediction_inputs.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

namespace {

using namespace doreridoz::applications;

// Both lists hold seven entries, six depths and then the average. The generator scales the sine to
// 0..1 first, so its values run from 0.2 to 1.8; site 0 in column 0 gives 0.2 + 1.6 * 0.5 = 1.0.
rt::Path writeInputs(int sites) {
    return benchdata::writePredictionInputs(
        "tavo-yl-bench-" + std::to_string(sites), sites, "ECe",
        {"0.15", "0.45", "0.75", "1.05", "1.35", "1.65", "average"},
        {0.1, 0.12, 0.14, 0.16, 0.18, 0.2, 0.1},
        [](int i, int j) { return 0.2 + 1.6 * (0.5 + 0.5 * std::sin(0.013 * i + 0.4 * j)); });
}

void BM_YieldLoss(benchmark::State& state) {
    const int sites = static_cast<int>(state.range(0));
    const rt::Path dir = writeInputs(sites);
    YieldLossRun run;
    // Six although seven columns are written: the average is not counted as a depth.
    run.depths = 6;
    const auto& table = cropToleranceTable();
    // Starts at 1, so entry 0 is passed over and the table must hold at least seven entries.
    for (int c = 1; c <= 6; ++c)
        run.crops.push_back({table[static_cast<std::size_t>(c)].name,
                             table[static_cast<std::size_t>(c)].threshold,
                             table[static_cast<std::size_t>(c)].slope,
                             depthWeights(Weighting::Linear, 6), "linear"});
    int last = 0;
    for (auto _ : state) {
        const YieldLossResult r = CalcYieldLoss(dir, run, [&last](int s) { last = s; });
        benchmark::DoNotOptimize(r.avgYL.data());
        if (r.status != YieldLossResult::Ok)
            state.SkipWithError(("yield loss failed: " + r.sysText).c_str());
    }
    // After the loop, so the deletion is not timed; a repeated call writes its inputs afresh.
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_YieldLoss)->Arg(30000)->Unit(benchmark::kMillisecond);

} // namespace
