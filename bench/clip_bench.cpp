// SPDX-License-Identifier: GPL-3.0-or-later
// The full-grid clip window at 30,000 sites: masking a rectangle, removing the masked sites
// from the store, and drawing the whole map with one highlighted row in the shown window
// (offscreen, with its paced progress repaints).
#include "forms/controls.h"
#include "forms/picturebox.h"
#include "forms/platform.h"
#include "signal/clip.h"
#include "signal/frmClip.h"
#include "signal/frmMain.h"

#include <benchmark/benchmark.h>

namespace {

// 100 east-west passes of 300 sites, 3 m apart along a pass and 12 m between passes.
quendle::SignalStore survey() {
    quendle::SignalStore s;
    for (int r = 1; r <= 100; ++r)
        for (int j = 0; j < 300; ++j) {
            s.SiteData.push_back({634000 + 3.0 * j, 4078000 + 12.0 * r, 40, 30, double(r)});
            s.SiteNum.push_back(s.SiteCount());
        }
    s.HasSiteNum = true;
    s.NumRows = 100;
    return s;
}

void BM_MaskSites30000(benchmark::State& state) {
    const quendle::SignalStore s = survey();
    const quendle::MapRange m = quendle::mapScale(s, true);
    std::vector<int> mask(s.SiteData.size(), 0);
    int masked = 0;
    for (auto _ : state) {
        masked = quendle::MaskSites(s, m, 0.25, 0.3, 0.75, 0.7, mask);
        benchmark::DoNotOptimize(mask.data());
    }
    state.counters["masked"] = masked;
}

// A tenth of the sites masked in blocks, as rectangles over the field leave them.
void BM_DeleteMaskedSites30000(benchmark::State& state) {
    const quendle::SignalStore full = survey();
    std::vector<int> pattern(full.SiteData.size(), 0);
    for (std::size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = i % 300 >= 100 && i % 300 < 130;
    for (auto _ : state) {
        state.PauseTiming();
        quendle::SignalStore s = full;
        std::vector<int> mask = pattern;
        state.ResumeTiming();
        quendle::deleteMaskedSites(s, mask);
        benchmark::DoNotOptimize(s.SiteData.data());
    }
}

void BM_DisplayMap30000(benchmark::State& state) {
    forms::DesktopServices desktop;
    quendle::QuendleState st{desktop.platform};
    quendle::frmMain main{st};
    st.mainWindow = &main;
    st.store = survey();
    main.mnuIDEW_Click();
    quendle::frmClip* w = st.windows.find<quendle::frmClip>();
    w->mnuFullMapTrue_Click();
    w->comboRow->setCurrentIndex(50);
    for (auto _ : state)
        w->DisplayMap();
    state.counters["sites"] = st.store.SiteCount();
    st.windows.closeAll();
}

BENCHMARK(BM_MaskSites30000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeleteMaskedSites30000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DisplayMap30000)->Unit(benchmark::kMillisecond);

} // namespace
