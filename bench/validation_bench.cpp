// SPDX-License-Identifier: GPL-3.0-or-later
// Decorrelation and validation of a survey at the import's upper limit of 30,000 sites.
#include "design/decorrelation.h"
#include "design/validation.h"

#include <cstdlib>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

using namespace design;

constexpr int surveySites = 30000;
constexpr int sitesPerRow = 120; // 250 rows, the most a transect survey holds

// Rows of evenly spaced sites along gently curving lines, two correlated signals with a
// sprinkling of spikes, so that every branch of the classification and the transition
// analysis is taken.
SurveyData transectSurvey() {
    SurveyData s;
    s.NumSites = surveySites;
    s.NumSignals = 2;
    for (int i = 0; i < surveySites; ++i) {
        const int row = i / sitesPerRow, along = i % sitesPerRow;
        s.SiteID.push_back(i + 1 + (i > 15000 ? 1 : 0));
        s.RowNum.push_back(row + 1);
        s.SiteStatus.push_back(StatusActive);
        s.XCoord.push_back(2.5 * along + 0.3 * std::sin(0.05 * along));
        s.YCoord.push_back(20.0 * row + 0.5 * std::cos(0.03 * along));
        const double wave = std::sin(0.013 * i) + 0.4 * std::sin(0.37 * i);
        const double spike = i % 997 == 0 ? 25 : 0;
        s.Sig1.push_back(100 + 30 * wave + spike);
        s.Sig2.push_back(60 + 15 * wave + 5 * std::cos(0.11 * i));
    }
    // The built survey always has scores; a bench without them would measure nothing.
    if (!decorrelate(s, 3.5, 4.5).ok)
        std::abort();
    return s;
}

void BM_Decorrelate(benchmark::State& state) {
    SurveyData s = transectSurvey();
    for (auto _ : state)
        benchmark::DoNotOptimize(decorrelate(s, 3.5, 4.5));
    state.SetItemsProcessed(state.iterations() * surveySites);
}
BENCHMARK(BM_Decorrelate)->Unit(benchmark::kMicrosecond);

void BM_EdgeBuffer(benchmark::State& state) {
    SurveyData s = transectSurvey();
    const RowTable rows = buildRowTable(s);
    for (auto _ : state)
        benchmark::DoNotOptimize(edgeBuffer(s, rows, true));
    state.SetItemsProcessed(state.iterations() * surveySites);
}
BENCHMARK(BM_EdgeBuffer)->Unit(benchmark::kMicrosecond);

void BM_TransitionAnalysis(benchmark::State& state) {
    SurveyData s = transectSurvey();
    for (auto _ : state) {
        transitionAnalysis(s, buildRowTable(s));
        benchmark::DoNotOptimize(countHighTV(s));
    }
    state.SetItemsProcessed(state.iterations() * surveySites);
}
BENCHMARK(BM_TransitionAnalysis)->Unit(benchmark::kMicrosecond);

void BM_DeleteOutliers(benchmark::State& state) {
    SurveyData survey = transectSurvey();
    survey.TransSTD.assign(surveySites, 1.5);
    for (int k = 0; k < 1000; ++k)
        survey.SiteStatus[static_cast<std::size_t>(k * 29 + 7)] = StatusRemoved;
    // Restored by assignment into the same arrays, so that neither the copy nor the freeing
    // of its memory is timed.
    SurveyData s = survey;
    for (auto _ : state) {
        state.PauseTiming();
        s = survey;
        state.ResumeTiming();
        benchmark::DoNotOptimize(deleteOutliers(s, true));
    }
    state.SetItemsProcessed(state.iterations() * surveySites);
}
BENCHMARK(BM_DeleteOutliers)->Unit(benchmark::kMicrosecond);

} // namespace
