// SPDX-License-Identifier: GPL-3.0-or-later
// The tile line road on a large transect survey: the EM filter over 30,000 rows in 250
// lines at half-width 25, the assignment of 5,000 draw-down points to 50 threaded lines, the
// crossings of 50 fitted lines with the 30,000 rows' transect segments, and the finder's
// survey grid of 30,000 dots drawn offscreen.
// With TILES_BENCH_DUMP=<folder> set, the rows and the program's smoothed values are written
// there as text for the pandas peer (bench/tiles_peer.py).
#include "forms/picturebox.h"
#include "forms/platform.h"
#include "mapper/frmMain.h"
#include "mapper/frmSiteMap.h"
#include "mapper/tiles/drawdown.h"
#include "mapper/tiles/emfilter.h"
#include "mapper/tiles/tilelines.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace mapper;

constexpr int Rows = 30000;
constexpr int Lines = 250;
constexpr int HalfKernel = 25;

// Lines of 120 rows, 10 apart in X, rows 1 apart in Y; the signal a slow trend with a
// dip every 30 rows and a little noise from a fixed 64-bit generator.
MapData survey() {
    MapData d;
    d.RowCount = Rows;
    d.ColCount = 4;
    d.ColLabel = {"EMv", "EMh", "1st-PCS", "2nd-PCS"};
    d.DataMat.reset(Rows, 6);
    d.LineNum.resize(Rows);
    std::uint64_t s = 0x9E3779B97F4A7C15ull;
    auto next = [&s] {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(s >> 11) / 9007199254740992.0;
    };
    const int perLine = Rows / Lines;
    for (int r = 0; r < Rows; ++r) {
        const int line = r / perLine, i = r % perLine;
        d.LineNum[static_cast<std::size_t>(r)] = line + 1;
        d.DataMat(r, 0) = 10.0 * line;
        d.DataMat(r, 1) = i;
        const double dip = (i + line) % 30 < 2 ? -3.0 : 0.0;
        d.DataMat(r, 2) = 50 + 0.05 * i + std::sin(line / 7.0) + dip + 0.5 * next();
        d.DataMat(r, 3) = 0.8 * d.DataMat(r, 2);
    }
    return d;
}

const MapData& data() {
    static const MapData d = survey();
    return d;
}

void dump(const tiles::FilterResult& r) {
    const char* folder = std::getenv("TILES_BENCH_DUMP");
    if (!folder)
        return;
    const MapData& d = data();
    FILE* f = std::fopen((std::string(folder) + "/tiles_rows.txt").c_str(), "w");
    if (!f)
        return;
    for (int i = 0; i < Rows; ++i)
        std::fprintf(f, "%d %.17g %.17g\n", d.LineNum[static_cast<std::size_t>(i)], d.DataMat(i, 2),
                     r.SmoothValue[static_cast<std::size_t>(i)]);
    std::fclose(f);
}

void Filter30000In250Lines(benchmark::State& state) {
    const MapData& d = data();
    std::vector<tiles::LineSpan> table;
    tiles::BuildLineTable(d.LineNum, d.RowCount, table);
    dump(tiles::FilterLines(d.DataMat, 2, table, HalfKernel));
    for (auto _ : state) {
        std::vector<tiles::LineSpan> t;
        tiles::BuildLineTable(d.LineNum, d.RowCount, t);
        benchmark::DoNotOptimize(tiles::FilterLines(d.DataMat, 2, t, HalfKernel));
    }
}
BENCHMARK(Filter30000In250Lines)->Unit(benchmark::kMillisecond);

// 5,000 draw-down points scattered over a 1000 by 1000 field and 50 threaded lines, half
// of them steep; every point is tried against every line it does not reach.
void Assign5000PointsTo50Lines(benchmark::State& state) {
    tiles::FinderData f;
    const int n = 5000;
    std::uint64_t s = 12345;
    auto next = [&s] {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(s >> 11) / 9007199254740992.0;
    };
    f.MapRows = n + 100;
    f.SiteX.assign(static_cast<std::size_t>(f.MapRows + 1), 0.0);
    f.SiteY.assign(static_cast<std::size_t>(f.MapRows + 1), 0.0);
    f.DDRow.assign(1, 0);
    for (int i = 1; i <= n; ++i) {
        f.SiteX[static_cast<std::size_t>(i)] = 1000 * next();
        f.SiteY[static_cast<std::size_t>(i)] = 1000 * next();
        f.DDRow.push_back(i);
    }
    f.NumDDP = n;
    f.Box = {-50, 1050, -50, 1050};
    f.PrecisionFrac = 0.015;
    f.ThreadTable.resize(1);
    for (int t = 0; t < 50; ++t) {
        const int a = n + 1 + 2 * t, b = a + 1;
        const bool steep = t % 2 == 1;
        f.SiteX[static_cast<std::size_t>(a)] = steep ? 20.0 * t : 0;
        f.SiteY[static_cast<std::size_t>(a)] = steep ? 0 : 20.0 * t;
        f.SiteX[static_cast<std::size_t>(b)] = steep ? 20.0 * t + 100 : 1000;
        f.SiteY[static_cast<std::size_t>(b)] = steep ? 1000 : 20.0 * t + 100;
        tiles::ThreadRecord r;
        r.row1 = a;
        r.row2 = b;
        f.ThreadTable.push_back(r);
    }
    f.ThreadCount = 50;
    for (auto _ : state)
        benchmark::DoNotOptimize(tiles::AssignDDPoints(f));
}
BENCHMARK(Assign5000PointsTo50Lines)->Unit(benchmark::kMillisecond);

// 50 fitted lines across all 250 transects, Y = 2 + 2.3 t + 0.01 (t - 25)(X - Xs) on the
// map window from (-50, -50): 1.5 million segment tests. bench/drawdown_peer.py runs the same
// sign-change test in numpy on the same geometry.
void Crossings30000RowsBy50Lines(benchmark::State& state) {
    const MapData& d = data();
    MapData dd = d;
    dd.DeltaCol = 3;
    tiles::FinderData f;
    f.Box = {-50, 2550, -50, 2550};
    f.ThreadCount = 50;
    f.FinalLineMatrix.resize(51);
    for (int t = 1; t <= 50; ++t) {
        tiles::FinalLine& r = f.FinalLineMatrix[static_cast<std::size_t>(t)];
        r.number = t, r.form = 1;
        r.b0 = 2 + 2.3 * t + 50;
        r.b1 = 0.01 * (t - 25);
    }
    for (auto _ : state) {
        tiles::FindAllOptDDL(f, dd);
        benchmark::DoNotOptimize(f.OptDDL.data());
    }
    state.counters["crossings"] = static_cast<double>(f.OptDDL.size());
}
BENCHMARK(Crossings30000RowsBy50Lines)->Unit(benchmark::kMillisecond);

void DrawSurveyGrid30000(benchmark::State& state) {
    forms::DesktopServices desktop;
    MapState st(desktop.platform);
    st.data = data();
    st.data.DeltaCol = 7;
    st.data.DataMat.reset(Rows, 8);
    const MapData& d = data();
    std::vector<tiles::LineSpan> t;
    tiles::BuildLineTable(d.LineNum, d.RowCount, t);
    const tiles::FilterResult r = tiles::FilterLines(d.DataMat, 2, t, HalfKernel);
    for (int i = 0; i < Rows; ++i) {
        st.data.DataMat(i, 0) = d.DataMat(i, 0);
        st.data.DataMat(i, 1) = d.DataMat(i, 1);
        st.data.DataMat(i, 7) = r.DeltaValue[static_cast<std::size_t>(i)];
    }
    st.data.DDClass = r.Class;
    frmMain main(st);
    frmSiteMap w(st, main);
    w.formLoad();
    for (auto _ : state) {
        w.MGrid->cls();
        w.DrawSurveyGrid();
    }
    state.counters["draw-down points"] = st.finder.NumDDP;
}
BENCHMARK(DrawSurveyGrid30000)->Unit(benchmark::kMillisecond);

} // namespace
