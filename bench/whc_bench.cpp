// SPDX-License-Identifier: GPL-3.0-or-later
// Water holding capacity over a field's logged SP predictions: 6 depths plus the depth
// average (D = 7), reading regprd.tmp and regvar.tmp and writing whcprd.tmp with "0.000"
// values. The input files stay in <temp>/tavo-whc-bench-<sites> for whc_peer.py.
//
// 30,000 sites only: the shared prediction file reader takes 16-bit site counts, so a file
// of 100,000 sites is refused before any site is read.
#include "common/prediction_file.h"
#include "doreridoz/applications/whc.h"
#include "runtime/files.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

namespace {

using namespace doreridoz::applications;

rt::Path writeInputs(int sites) {
    const rt::Path dir =
        std::filesystem::temp_directory_path() / ("tavo-whc-bench-" + std::to_string(sites));
    std::filesystem::create_directories(dir);
    common::PrdFile prd;
    prd.numSites = sites;
    prd.typeLetter = "T";
    prd.responseName = "SP";
    prd.scaleTag = "log";
    prd.labels = {"15", "45", "75", "105", "135", "165", "ave"};
    common::VarFile var;
    var.numSites = sites;
    var.typeLetter = "T";
    var.responseName = "SP";
    var.scaleTag = "log";
    var.errorMS = {0.02, 0.03, 0.04, 0.05, 0.06, 0.07, 0.03};
    for (int i = 0; i < sites; ++i) {
        common::PrdRecord r{
            i + 1, i / 120 + 1, 634000 + 3.1 * (i % 120), 4078000 + 12.0 * (i / 120), {}};
        // ln SP between ln 25 and ln 110: clay from 0 to 1 and both clips.
        for (int j = 0; j < 7; ++j)
            r.values.push_back(3.2 + 1.5 * (0.5 + 0.5 * std::sin(0.011 * i + 0.5 * j)));
        prd.records.push_back(std::move(r));
        var.records.push_back({i + 1, 0.05});
    }
    (void)rt::replaceFile(dir / "regprd.tmp", common::prdText(prd));
    (void)rt::replaceFile(dir / "regvar.tmp", common::varText(var));
    return dir;
}

void BM_CalcWHCValues(benchmark::State& state) {
    const int sites = static_cast<int>(state.range(0));
    const rt::Path dir = writeInputs(sites);
    WhcRun run;
    run.fromSP = true;
    run.kind = WhcKind::Available;
    run.zoneWidth = {30, 30, 30, 30, 30, 30, 180};
    run.depthValues = {15, 45, 75, 105, 135, 165};
    run.bulkFit = true;
    int last = 0;
    for (auto _ : state) {
        const WhcResult r = CalcWHCValues(dir, run, [&last](int s) { last = s; });
        benchmark::DoNotOptimize(r.stats.data());
        if (!r.ok)
            state.SkipWithError(("whc failed: " + r.error).c_str());
    }
    state.counters["sites"] = sites;
}
BENCHMARK(BM_CalcWHCValues)->Arg(30000)->Unit(benchmark::kMillisecond);

} // namespace
