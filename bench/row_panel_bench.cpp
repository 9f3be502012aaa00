// SPDX-License-Identifier: GPL-3.0-or-later
// The row plot panel on a one-row survey of 30,000 sites: drawing the row on both charts, and
// the read-out of the point under the pointer as the mouse moves over the signal profile.
#include "as_programs_run.h"
#include "chart_floor.h"
#include "forms/chart.h"
#include "qt_bench_main.h"
#include "signal/frmMain.h"
#include "signal/rowPlotPanel.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <random>

namespace {

constexpr int Sites = 30000;

struct Window {
    forms::DesktopServices desktop;
    quendle::QuendleState st{desktop.platform};
    quendle::frmMain main{st};

    Window() {
        std::vector<quendle::SiteRecord> sites;
        for (int i = 0; i < Sites; ++i)
            sites.push_back({634000 + 0.3 * i, 4078000 + 2 * std::sin(i / 500.0),
                             40 + 12 * std::sin(i / 97.0), 30 + 8 * std::cos(i / 131.0), 1});
        st.store.replaceSites(std::move(sites), {});
        st.store.HasEM2 = true;
        st.store.NumRows = 1;
    }
};

// Made on first use and released after the last benchmark, while the application still stands:
// a window destroyed after QApplication (as a function's static would be) crashes the exit.
std::unique_ptr<Window> shown, spareShown;
[[maybe_unused]] const bool released = qt_bench_main::releaseBeforeQuit([] {
    shown.reset();
    spareShown.reset();
});

// Shown, as the program shows it: a chart holds what its paints work in only while it is shown.
Window& window() {
    if (!shown) {
        shown = std::make_unique<Window>();
        shown->main.show();
    }
    return *shown;
}

// The opener: the sites counted per row, both charts filled and built (paint=0), then with
// paint=1 the first picture of each as the screen would show it.
void BM_DrawRow30000(benchmark::State& state) {
    Window& w = window();
    quendle::RowPlotPanel& p = *w.main.RowPanel;
    for (auto _ : state) {
        p.mnuX_Click();
        if (p.Chart2D3->pointCount(1, 1) != Sites)
            state.SkipWithError("row not drawn");
        if (state.range(0)) {
            benchmark::DoNotOptimize(p.Chart2D3->image());
            benchmark::DoNotOptimize(p.Chart2D4->image());
        } else {
            benchmark::DoNotOptimize(p.Chart2D3->plotArea());
        }
    }
}
BENCHMARK(BM_DrawRow30000)->ArgName("paint")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The floor of the pictures of BM_DrawRow30000/paint:1 (chart_floor.h): both charts' pictures
// put together by the plainest code, their lines and stamps at the charts' own places. It
// leaves out the build, which BM_DrawRow30000 times: read it beside the paint's share of it.
void BM_Floor30000(benchmark::State& state) {
    Window& w = window();
    w.main.RowPanel->mnuX_Click();
    if (!spareShown)
        spareShown = std::make_unique<Window>();
    Window& spare = *spareShown;
    spare.main.RowPanel->mnuX_Click();
    forms::Chart* charts[] = {w.main.RowPanel->Chart2D3, w.main.RowPanel->Chart2D4};
    forms::Chart* spares[] = {spare.main.RowPanel->Chart2D3, spare.main.RowPanel->Chart2D4};
    std::vector<chart_floor::Picture> pictures;
    std::vector<QImage> images;
    double differing = 0;
    for (int c = 0; c < 2; ++c) {
        QImage screen = chart_floor::screen(charts[c]->size(), 1);
        charts[c]->render(&screen);
        pictures.push_back(chart_floor::make(*charts[c], *spares[c], 1));
        images.push_back(chart_floor::screen(charts[c]->size(), 1));
        chart_floor::draw(pictures.back(), images.back());
        differing += static_cast<double>(chart_floor::differingPixels(screen, images.back()));
    }
    for (auto _ : state)
        for (int c = 0; c < 2; ++c) {
            chart_floor::draw(pictures[static_cast<size_t>(c)], images[static_cast<size_t>(c)]);
            benchmark::DoNotOptimize(images[static_cast<size_t>(c)].constBits());
        }
    state.counters["differing"] = differing;
}
BENCHMARK(BM_Floor30000)->Unit(benchmark::kMillisecond);

// One mouse move over the profile: the nearest of 60,000 points and the footer text.
void BM_MoveReadOut30000(benchmark::State& state) {
    Window& w = window();
    quendle::RowPlotPanel& p = *w.main.RowPanel;
    p.mnuX_Click();
    const QRectF plot = p.Chart2D3->plotArea();
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> px(int(plot.left()), int(plot.right()));
    std::uniform_int_distribution<int> py(int(plot.top()), int(plot.bottom()));
    int readOuts = 0;
    for (auto _ : state) {
        p.Chart2D3_MouseMove({Qt::NoButton, Qt::NoModifier, px(rng), py(rng)});
        readOuts += p.Chart2D3->footer().rfind("UTM", 0) == 0;
    }
    state.counters["read-outs"] = readOuts;
}
BENCHMARK(BM_MoveReadOut30000)->Unit(benchmark::kMicrosecond);

} // namespace
