// SPDX-License-Identifier: GPL-3.0-or-later
// The deterministic conductivity to salinity conversion at field scale: every site's ECe
// with the Vantry sets (logs, profile shape) and its statistics, and the prediction file text.
#include "doreridoz/applications/conversion.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace doreridoz::applications;

// A transect survey (ID, row, status, X, Y, EMv, EMh in mS/m) whose EMh/EMv ratio wanders
// across the uniform-profile curve, so that all three rows are used.
std::vector<std::vector<double>> survey(int sites) {
    std::vector<std::vector<double>> m;
    m.reserve(static_cast<std::size_t>(sites));
    for (int i = 0; i < sites; ++i) {
        const double v = 50 + 150 * (0.5 + 0.5 * std::sin(0.013 * i));
        const double ratio = 0.8 + 0.3 * (0.5 + 0.5 * std::sin(0.071 * i + 1));
        m.push_back({double(i + 1), double(i / 120 + 1), 0, 634000 + 3.1 * (i % 120),
                     4078000 + 12.0 * (i / 120), v, v * ratio});
    }
    return m;
}

ConvParamVec vantryParams() {
    ConvParamVec p{};
    const VantrySet s = vantrySet(1, true);
    p[0] = 1.05;
    p[1] = 1;
    p[2] = 1;
    p[3] = 1;
    p[4] = 2;
    for (int k = 0; k < 3; ++k) {
        p[static_cast<std::size_t>(5 + k)] = s.rows[0][static_cast<std::size_t>(k)];
        p[static_cast<std::size_t>(8 + k)] = s.rows[1][static_cast<std::size_t>(k)];
        p[static_cast<std::size_t>(15 + k)] = s.rows[2][static_cast<std::size_t>(k)];
    }
    p[11] = 0.45;
    p[12] = 60;
    p[13] = 1.328;
    p[14] = 0.2988;
    p[18] = 1;
    return p;
}

void BM_ConvertAndStats(benchmark::State& state) {
    const int sites = static_cast<int>(state.range(0));
    const auto svy = survey(sites);
    const ConversionInput in{&svy, sites, 2, *MakeRCIvec("Transect", 2), false, true};
    const ConvParamVec p = vantryParams();
    for (auto _ : state) {
        auto r = ConvertECaECe(in, p, [](int) {});
        benchmark::DoNotOptimize(ComputeStats(r.ece));
    }
    state.SetItemsProcessed(state.iterations() * sites);
}
BENCHMARK(BM_ConvertAndStats)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PrdText(benchmark::State& state) {
    const int sites = static_cast<int>(state.range(0));
    const auto svy = survey(sites);
    const ConversionInput in{&svy, sites, 2, *MakeRCIvec("Transect", 2), false, true};
    const auto ece = ConvertECaECe(in, vantryParams()).ece;
    for (auto _ : state)
        benchmark::DoNotOptimize(conversionPrdText(svy, "Transect", in.columns, 0.45, ece));
    state.SetItemsProcessed(state.iterations() * sites);
}
BENCHMARK(BM_PrdText)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
