// SPDX-License-Identifier: GPL-3.0-or-later
// The graphics window's point plot: every site with its highlights drawn into the picture
// box with the progress refreshes, and the picture saved as a bitmap; the grid and
// colour-scale maps the same way; the histogram bins and line index counted at 30,000 sites.
// Runs offscreen.
#include "design/decorrelation.h"
#include "design/frmMain.h"
#include "design/frmSvyGraph.h"
#include "design/survey_import.h"
#include "forms/picturebox.h"
#include "qt_bench_main.h"
#include "synthetic_survey.h"

#include <cstdlib>
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace {

// Sample sites, masked sites and outliers spread through the survey, so every highlight draws.
void markSites(design::SurveyData& s) {
    for (int i = 0; i < s.NumSites; ++i)
        s.SiteStatus[i] = i % 97 == 0    ? 1 + i / 97 % 6
                          : i % 89 == 0  ? design::StatusMasked
                          : i % 211 == 0 ? design::StatusRemoved
                                         : s.SiteStatus[i];
}

// The synthetic grid has scores only: signals, transition values and rows of the grid
// lines follow from them, so every histogram column and the line index have data.
void fillSignals(design::SurveyData& s) {
    if (!s.Sig1.empty())
        return;
    for (int i = 0; i < s.NumSites; ++i) {
        const auto k = static_cast<std::size_t>(i);
        s.Sig1.push_back(50 + 10 * s.Z1[k]);
        s.Sig2.push_back(40 + 10 * s.Z2[k]);
        s.TransSTD.push_back(std::abs(s.Z1[k]));
        s.RowNum.push_back(static_cast<int>(s.YCoord[k] / 5) + 1);
    }
}

design::SurveyData transect() {
    design::SurveyReadOptions o;
    o.layout = design::recordLayout(true, true, true);
    design::SurveyReadResult r =
        design::readSurveyFile(TAVO_EXAMPLES_DIR "/transect_survey.txt", o);
    // The sample survey always has scores; a bench without them would measure nothing.
    if (!r.ok() || !design::decorrelate(r.survey, 2.5, 3.0).ok)
        std::abort();
    return std::move(r.survey);
}

struct Window {
    forms::DesktopServices desktop;
    design::VediState st{desktop.platform};
    design::frmMain main{st};
    design::frmSvyGraph* graph = nullptr;

    explicit Window(design::SurveyData s) {
        markSites(s);
        fillSignals(s);
        st.survey = std::move(s);
        st.DecorrDone = 1;
        main.mnuSG_Click();
        graph = st.windows.find<design::frmSvyGraph>();
    }
};

// z2 across, z1 up: the design-space points of every site.
void plot(benchmark::State& state, Window& w) {
    const design::SurveyData& s = w.st.survey;
    const common::MinMax z1 = design::rangeOf(s.Z1, s.NumSites),
                         z2 = design::rangeOf(s.Z2, s.NumSites);
    for (auto _ : state)
        w.graph->ScatterPlot(s.Z2, z2, s.Z1, z1, s.NumSites);
    state.counters["sites"] = s.NumSites;
}

void save(benchmark::State& state, Window& w) {
    const auto file = std::filesystem::temp_directory_path() / "survey_graphics_bench.bmp";
    const design::SurveyData& s = w.st.survey;
    w.graph->ScatterPlot(s.Z2, design::rangeOf(s.Z2, s.NumSites), s.Z1,
                         design::rangeOf(s.Z1, s.NumSites), s.NumSites);
    for (auto _ : state)
        benchmark::DoNotOptimize(w.graph->Picture->saveBmp(file));
    std::filesystem::remove(file);
}

void bins(benchmark::State& state, Window& w) {
    w.st.TAFlag = 1;
    for (auto _ : state) {
        w.graph->InitHist();
        w.graph->InitRows();
    }
    state.counters["lines"] = w.graph->NumLines;
}

void gridMap(benchmark::State& state, Window& w) {
    for (auto _ : state)
        w.graph->mnuGrid_Click();
}

// z1 classed by its own mean and standard deviation, dots 4 pixels wide.
void colourMap(benchmark::State& state, Window& w) {
    const design::SurveyData& s = w.st.survey;
    const common::MeanSD m = common::VectorMeanSD(s.Z1);
    const double stats[2] = {m.mean, m.sd};
    for (auto _ : state)
        w.graph->CSPlot(s.Z1, stats, s.NumSites);
}

void saveColourMap(benchmark::State& state, Window& w) {
    const auto file = std::filesystem::temp_directory_path() / "survey_graphics_bench_map.bmp";
    const design::SurveyData& s = w.st.survey;
    const common::MeanSD m = common::VectorMeanSD(s.Z1);
    const double stats[2] = {m.mean, m.sd};
    w.graph->CSPlot(s.Z1, stats, s.NumSites);
    for (auto _ : state)
        benchmark::DoNotOptimize(w.graph->Picture->saveBmp(file));
    std::filesystem::remove(file);
}

// Made on first use and released after the last benchmark, while the application still stands:
// a window destroyed after QApplication (as a function's static would be) crashes the exit.
std::unique_ptr<Window> transectShown, gridShown;
[[maybe_unused]] const bool released = qt_bench_main::releaseBeforeQuit([] {
    transectShown.reset();
    gridShown.reset();
});

Window& transectWindow() {
    if (!transectShown)
        transectShown = std::make_unique<Window>(transect());
    return *transectShown;
}
Window& gridWindow() {
    if (!gridShown)
        gridShown = std::make_unique<Window>(benchdata::gridSurvey(30000));
    return *gridShown;
}

void BM_ScatterPlotTransect(benchmark::State& s) {
    plot(s, transectWindow());
}
void BM_ScatterPlotGrid30000(benchmark::State& s) {
    plot(s, gridWindow());
}
void BM_SaveBmpTransect(benchmark::State& s) {
    save(s, transectWindow());
}
void BM_SaveBmpGrid30000(benchmark::State& s) {
    save(s, gridWindow());
}
void BM_InitHistAndRowsGrid30000(benchmark::State& s) {
    bins(s, gridWindow());
}
void BM_GridMapTransect(benchmark::State& s) {
    gridMap(s, transectWindow());
}
void BM_GridMapGrid30000(benchmark::State& s) {
    gridMap(s, gridWindow());
}
void BM_CSPlotTransect(benchmark::State& s) {
    colourMap(s, transectWindow());
}
void BM_CSPlotGrid30000(benchmark::State& s) {
    colourMap(s, gridWindow());
}
void BM_SaveBmpCSPlotTransect(benchmark::State& s) {
    saveColourMap(s, transectWindow());
}
void BM_SaveBmpCSPlotGrid30000(benchmark::State& s) {
    saveColourMap(s, gridWindow());
}
BENCHMARK(BM_InitHistAndRowsGrid30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridMapTransect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridMapGrid30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CSPlotTransect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CSPlotGrid30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBmpCSPlotTransect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBmpCSPlotGrid30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScatterPlotTransect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScatterPlotGrid30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBmpTransect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBmpGrid30000)->Unit(benchmark::kMillisecond);

} // namespace
