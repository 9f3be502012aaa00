// SPDX-License-Identifier: GPL-3.0-or-later
// The chart adapter at the sizes the largest chart windows reach: picking the point under the
// pointer among 30,000 shown points, filling 32,000 points in 250 series, and the first paint;
// a whole survey's 30,000 points in one series beside the plain-QPainter floor of the same
// picture, and the 250 series beside the same picture in plain QPainter; the survey's repaint
// on screens of several pixel ratios beside the floor at each, and the repaint of the
// footer's read-out alone.
#include "chart_floor.h"
#include "forms/chart.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <cmath>
#include <random>
#include <string>

namespace {

// The noise of the points below, drawn once: the benchmarks time the chart, not the generator.
const std::vector<double>& noise(size_t n) {
    static std::vector<double> values;
    if (values.size() < n) {
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> d(-1, 1);
        values.resize(n);
        for (double& v : values)
            v = d(rng);
    }
    return values;
}

// Points along noisy lines, one series after another, as a profile or transect chart has them.
void fill(forms::Chart& chart, int series, int points, bool lines) {
    const std::vector<double>& y = noise(static_cast<size_t>(series) * static_cast<size_t>(points));
    size_t k = 0;
    chart.setSeriesCount(1, series);
    for (int s = 1; s <= series; ++s) {
        forms::SeriesStyle st;
        st.line = lines ? forms::line::Solid : forms::line::None;
        st.symbol = forms::symbol::Dot;
        chart.setStyle(1, s, st);
        chart.setPointCount(1, s, points);
        for (int i = 1; i <= points; ++i) {
            chart.setX(1, s, i, i);
            chart.setY(1, s, i, s + y[k++]);
        }
    }
}

void NearestPoint30000(benchmark::State& state) {
    forms::Chart chart;
    chart.resize(800, 600);
    fill(chart, static_cast<int>(state.range(0)), 30000 / static_cast<int>(state.range(0)), false);
    const QRectF plot = chart.plotArea();
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> px(static_cast<int>(plot.left()),
                                          static_cast<int>(plot.right()));
    std::uniform_int_distribution<int> py(static_cast<int>(plot.top()),
                                          static_cast<int>(plot.bottom()));
    for (auto _ : state)
        benchmark::DoNotOptimize(chart.nearestPoint(1, px(rng), py(rng)));
}
BENCHMARK(NearestPoint30000)->Arg(1)->Arg(250)->Unit(benchmark::kMicrosecond);

// Filling the model and building the drawn chart from it (lines and markers), then, with
// range 1, the first picture of it. Deleting the chart is not timed.
void Fill32000In250Series(benchmark::State& state) {
    for (auto _ : state) {
        auto* chart = new forms::Chart;
        chart->resize(800, 600);
        fill(*chart, 250, 128, true);
        if (state.range(0))
            benchmark::DoNotOptimize(chart->image());
        else
            benchmark::DoNotOptimize(chart->plotArea());
        state.PauseTiming();
        delete chart;
        state.ResumeTiming();
    }
}
BENCHMARK(Fill32000In250Series)->ArgName("paint")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The points of Fill32000In250Series at the chart's places for them, by series.
std::vector<std::vector<QPointF>> placedSeries() {
    forms::Chart chart;
    chart.resize(800, 600);
    fill(chart, 250, 128, true);
    chart.image();
    std::vector<std::vector<QPointF>> series(250);
    for (int s = 1; s <= 250; ++s)
        for (int i = 1; i <= 128; ++i)
            series[static_cast<size_t>(s - 1)].push_back(
                chart.dataToPixel(1, chart.x(1, s, i), chart.y(1, s, i)));
    return series;
}

// The picture of Fill32000In250Series drawn as a plain QPainter program draws it: each
// series' line, then a stamp per point. Unlike the floor of markers alone it pays for the
// lines, and for QPainter's drawImage after each line, as the chart does not.
void Plain32000In250Series(benchmark::State& state) {
    const std::vector<std::vector<QPointF>> series = placedSeries();
    for (auto _ : state)
        benchmark::DoNotOptimize(chart_floor::drawJoined(QSize(800, 600), series, 10));
}
BENCHMARK(Plain32000In250Series)->Unit(benchmark::kMillisecond);

// One series of 30,000 default dots (markers alone, then with range 1 joined by a line): the
// model filled, the chart built, and its first picture.
void Chart30000(benchmark::State& state) {
    for (auto _ : state) {
        auto* chart = new forms::Chart;
        chart->resize(800, 600);
        fill(*chart, 1, 30000, state.range(0) != 0);
        benchmark::DoNotOptimize(chart->image());
        state.PauseTiming();
        delete chart;
        state.ResumeTiming();
    }
}
BENCHMARK(Chart30000)->ArgName("lines")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The floor of Chart30000: the same picture size and marker size (a default dot is 10
// pixels across with its border), one stamp per point.
void Floor30000(benchmark::State& state) {
    const QSize size(800, 600);
    const std::vector<QPointF> pts = chart_floor::points(size, 30000);
    for (auto _ : state)
        benchmark::DoNotOptimize(chart_floor::draw(size, pts, 10));
}
BENCHMARK(Floor30000)->Unit(benchmark::kMillisecond);

// A chart of 30,000 default dots, built and laid out, repainted whole as a screen of
// ratio/100 device pixels to the logical pixel repaints it: the widget drawn into an image of
// that ratio, as a window's backing store is.
void Repaint30000(benchmark::State& state) {
    const double ratio = state.range(0) / 100.0;
    forms::Chart chart;
    chart.resize(800, 600);
    fill(chart, 1, 30000, false);
    chart.image();
    QImage screen(QSize(800, 600) * ratio, QImage::Format_ARGB32_Premultiplied);
    screen.setDevicePixelRatio(ratio);
    for (auto _ : state) {
        chart.render(&screen);
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK(Repaint30000)->ArgName("ratio%")->Arg(100)->Arg(125)->Arg(150)->Arg(200)
    ->Unit(benchmark::kMillisecond);

// The floor of Repaint30000 at each ratio: the same picture and markers in device pixels.
void Floor30000AtRatio(benchmark::State& state) {
    const double ratio = state.range(0) / 100.0;
    const QSize size = QSize(800, 600) * ratio;
    const std::vector<QPointF> pts = chart_floor::points(size, 30000);
    const int side = static_cast<int>(std::ceil(10 * ratio));
    for (auto _ : state)
        benchmark::DoNotOptimize(chart_floor::draw(size, pts, side));
}
BENCHMARK(Floor30000AtRatio)->ArgName("ratio%")->Arg(100)->Arg(125)->Arg(150)->Arg(200)
    ->Unit(benchmark::kMillisecond);

// The footer's read-out over a shown chart of 30,000 dots, as a mouse move over the chart
// changes it: the text set and the strip under the plot that holds it repainted.
void FooterRepaint30000(benchmark::State& state) {
    forms::Chart chart;
    chart.resize(800, 600);
    fill(chart, 1, 30000, false);
    chart.setFooter("No Point Selected");
    QImage screen(800, 600, QImage::Format_ARGB32_Premultiplied);
    chart.render(&screen);
    const QRegion strip(0, 600 - 24, 800, 24);
    int k = 0;
    for (auto _ : state) {
        chart.setFooter("X = " + std::to_string(k++ % 1000) + ".00, Y = 30.00");
        chart.render(&screen, strip.boundingRect().topLeft(), strip);
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK(FooterRepaint30000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
