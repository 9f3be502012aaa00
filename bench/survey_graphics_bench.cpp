// SPDX-License-Identifier: GPL-3.0-or-later
// The graphics window's point plot: every site with its highlights drawn into the picture
// box with the progress refreshes, and the picture saved as a bitmap. Runs offscreen.
#include "design/decorrelation.h"
#include "design/frmMain.h"
#include "design/frmSvyGraph.h"
#include "design/survey_import.h"
#include "forms/picturebox.h"
#include "synthetic_survey.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// Sample sites, masked sites and outliers spread through the survey, so every highlight draws.
void markSites(design::SurveyData& s) {
    for (int i = 0; i < s.NumSites; ++i)
        s.SiteStatus[i] = i % 97 == 0    ? 1 + i / 97 % 6
                          : i % 89 == 0  ? design::StatusMasked
                          : i % 211 == 0 ? design::StatusRemoved
                                         : s.SiteStatus[i];
}

design::SurveyData transect() {
    design::SurveyReadOptions o;
    o.layout = design::recordLayout(true, true, true);
    design::SurveyReadResult r =
        design::readSurveyFile(TAVO_EXAMPLES_DIR "/transect_survey.txt", o);
    design::decorrelate(r.survey, 2.5, 3.0);
    return std::move(r.survey);
}

struct Window {
    forms::DesktopServices desktop;
    design::VediState st{desktop.platform};
    design::frmMain main{st};
    design::frmSvyGraph* graph = nullptr;

    explicit Window(design::SurveyData s) {
        markSites(s);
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

Window& transectWindow() {
    static Window w(transect());
    return w;
}
Window& gridWindow() {
    static Window w(benchdata::gridSurvey(30000));
    return w;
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
BENCHMARK(BM_ScatterPlotTransect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScatterPlotGrid30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBmpTransect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBmpGrid30000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
