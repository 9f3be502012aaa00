// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/chart.h"
#include "forms/chart_points.h"
#include "forms/chart_stamps.h"
#include "forms/chart_view.h"
#include "forms/stamp.h"
#include "forms/testing/charttext.h"
#include "forms/testing/screenshot.h"
#include "forms/testing/scripted.h"
#include "forms/testing/windowmouse.h"
#include "testing/tempdir.h"

#include <QApplication>
#include <QBackingStore>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinterInfo>
#include <QProcess>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <numeric>
#include <random>

using namespace forms;

namespace {

const QColor Red(255, 0, 0), Blue(0, 0, 255);

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

// Pixels of a picture near a colour.
int pixelsOf(const QImage& image, const QColor& colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += near(image.pixelColor(x, y), colour);
    return n;
}

SeriesStyle markers(const QColor& c, int size = 5, int code = symbol::Square) {
    SeriesStyle st;
    st.line = line::None;
    st.symbol = code;
    st.symbolSize = size;
    st.symbolColour = c;
    return st;
}

// A chart of 400 x 300 pixels with explicit axes, group 1 and group 2 with one series each.
struct Fixture {
    Chart chart;
    Fixture() {
        chart.resize(400, 300);
        chart.setSeriesCount(1, 1);
        chart.setSeriesCount(2, 1);
        chart.setAxisRange(ChartAxis::X, 0, 10);
        chart.setAxisRange(ChartAxis::Y, 0, 100);
        chart.setAxisRange(ChartAxis::Y2, 0, 100);
    }
    void put(int group, int series, int point, double x, double y) {
        if (chart.pointCount(group, series) < point)
            chart.setPointCount(group, series, point);
        chart.setX(group, series, point, x);
        chart.setY(group, series, point, y);
    }
    // Places a point exactly on a pixel.
    void putAt(int group, int series, int point, int px, int py) {
        const ChartPosition p = chart.pixelToData(group, px, py);
        put(group, series, point, p.x, p.y);
    }
};

} // namespace

// The transform used for picking must be the one the chart is drawn with: a marker lies
// where dataToPixel says, on normal and reversed axes and against "Y2".
TEST(Chart, MarkersAreDrawnWhereThePixelTransformPutsThem) {
    for (bool reversed : {false, true}) {
        Fixture f;
        f.chart.setAxisReversed(ChartAxis::Y, reversed);
        f.chart.setAxisReversed(ChartAxis::Y2, reversed);
        f.chart.setAxisRange(ChartAxis::Y2, 50, 150); // its own limits, to see which is used
        f.chart.setStyle(1, 1, markers(Red));
        f.chart.setStyle(2, 1, markers(Blue));
        f.put(1, 1, 1, 2, 20);
        f.put(1, 1, 2, 8, 90);
        f.put(2, 1, 1, 5, 60);
        const QImage img = f.chart.image();
        for (auto [x, y] : {std::pair{2.0, 20.0}, {8.0, 90.0}}) {
            const QPoint p = f.chart.dataToPixel(1, x, y).toPoint();
            EXPECT_TRUE(near(img.pixelColor(p), Red)) << reversed << " " << x;
        }
        // Markers alone are not joined.
        EXPECT_FALSE(near(img.pixelColor(f.chart.dataToPixel(1, 5, 55).toPoint()), Red));
        const QPoint p2 = f.chart.dataToPixel(2, 5, 60).toPoint();
        EXPECT_TRUE(near(img.pixelColor(p2), Blue)) << reversed;
        // The area reaches from the axes' limits; pixelToData inverts dataToPixel.
        const QRectF plot = f.chart.plotArea();
        const QPointF corner = f.chart.dataToPixel(1, 0, 0);
        EXPECT_NEAR(corner.x(), plot.left(), 1e-9);
        EXPECT_NEAR(corner.y(), reversed ? plot.top() : plot.bottom(), 1e-9);
        const ChartPosition back = f.chart.pixelToData(2, p2.x(), p2.y());
        EXPECT_NEAR(back.x, 5, 10.0 / plot.width());
        EXPECT_NEAR(back.y, 60, 100.0 / plot.height());
    }
}

TEST(Chart, RegionIsMinus100InsideThePlotArea) {
    Fixture f;
    const QRectF plot = f.chart.plotArea();
    ASSERT_GT(plot.width(), 100);
    const QPoint mid = plot.center().toPoint();
    EXPECT_EQ(f.chart.pixelToData(1, mid.x(), mid.y()).region, RegionPlotArea);
    EXPECT_NE(f.chart.pixelToData(1, 1, 1).region, RegionPlotArea);
    EXPECT_NE(f.chart.pixelToData(1, mid.x(), 299).region, RegionPlotArea); // the footer line
    EXPECT_NE(f.chart.pixelToData(1, static_cast<int>(plot.right()) + 2, mid.y()).region,
              RegionPlotArea);
}

TEST(Chart, NearestPointPicksWithinThreePixels) {
    Fixture f;
    f.putAt(1, 1, 1, 200, 150);
    f.putAt(1, 1, 2, 100, 100);
    const struct {
        int px, py;
        int distance;
        bool picked;
    } cases[] = {
        {200, 150, 0, true},  {203, 150, 3, true},  {200, 147, 3, true},  {202, 152, 3, true},
        {204, 150, 4, false}, {200, 154, 4, false}, {203, 152, 4, false}, // 3.6 pixels
    };
    for (const auto& c : cases) {
        const NearestPoint n = f.chart.nearestPoint(1, c.px, c.py);
        EXPECT_EQ(n.series, 1) << c.px << "," << c.py;
        EXPECT_EQ(n.point, 1) << c.px << "," << c.py;
        EXPECT_EQ(n.distance, c.distance) << c.px << "," << c.py;
        EXPECT_EQ(n.picked(), c.picked) << c.px << "," << c.py;
    }
    EXPECT_EQ(f.chart.nearestPoint(1, 101, 99).point, 2);
}

// Holes, points past the shown count and hidden series are never picked; a tie keeps the
// lower series, then the lower point; a group that shows nothing gives -1, -1.
TEST(Chart, NearestPointSkipsWhatIsNotShown) {
    Fixture f;
    f.chart.setSeriesCount(1, 4);
    f.putAt(1, 1, 1, 100, 100); // far away, the only pickable point of series 1
    f.putAt(1, 1, 2, 200, 150);
    f.chart.setY(1, 1, 2, ChartHole);
    f.putAt(1, 2, 1, 200, 150);
    f.chart.setShownCount(1, 2, 0);
    f.putAt(1, 3, 1, 200, 150);
    f.chart.setSeriesVisible(1, 3, false);
    f.putAt(1, 4, 1, 300, 200);
    f.putAt(1, 4, 2, 201, 150);
    f.putAt(1, 4, 3, 201, 150); // same place as point 2
    NearestPoint n = f.chart.nearestPoint(1, 200, 150);
    EXPECT_EQ(n.series, 4);
    EXPECT_EQ(n.point, 2);
    EXPECT_EQ(n.distance, 1);
    f.putAt(1, 1, 1, 201, 150); // now series 1 ties with series 4
    n = f.chart.nearestPoint(1, 200, 150);
    EXPECT_EQ(n.series, 1);
    EXPECT_EQ(n.point, 1);
    // The highlight group is searched only when asked for, and shows nothing yet.
    f.putAt(2, 1, 1, 200, 150);
    f.chart.setShownCount(2, 1, 0);
    n = f.chart.nearestPoint(2, 200, 150);
    EXPECT_EQ(n.series, -1);
    EXPECT_EQ(n.point, -1);
    EXPECT_FALSE(n.picked());
    f.chart.setShownCount(2, 1, 1);
    EXPECT_EQ(f.chart.nearestPoint(2, 200, 150).point, 1);
}

// A series drawn under another on the same pixel stays pickable through the preference; a
// preferred point a whole pixel further off than the nearest one is not taken.
TEST(Chart, NearestPointPrefersTheAskedSeriesOnATie) {
    const struct {
        double em1Dy, em2Dy; // pixel offsets from the pointer, below it
        int preferred;
        int series;
    } cases[] = {
        {0.45, 0.05, 1, 1}, // the preferred series, though series 2 lies nearer
        {0.45, 0.05, 0, 2}, // without a preference the nearer one
        {0.0, 0.0, 2, 2},   // a tie at the same place
        {0.0, 0.0, 0, 1},   // ... keeps the lower series unless asked
        {1.2, 0.0, 1, 2},   // another pixel row: the nearest stands
    };
    for (const auto& c : cases) {
        Fixture f;
        f.chart.setSeriesCount(1, 2);
        const ChartPosition at = f.chart.pixelToData(1, 200, 150);
        const double perPixel = f.chart.pixelToData(1, 200, 151).y - at.y;
        f.put(1, 1, 1, at.x, at.y + c.em1Dy * perPixel);
        f.put(1, 2, 1, at.x, at.y + c.em2Dy * perPixel);
        const NearestPoint n = f.chart.nearestPoint(1, 200, 150, c.preferred);
        EXPECT_EQ(n.series, c.series) << c.em1Dy << " " << c.em2Dy << " " << c.preferred;
        EXPECT_EQ(n.point, 1);
        EXPECT_LE(n.distance, 1);
    }
}

// A press or the pointer picks a shown point within picking distance inside the plotting
// area, with its values; a skipped series picks nothing even where it is the nearest.
TEST(Chart, PickTakesThePointUnderThePointerOnly) {
    Fixture f;
    f.chart.setSeriesCount(1, 2);
    f.putAt(1, 1, 1, 200, 150);
    f.putAt(1, 2, 1, 100, 100);
    const int outsideX = static_cast<int>(f.chart.plotArea().right()) + 2;
    f.putAt(1, 2, 2, outsideX, 150); // a point drawn outside the plotting area
    const struct {
        const char* name;
        int px, py;
        std::initializer_list<int> skip;
        int series, point; // 0: nothing picked
    } cases[] = {
        {"on the point", 200, 150, {}, 1, 1},
        {"within three pixels", 202, 152, {}, 1, 1},
        {"too far", 204, 150, {}, 0, 0},
        {"other series", 101, 99, {}, 2, 1},
        {"skipped series", 101, 99, {2}, 0, 0},
        {"outside the plotting area", outsideX, 150, {}, 0, 0},
    };
    for (const auto& c : cases) {
        const std::optional<Chart::Picked> at = f.chart.pick(1, c.px, c.py, 0, c.skip);
        ASSERT_EQ(at.has_value(), c.series > 0) << c.name;
        if (!at)
            continue;
        EXPECT_EQ(at->series, c.series) << c.name;
        EXPECT_EQ(at->point, c.point) << c.name;
        EXPECT_EQ(at->x, f.chart.x(1, c.series, c.point)) << c.name;
        EXPECT_EQ(at->y, f.chart.y(1, c.series, c.point)) << c.name;
    }
}

// The texts a window gives are drawn as they are: read as markup by the chart component, the
// legend entry "Residual < 0" would be drawn as "Residual".
TEST(Chart, TextsAreDrawnAsGiven) {
    Fixture f;
    f.chart.resize(321, 353);
    f.chart.setSeriesCount(1, 2);
    f.put(1, 1, 1, 2, 20);
    f.put(1, 2, 1, 4, 40);
    f.chart.appendLegendLabel(1, "Residual >= 0  ");
    f.chart.appendLegendLabel(1, "Residual < 0   ");
    f.chart.setLegendVisible(true);
    f.chart.setHeader("EC < 4 & > 2");
    f.chart.setAxisTitle(ChartAxis::X, "<b>x</b>");
    const forms::testing::DrawnTexts t = forms::testing::drawnTexts(f.chart);
    ASSERT_EQ(t.legend.size(), 2u);
    EXPECT_EQ(t.legend[0].text.trimmed(), "Residual >= 0");
    EXPECT_EQ(t.legend[1].text.trimmed(), "Residual < 0");
    std::vector<QString> titles;
    for (const auto& d : t.titles)
        titles.push_back(d.text);
    EXPECT_NE(std::find(titles.begin(), titles.end(), "EC < 4 & > 2"), titles.end());
    EXPECT_NE(std::find(titles.begin(), titles.end(), "<b>x</b>"), titles.end());

    // Drawn, the entry is as wide as its whole text.
    const QImage img = f.chart.image();
    const QRect box = t.legend[1].rect.toAlignedRect() & img.rect();
    int left = img.width(), right = -1;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (img.pixelColor(x, y).lightness() < 128)
                left = std::min(left, x), right = std::max(right, x);
    const QFontMetrics fm(f.chart.font());
    EXPECT_GE(right - left + 1, fm.horizontalAdvance("Residual < 0") * 9 / 10);
}

// Every tick label reads as a number, not elided: the residual location map's X labels would
// otherwise show as "..." and a water-content panel's as "0....". A legend too wide to stand
// beside a narrow plot goes below it.
TEST(Chart, TickLabelsAreNumbersWhateverTheSize) {
    const struct {
        const char* what;
        int width, height;
        double x0, x1, y0, y1;
        bool legend;
    } cases[] = {
        {"residual location map", 321, 353, -1.435, 1.635, -1.012, 1.024, true},
        {"water content panel", 241, 217, 0.17145, 0.40755, 1.105, 2.395, false},
        {"map coordinates", 241, 217, 612340.5, 613391.25, 4101220.5, 4102230.75, false},
        {"small values", 241, 217, -0.0123, 0.0456, 0, 1000, false},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.chart.resize(c.width, c.height);
        f.chart.setSeriesCount(1, 2);
        f.chart.setAxisRange(ChartAxis::X, c.x0, c.x1);
        f.chart.setAxisRange(ChartAxis::Y, c.y0, c.y1);
        f.chart.setAxisRange(ChartAxis::Y2, c.y0, c.y1);
        f.put(1, 1, 1, c.x0, c.y0);
        f.put(1, 2, 1, c.x1, c.y1);
        f.chart.setHeader(c.what);
        f.chart.setHeaderFont(11, true);
        if (c.legend) {
            f.chart.appendLegendLabel(1, "Residual >= 0  ");
            f.chart.appendLegendLabel(1, "Residual < 0   ");
            f.chart.setLegendVisible(true);
        }
        const forms::testing::DrawnTexts t = forms::testing::drawnTexts(f.chart);
        for (const auto* ticks : {&t.xTicks, &t.yTicks}) {
            EXPECT_GE(ticks->size(), 2u) << c.what;
            for (const forms::testing::DrawnText& d : *ticks) {
                bool number = false;
                d.text.toDouble(&number);
                EXPECT_TRUE(number) << c.what << ": \"" << d.text.toStdString() << "\"";
            }
        }
        if (c.legend) {
            EXPECT_GT(f.chart.plotArea().width(), 0.6 * c.width) << c.what;
            EXPECT_GT(t.legend.front().rect.top(), f.chart.plotArea().bottom()) << c.what;
        }
    }
}

// A chart drawn again starts from the tick step it settled on last time; whatever it was
// drawn with before, it must tick as a chart drawn afresh with the same range and size.
TEST(Chart, RedrawnChartTicksAsAFreshOne) {
    const struct {
        int height;
        double y0, y1;
    } steps[] = {
        {120, 4077998, 4078002},     // step widened to fit the short axis
        {400, 4077998, 4078002},     // same range, room for every round step
        {120, 4077997.6, 4078001.9}, // same round step, a new range
        {120, 0, 1000},
        {120, 4077998, 4078002},
    };
    const auto ticks = [](const Chart& c) {
        std::vector<std::string> out;
        for (const forms::testing::DrawnText& d : forms::testing::drawnTexts(c).yTicks)
            out.push_back(d.text.toStdString());
        return out;
    };
    Fixture again;
    for (const auto& s : steps) {
        Fixture fresh;
        for (Fixture* f : {&again, &fresh}) {
            f->chart.resize(300, s.height);
            f->chart.setAxisRange(ChartAxis::Y, s.y0, s.y1);
            f->put(1, 1, 1, 5, s.y0);
        }
        EXPECT_EQ(ticks(again.chart), ticks(fresh.chart)) << s.height << " " << s.y0;
    }
}

// A chart drawn at one range and then set to another lays its axes out with the ticks of the
// new range: laid out once with the old range's step, 0..1 then 0..10,000 would make 50,000 ticks
// and seconds of work, and 0..99999999999 a wait without end. Ranges too wide for a step, or too
// narrow for the size of their values to
// count ticks by one, make a bounded number of ticks too, afresh or after another range, and a
// range narrowed after a wide one is laid out with its own ticks as well.
TEST(Chart, ARangeIsLaidOutWithTicksOfItsOwn) {
    const struct {
        double from0, from1, y0, y1;
    } ranges[] = {
        {0, 1, 0, 10000},        {0, 1, 0, 99999999999}, {0, 1, 0, 1e308}, {0, 1, -1e308, 1e308},
        {0, 1, 1e17, 1e17 + 16}, {0, 1, 0, 1},           {0, 10000, 0, 1}, {0, 1e308, 0, 1},
    };
    for (const auto& r : ranges) {
        Fixture again, fresh;
        again.put(1, 1, 1, 5, 0.5);
        again.chart.setAxisRange(ChartAxis::Y, r.from0, r.from1);
        again.chart.plotArea();
        const int before = forms::testing::tickLabelItems(again.chart);
        const forms::testing::TickWatch watch(again.chart);
        again.chart.setAxisRange(ChartAxis::Y, r.y0, r.y1);
        again.chart.plotArea();
        fresh.put(1, 1, 1, 5, 0.5);
        fresh.chart.setAxisRange(ChartAxis::Y, r.y0, r.y1);
        fresh.chart.plotArea();
        const int after = forms::testing::tickLabelItems(fresh.chart);
        EXPECT_LE(after, 30) << r.from1 << " to " << r.y1;
        EXPECT_EQ(forms::testing::tickLabelItems(again.chart), after) << r.from1 << " to " << r.y1;
        // Each axis holds either the ticks it had or those of its new range.
        EXPECT_LE(watch.most(), before + after) << r.from1 << " to " << r.y1;
    }
}

// A hole breaks the line: no segment joins the points on either side of it.
TEST(Chart, HoleBreaksTheLine) {
    Fixture f;
    SeriesStyle st;
    st.line = line::Solid;
    st.lineWidth = 3;
    st.lineColour = Red;
    st.symbol = symbol::None;
    f.chart.setStyle(1, 1, st);
    const double ys[] = {10, 20, ChartHole, 40, 50};
    for (int i = 0; i < 5; ++i)
        f.put(1, 1, i + 1, 2 * i + 1, ys[i]);
    const QImage img = f.chart.image();
    auto at = [&](double x, double y) {
        return img.pixelColor(f.chart.dataToPixel(1, x, y).toPoint());
    };
    EXPECT_TRUE(near(at(2, 15), Red));  // between points 1 and 2
    EXPECT_TRUE(near(at(8, 45), Red));  // between points 4 and 5
    EXPECT_FALSE(near(at(5, 30), Red)); // where points 2 and 4 would have been joined
    EXPECT_EQ(f.chart.y(1, 1, 3), ChartHole);
}

// What the screen shows follows the model by itself, except while suspended: then it waits
// for resume().
TEST(Chart, SuspendHoldsTheScreenUntilResume) {
    Fixture f;
    f.chart.setStyle(1, 1, markers(Red));
    f.chart.show();
    f.chart.suspend();
    f.put(1, 1, 1, 5, 50);
    QApplication::processEvents();
    const QImage held = f.chart.grab().toImage();
    f.chart.resume();
    const QImage resumed = f.chart.grab().toImage();
    f.chart.setX(1, 1, 1, 2);
    QApplication::processEvents();
    const QImage moved = f.chart.grab().toImage();
    const QPoint p = f.chart.dataToPixel(1, 5, 50).toPoint();
    EXPECT_FALSE(near(held.pixelColor(p), Red));
    EXPECT_TRUE(near(resumed.pixelColor(p), Red));
    EXPECT_FALSE(near(moved.pixelColor(p), Red));
    EXPECT_TRUE(near(moved.pixelColor(f.chart.dataToPixel(1, 2, 50).toPoint()), Red));
}

TEST(Chart, ModelCountsFromOneAndIgnoresWritesOutsideIt) {
    Chart chart;
    chart.setSeriesCount(1, 2);
    chart.setPointCount(1, 2, 3);
    EXPECT_EQ(chart.shownCount(1, 2), 3);
    chart.setX(1, 2, 3, 7.5);
    chart.setY(1, 2, 0, 1); // point 0: nothing
    chart.setY(1, 3, 1, 1); // no series 3
    chart.setY(3, 1, 1, 1); // no group 3
    chart.setX(1, 2, 4, 1); // past the end
    EXPECT_EQ(chart.x(1, 2, 3), 7.5);
    EXPECT_EQ(chart.y(1, 2, 0), 0);
    EXPECT_EQ(chart.pointCount(1, 3), 0);
    EXPECT_EQ(chart.seriesCount(2), 0);
    // At once: values past the points are ignored, fewer values leave the rest as they are.
    chart.setPoints(1, 2, {1, 2, 3, 4}, {5, 6});
    chart.setPoints(1, 3, {1}, {1});
    EXPECT_EQ(chart.x(1, 2, 3), 3);
    EXPECT_EQ(chart.y(1, 2, 2), 6);
    EXPECT_EQ(chart.y(1, 2, 3), 0);
    EXPECT_EQ(chart.pointCount(1, 2), 3);
    // Automatic axes span the shown data without its holes.
    chart.setSeriesCount(1, 1);
    chart.setPointCount(1, 1, 3);
    const double xs[] = {1, 2, 3}, ys[] = {10, ChartHole, 30};
    for (int i = 0; i < 3; ++i)
        chart.setX(1, 1, i + 1, xs[i]), chart.setY(1, 1, i + 1, ys[i]);
    EXPECT_LE(chart.axisMin(ChartAxis::Y), 10);
    EXPECT_GE(chart.axisMax(ChartAxis::Y), 30);
    EXPECT_LT(chart.axisMax(ChartAxis::Y), 100);
    chart.setAxisRange(ChartAxis::Y, -5, 5);
    EXPECT_EQ(chart.axisMin(ChartAxis::Y), -5);
    EXPECT_EQ(chart.axisMax(ChartAxis::Y), 5);
}

TEST(Chart, PressAndMoveGiveChartPixels) {
    Fixture f;
    f.chart.show();
    std::vector<ChartMouse> pressed, moved;
    QObject::connect(&f.chart, &Chart::mousePressed,
                     [&](const ChartMouse& m) { pressed.push_back(m); });
    QObject::connect(&f.chart, &Chart::mouseMoved,
                     [&](const ChartMouse& m) { moved.push_back(m); });
    QWidget* target = f.chart.childAt(50, 60);
    ASSERT_NE(target, nullptr);
    const QPointF local = target->mapFrom(&f.chart, QPointF(50, 60));
    QMouseEvent press(QEvent::MouseButtonPress, local, target->mapToGlobal(local), Qt::RightButton,
                      Qt::RightButton, Qt::ShiftModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent move(QEvent::MouseMove, local + QPointF(3, 4), target->mapToGlobal(local),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0].x, 50);
    EXPECT_EQ(pressed[0].y, 60);
    EXPECT_EQ(pressed[0].buttons, Qt::RightButton);
    EXPECT_EQ(pressed[0].modifiers, Qt::ShiftModifier);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].x, 53);
    EXPECT_EQ(moved[0].y, 64);
}

namespace {

// A chart in a window as the chart windows hold one, with room around it, and a mouse that
// reaches it through the window system's input path. Positions are the window's logical pixels.
struct ChartInWindow {
    QWidget window;
    Chart* chart = new Chart(&window);
    std::vector<ChartMouse> pressed, moved;
    forms::testing::WindowMouse mouse{&window};
    static constexpr int Left = 20, Top = 20, Width = 301, Height = 201;

    ChartInWindow() {
        window.resize(420, 320);
        chart->setGeometry(Left, Top, Width, Height);
        chart->setSeriesCount(1, 1);
        chart->setPointCount(1, 1, 2);
        chart->setPoints(1, 1, {0, 10}, {0, 100});
        QObject::connect(chart, &Chart::mousePressed,
                         [this](const ChartMouse& m) { pressed.push_back(m); });
        QObject::connect(chart, &Chart::mouseMoved,
                         [this](const ChartMouse& m) { moved.push_back(m); });
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // What each event set going has happened before the test looks.
    void press(Qt::MouseButton b, QPointF at) {
        mouse.press(b, at);
        QCoreApplication::processEvents();
    }
    void release(Qt::MouseButton b, QPointF at) {
        mouse.release(b, at);
        QCoreApplication::processEvents();
    }
    void move(QPointF at) {
        mouse.move(at);
        QCoreApplication::processEvents();
    }
    // Every position the chart's handlers were given lies on it.
    bool allOnTheChart() const {
        const auto on = [](const ChartMouse& m) {
            return m.x >= 0 && m.x < Width && m.y >= 0 && m.y < Height;
        };
        return std::all_of(pressed.begin(), pressed.end(), on) &&
               std::all_of(moved.begin(), moved.end(), on);
    }
};

// Runs the test under way again in a process of its own whose screen has the given pixel ratio
// (Qt reads the scale factor once, as the application starts): true in that process, where
// the test's body is to run, false here once the other process has reported.
bool inProcessAtRatio(double ratio) {
    if (qApp->devicePixelRatio() == ratio)
        return true;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_SCALE_FACTOR", QString::number(ratio));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QString("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
    EXPECT_TRUE(child.waitForFinished(120000));
    const QByteArray out = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test.")) << out.toStdString();
    return false;
}

} // namespace

// Holding the left button on a chart, the user moves off it and presses another button there:
// the press goes to the chart's view, which has the mouse, at a place off the chart. The
// chart keeps it and the moves and releases off it from Qt Charts (whose view ended the
// program on such a press) and from its own handlers, and afterwards answers on it as before.
TEST(ChartMouse, ASecondButtonPressedOffTheChartIsKeptFromIt) {
    const QPointF offTheChart[] = {{380, 100}, {100, 300}, {5, 5}, {-40, 150}, {600, 500}};
    for (const QPointF off : offTheChart) {
        SCOPED_TRACE(::testing::Message() << off.x() << "," << off.y());
        ChartInWindow w;
        w.press(Qt::LeftButton, {120, 100});
        ASSERT_EQ(w.pressed.size(), 1u);
        w.move(off);
        w.press(Qt::RightButton, off);
        w.release(Qt::RightButton, off);
        w.release(Qt::LeftButton, off);
        EXPECT_EQ(w.pressed.size(), 1u);
        EXPECT_TRUE(w.allOnTheChart());
        w.move({50, 60});
        w.press(Qt::LeftButton, {50, 60});
        w.release(Qt::LeftButton, {50, 60});
        ASSERT_EQ(w.pressed.size(), 2u);
        EXPECT_EQ(w.pressed[1].x, 30);
        EXPECT_EQ(w.pressed[1].y, 40);
        ASSERT_FALSE(w.moved.empty());
        EXPECT_EQ(w.moved.back().x, 30);
    }
}

// A press that ends off the chart ends in its view too: the release, kept from Qt Charts there,
// is handed to the view on the chart's nearest pixel, so that no item of the chart (here its
// legend, which takes a press to scroll its entries) is left holding the mouse and taking the
// events meant for others.
TEST(ChartMouse, APressEndedOffTheChartLeavesNoItemHoldingTheMouse) {
    ChartInWindow w;
    const int rows = 12;
    w.chart->setSeriesCount(1, rows);
    for (int s = 1; s <= rows; ++s) {
        w.chart->setPointCount(1, s, 2);
        w.chart->setPoints(1, s, {0, 10}, {0, 100.0 * s / rows});
        w.chart->appendLegendLabel(1, "Row " + std::to_string(s));
    }
    w.chart->setLegendVisible(true);
    QCoreApplication::processEvents();
    const QRectF plot = w.chart->plotArea();
    // On the legend, beside the plot, in the window's pixels.
    const QPointF legend(ChartInWindow::Left + (plot.right() + ChartInWindow::Width) / 2,
                         ChartInWindow::Top + plot.center().y());
    const QGraphicsScene* scene = w.chart->findChild<QGraphicsView*>()->scene();
    w.press(Qt::LeftButton, legend);
    ASSERT_NE(scene->mouseGrabberItem(), nullptr) << "the legend takes the press";
    w.move({380, 100});
    w.release(Qt::LeftButton, {380, 100});
    EXPECT_EQ(scene->mouseGrabberItem(), nullptr);
    EXPECT_TRUE(w.allOnTheChart());
}

// On a screen scaled by 1.5 the chart's last column of screen pixels lies half on the chart:
// a press there is on the chart as the user sees it, and its position rounds to the pixel past
// the chart's edge. With the left button held the view takes it there; the chart keeps it from
// Qt Charts as a press off it.
TEST(ChartMouse, APressInTheLastHalfPixelAtAFractionalScaleIsKeptFromIt) {
    if (!inProcessAtRatio(1.5))
        return;
    const double ratio = 1.5;
    // The last screen pixel of the chart's right and bottom edges, in logical pixels.
    const double right =
        (std::ceil((ChartInWindow::Left + ChartInWindow::Width) * ratio) - 1) / ratio;
    const double bottom =
        (std::ceil((ChartInWindow::Top + ChartInWindow::Height) * ratio) - 1) / ratio;
    const QPointF lastHalfPixel[] = {{right, 100}, {120, bottom}, {right, bottom}};
    for (const QPointF at : lastHalfPixel) {
        SCOPED_TRACE(::testing::Message() << at.x() << "," << at.y());
        ChartInWindow w;
        ASSERT_EQ(w.window.devicePixelRatio(), ratio);
        w.press(Qt::LeftButton, {120, 100});
        w.press(Qt::RightButton, at);
        w.release(Qt::RightButton, at);
        w.release(Qt::LeftButton, at);
        EXPECT_EQ(w.pressed.size(), 1u);
        EXPECT_TRUE(w.allOnTheChart());
    }
}

// Drawn into a page rectangle, the chart fills it: its plot reaches most of the rectangle and
// nothing is drawn outside it.
TEST(Chart, DrawIntoFillsTheRectangle) {
    Fixture f;
    f.chart.setStyle(1, 1, markers(Red));
    f.put(1, 1, 1, 5, 50);
    f.chart.setFooter("No Point Selected");
    QImage page(1000, 1000, QImage::Format_RGB32);
    page.fill(Qt::green);
    {
        QPainter p(&page);
        f.chart.drawInto(p, QRectF(100, 100, 600, 600), 300);
    }
    EXPECT_EQ(page.pixelColor(50, 50), QColor(Qt::green));
    EXPECT_EQ(page.pixelColor(750, 750), QColor(Qt::green));
    int red = 0;
    for (int y = 300; y < 500; ++y)
        for (int x = 300; x < 500; ++x)
            red += near(page.pixelColor(x, y), Red);
    EXPECT_GT(red, 20); // the marker, near the middle
    EXPECT_NE(page.pixelColor(110, 110), QColor(Qt::green));
    // The chart on the screen is laid out as before.
    EXPECT_EQ(f.chart.image().size(), QSize(400, 300));
    EXPECT_EQ(f.chart.dataToPixel(1, 0, 0), f.chart.plotArea().bottomLeft());
}

// A survey-sized series is drawn by the chart itself, not by Qt Charts: its line and markers
// lie where the pixel transform puts them on the screen and on a page, on normal and reversed
// axes; a hole breaks the line; a series added after it (a highlight) is drawn over it; and
// its points are picked like any other.
TEST(Chart, LargeSeriesIsDrawnPickedAndPrinted) {
    const int n = 5000;
    for (bool reversed : {false, true}) {
        Fixture f;
        f.chart.setAxisReversed(ChartAxis::Y, reversed);
        f.chart.setAxisReversed(ChartAxis::Y2, reversed);
        SeriesStyle st = markers(Red, 3);
        st.line = line::Solid;
        st.lineColour = Red;
        f.chart.setStyle(1, 1, st);
        f.chart.setPointCount(1, 1, n);
        // Along y = 20 from x = 0 to 10, a hole from x = 4 to 6, the last point alone at (9, 80).
        for (int i = 1; i < n; ++i)
            f.put(1, 1, i, 10.0 * i / n, i > 2000 && i <= 3000 ? ChartHole : 20);
        f.put(1, 1, n, 9, 80);
        f.chart.setStyle(2, 1, markers(Blue, 5));
        f.put(2, 1, 1, 2, 20);

        const QImage img = f.chart.image();
        const auto at = [&](int group, double x, double y) {
            return img.pixelColor(f.chart.dataToPixel(group, x, y).toPoint());
        };
        EXPECT_TRUE(near(at(1, 1, 20), Red)) << reversed;
        EXPECT_TRUE(near(at(1, 7, 20), Red)) << reversed;
        EXPECT_TRUE(near(at(1, 9, 80), Red)) << reversed;  // the lone marker
        EXPECT_FALSE(near(at(1, 5, 20), Red)) << reversed; // the hole
        EXPECT_FALSE(near(at(1, 5, 50), Red)) << reversed; // nothing else
        EXPECT_TRUE(near(at(2, 2, 20), Blue)) << reversed; // the highlight on top

        const QPointF lone = f.chart.dataToPixel(1, 9, 80);
        const NearestPoint pick = f.chart.nearestPoint(1, int(lone.x()) + 1, int(lone.y()));
        EXPECT_EQ(pick.series, 1);
        EXPECT_EQ(pick.point, n);
        EXPECT_TRUE(pick.picked());
        const QPointF hole = f.chart.dataToPixel(1, 5, 20);
        const int beside = f.chart.nearestPoint(1, int(hole.x()), int(hole.y())).point;
        EXPECT_TRUE(beside <= 2000 || beside > 3000) << beside;

        // A page at twice the screen's resolution.
        QImage page(800, 600, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter p(&page);
            f.chart.drawInto(p, QRectF(0, 0, 800, 600), 192);
        }
        const auto onPage = [&](int group, double x, double y) {
            return page.pixelColor((2 * f.chart.dataToPixel(group, x, y)).toPoint());
        };
        EXPECT_TRUE(near(onPage(1, 1, 20), Red)) << reversed;
        EXPECT_TRUE(near(onPage(1, 9, 80), Red)) << reversed;
        EXPECT_FALSE(near(onPage(1, 5, 20), Red)) << reversed;
        EXPECT_TRUE(near(onPage(2, 2, 20), Blue)) << reversed;
    }
}

// Stamps blended straight into an image must give the pixels QPainter gives: soft-edged
// pictures over a noisy background, copies across every edge of a clip with fractional edges,
// painters offset by whole and by half pixels, both 32-bit formats, and screens of more than
// one pixel to the unit, where the picture is made at the screen's scale and stamped in its
// pixels as a plain painter would copy it there.
TEST(Chart, StampsGiveThePixelsOfDrawImage) {
    // A see-through dot, and an opaque one whose lines hold opaque runs of one to nine pixels
    // between soft edges.
    const auto dot = [](QSize size, QColor colour, QRectF box) {
        QImage picture(size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(box);
        return picture;
    };
    for (const QImage& picture : {dot({5, 5}, QColor(0, 128, 0, 200), {0.3, 0.6, 4.2, 3.9}),
                                  dot({11, 9}, QColor(0, 90, 200), {0.4, 0.2, 10.6, 8.5})}) {
        std::mt19937 rng(11);
        std::uniform_int_distribution<int> byte(0, 255), pos(-8, 70);
        struct Case {
            QImage::Format format;
            QPointF offset; // in the painter's units
            double ratio;
        };
        for (const Case& c :
             {Case{QImage::Format_RGB32, {0, 0}, 1},
              Case{QImage::Format_ARGB32_Premultiplied, {3, 7}, 1},
              Case{QImage::Format_RGB32, {2.5, 1}, 1}, Case{QImage::Format_RGB32, {4, 8}, 1.25},
              Case{QImage::Format_ARGB32_Premultiplied, {2, 2}, 1.5},
              Case{QImage::Format_RGB32, {3, 1}, 2}}) {
            QImage background(64, 48, c.format);
            for (int y = 0; y < background.height(); ++y)
                for (int x = 0; x < background.width(); ++x)
                    background.setPixel(
                        x, y,
                        qPremultiply(qRgba(byte(rng), byte(rng), byte(rng),
                                           c.format == QImage::Format_RGB32 ? 255 : byte(rng))));
            std::vector<QPoint> corners; // in device pixels
            for (int i = 0; i < 400; ++i)
                corners.emplace_back(pos(rng), pos(rng));
            const QRectF clip(4.3, 3.7, 30.3, 22.4);
            const auto draw = [&](bool stamper) {
                QImage img = background.copy();
                if (stamper) {
                    img.setDevicePixelRatio(c.ratio);
                    QPainter p(&img);
                    p.translate(c.offset);
                    p.setClipRect(clip);
                    forms::Stamper s(p, picture, clip);
                    for (const QPoint& at : corners)
                        s.stamp(at);
                } else {
                    QPainter p(&img);
                    p.setClipRect(
                        QRectF((clip.topLeft() + c.offset) * c.ratio, clip.size() * c.ratio));
                    for (const QPoint& at : corners)
                        p.drawImage(at, picture);
                }
                img.setDevicePixelRatio(1);
                return img;
            };
            EXPECT_EQ(draw(true), draw(false))
                << picture.width() << " across, format " << c.format << " offset " << c.offset.x()
                << " ratio " << c.ratio;
        }
    }
}

// A repaint of part of a large chart paints there what a repaint of the whole paints, on
// screens of any pixel ratio: only what the repaint exposes is drawn (the footer's read-out
// under the plot, a strip across markers and lines), stamped in whole device pixels, and each
// marker lies where the pixel transform puts it, scaled to the screen.
TEST(Chart, PartOfALargeChartRepaintsAsTheWhole) {
    Chart chart;
    chart.resize(400, 300);
    const int series = 30;
    chart.setSeriesCount(1, series);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> value(0, 100);
    for (int s = 1; s <= series; ++s) {
        SeriesStyle st = markers(QColor::fromHsv(11 * s, 255, 200), 1 + s % 7,
                                 s % 2 ? symbol::Box : symbol::Dot);
        st.line = s % 3 ? line::Solid : line::None;
        st.lineColour = st.symbolColour;
        chart.setStyle(1, s, st);
        chart.setPointCount(1, s, 100);
        for (int i = 1; i <= 100; ++i) {
            chart.setX(1, s, i, i);
            chart.setY(1, s, i, i == 50 ? ChartHole : value(rng));
        }
    }
    chart.setFooter("No Point Selected");
    chart.image();
    const QRect footer(0, 276, 400, 24), strip(37, 51, 123, 77);
    for (double ratio : {1.0, 1.25, 1.5, 2.0}) {
        const auto render = [&](const QRegion& part) {
            QImage img(QSize(400, 300) * ratio, QImage::Format_ARGB32_Premultiplied);
            img.setDevicePixelRatio(ratio);
            img.fill(Qt::green);
            chart.render(&img, part.boundingRect().topLeft(), part);
            img.setDevicePixelRatio(1);
            return img;
        };
        const QImage whole = render(QRegion(chart.rect()));
        // The last series is drawn over the others: its dots lie where the transform says.
        for (int i : {10, 30, 70}) {
            const QPointF at = ratio * chart.dataToPixel(1, i, chart.y(1, series, i));
            EXPECT_TRUE(
                near(whole.pixelColor(at.toPoint()), QColor::fromHsv(11 * series, 255, 200)))
                << ratio << " point " << i;
        }
        for (const QRect& part : {footer, strip}) {
            const QImage again = render(QRegion(part));
            // Device pixels wholly inside the part.
            const QRect inside(
                QPoint(int(std::ceil(part.left() * ratio)), int(std::ceil(part.top() * ratio))),
                QPoint(int(std::floor((part.right() + 1) * ratio)) - 1,
                       int(std::floor((part.bottom() + 1) * ratio)) - 1));
            int differ = 0, coloured = 0;
            for (int y = inside.top(); y <= inside.bottom(); ++y)
                for (int x = inside.left(); x <= inside.right(); ++x) {
                    differ += again.pixel(x, y) != whole.pixel(x, y);
                    const QColor c = whole.pixelColor(x, y);
                    coloured += c.saturation() > 100 && c != QColor(Qt::green);
                }
            EXPECT_EQ(differ, 0) << ratio << " part at " << part.y();
            if (part == strip) {
                EXPECT_GT(coloured, 1000) << ratio;
            }
        }
        // And the whole painted after its parts is the whole again: a part's stamps are not
        // kept for the next paint.
        EXPECT_EQ(render(QRegion(chart.rect())), whole) << ratio << " whole after its parts";
    }
}

// Every style code side by side, with a hole, a footer, a header and a legend, to look at.
TEST(Chart, SaveStyleScreenshot) {
    tavotest::TempDir dir;
    Chart chart;
    chart.resize(640, 480);
    const int lines[] = {line::None,   line::Solid,     line::LongDash,
                         line::Dotted, line::ShortDash, line::Broken};
    const int symbols[] = {symbol::None,     symbol::Dot,    symbol::Box,
                           symbol::Triangle, symbol::Circle, symbol::Square};
    chart.setSeriesCount(1, 6);
    for (int s = 1; s <= 6; ++s) {
        SeriesStyle st;
        st.line = lines[s - 1];
        st.lineWidth = 2;
        st.symbol = symbols[s - 1];
        st.symbolSize = s + 1;
        st.lineColour = st.symbolColour = QColor::fromHsv(50 * s, 255, 200);
        chart.setStyle(1, s, st);
        chart.setPointCount(1, s, 8);
        for (int i = 1; i <= 8; ++i) {
            chart.setX(1, s, i, i);
            chart.setY(1, s, i, i == 5 ? ChartHole : 10 * s + (i % 2) * 4);
        }
        chart.appendLegendLabel(1, "line " + std::to_string(lines[s - 1]) + ", symbol " +
                                       std::to_string(symbols[s - 1]));
    }
    chart.setSeriesCount(2, 1);
    chart.setStyle(2, 1, markers(Blue, 5, symbol::Dot));
    chart.setPointCount(2, 1, 1);
    chart.setX(2, 1, 1, 3);
    chart.setY(2, 1, 1, 30);
    chart.setHeader("Every style code");
    chart.setHeaderFont(12, true);
    chart.setAxisTitle(ChartAxis::X, "X title");
    chart.setAxisTitle(ChartAxis::Y, "Y title");
    chart.setLegendVisible(true);
    chart.setLegendBorder(true);
    chart.setFooter("X = 3.00, Y = 30.00");
    const QImage img = chart.image();
    forms::testing::saveScreenshot(img, "chart_styles", dir.path());
    const forms::testing::DrawnTexts t = forms::testing::drawnTexts(chart);
    // Every entry whole, in the order given: an elided one could not be told from its neighbours.
    ASSERT_EQ(t.legend.size(), 6u);
    for (int s = 1; s <= 6; ++s)
        EXPECT_EQ(t.legend[static_cast<std::size_t>(s - 1)].text.trimmed(),
                  QString::fromStdString("line " + std::to_string(lines[s - 1]) + ", symbol " +
                                         std::to_string(symbols[s - 1])));
    std::vector<QString> titles;
    for (const forms::testing::DrawnText& d : t.titles)
        titles.push_back(d.text);
    for (const char* title : {"Every style code", "X title", "Y title"})
        EXPECT_NE(std::find(titles.begin(), titles.end(), title), titles.end()) << title;
    EXPECT_FALSE(t.xTicks.empty());
    EXPECT_FALSE(t.yTicks.empty());
    // Six coloured series and the blue marker: far more than background, grid and axes.
    EXPECT_GE(forms::testing::distinctColours(img, chart.plotArea().toAlignedRect()), 8);
    QImage page(1000, 1000, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    // As printed: 6 2/3 inches square.
    chart.drawInto(p, QRectF(50, 50, 900, 900), 900 / (20.0 / 3));
    p.end();
    forms::testing::saveScreenshot(page, "chart_styles_print", dir.path());
    EXPECT_GE(forms::testing::distinctColours(page, QRect(50, 50, 900, 900)), 8);
}

// Without a printer the page, text, picture and chart, is written as a PDF and the message
// names it.
TEST(Chart, PageWithAChartPrintsToPdfWithoutAPrinter) {
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    tavotest::TempDir dir;
    Fixture f;
    f.put(1, 1, 1, 5, 50);
    PrintPage page(2);
    page.setFont(14, true, "Univers");
    page.text(500, 400, "Salinity");
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::blue);
    page.image(img, QRectF(500, 600, 1000, 1000));
    page.drawing(f.chart, QRectF(200, 500, 4000, 4000));
    QtPrinter printer;
    EXPECT_GT(printer.pageWidthTwips(), 7 * 1440);
    const std::string result = printer.printPage(page, dir / "print", "page");
    EXPECT_EQ(result, "No printer is installed: the page was saved as " +
                          (dir / "print" / "page.pdf").string());
    EXPECT_EQ(dir.read("print/page.pdf").substr(0, 4), "%PDF");
}

// An empty plot area holds its background, the grid and their smoothed edges only: the count the
// picture tests use to tell a drawn plot from an empty one, whatever the colour of the series.
TEST(Chart, PlottedPixelsCountSeriesOfAnyColourAndNothingInAnEmptyArea) {
    for (const QColor& colour : {Blue, QColor(Qt::black), QColor(Qt::gray)}) {
        Fixture f;
        f.chart.setStyle(1, 1, markers(colour));
        const QRect area = f.chart.plotArea().toAlignedRect();
        EXPECT_EQ(forms::testing::plottedPixels(f.chart.image(), area), 0);
        f.put(1, 1, 1, 5, 50);
        EXPECT_GT(forms::testing::plottedPixels(f.chart.image(), area), 0)
            << colour.name().toStdString();
    }
}

// Limits a window takes from data that hold no number (a column shifted to minus infinity
// gives an axis from -inf to -inf) give way to the automatic ones: the chart is drawn, printed
// at 300 and 1200 dpi and picked against axes it can draw, and a point whose X is no number is
// a hole. Small charts (Qt Charts' own series) and large ones (the chart's own item) alike.
TEST(Chart, NonFiniteLimitsFallBackToDrawableOnes) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::pair<double, double> limits[] = {
        {-inf, -inf}, {nan, nan}, {0, inf}, {-inf, inf}, {-1e308, 1e308}};
    for (int n : {5000, 50})
        for (const auto& [lo, hi] : limits) {
            SCOPED_TRACE(::testing::Message() << n << " points, limits " << lo << " " << hi);
            Fixture f;
            f.chart.setStyle(1, 1, markers(Blue, 5, symbol::Triangle));
            f.chart.setPointCount(1, 1, n);
            // Every tenth point has an X that is no number.
            for (int i = 1; i <= n; ++i) {
                f.chart.setX(1, 1, i, i % 10 == 0 ? -inf : 10.0 * i / n);
                f.chart.setY(1, 1, i, 20 + 60.0 * i / n);
            }
            f.chart.setAxisRange(ChartAxis::X, lo, hi);
            f.chart.setAxisRange(ChartAxis::Y, hi, lo);
            for (double dpiFactor : {1.0, 4.0}) {
                forms::testing::RecordingPrinter printer;
                PrintPage page(dpiFactor);
                page.drawing(f.chart, QRectF(200, 200, 2000 * dpiFactor, 2000 * dpiFactor));
                EXPECT_EQ(printer.printPage(page, {}, "chart"), "");
                ASSERT_EQ(printer.layouts.size(), 1u);
                EXPECT_GT(pixelsOf(printer.layouts[0].firstDrawing, Blue), 0) << dpiFactor;
                // The page as a printer takes it (a PDF where no printer is installed).
                if (n > LargeChartPoints && QPrinterInfo::availablePrinters().isEmpty()) {
                    tavotest::TempDir dir;
                    QtPrinter real;
                    real.printPage(page, dir / "print", "chart");
                    EXPECT_EQ(dir.read("print/chart.pdf").substr(0, 4), "%PDF");
                }
            }
            for (ChartAxis a : {ChartAxis::X, ChartAxis::Y}) {
                EXPECT_TRUE(std::isfinite(f.chart.axisMin(a)));
                EXPECT_TRUE(std::isfinite(f.chart.axisMax(a)));
                EXPECT_LT(f.chart.axisMin(a), f.chart.axisMax(a));
            }
            const QRect area = f.chart.plotArea().toAlignedRect();
            EXPECT_GT(forms::testing::plottedPixels(f.chart.image(), area), 0);
            const QPointF first = f.chart.dataToPixel(1, 10.0 / n, 20 + 60.0 / n);
            const auto picked = f.chart.pick(1, int(first.x()), int(first.y()));
            ASSERT_TRUE(picked.has_value());
            EXPECT_NE(picked->point % 10, 0) << picked->point;
        }
}

// The map of stamped pixels tells the series of this paint from those of earlier ones by a
// 16-bit count that comes round after 65,535 series (0 is no count). 255 series move it by 255
// a paint: past the 257th screen paint the count has come round, and the 258th gives series 1
// the count of its first (series 2 would have it, were 0 a count). Moved away and back
// meanwhile, or moved to where the first stood, a marker is drawn as a fresh chart draws it.
TEST(Chart, StampsStayRightWhenTheirCountComesRound) {
    const int series = 255, points = 8; // 2,040 points: a large chart
    const auto build = [&](Chart& chart) {
        chart.resize(120, 90);
        chart.setAxisRange(ChartAxis::X, 0, 10);
        chart.setAxisRange(ChartAxis::Y, 0, 100);
        chart.setSeriesCount(1, series);
        for (int s = 1; s <= series; ++s) {
            chart.setStyle(1, s, markers(s == 1 ? Red : Blue, 3));
            chart.setPointCount(1, s, points);
            for (int i = 1; i <= points; ++i) {
                chart.setX(1, s, i, s == 1 ? 2 : 7);
                chart.setY(1, s, i, s == 1 ? 20 : 70);
            }
        }
        (void)chart.image(); // laid out; drawn as a page
    };
    // Drawn as on a screen, where the map is used; a repaint at another place of the screen
    // looks its points' places up again.
    const auto screen = [](Chart& chart, QPoint at = {}) {
        chart.plotArea(); // brought up to its model, as the event loop would
        QImage img(chart.size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        chart.render(&img, at);
        return img;
    };
    const auto place = [&](Chart& chart, int s, double x, double y) {
        for (int i = 1; i <= points; ++i) {
            chart.setX(1, s, i, x);
            chart.setY(1, s, i, y);
        }
    };
    for (const int there : {1, 2}) {
        SCOPED_TRACE("series " + std::to_string(there) + " at the first's place");
        // Shown, as a chart whose map outlives its paints.
        Chart chart;
        build(chart);
        chart.show();
        const QImage first = screen(chart);
        place(chart, 1, 7, 70);
        for (int paint = 2; paint <= 257; ++paint)
            (void)screen(chart, QPoint((paint + 1) % 2, 0));
        place(chart, there, 2, 20);
        const QImage after = screen(chart); // the 258th paint: no other chart's paint between
        Chart fresh;
        build(fresh);
        if (there != 1) {
            place(fresh, 1, 7, 70);
            place(fresh, there, 2, 20);
        }
        const QImage expected = screen(fresh);
        if (there == 1)
            EXPECT_EQ(first, expected);
        EXPECT_EQ(after, expected);
    }
}

namespace {

// What a window can set on a large chart.
struct Settings {
    QSize size{320, 240};
    double xMax = 100;
    std::string xTitle = "Distance (m)", header = "ECa";
    bool legend = false;
    QColor colour = Red;
    int symbolSize = 3;
    int series = 3;
    bool secondShown = true;
    bool yReversed = false;
    std::string footer = "No Point Selected";
    QColor fill = Qt::white; // the view's own, under the chart

    // Sets what differs from was, or everything.
    void applyTo(Chart& chart, const Settings* was = nullptr) const {
        const auto differs = [&](auto member) { return !was || this->*member != was->*member; };
        if (differs(&Settings::size))
            chart.resize(size);
        if (differs(&Settings::xMax))
            chart.setAxisRange(ChartAxis::X, 0, xMax);
        if (!was)
            chart.setAxisRange(ChartAxis::Y, 0, 100);
        if (differs(&Settings::xTitle))
            chart.setAxisTitle(ChartAxis::X, xTitle);
        if (differs(&Settings::yReversed))
            chart.setAxisReversed(ChartAxis::Y, yReversed);
        if (differs(&Settings::header))
            chart.setHeader(header);
        if (differs(&Settings::legend) || (legend && differs(&Settings::series))) {
            chart.setLegendVisible(legend);
            chart.clearLegendLabels(1);
            if (legend)
                for (int s = 1; s <= series; ++s)
                    chart.appendLegendLabel(1, "Row " + std::to_string(s));
        }
        if (differs(&Settings::series)) {
            chart.setSeriesCount(1, series);
            std::mt19937 rng(11);
            std::uniform_real_distribution<double> value(5, 95);
            for (int s = 1; s <= series; ++s) {
                chart.setPointCount(1, s, 1100);
                for (int i = 1; i <= 1100; ++i) {
                    chart.setX(1, s, i, i / 11.0);
                    chart.setY(1, s, i, value(rng));
                }
            }
        }
        if (differs(&Settings::series) || differs(&Settings::colour) ||
            differs(&Settings::symbolSize))
            for (int s = 1; s <= series; ++s) {
                SeriesStyle st = markers(s == 1 ? colour : Blue, symbolSize, symbol::Dot);
                st.line = s == 2 ? line::Solid : line::None;
                chart.setStyle(1, s, st);
            }
        if (differs(&Settings::secondShown))
            chart.setSeriesVisible(1, 2, secondShown);
        if (differs(&Settings::footer))
            chart.setFooter(footer);
        if (differs(&Settings::fill)) {
            QPalette palette = chart.palette();
            palette.setColor(QPalette::Base, fill);
            palette.setColor(QPalette::Window, fill);
            chart.setPalette(palette);
        }
    }
};

// The pixels in which two pictures of one size and 32-bit format differ.
int differing(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.format() != b.format())
        return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        n += std::inner_product(p, p + a.width(), q, 0, std::plus<>(), std::not_equal_to<>());
    }
    return n;
}

// The chart as a screen of that ratio shows it, drawn whole or, with part, that part alone
// over a picture of the whole drawn before.
QImage onScreen(Chart& chart, double ratio, const QRect& part = {}) {
    chart.plotArea(); // the chart brought up to its model
    static QImage last;
    QImage img(chart.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(ratio);
    if (part.isEmpty()) {
        img.fill(Qt::green);
        chart.render(&img);
    } else {
        img = last.copy();
        chart.render(&img, part.topLeft(), QRegion(part));
    }
    last = img;
    return img;
}

} // namespace

// A large chart's screen repaint copies a picture of everything under its points, made by the
// second of two paints with nothing changed between them: after any change the chart shows
// what a chart built with the changed settings shows, pixel for pixel, on screens of every
// ratio, at the first paint and at the next, which makes the picture anew; and that is the
// chart as drawn whole. A palette change shows where the chart's background leaves half a
// device pixel to the view's own fill.
TEST(Chart, RepaintedChartShowsWhatAFreshOneShows) {
    const struct {
        const char* change;
        std::function<void(Settings&)> apply;
        double ratio = 1, ratioAfter = 1;
        QSize size{320, 240};
    } cases[] = {
        {"resize", [](Settings& s) { s.size = QSize(360, 220); }},
        {"ratio", [](Settings&) {}, 1, 2},
        {"ratio back", [](Settings&) {}, 1.5, 1},
        {"axis range", [](Settings& s) { s.xMax = 120; }, 1.25, 1.25},
        {"axis title", [](Settings& s) { s.xTitle = "Easting (m)"; }},
        {"reversed axis", [](Settings& s) { s.yReversed = true; }},
        {"header", [](Settings& s) { s.header = "ECa at 0.75 m"; }},
        {"series colour", [](Settings& s) { s.colour = QColor(0, 128, 0); }},
        {"series style", [](Settings& s) { s.symbolSize = 6; }, 1.5, 1.5},
        {"series added", [](Settings& s) { s.series = 4; }},
        {"series removed", [](Settings& s) { s.series = 2; }},
        {"series hidden", [](Settings& s) { s.secondShown = false; }},
        {"legend", [](Settings& s) { s.legend = true; }},
        {"footer", [](Settings& s) { s.footer = "X = 12.00, Y = 30.00"; }, 1.25, 1.25},
        {"palette", [](Settings& s) { s.fill = QColor(255, 255, 192); }, 1.25, 1.25, {322, 242}},
        {"nothing", [](Settings&) {}, 2, 2},
    };
    for (const auto& c : cases) {
        Settings before, after;
        before.size = after.size = c.size;
        c.apply(after);
        Chart changed;
        before.applyTo(changed);
        (void)onScreen(changed, c.ratio);
        (void)onScreen(changed, c.ratio);
        after.applyTo(changed, &before);
        Chart fresh;
        after.applyTo(fresh);
        const QImage expected = onScreen(fresh, c.ratioAfter);
        EXPECT_EQ(differing(onScreen(changed, c.ratioAfter), expected), 0) << c.change;
        EXPECT_EQ(differing(onScreen(changed, c.ratioAfter), expected), 0) << c.change << " again";
        EXPECT_EQ(differing(onScreen(changed, c.ratioAfter), expected), 0) << c.change << " kept";
        // The whole chart drawn item by item, as a page of the screen's size.
        QImage whole(expected.size(), QImage::Format_ARGB32_Premultiplied);
        whole.setDevicePixelRatio(c.ratioAfter);
        whole.fill(after.fill);
        {
            QPainter p(&whole);
            fresh.drawInto(p, QRectF(QPointF(0, 0), QSizeF(fresh.size())), 96);
        }
        EXPECT_EQ(differing(expected, whole), 0) << c.change;
    }
    // The footer's read-out repaints the band under the plot alone, over the picture.
    Settings s;
    Chart chart;
    s.applyTo(chart);
    (void)onScreen(chart, 1.5);
    const Settings was = s;
    s.footer = "X = 99.00, Y = 1.00";
    s.applyTo(chart, &was);
    const QImage band = onScreen(chart, 1.5, QRect(0, 210, 320, 30));
    Chart fresh;
    s.applyTo(fresh);
    EXPECT_EQ(differing(band, onScreen(fresh, 1.5)), 0);
}

// A window resized repaints before anything asks the chart for its plot: the chart is painted,
// twice, as laid out for its new size with the ticks and legend of its old one. Brought up to
// its model (a pick, a change), its ticks are fitted to the new plot, or its legend moved
// below it: the repaint after shows what a fresh chart of that size shows.
TEST(Chart, AResizedChartBroughtUpToItsModelRepaintsAsAFreshOne) {
    const struct {
        const char* change;
        QSize size;
        bool legend;
    } cases[] = {
        {"X ticks refitted to a narrower plot of one height", {160, 240}, false},
        {"legend moved below the plot", {240, 240}, true},
    };
    for (const auto& c : cases) {
        Settings s;
        s.legend = c.legend;
        Chart chart;
        s.applyTo(chart);
        (void)onScreen(chart, 1);
        chart.resize(c.size);
        const auto paint = [&] {
            QImage img(chart.size(), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::green);
            chart.render(&img);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            return img;
        };
        paint();
        paint();
        const QImage stale = paint();
        Chart fresh;
        s.size = c.size;
        s.applyTo(fresh);
        const QImage expected = onScreen(fresh, 1);
        // The case is one: the chart's ticks or legend were yet to change.
        EXPECT_GT(differing(stale, expected), 0) << c.change;
        EXPECT_EQ(differing(onScreen(chart, 1), expected), 0) << c.change;
        EXPECT_EQ(differing(onScreen(chart, 1), expected), 0) << c.change << " again";
    }
}

// The picture of what lies under a large chart's points is kept only where it pays: the first
// paint at a new size, screen or content draws the chart whole and keeps nothing, the second
// makes the picture; a resize lets the old picture go before any new one is made; a hidden
// chart keeps none; and the pictures of all charts together stay within their budget, the
// least recently painted let go first.
TEST(Chart, KeptPicturesCostNothingWhereTheyDoNotPay) {
    const auto large = [](Chart& chart, QSize size) {
        chart.resize(size);
        chart.setSeriesCount(1, 1);
        chart.setPointCount(1, 1, LargeChartPoints + 1);
        for (int i = 1; i <= LargeChartPoints + 1; ++i) {
            chart.setX(1, 1, i, i);
            chart.setY(1, 1, i, i % 7);
        }
    };
    const auto paint = [](Chart& chart, double ratio) {
        chart.plotArea();
        QImage img(chart.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(ratio);
        chart.render(&img);
    };
    const qsizetype none = keptPictureBytes();
    const auto bytes = [](QSize size, double ratio) {
        return qsizetype(std::ceil(size.width() * ratio)) *
               qsizetype(std::ceil(size.height() * ratio)) * 4;
    };
    {
        Chart chart;
        large(chart, {300, 200});
        paint(chart, 2);
        EXPECT_EQ(keptPictureBytes(), none) << "first paint";
        paint(chart, 2);
        EXPECT_EQ(keptPictureBytes(), none + bytes({300, 200}, 2)) << "second paint";
        paint(chart, 1.5);
        EXPECT_EQ(keptPictureBytes(), none) << "another screen";
        // A drag-resize: each step paints once at a new size.
        for (int step = 1; step <= 5; ++step) {
            chart.resize(300 + 3 * step, 200 + step);
            paint(chart, 2);
            EXPECT_EQ(keptPictureBytes(), none) << "resize step " << step;
        }
        paint(chart, 2);
        EXPECT_EQ(keptPictureBytes(), none + bytes({315, 205}, 2)) << "size held";
        chart.setHeader("ECa");
        paint(chart, 2);
        EXPECT_EQ(keptPictureBytes(), none) << "changed";

        chart.show();
        QCoreApplication::processEvents();
        paint(chart, 2);
        paint(chart, 2);
        EXPECT_GT(keptPictureBytes(), none) << "shown";
        chart.hide();
        EXPECT_EQ(keptPictureBytes(), none) << "hidden";
    }
    EXPECT_EQ(keptPictureBytes(), none) << "deleted";

    // Charts of 900 x 500 at ratio 2 take 7.2 MB a picture.
    std::vector<std::unique_ptr<Chart>> charts;
    for (int k = 0; k < 6; ++k) {
        charts.push_back(std::make_unique<Chart>());
        large(*charts.back(), {900, 500});
        paint(*charts.back(), 2);
        paint(*charts.back(), 2);
    }
    const qsizetype one = bytes({900, 500}, 2);
    const qsizetype kept = KeptPicturesMaxBytes / one;
    EXPECT_EQ(keptPictureBytes(), none + kept * one);
    // The first two painted went first. Painted again, the first is kept at the cost of the
    // oldest kept then, the third.
    paint(*charts.front(), 2);
    paint(*charts.front(), 2);
    EXPECT_EQ(keptPictureBytes(), none + kept * one);
    charts[2].reset();
    EXPECT_EQ(keptPictureBytes(), none + kept * one);
    charts.front().reset();
    EXPECT_EQ(keptPictureBytes(), none + (kept - 1) * one);
}

// Charts paint one at a time, so a large chart's paint works in a scratch all charts share: as
// large as the largest shown chart's paint needs, not the sum of them, each chart stamping in
// it as in a map of its own. A hidden chart, a chart no longer large, a chart gone and a chart
// drawn while not shown hold none of it.
TEST(Chart, ChartsShareOnePaintScratchThatNoHiddenChartHolds) {
    const auto large = [](Chart& chart, QSize size, QColor colour, int points) {
        chart.resize(size);
        chart.setAxisRange(ChartAxis::X, 0, 100);
        chart.setAxisRange(ChartAxis::Y, 0, 100);
        chart.setSeriesCount(1, 1);
        chart.setStyle(1, 1, markers(colour, 3, symbol::Dot));
        chart.setPointCount(1, 1, points);
        for (int i = 1; i <= points; ++i) {
            chart.setX(1, 1, i, i % 97 + 1);
            chart.setY(1, 1, i, (i * 37) % 89 + 1);
        }
    };
    const auto paint = [](Chart& chart) {
        chart.plotArea();
        QImage img(chart.size() * 2, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(2);
        img.fill(Qt::white);
        chart.render(&img);
        return img;
    };
    const int many = LargeChartPoints + 1;
    EXPECT_EQ(paintScratchBytes(), 0u) << "no chart";
    QWidget window;
    window.resize(400, 300);
    auto* a = new Chart(&window);
    auto* b = new Chart(&window);
    auto* c = new Chart(&window);
    large(*a, {300, 200}, Red, many);
    large(*b, {300, 200}, Blue, many);
    large(*c, {200, 150}, Red, many);
    // Drawn while no other chart holds the scratch.
    Chart freshB;
    large(freshB, {300, 200}, Blue, many);
    const QImage expectedB = paint(freshB);
    EXPECT_EQ(paintScratchBytes(), 0u) << "drawn while not shown";
    window.show();
    (void)paint(*a);
    const size_t one = paintScratchBytes();
    EXPECT_GT(one, 0u);
    // b's points land where a's did, on the entries a left in the map.
    EXPECT_EQ(differing(paint(*b), expectedB), 0) << "b after a";
    (void)paint(*c);
    EXPECT_EQ(paintScratchBytes(), one) << "three shown charts";
    // One claim a chart, however often it paints.
    for (int again = 0; again < 3; ++again)
        (void)paint(*a);
    EXPECT_EQ(paintScratchClaims(), 3u);

    a->hide();
    EXPECT_EQ(paintScratchBytes(), one) << "b still needs as much";
    b->hide();
    const size_t small = paintScratchBytes();
    EXPECT_GT(small, 0u) << "c shown";
    EXPECT_LT(small, one) << "shrunk to c's";
    b->show();
    for (int again = 1; again <= 3; ++again)
        EXPECT_EQ(differing(paint(*b), expectedB), 0) << "b shown again, paint " << again;

    large(*b, {300, 200}, Blue, 10);
    (void)paint(*b);
    EXPECT_EQ(paintScratchBytes(), small) << "b no longer large";
    window.hide();
    EXPECT_EQ(paintScratchBytes(), 0u) << "window hidden";
    EXPECT_EQ(paintScratchClaims(), 0u);
    // A chart that is a window of its own, shown, and closed for good while shown.
    auto own = std::make_unique<Chart>();
    large(*own, {200, 150}, Red, many);
    own->show();
    (void)paint(*own);
    EXPECT_EQ(paintScratchBytes(), small) << "a chart window shown";
    own.reset();
    EXPECT_EQ(paintScratchBytes(), 0u) << "a chart window gone";
}

// A shown large chart whose picture is kept repaints every device pixel it covers, on a screen
// scaled by 1.5, where its right and bottom edges cut device pixels in half: its view is left
// unfilled only for a paint that copies the picture over all of it, and any other paint fills
// it as Qt would. The window's pixels, made green before each repaint of the view, show any
// that a repaint leaves.
TEST(Chart, AShownChartRepaintsEveryPixelItCovers) {
    if (!inProcessAtRatio(1.5))
        return;
    struct Shown {
        QWidget window;
        Chart* chart = new Chart(&window);
        Shown(const std::string& header, const QColor& fill = Qt::white) {
            window.resize(360, 260);
            chart->setGeometry(20, 20, 301, 201);
            setFill(fill);
            chart->setHeader(header);
            chart->setSeriesCount(1, 1);
            chart->setStyle(1, 1, markers(Red, 3, symbol::Dot));
            chart->setPointCount(1, 1, LargeChartPoints + 1);
            for (int i = 1; i <= LargeChartPoints + 1; ++i) {
                chart->setX(1, 1, i, i);
                chart->setY(1, 1, i, i % 7);
            }
            window.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        }
        void setFill(const QColor& fill) {
            QPalette palette = chart->palette();
            palette.setColor(QPalette::Base, fill);
            palette.setColor(QPalette::Window, fill);
            chart->setPalette(palette);
        }
        // The window's device pixels.
        QImage& store() {
            QPaintDevice* device = window.backingStore()->paintDevice();
            EXPECT_EQ(device->devType(), QInternal::Image);
            return *static_cast<QImage*>(device);
        }
        // The chart's view repainted by the event loop over green, as a change or an expose
        // repaints it.
        QImage repainted() {
            store().fill(Qt::green);
            chart->findChild<QGraphicsView*>()->viewport()->update();
            QCoreApplication::processEvents();
            return store().copy();
        }
    };
    Shown fresh("ECa"), changed("ECa at 0.75 m");
    const QImage expected = fresh.repainted(), expectedChanged = changed.repainted();
    ASSERT_EQ(expected.size(), QSize(540, 390));
    ASSERT_LT(pixelsOf(expected, Qt::green), 540 * 390 - 451 * 301) << "the view repainted";
    Shown shown("ECa");
    (void)shown.repainted();
    ASSERT_GT(keptPictureBytes(), 0) << "the picture is kept";
    EXPECT_EQ(differing(shown.repainted(), expected), 0) << "the picture copied";
    // The first paint after it, with the picture of the chart before the change kept until then.
    shown.chart->setHeader("ECa at 0.75 m");
    EXPECT_EQ(differing(shown.repainted(), expectedChanged), 0) << "a paint after a change";
    // The view's own fill changed, which shows in the half pixels its chart leaves.
    Shown yellow("ECa at 0.75 m", Qt::yellow);
    const QImage expectedYellow = yellow.repainted();
    (void)shown.repainted();
    ASSERT_GT(keptPictureBytes(), 0) << "the picture is kept";
    shown.setFill(Qt::yellow);
    EXPECT_EQ(differing(shown.repainted(), expectedYellow), 0) << "a paint after a new fill";
}
