// SPDX-License-Identifier: GPL-3.0-or-later
// Yield loss over a field's logged salinity predictions: 6 crops, 6 depths plus the average
// column, reading regprd.tmp and regvar.tmp and writing yldprd.tmp.
#include "common/prediction_file.h"
#include "doreridoz/applications/yield_loss.h"
#include "runtime/files.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

namespace {

using namespace doreridoz::applications;

rt::Path writeInputs(int sites) {
    const rt::Path dir =
        std::filesystem::temp_directory_path() / ("tavo-yl-bench-" + std::to_string(sites));
    std::filesystem::create_directories(dir);
    common::PrdFile prd;
    prd.numSites = sites;
    prd.typeLetter = "T";
    prd.responseName = "ECe";
    prd.scaleTag = "log";
    prd.labels = {"0.15", "0.45", "0.75", "1.05", "1.35", "1.65", "average"};
    common::VarFile var;
    var.numSites = sites;
    var.typeLetter = "T";
    var.responseName = "ECe";
    var.scaleTag = "log";
    var.errorMS = {0.1, 0.12, 0.14, 0.16, 0.18, 0.2, 0.1};
    for (int i = 0; i < sites; ++i) {
        common::PrdRecord r{
            i + 1, i / 120 + 1, 634000 + 3.1 * (i % 120), 4078000 + 12.0 * (i / 120), {}};
        for (int j = 0; j < 7; ++j)
            r.values.push_back(0.2 + 1.6 * (0.5 + 0.5 * std::sin(0.013 * i + 0.4 * j)));
        prd.records.push_back(std::move(r));
        var.records.push_back({i + 1, 0.05});
    }
    (void)rt::replaceFile(dir / "regprd.tmp", common::prdText(prd));
    (void)rt::replaceFile(dir / "regvar.tmp", common::varText(var));
    return dir;
}

void BM_YieldLoss(benchmark::State& state) {
    const int sites = static_cast<int>(state.range(0));
    const rt::Path dir = writeInputs(sites);
    YieldLossRun run;
    run.depths = 6;
    const auto& table = cropToleranceTable();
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
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_YieldLoss)->Arg(30000)->Unit(benchmark::kMillisecond);

} // namespace
