// SPDX-License-Identifier: GPL-3.0-or-later
// The chart adapter at the sizes the largest chart windows reach: picking the point under the
// pointer among 30,000 shown points, filling 32,000 points in 250 series and a whole survey's
// 30,000 points in one series with the first paint; the repaint of a built chart, 30,000
// points on screens of several pixel ratios and 32,000 points in 250 series, each beside its
// floor (chart_floor.h: the same picture by the plainest code, build timed on neither side);
// and the footer's read-out in a shown window, as a mouse move changes it. On the programs'
// heap (as_programs_run.h).
#include "as_programs_run.h"
#include "chart_floor.h"
#include "counted.h"
#include "forms/chart.h"

#include <QCoreApplication>
#include <QEvent>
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

// A built chart of 30,000 default dots, or of 32,000 points in 250 series joined by lines,
// shown, as a screen repaints only a shown chart, and its floor at a screen's ratio, with the
// floor's picture checked against the chart's. (Drawn while hidden, a widget has its own
// background filled under the chart's: Qt fills a drawn widget's background wherever no shown
// opaque child covers it.)
struct Repainted {
    forms::Chart chart, spare;
    QImage screen, floor;
    chart_floor::Picture picture;

    Repainted(benchmark::State& state, const char* name, int series, int points, bool lines,
              double ratio) {
        for (forms::Chart* c : {&chart, &spare}) {
            c->resize(800, 600);
            fill(*c, series, points, lines);
            c->plotArea();
        }
        chart.show();
        screen = chart_floor::screen(chart.size(), ratio);
        // Painted twice before, as a shown chart is before it is repainted: the second paint
        // makes the chart's picture of what lies under its points.
        chart.render(&screen);
        chart.render(&screen);
        picture = chart_floor::make(chart, spare, ratio);
        floor = chart_floor::screen(chart.size(), ratio);
        chart_floor::draw(picture, floor);
        chart_floor::keep(name, screen, floor);
        state.counters["differing"] = static_cast<double>(chart_floor::differingPixels(screen, floor));
    }
};

std::string pictureName(const char* what, const benchmark::State& state) {
    return std::string(what) + "-" + std::to_string(state.range(0));
}

// The whole chart of 30,000 default dots repainted as a screen of ratio/100 device pixels to
// the logical pixel repaints it: the widget drawn into an image of that ratio, as a window's
// backing store is. The chart is built, laid out and painted twice before (see Repainted).
void Repaint30000(benchmark::State& state) {
    Repainted r(state, pictureName("repaint30000", state).c_str(), 1, 30000, false,
                state.range(0) / 100.0);
    for (auto _ : state) {
        counted([&] { r.chart.render(&r.screen); });
        benchmark::DoNotOptimize(r.screen.constBits());
    }
}
BENCHMARK(Repaint30000)->ArgName("ratio%")->Arg(100)->Arg(125)->Arg(150)->Arg(200)
    ->Unit(benchmark::kMillisecond);

// The floor of Repaint30000 at each ratio.
void Floor30000AtRatio(benchmark::State& state) {
    Repainted r(state, pictureName("floor30000", state).c_str(), 1, 30000, false,
                state.range(0) / 100.0);
    for (auto _ : state) {
        counted([&] { chart_floor::draw(r.picture, r.floor); });
        benchmark::DoNotOptimize(r.floor.constBits());
    }
}
BENCHMARK(Floor30000AtRatio)->ArgName("ratio%")->Arg(100)->Arg(125)->Arg(150)->Arg(200)
    ->Unit(benchmark::kMillisecond);

// The chart of Fill32000In250Series, built, repainted whole at one pixel to the unit, and its
// floor: each series' line, then the chart's quarter-pixel pictures at its places.
void Repaint32000In250Series(benchmark::State& state) {
    Repainted r(state, "repaint250", 250, 128, true, 1);
    for (auto _ : state) {
        counted([&] { r.chart.render(&r.screen); });
        benchmark::DoNotOptimize(r.screen.constBits());
    }
}
BENCHMARK(Repaint32000In250Series)->Unit(benchmark::kMillisecond);

void Floor32000In250Series(benchmark::State& state) {
    Repainted r(state, "floor250", 250, 128, true, 1);
    for (auto _ : state) {
        counted([&] { chart_floor::draw(r.picture, r.floor); });
        benchmark::DoNotOptimize(r.floor.constBits());
    }
}
BENCHMARK(Floor32000In250Series)->Unit(benchmark::kMillisecond);

// Counts the paints a widget is sent.
class PaintCount : public QObject {
  public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

// The footer's read-out over a shown window of a chart of 30,000 dots, as a mouse move over
// the chart changes it: the text set, and the window's repaint of what changed, as the event
// loop runs it (at the screen's ratio: QT_SCALE_FACTOR sets it).
void FooterReadOut30000(benchmark::State& state) {
    forms::Chart chart;
    chart.resize(800, 600);
    fill(chart, 1, 30000, false);
    chart.setFooter("No Point Selected");
    chart.show();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    PaintCount count;
    const QList<QWidget*> widgets = chart.findChildren<QWidget*>();
    for (QWidget* w : widgets)
        w->installEventFilter(&count);
    int k = 0;
    for (auto _ : state) {
        chart.setFooter("X = " + std::to_string(k++ % 1000) + ".00, Y = 30.00");
        // The scene tells its view what changed, then the window repaints it.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    if (count.paints < state.iterations())
        state.SkipWithError("the read-out was not repainted");
    state.counters["paints"] = benchmark::Counter(count.paints, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = chart.devicePixelRatio();
}
BENCHMARK(FooterReadOut30000)->Unit(benchmark::kMillisecond);

} // namespace
