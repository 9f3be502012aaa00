// SPDX-License-Identifier: GPL-3.0-or-later
// The VUZE optimisation's exhaustive grid search (1 + 4650 model evaluations) at 20, 200 and
// 2,000 profile sites. Peer: optimisation_peer.py (the same grid in numpy).
#include "doreridoz/vuze/optimisation.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace doreridoz;

double wave(double x) {
    return 0.5 + 0.5 * std::sin(x);
}

// Bulk-average soil values and z1 scores that vary smoothly between sites.
OptInput sites(int n) {
    OptInput in;
    for (int k = 0; k < n; ++k) {
        const double i = k;
        in.BulkSoilMat[0].push_back(1 + 10 * wave(0.37 * i));
        in.BulkSoilMat[1].push_back(35 + 25 * wave(0.11 * i + 1.3));
        in.BulkSoilMat[2].push_back(0.2 + 0.2 * wave(0.23 * i + 1.5));
        in.BulkSoilMat[3].push_back(1.25 + 0.3 * wave(0.05 * i));
        in.ObsZ1.push_back(std::log(in.BulkSoilMat[0].back()) + 0.3 * std::sin(1.7 * i));
    }
    return in;
}

void BM_SearchSWCParas(benchmark::State& state) {
    const OptInput in = sites(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchSWCParas(in, true, 1));
    state.SetItemsProcessed(state.iterations() * 4651);
}
BENCHMARK(BM_SearchSWCParas)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
