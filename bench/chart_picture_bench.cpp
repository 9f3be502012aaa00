// SPDX-License-Identifier: GPL-3.0-or-later
// What a large chart keeps and what its kept picture of everything under its points costs
// and saves, on charts of 30,000 default dots of 900 x 500 logical pixels in a shown window:
// the memory of 1, 5 and 20 such charts repainted at twice the logical resolution, and of 20
// hidden after, a drag-resize step and the memory it leaves, the first paint after a change,
// a paint on a screen of another ratio, and the steady repaint. Written against the chart's
// public calls alone, so that the same file builds against older charts (charts_sitting.sh
// builds it beside the old commits' libraries). On the programs' heap (as_programs_run.h).
#include "as_programs_run.h"
#include "counted.h"
#include "forms/chart.h"

#include <QImage>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The timed paints, and nothing else, are what callgrind counts (charts_sitting.sh with
// TAVO_BENCH_INSTRUCTIONS=1).
void render(forms::Chart& chart, QImage& img) {
    counted([&] { chart.render(&img); });
}

const QSize ChartSize(900, 500);

// 30,000 noisy dots along a line, as a survey's row chart has them.
void fill(forms::Chart& chart, int points = 30000) {
    static const std::vector<double> noise = [] {
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> d(-1, 1);
        std::vector<double> v(30000);
        for (double& x : v)
            x = d(rng);
        return v;
    }();
    chart.resize(ChartSize);
    chart.setSeriesCount(1, 1);
    forms::SeriesStyle st;
    st.line = forms::line::None;
    st.symbol = forms::symbol::Dot;
    chart.setStyle(1, 1, st);
    chart.setPointCount(1, 1, points);
    for (int i = 1; i <= points; ++i) {
        chart.setX(1, 1, i, i);
        chart.setY(1, 1, i, 1 + noise[static_cast<size_t>(i - 1)]);
    }
    chart.plotArea(); // built and laid out, as the event loop would
}

// An image as a window's backing store of that ratio holds a widget of the given size.
QImage screen(QSize logical, double ratio) {
    QImage img(logical * ratio, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(ratio);
    img.fill(Qt::white);
    return img;
}

// Charts in a window, shown as the programs show theirs: only a shown chart is painted on a
// screen, and a chart holds some of what it paints with only while it is shown.
struct ShownCharts {
    QWidget window;
    std::vector<forms::Chart*> charts;
    explicit ShownCharts(int n) {
        window.resize(ChartSize);
        for (int k = 0; k < n; ++k) {
            charts.push_back(new forms::Chart(&window));
            fill(*charts.back());
        }
        window.show();
    }
};

// The bytes the heap holds for the program now, in MB: what the process keeps resident (below)
// also counts memory freed and kept by the heap for the next allocation.
double heldMB() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / 1e6;
}

// The process's resident memory now, in MB.
double residentMB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1e6;
}

// Fonts, the marker pictures and Qt's own first-use costs, taken before any memory is read, on
// a small chart: a chart of the measured size would leave its buffers in the heap for the
// measured ones to take again.
void warmUp() {
    static bool done = false;
    if (done)
        return;
    done = true;
    QWidget window;
    auto* chart = new forms::Chart(&window);
    fill(*chart, 2001);
    chart->resize(200, 150);
    window.show();
    QImage img = screen(QSize(200, 150), 2);
    for (int i = 0; i < 3; ++i)
        chart->render(&img);
}

// The memory n charts take beyond the process before them: each built and repainted three
// times on a screen of twice the logical resolution, as a window of charts is shown and
// repainted, and with hidden:1 the window hidden after. MB: resident; heldMB: what the heap
// holds for the program. Run once in a fresh process
// (--benchmark_filter=ChartsMemory/charts:N/hidden:H) for a figure that no earlier
// benchmark's heap has shaped.
void ChartsMemory(benchmark::State& state) {
    warmUp();
    const double before = residentMB(), held = heldMB();
    QImage img = screen(ChartSize, 2);
    std::unique_ptr<ShownCharts> shown;
    for (auto _ : state) {
        shown = std::make_unique<ShownCharts>(static_cast<int>(state.range(0)));
        for (int paint = 0; paint < 3; ++paint)
            for (forms::Chart* chart : shown->charts)
                chart->render(&img);
        if (state.range(1))
            shown->window.hide();
    }
    state.counters["MB"] = residentMB() - before;
    state.counters["heldMB"] = heldMB() - held;
}
BENCHMARK(ChartsMemory)
    ->ArgNames({"charts", "hidden"})
    ->Args({1, 0})
    ->Args({5, 0})
    ->Args({20, 0})
    ->Args({20, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A drag-resize of a shown chart at ratio 2, one step per iteration: the window a few pixels
// larger or smaller, the chart laid out at its new size and painted once, as a resize event
// and the repaint after it do. The drag runs 40 steps out and 40 back from 900 x 500, after
// the chart has been painted twice at its first size. MB: the memory the drag left behind.
void ResizeDrag30000(benchmark::State& state) {
    warmUp();
    ShownCharts shown(1);
    forms::Chart& chart = *shown.charts.front();
    QImage img = screen(ChartSize + QSize(4 * 40, 2 * 40), 2);
    chart.render(&img);
    chart.render(&img);
    const double before = residentMB();
    int step = 0;
    for (auto _ : state) {
        const int k = step % 80 < 40 ? step % 80 + 1 : 79 - step % 80;
        ++step;
        chart.resize(ChartSize + QSize(4 * k, 2 * k));
        chart.plotArea();
        render(chart, img);
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["MB"] = residentMB() - before;
}
BENCHMARK(ResizeDrag30000)->Iterations(80)->Unit(benchmark::kMillisecond);

// The first paint after a change to what lies under the points (the header, as a window
// relabels its chart), at ratio/100 device pixels to the pixel. The change and the chart's
// rebuild are not timed.
void FirstPaintAfterChange30000(benchmark::State& state) {
    const double ratio = state.range(0) / 100.0;
    ShownCharts shown(1);
    forms::Chart& chart = *shown.charts.front();
    QImage img = screen(ChartSize, ratio);
    chart.render(&img);
    chart.render(&img);
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        chart.setHeader(++k % 2 ? "ECa" : "ECa at 0.75 m");
        chart.plotArea();
        state.ResumeTiming();
        render(chart, img);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(FirstPaintAfterChange30000)
    ->ArgName("ratio%")
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond);

// A chart moved between a screen of one device pixel to the pixel and one of two: each
// iteration is two paints, one on each screen.
void ScreenChange30000(benchmark::State& state) {
    ShownCharts shown(1);
    forms::Chart& chart = *shown.charts.front();
    QImage one = screen(ChartSize, 1), two = screen(ChartSize, 2);
    chart.render(&one);
    chart.render(&two);
    for (auto _ : state) {
        render(chart, one);
        render(chart, two);
        benchmark::DoNotOptimize(two.constBits());
    }
}
BENCHMARK(ScreenChange30000)->Unit(benchmark::kMillisecond);

// The chart repainted as it stands (an expose, a window moved over it), at ratio/100.
void SteadyRepaint30000(benchmark::State& state) {
    ShownCharts shown(1);
    forms::Chart& chart = *shown.charts.front();
    QImage img = screen(ChartSize, state.range(0) / 100.0);
    chart.render(&img);
    chart.render(&img);
    for (auto _ : state) {
        render(chart, img);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(SteadyRepaint30000)->ArgName("ratio%")->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
