// SPDX-License-Identifier: GPL-3.0-or-later
// Survey exploration at 30,000 sites: the statistics and classes of two histogram columns,
// the signal transform with its score recalculation, and the correlation chart's fill with
// and without its first picture. Peer: exploration_peer.py (numpy, same data).
#include "as_programs_run.h"
#include "common/histogram.h"
#include "doreridoz/exploration/coord_stats.h"
#include "doreridoz/exploration/signal_stats.h"
#include "doreridoz/exploration/signal_transform.h"
#include "forms/chart.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

constexpr int Sites = 30000;

// Two positive, correlated signals as a grid survey holds them (ID, status, X, Y, s1, s2,
// z1, z2); the same formula as the peer script.
doreridoz::exploration::SurveyMatrix survey() {
    doreridoz::exploration::SurveyMatrix m;
    m.reserve(Sites);
    for (int i = 0; i < Sites; ++i) {
        const double s1 = 50 + 30 * std::sin(i * 0.001) + (i % 97) * 0.3;
        const double s2 = 0.7 * s1 + 10 + (i % 53) * 0.2;
        m.push_back({double(i + 1), 0, double(i % 200), double(i / 200), s1, s2, 0, 0});
    }
    return m;
}

void StatsAndBinsTwoColumns(benchmark::State& state) {
    const auto m = survey();
    const auto c1 = doreridoz::exploration::surveyColumn(m, Sites, 5);
    const auto c2 = doreridoz::exploration::surveyColumn(m, Sites, 6);
    for (auto _ : state) {
        for (const auto* c : {&c1, &c2}) {
            const common::HistStats s = common::CalcStats(*c);
            benchmark::DoNotOptimize(common::DetermineHGD(*c, s));
            benchmark::DoNotOptimize(common::MeanClass(s));
        }
    }
}
BENCHMARK(StatsAndBinsTwoColumns)->Unit(benchmark::kMicrosecond);

// Each pass applies the opposite transform (log, then exp), as reopening the window does.
void RecalcPCVectors(benchmark::State& state) {
    auto m = survey();
    auto s = doreridoz::exploration::loadSignals(m, Sites, 2, "Grid", "none");
    const as_programs_run::PageFaults faults;
    for (auto _ : state) {
        const auto r = doreridoz::exploration::RecalcPCVectors(s, m);
        if (!r.ok)
            state.SkipWithError(r.message.c_str());
    }
    faults.report(state);
}
BENCHMARK(RecalcPCVectors)->Unit(benchmark::kMillisecond);

// One symbol series of all sites with its axes, as the plot command builds it; with range 1
// also the first picture.
void CorrelationChartFill(benchmark::State& state) {
    const auto m = survey();
    const auto x = doreridoz::exploration::surveyColumn(m, Sites, 5);
    const auto y = doreridoz::exploration::surveyColumn(m, Sites, 6);
    for (auto _ : state) {
        auto* chart = new forms::Chart;
        chart->resize(553, 337);
        chart->suspend();
        chart->setSeriesCount(1, 1);
        chart->setPointCount(1, 1, Sites);
        for (int i = 1; i <= Sites; ++i) {
            chart->setX(1, 1, i, x[static_cast<std::size_t>(i - 1)]);
            chart->setY(1, 1, i, y[static_cast<std::size_t>(i - 1)]);
        }
        forms::SeriesStyle st;
        st.line = forms::line::None;
        st.symbol = forms::symbol::Triangle;
        st.symbolSize = 5;
        chart->setStyle(1, 1, st);
        chart->setAxisRange(forms::ChartAxis::X, 10, 100);
        chart->setAxisRange(forms::ChartAxis::Y, 10, 100);
        chart->resume();
        if (state.range(0))
            benchmark::DoNotOptimize(chart->image());
        else
            benchmark::DoNotOptimize(chart->plotArea());
        state.PauseTiming();
        delete chart;
        state.ResumeTiming();
    }
}
BENCHMARK(CorrelationChartFill)->ArgName("paint")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Both signals in measured scale and counted above the moderately saline levels.
void SignalStatsAndCounts(benchmark::State& state) {
    const auto m = survey();
    const auto levels = doreridoz::exploration::presetLevels(2, false);
    for (auto _ : state) {
        const auto s = doreridoz::exploration::LoadSignalStats(m, Sites, 2, "Grid", "none");
        benchmark::DoNotOptimize(doreridoz::exploration::CalcDistCounts(s, levels));
    }
}
BENCHMARK(SignalStatsAndCounts)->Unit(benchmark::kMillisecond);

// A transect survey of T equal runs (ID, line, status, X, Y): lines run north, 10 apart.
doreridoz::exploration::SurveyMatrix transects(int T) {
    doreridoz::exploration::SurveyMatrix m;
    m.reserve(Sites);
    const int per = Sites / T;
    for (int i = 0; i < Sites; ++i) {
        const int t = std::min(i / per, T - 1);
        m.push_back(
            {double(i + 1), double(t + 1), 0, 10.0 * t + (i % 7) * 0.01, double(i - t * per)});
    }
    return m;
}

void CoordinateStatistics(benchmark::State& state) {
    const auto m = transects(int(state.range(0)));
    for (auto _ : state) {
        const auto s = doreridoz::exploration::CalcCoordStats(m, Sites, 4, 5, 2);
        auto lines = doreridoz::exploration::FindTransects(m, Sites, 2);
        doreridoz::exploration::CalcLineStats(m, 4, 5, lines);
        doreridoz::exploration::CalcLineSpacings(lines);
        benchmark::DoNotOptimize(doreridoz::exploration::CalcCoverageArea(lines, 1.0));
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(CoordinateStatistics)
    ->ArgName("transects")
    ->Arg(250)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond);

} // namespace
