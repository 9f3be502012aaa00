// SPDX-License-Identifier: GPL-3.0-or-later
// Water holding capacity over a field's logged SP predictions: 6 depths plus the depth
// average (D = 7), reading regprd.tmp and regvar.tmp and making the bytes of whcprd.tmp with
// "0.000" values (written once after the timing). The input and output files stay in
// <temp>/tavo-whc-bench-<sites> for whc_peer.py.
//
// 30,000 sites only: the shared prediction file reader takes 16-bit site counts, so a file
// of 100,000 sites is refused before any site is read.
#include "doreridoz/applications/whc.h"
#include "runtime/files.h"

#include "prediction_inputs.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace doreridoz::applications;

rt::Path writeInputs(int sites) {
    // ln SP between ln 25 and ln 110: clay from 0 to 1 and both clips.
    return benchdata::writePredictionInputs(
        "tavo-whc-bench-" + std::to_string(sites), sites, "SP",
        {"15", "45", "75", "105", "135", "165", "ave"}, {0.02, 0.03, 0.04, 0.05, 0.06, 0.07, 0.03},
        [](int i, int j) { return 3.2 + 1.5 * (0.5 + 0.5 * std::sin(0.011 * i + 0.5 * j)); });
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
            state.SkipWithError(("whc failed: " + r.message).c_str());
    }
    // The bytes the step made, outside the timing, for whc_peer.py to compare with its own.
    const WhcResult r = CalcWHCValues(dir, run);
    if (!r.ok || rt::replaceFile(rt::joinPath(dir, "whcprd.tmp"), r.sites) != rt::SysError::None)
        state.SkipWithError("whcprd.tmp not written");
    state.counters["sites"] = sites;
}
BENCHMARK(BM_CalcWHCValues)->Arg(30000)->Unit(benchmark::kMillisecond);

} // namespace
