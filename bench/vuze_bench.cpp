// SPDX-License-Identifier: GPL-3.0-or-later
// The VUZE analysis at field scale: the model over every row, the matrix with the
// correlations and the signal deterioration, and the merge with a large survey.
#include "doreridoz/vuze/signal_deterioration.h"
#include "doreridoz/vuze/vuze_correlations.h"
#include "doreridoz/vuze/vuze_data.h"
#include "doreridoz/vuze/vuze_model.h"
#include "vuze_rows.h"

#include <benchmark/benchmark.h>

namespace {

using namespace doreridoz;

constexpr int Sites = 30000;
constexpr int Depths = 4;

// The model over 30,000 sites x (4 depths + bulk); MT 1 and 2 with a partition that is not
// the ordinary one, so every term is worked.
void BM_CalcFullCeca(benchmark::State& state) {
    const ProfileData pro = benchdata::vuzeProfile(Sites, Depths, 0);
    VuzeData v;
    if (!CreateDPPCM(v, pro, Sites, Depths, 6).ok)
        state.SkipWithError("the profile does not cover the sites");
    const VuzeParameters p{-5, 10, static_cast<int>(state.range(0))};
    for (auto _ : state) {
        benchmark::DoNotOptimize(CalcFullCeca(v, Sites, Depths, p, 1));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Sites * (Depths + 1));
}
BENCHMARK(BM_CalcFullCeca)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The matrix of 14 columns built from the profile, then every analysis of one run.
void BM_MatrixAndAnalyses(benchmark::State& state) {
    const ProfileData pro = benchdata::vuzeProfile(Sites, Depths, 7);
    const auto svy = benchdata::transectSurvey(Sites);
    VuzeData v;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CreateDPPCM(v, pro, Sites, Depths, 13));
        state.PauseTiming();
        MergeVUZESigPro(v, pro, svy, Sites, Depths, Sites, "Transect", 2);
        state.ResumeTiming();
        CalcECaCorr(v, Sites, Depths);
        CalcBulkCorr(v, Sites, Depths);
        CalcSoilCorr(v, Sites, Depths);
        DetermineSigDet(v, Sites, Depths, 1);
        CalcZ1Corr(v, Sites, Depths);
        benchmark::DoNotOptimize(v.Z1Corr.v.data());
    }
}
BENCHMARK(BM_MatrixAndAnalyses)->Unit(benchmark::kMillisecond);

// 200 profile sites spread over a survey of 100,000 records.
void BM_Merge(benchmark::State& state) {
    const auto svy = benchdata::transectSurvey(100000);
    ProfileData pro;
    for (int i = 0; i < 200; ++i)
        pro.ProData.push_back({double(1 + i * 499), 15});
    VuzeData v;
    for (auto _ : state)
        benchmark::DoNotOptimize(MergeVUZESigPro(v, pro, svy, 200, 1, 100000, "Transect", 2));
}
BENCHMARK(BM_Merge)->Unit(benchmark::kMillisecond);

} // namespace
