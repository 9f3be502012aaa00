// SPDX-License-Identifier: GPL-3.0-or-later
// The signal program's survey grid plot and a lag distance plot at 30,000 sites in 250 rows:
// filling the chart from the store (with the per-row count or the lag rebuild), and with
// paint set, the first picture of it as the screen shows it; the grid plot built and then
// repainted whole, beside its floor (chart_floor.h: the same picture by the plainest code,
// the build timed on neither side). On the programs' heap (as_programs_run.h).
#include "as_programs_run.h"
#include "chart_floor.h"
#include "counted.h"
#include "forms/chart.h"
#include "signal/grid_lag_plots.h"

#include <QImage>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

using namespace quendle;

constexpr int Sites = 30000;
constexpr int Rows = 250;

// Passes driven back and forth, 3 m apart along a pass and 12 m between passes.
SignalStore survey() {
    SignalStore s;
    std::vector<SiteRecord> sites;
    const int perRow = Sites / Rows;
    for (int i = 0; i < Sites; ++i) {
        const int row = i / perRow, along = i % perRow;
        const double x = 634000 + 3.0 * (row % 2 ? perRow - 1 - along : along);
        sites.push_back({x, 4078000 + 12.0 * row + std::sin(along / 7.0), 40, 30, row + 1.0});
    }
    s.replaceSites(std::move(sites), {});
    s.NumRows = Rows;
    s.MinRowDist = 10;
    return s;
}

template <typename Plot> void run(benchmark::State& state, Plot plot) {
    SignalStore s = survey();
    for (auto _ : state) {
        auto* chart = new forms::Chart;
        chart->resize(1000, 620);
        plot(*chart, s);
        if (state.range(0))
            benchmark::DoNotOptimize(chart->image());
        state.PauseTiming();
        delete chart;
        state.ResumeTiming();
    }
}

void SurveyGrid30000(benchmark::State& state) {
    run(state, [](forms::Chart& c, SignalStore& s) { plotSurveyGrid(c, s); });
}
BENCHMARK(SurveyGrid30000)->ArgName("paint")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The grid plot built, then repainted whole at one pixel to the unit (a window's backing
// store), and with range 1 its floor; the floor's picture is checked against the chart's.
void RepaintSurveyGrid30000(benchmark::State& state) {
    SignalStore s = survey();
    forms::Chart chart, spare;
    for (forms::Chart* c : {&chart, &spare}) {
        c->resize(1000, 620);
        plotSurveyGrid(*c, s);
        c->plotArea();
    }
    // Shown, and painted twice before, as chart_bench's repaints.
    chart.show();
    QImage screen = chart_floor::screen(chart.size(), 1);
    chart.render(&screen);
    chart.render(&screen);
    const chart_floor::Picture picture = chart_floor::make(chart, spare, 1);
    QImage floor = chart_floor::screen(chart.size(), 1);
    chart_floor::draw(picture, floor);
    chart_floor::keep("grid", screen, floor);
    state.counters["differing"] =
        static_cast<double>(chart_floor::differingPixels(screen, floor));
    for (auto _ : state) {
        counted([&] {
            if (state.range(0))
                chart_floor::draw(picture, floor);
            else
                chart.render(&screen);
        });
        benchmark::DoNotOptimize(screen.constBits());
        benchmark::DoNotOptimize(floor.constBits());
    }
}
BENCHMARK(RepaintSurveyGrid30000)->ArgName("floor")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void LagPlot30000(benchmark::State& state) {
    run(state, [](forms::Chart& c, SignalStore& s) {
        prepareLagChart(c);
        plotLagDistances(c, s, DistanceKind::True);
    });
}
BENCHMARK(LagPlot30000)->ArgName("paint")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
