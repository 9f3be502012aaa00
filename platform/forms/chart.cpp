// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart.h"

#include "chart_points.h"
#include "chart_stamps.h"
#include "chart_ticks.h"
#include "chart_view.h"
#include "imagefile.h"

#include <QChart>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>
#include <QValueAxis>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>

namespace forms {

using namespace ticks;

namespace {

// Windows lay charts out in logical pixels of 1/96 inch (15 twips).
constexpr double LogicalDpi = 96.0;

struct SeriesData {
    std::vector<double> x, y;
    int shown = 0;
    bool visible = true;
    SeriesStyle style;
};

struct GroupData {
    std::vector<SeriesData> series;
    std::vector<std::string> labels;
};

struct AxisState {
    bool fixed = false;
    double min = 0, max = 1;
    std::string title;
    bool reversed = false;
};

// A point of the model that is drawn and picked: a hole, or an X that is no number, is not.
bool missing(const SeriesData& sd, size_t i) {
    return missingPoint(sd.x[i], sd.y[i]);
}

bool anyMissing(const SeriesData& sd, int n) {
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
        if (missing(sd, i))
            return true;
    return false;
}

void stampMarkers(QLineSeries* series, const SeriesStyle& st, const Marker& marker) {
    series->setMarkerSize(stampPixels(st));
    series->setLightMarker(marker.fine);
}

// Markers alone: a line series without its line. A scatter series would make a scene item of
// every point, which is slow past a few thousand.
QLineSeries* markerSeries(const SeriesStyle& st, const Marker& marker) {
    auto* sc = new QLineSeries;
    sc->setPen(Qt::NoPen);
    sc->setColor(st.symbolColour);
    stampMarkers(sc, st, marker);
    return sc;
}

// Qt Charts reads the texts it is given for titles, legend entries and axis titles as rich
// text: "Residual < 0" would lose everything from "<" on.
QString plainText(const std::string& text) {
    return QString::fromStdString(text).toHtmlEscaped();
}

} // namespace

struct Chart::Impl {
    ChartView* view = nullptr;
    QChart* chart = nullptr;
    std::array<QValueAxis*, 3> axis{};
    FooterItem* footerItem = nullptr;

    std::array<GroupData, 2> groups;
    std::array<AxisState, 3> axes;
    // The ranges the chart is drawn with, after the last rebuild.
    std::array<std::pair<double, double>, 3> drawn{{{0, 1}, {0, 1}, {0, 1}}};
    std::string header, footer;
    bool headerVisible = true;
    int headerPoints = 11;
    bool headerBold = false;
    bool legendVisible = false, legendBorder = false;
    // The legend entries as the reader sees them, after the last rebuild.
    std::vector<QString> legendTexts;
    // Per axis: the round step the range asks for, and the step drawn once the labels fit
    // (0 where the axis has no round step).
    std::array<double, 3> baseStep{}, tickStep{};
    // The axis length the drawn step was fitted to; the fit is redone when it changes.
    std::array<double, 3> fittedLength{-1, -1, -1};
    // Measures a label as the chart lays out its text.
    std::unique_ptr<QGraphicsTextItem> measure;
    MarkerCache markers;
    // The item that draws the points of a large chart, after the last rebuild.
    std::unique_ptr<PointsItem> pointsItem;
    // The stacking value Qt Charts gives the items of its series.
    double seriesZ = 0;
    int suspended = 0;
    bool dirty = true;
    bool queued = false;
    // The view's pixels that lie wholly on the chart's item: those under which Qt Charts finds
    // an item.
    QRect chartPixels() const {
        const QRectF item = view->viewportTransform().mapRect(chart->sceneBoundingRect());
        const QRect whole(QPoint(static_cast<int>(std::ceil(item.left())),
                                 static_cast<int>(std::ceil(item.top()))),
                          QPoint(static_cast<int>(std::floor(item.right())) - 1,
                                 static_cast<int>(std::floor(item.bottom())) - 1));
        return whole.intersected(view->viewport()->rect());
    }
    bool onChart(QPoint p) const { return chartPixels().contains(p); }

    SeriesData* find(int g, int s) {
        if (g < 1 || g > 2 || s < 1 || s > static_cast<int>(groups[g - 1].series.size()))
            return nullptr;
        return &groups[g - 1].series[s - 1];
    }
    const SeriesData* find(int g, int s) const { return const_cast<Impl*>(this)->find(g, s); }

    static int shownPoints(const SeriesData& sd) {
        return std::min<int>(sd.shown, static_cast<int>(sd.y.size()));
    }

    std::pair<double, double> dataSpan(bool xAxis, int group) const {
        double lo = HUGE_VAL, hi = -HUGE_VAL;
        for (int g = 0; g < 2; ++g) {
            if (!xAxis && g != group)
                continue;
            for (const SeriesData& sd : groups[g].series) {
                if (!sd.visible)
                    continue;
                for (int i = 0; i < shownPoints(sd); ++i) {
                    if (missing(sd, static_cast<size_t>(i)))
                        continue;
                    const double v = xAxis ? sd.x[i] : sd.y[i];
                    lo = std::min(lo, v), hi = std::max(hi, v);
                }
            }
        }
        if (lo > hi)
            return {0, 1};
        const double pad = 0.05 * (hi - lo);
        return {lo - pad, hi + pad};
    }

    void computeRanges() {
        for (int a = 0; a < 3; ++a) {
            const AxisState& st = axes[a];
            // Limits no axis can be drawn with (an end that is no number, or ends so far apart
            // that their distance is none) give way to the automatic ones.
            if (st.fixed && drawable(usable(st.min, st.max))) {
                drawn[a] = usable(st.min, st.max);
            } else if (a < 2) {
                const auto data = dataSpan(a == 0, 0);
                const auto span = usable(data.first, data.second);
                drawn[a] = {0, 1};
                if (drawable(span)) {
                    // Automatic axes end on round numbers.
                    QValueAxis probe;
                    probe.setRange(span.first, span.second);
                    probe.applyNiceNumbers();
                    if (drawable({probe.min(), probe.max()}))
                        drawn[a] = {probe.min(), probe.max()};
                }
            } else
                drawn[a] = drawn[1]; // the highlight group follows the data's scale
        }
    }

    // The series of Qt Charts that draw a small series: one line series for each run between
    // holes and the markers. Returns the one that carries its legend entry, if any.
    QAbstractSeries* smallSeries(const SeriesData& sd, int n, std::vector<QAbstractSeries*>& parts,
                                 std::vector<std::pair<QXYSeries*, QList<QPointF>>>& points) {
        if (sd.style.line != line::None) {
            QList<QPointF> run;
            auto flush = [&] {
                if (run.size() >= 2) {
                    auto* ls = new QLineSeries;
                    ls->setPen(linePen(sd.style));
                    points.emplace_back(ls, run);
                    parts.push_back(ls);
                }
                run.clear();
            };
            for (int i = 0; i < n; ++i) {
                if (missing(sd, static_cast<size_t>(i)))
                    flush();
                else
                    run.append(QPointF(sd.x[i], sd.y[i]));
            }
            flush();
        }
        QAbstractSeries* carrier = parts.empty() ? nullptr : parts.front();
        const bool unbroken = parts.size() == 1 && !anyMissing(sd, n);
        if (sd.style.symbol != symbol::None && unbroken) {
            // A line without holes stamps the markers itself: Qt Charts lays out every
            // series point by point, so one series in place of two halves the cost.
            stampMarkers(static_cast<QLineSeries*>(parts.front()), sd.style, markers.get(sd.style));
        } else if (sd.style.symbol != symbol::None) {
            QList<QPointF> pts;
            pts.reserve(n);
            for (int i = 0; i < n; ++i)
                if (!missing(sd, static_cast<size_t>(i)))
                    pts.append(QPointF(sd.x[i], sd.y[i]));
            QLineSeries* sc = markerSeries(sd.style, markers.get(sd.style));
            points.emplace_back(sc, std::move(pts));
            parts.push_back(sc);
            carrier = sc;
        }
        return carrier;
    }

    // A series of a group as PointsItem draws it: its points between holes as runs.
    PointSeries pointSeries(int g, const SeriesData& sd, int n) {
        PointSeries out;
        out.group = g + 1;
        out.style = sd.style;
        if (sd.style.symbol != symbol::None)
            out.marker = markers.get(sd.style);
        out.points.resize(static_cast<size_t>(n));
        size_t kept = 0;
        bool broken = true;
        for (int i = 0; i < n; ++i) {
            const double y = sd.y[static_cast<size_t>(i)];
            if (missing(sd, static_cast<size_t>(i))) {
                broken = true;
                continue;
            }
            if (broken)
                out.starts.push_back(static_cast<int>(kept));
            broken = false;
            out.points[kept++] = QPointF(sd.x[static_cast<size_t>(i)], y);
        }
        out.points.resize(kept);
        out.wholePixels = stampsAtWholePixels(n);
        return out;
    }

    void rebuild() {
        dirty = false;
        view->changedUnderPoints();
        chart->removeAllSeries();
        view->setPoints(nullptr);
        pointsItem.reset();
        computeRanges();
        for (int a = 0; a < 3; ++a) {
            // Limits a window sets seldom fall on round numbers: the ticks keep to round
            // steps within them, labelled with the step's decimals, and the step widens at
            // layout until every label fits its share of the axis (fitTicks).
            // The step the last layout settled on for the same round step is tried first: a
            // chart redrawn with a range of the same size (the next row of a survey, the same
            // row again) then lays its axes out once instead of twice.
            const double base = countableStep(drawn[a]);
            const double guess = base == baseStep[a] && tickStep[a] > 0 ? tickStep[a] : base;
            baseStep[a] = base;
            fittedLength[a] = -1;
            // Qt Charts lays an axis out the moment its range changes, with the ticks it holds
            // then: the ticks of the new range go in first. Set after it, a range a million
            // times wider than the last would be laid out with a million times the ticks.
            if (base > 0) {
                setTicks(a, guess);
            } else {
                tickStep[a] = 0;
                axis[a]->setTickType(QValueAxis::TicksFixed);
                axis[a]->setLabelFormat("%g");
            }
            axis[a]->setRange(drawn[a].first, drawn[a].second);
            axis[a]->setReverse(axes[a].reversed);
            axis[a]->setTitleText(a == 2 ? QString() : plainText(axes[a].title));
        }
        legendTexts.clear();
        int total = 0;
        for (const GroupData& gd : groups)
            for (const SeriesData& sd : gd.series)
                total += sd.visible ? shownPoints(sd) : 0;
        if (total > LargeChartPoints) {
            pointsItem = std::make_unique<PointsItem>(
                chart, markers,
                [this](int group) {
                    double ax, bx, ay, by;
                    transform(group, ax, bx, ay, by);
                    return QTransform(ax, 0, 0, ay, bx, by);
                },
                view->scratch());
            // Stacked with the items Qt Charts makes for its series: those it has for this
            // chart carry legend entries alone.
            pointsItem->setZValue(seriesZ);
            view->setPoints(pointsItem.get());
        } else {
            // Qt Charts draws it: its claim on the large charts' scratch goes.
            view->scratch().release();
        }
        for (int g = 0; g < 2; ++g) {
            const GroupData& gd = groups[g];
            for (size_t s = 0; s < gd.series.size(); ++s) {
                const SeriesData& sd = gd.series[s];
                if (!sd.visible)
                    continue;
                const int n = shownPoints(sd);
                const bool labelled = s < gd.labels.size();
                // Nothing to draw and no legend entry: a series would only cost its layout.
                if (n == 0 && !labelled)
                    continue;
                std::vector<QAbstractSeries*> parts;
                // Points go in after the series has its axes: each attachment lays out the
                // series again, and a long line costs most in that layout.
                std::vector<std::pair<QXYSeries*, QList<QPointF>>> points;
                QAbstractSeries* carrier = nullptr;
                if (pointsItem) {
                    if (n > 0)
                        pointsItem->add(pointSeries(g, sd, n));
                    // The legend entry still comes from a series, styled as the carrier of a
                    // small series would be, without points.
                    if (labelled) {
                        const bool unbroken = sd.style.line != line::None && !anyMissing(sd, n);
                        QLineSeries* ls = nullptr;
                        if (sd.style.symbol != symbol::None && !unbroken) {
                            ls = markerSeries(sd.style, markers.get(sd.style));
                        } else {
                            ls = new QLineSeries;
                            ls->setPen(linePen(sd.style));
                            if (sd.style.symbol != symbol::None)
                                stampMarkers(ls, sd.style, markers.get(sd.style));
                            else if (sd.style.line == line::None)
                                ls->setColor(sd.style.lineColour);
                        }
                        parts.push_back(ls);
                        carrier = ls;
                    }
                } else {
                    carrier = smallSeries(sd, n, parts, points);
                }
                if (!carrier && labelled) {
                    auto* empty = new QLineSeries;
                    empty->setPen(linePen(sd.style));
                    empty->setColor(sd.style.lineColour);
                    parts.push_back(empty);
                    carrier = empty;
                }
                for (QAbstractSeries* part : parts) {
                    if (part == carrier && labelled)
                        part->setName(plainText(gd.labels[s]));
                    chart->addSeries(part);
                    part->attachAxis(axis[0]);
                    part->attachAxis(axis[g == 0 ? 1 : 2]);
                    const bool inLegend = part == carrier && labelled;
                    if (inLegend)
                        legendTexts.push_back(QString::fromStdString(gd.labels[s]));
                    for (QLegendMarker* m : chart->legend()->markers(part))
                        m->setVisible(inLegend);
                }
                for (auto& [series, list] : points)
                    series->replace(list);
            }
        }
        applyHeader();
        chart->legend()->setVisible(legendVisible);
        chart->legend()->setBackgroundVisible(legendBorder);
        chart->legend()->setBorderColor(legendBorder ? QColor(Qt::black) : QColor(Qt::transparent));
    }

    void applyHeader() {
        QFont f = chart->titleFont();
        f.setPointSize(headerPoints);
        f.setBold(headerBold);
        chart->setTitleFont(f);
        chart->setTitle(headerVisible ? plainText(header) : QString());
    }

    void placeFooter() {
        const QRectF box = footerItem->boundingRect();
        const QSizeF size = chart->size();
        footerItem->setPos((size.width() - box.width()) / 2, size.height() - box.height() - 4);
    }

    // Brings the drawn chart up to the model and lays it out at the widget's size, so that
    // the plotting area used for picking is the one on the screen.
    void ensure(const QSize& widgetSize) {
        if (dirty)
            rebuild();
        if (view->size() != widgetSize)
            view->setGeometry(QRect(QPoint(0, 0), widgetSize));
        const QSizeF target(widgetSize);
        if (chart->size() != target) {
            chart->resize(target);
            view->scene()->setSceneRect(QRectF(QPointF(0, 0), target));
        }
        layOut();
    }

    void layOut() {
        placeLegend();
        settle();
        // The Y labels decide how much width the plot keeps for the X labels. A step widened
        // to fit moves the grid and relabels the axis, perhaps within the same plot.
        if (fitTicks(1))
            settle(), view->changedUnderPoints();
        if (fitTicks(0))
            settle(), view->changedUnderPoints();
        placeFooter();
    }

    void settle() {
        QCoreApplication::sendPostedEvents(chart, QEvent::LayoutRequest);
        if (chart->layout())
            chart->layout()->activate();
    }

    // Beside the plot a legend takes the width of its longest entry from the plot; where that
    // is more than a quarter of the chart it goes below the plot, in one row, when the row
    // fits the chart's width.
    void placeLegend() {
        QLegend* legend = chart->legend();
        if (!legendVisible || legendTexts.empty())
            return;
        const QFontMetricsF fm(legend->font());
        double widest = 0, row = 0;
        for (const QString& t : legendTexts) {
            // An entry is its marker, the gaps around it and its text.
            const double entry = fm.horizontalAdvance(t) + 2 * fm.height() + 8;
            widest = std::max(widest, entry);
            row += entry;
        }
        const double width = chart->size().width();
        const bool below = widest > width / 4 && row + 16 <= width;
        const Qt::Alignment side = below ? Qt::AlignBottom : Qt::AlignRight;
        // A move takes the legend's width from the plot or gives it back: the plot the
        // backdrop is kept for tells it.
        if (legend->alignment() != side)
            legend->setAlignment(side);
    }

    void setTicks(int a, double step) {
        tickStep[a] = step;
        axis[a]->setTickType(QValueAxis::TicksDynamic);
        axis[a]->setTickInterval(step);
        axis[a]->setTickAnchor(firstTick(drawn[a].first, step));
        axis[a]->setLabelFormat(QString("%.%1f").arg(stepDecimals(step)));
    }

    QStringList tickLabels(int a, double step) const {
        QStringList labels;
        const auto [lo, hi] = drawn[a];
        for (double v = firstTick(lo, step);
             (v <= hi || qFuzzyCompare(v, hi)) && labels.size() < 1000; v += step)
            labels << QString::number(v, 'f', stepDecimals(step));
        return labels;
    }

    QSizeF labelSize(const QFont& font, const QString& text) {
        if (!measure) {
            measure = std::make_unique<QGraphicsTextItem>();
            measure->document()->setDocumentMargin(0.5);
        }
        measure->setFont(font);
        measure->setPlainText(text);
        return measure->boundingRect().size();
    }

    // Widens the step of an axis, from the round step of its range on, until every label
    // fits the share of the axis the chart gives it; a label that does not fit is drawn
    // elided, and "0...." reads as no number at all. True when the drawn step changed.
    bool fitTicks(int a) {
        if (!(tickStep[a] > 0) || !axis[a]->isVisible())
            return false;
        const QRectF plot = chart->plotArea();
        const double length = a == 0 ? plot.width() : plot.height();
        if (length == fittedLength[a])
            return false;
        fittedLength[a] = length;
        const QFont font = axis[a]->labelsFont();
        double step = baseStep[a];
        for (int tries = 0; tries < 40; ++tries) {
            const QStringList labels = tickLabels(a, step);
            if (labels.size() <= 1)
                break;
            double need = 0;
            for (const QString& t : labels) {
                const QSizeF box = labelSize(font, t);
                need = std::max(need, a == 0 ? box.width() : box.height());
            }
            // Each label gets an equal share of the axis less four pixels on either side; one
            // pixel more absorbs rounding.
            if (need <= length / labels.size() - 9)
                break;
            // A wider step past the largest number would make no ticks at all.
            if (!std::isfinite(widerStep(step)))
                break;
            step = widerStep(step);
        }
        if (step == tickStep[a])
            return false;
        setTicks(a, step);
        return true;
    }
    void transform(int group, double& ax, double& bx, double& ay, double& by) const {
        // pixel = a * value + b on each axis.
        const QRectF plot = chart->plotArea();
        const auto [x0, x1] = drawn[0];
        const auto [y0, y1] = drawn[group == 2 ? 2 : 1];
        ax = plot.width() / (x1 - x0);
        bx = plot.left() - ax * x0;
        if (axes[0].reversed) {
            ax = -ax;
            bx = plot.right() - ax * x0;
        }
        ay = -plot.height() / (y1 - y0);
        by = plot.bottom() - ay * y0;
        const bool yReversed = axes[group == 2 ? 2 : 1].reversed;
        if (yReversed) {
            ay = -ay;
            by = plot.top() - ay * y0;
        }
    }
};

Chart::Chart(QWidget* parent) : QWidget(parent), d(std::make_unique<Impl>()) {
    d->chart = new QChart;
    d->chart->setBackgroundRoundness(0);
    d->chart->setDropShadowEnabled(false);
    // The background reaches the edges, so a printed chart fills its whole rectangle.
    d->chart->layout()->setContentsMargins(0, 0, 0, 0);
    d->chart->legend()->setAlignment(Qt::AlignRight);
    d->chart->legend()->setVisible(false);
    // Room for the footer line under the plot, kept whether a footer shows or not so the
    // plotting area does not move when the first read-out appears.
    QMargins m = d->chart->margins();
    m.setBottom(m.bottom() + QFontMetrics(font()).height() + 4);
    d->chart->setMargins(m);
    const Qt::Alignment sides[3] = {Qt::AlignBottom, Qt::AlignLeft, Qt::AlignRight};
    for (int a = 0; a < 3; ++a) {
        d->axis[a] = new QValueAxis;
        d->axis[a]->setLabelFormat("%g");
        d->chart->addAxis(d->axis[a], sides[a]);
    }
    // The second Y axis carries the data's limits for the highlight group; it is not drawn.
    d->axis[2]->setVisible(false);
    d->footerItem = new FooterItem(d->chart);
    d->footerItem->setFont(font());

    d->view = new ChartView(d->chart, this, d->footerItem);
    d->view->setFrameShape(QFrame::NoFrame);
    // Every marker is an item of the scene; indexing tens of thousands of them costs more
    // than it ever saves in a chart that is redrawn whole.
    d->view->scene()->setItemIndexMethod(QGraphicsScene::NoIndex);
    d->view->setRenderHint(QPainter::Antialiasing);
    // A chart is a picture that answers the mouse: Tab passes it by, as it passes a picture box.
    d->view->setFocusPolicy(Qt::NoFocus);
    d->view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->view->setMouseTracking(true);
    d->view->viewport()->setMouseTracking(true);
    d->view->viewport()->installEventFilter(this);
    // The chart stays at the view's corner, and at its size whenever the screen is painted:
    // the backdrop's key holds that size.
    connect(d->chart, &QChart::geometryChanged, this, [this] {
        d->placeFooter();
        if (d->pointsItem)
            d->pointsItem->resized();
    });
    // The item of a large chart's points stacks with the items Qt Charts makes for its series,
    // at the value it gives them.
    auto* probe = new QLineSeries;
    const QList<QGraphicsItem*> before = d->chart->childItems();
    d->chart->addSeries(probe);
    for (QGraphicsItem* item : d->chart->childItems())
        if (!before.contains(item))
            d->seriesZ = item->zValue();
    d->chart->removeSeries(probe);
    delete probe;
}

Chart::~Chart() {
    // The view goes with this widget's children, after the item of the points has gone with
    // the model: a hide on the way must not reach the item.
    d->view->setPoints(nullptr);
}

void Chart::changed() {
    d->dirty = true;
    if (d->suspended || d->queued)
        return;
    d->queued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            d->queued = false;
            if (d->dirty && !d->suspended) {
                d->ensure(size());
                d->view->viewport()->update();
            }
        },
        Qt::QueuedConnection);
}

void Chart::setSeriesCount(int group, int n) {
    if (group < 1 || group > 2 || n < 0)
        return;
    auto& series = d->groups[group - 1].series;
    const size_t before = series.size();
    series.resize(static_cast<size_t>(n));
    // New series get a colour of their own until a window styles them.
    static const QColor cycle[] = {QColor(255, 0, 0),   QColor(0, 0, 255),   QColor(0, 128, 0),
                                   QColor(255, 0, 255), QColor(0, 128, 128), QColor(128, 0, 0)};
    for (size_t s = before; s < series.size(); ++s)
        series[s].style.lineColour = series[s].style.symbolColour = cycle[s % std::size(cycle)];
    changed();
}

int Chart::seriesCount(int group) const {
    return group < 1 || group > 2 ? 0 : static_cast<int>(d->groups[group - 1].series.size());
}

void Chart::setPointCount(int group, int series, int n) {
    SeriesData* sd = d->find(group, series);
    if (!sd || n < 0)
        return;
    sd->x.resize(static_cast<size_t>(n));
    sd->y.resize(static_cast<size_t>(n));
    sd->shown = n;
    changed();
}

int Chart::pointCount(int group, int series) const {
    const SeriesData* sd = d->find(group, series);
    return sd ? static_cast<int>(sd->y.size()) : 0;
}

void Chart::setX(int group, int series, int point, double x) {
    SeriesData* sd = d->find(group, series);
    if (!sd || point < 1 || point > static_cast<int>(sd->x.size()))
        return;
    sd->x[point - 1] = x;
    changed();
}

void Chart::setY(int group, int series, int point, double y) {
    SeriesData* sd = d->find(group, series);
    if (!sd || point < 1 || point > static_cast<int>(sd->y.size()))
        return;
    sd->y[point - 1] = y;
    changed();
}

void Chart::setPoints(int group, int series, const std::vector<double>& x,
                      const std::vector<double>& y) {
    SeriesData* sd = d->find(group, series);
    if (!sd)
        return;
    std::copy_n(x.begin(), std::min(x.size(), sd->x.size()), sd->x.begin());
    std::copy_n(y.begin(), std::min(y.size(), sd->y.size()), sd->y.begin());
    changed();
}

double Chart::x(int group, int series, int point) const {
    const SeriesData* sd = d->find(group, series);
    return sd && point >= 1 && point <= static_cast<int>(sd->x.size()) ? sd->x[point - 1] : 0;
}

double Chart::y(int group, int series, int point) const {
    const SeriesData* sd = d->find(group, series);
    return sd && point >= 1 && point <= static_cast<int>(sd->y.size()) ? sd->y[point - 1] : 0;
}

void Chart::setShownCount(int group, int series, int n) {
    if (SeriesData* sd = d->find(group, series)) {
        sd->shown = std::max(0, n);
        changed();
    }
}

int Chart::shownCount(int group, int series) const {
    const SeriesData* sd = d->find(group, series);
    return sd ? sd->shown : 0;
}

void Chart::setSeriesVisible(int group, int series, bool shown) {
    if (SeriesData* sd = d->find(group, series)) {
        sd->visible = shown;
        changed();
    }
}

bool Chart::seriesVisible(int group, int series) const {
    const SeriesData* sd = d->find(group, series);
    return sd && sd->visible;
}

void Chart::setStyle(int group, int series, const SeriesStyle& style) {
    if (SeriesData* sd = d->find(group, series)) {
        sd->style = style;
        changed();
    }
}

SeriesStyle Chart::style(int group, int series) const {
    const SeriesData* sd = d->find(group, series);
    return sd ? sd->style : SeriesStyle{};
}

void Chart::setSymbol(int group, int series, int code) {
    if (SeriesData* sd = d->find(group, series)) {
        sd->style.symbol = code;
        changed();
    }
}

void Chart::setAxisRange(ChartAxis axis, double min, double max) {
    AxisState& a = d->axes[static_cast<int>(axis)];
    a.fixed = true, a.min = min, a.max = max;
    changed();
}

void Chart::setAxisAutomatic(ChartAxis axis) {
    d->axes[static_cast<int>(axis)].fixed = false;
    changed();
}

void Chart::setAxisTitle(ChartAxis axis, const std::string& title) {
    d->axes[static_cast<int>(axis)].title = title;
    changed();
}

std::string Chart::axisTitle(ChartAxis axis) const {
    return d->axes[static_cast<int>(axis)].title;
}

void Chart::setAxisReversed(ChartAxis axis, bool reversed) {
    d->axes[static_cast<int>(axis)].reversed = reversed;
    changed();
}

double Chart::axisMin(ChartAxis axis) const {
    const AxisState& a = d->axes[static_cast<int>(axis)];
    if (a.fixed && drawable(usable(a.min, a.max)))
        return a.min;
    if (d->dirty)
        d->computeRanges();
    return d->drawn[static_cast<int>(axis)].first;
}

double Chart::axisMax(ChartAxis axis) const {
    const AxisState& a = d->axes[static_cast<int>(axis)];
    if (a.fixed && drawable(usable(a.min, a.max)))
        return a.max;
    if (d->dirty)
        d->computeRanges();
    return d->drawn[static_cast<int>(axis)].second;
}

void Chart::setHeader(const std::string& text) {
    d->header = text;
    changed();
}

std::string Chart::header() const {
    return d->header;
}

void Chart::setHeaderVisible(bool shown) {
    d->headerVisible = shown;
    changed();
}

bool Chart::headerVisible() const {
    return d->headerVisible;
}

void Chart::setHeaderFont(int pointSize, bool bold) {
    d->headerPoints = pointSize;
    d->headerBold = bold;
    changed();
}

void Chart::setFooter(const std::string& text) {
    // The read-out changes with every pointer move: it is set at once, without a rebuild.
    d->footer = text;
    d->footerItem->setText(QString::fromStdString(text));
    d->placeFooter();
}

std::string Chart::footer() const {
    return d->footer;
}

void Chart::setLegendVisible(bool shown) {
    d->legendVisible = shown;
    changed();
}

bool Chart::legendVisible() const {
    return d->legendVisible;
}

void Chart::setLegendBorder(bool border) {
    d->legendBorder = border;
    changed();
}

int Chart::legendLabelCount(int group) const {
    return group < 1 || group > 2 ? 0 : static_cast<int>(d->groups[group - 1].labels.size());
}

std::string Chart::legendLabel(int group, int k) const {
    if (group < 1 || group > 2 || k < 1 || k > legendLabelCount(group))
        return {};
    return d->groups[static_cast<std::size_t>(group - 1)].labels[static_cast<std::size_t>(k - 1)];
}

void Chart::appendLegendLabel(int group, const std::string& label) {
    if (group < 1 || group > 2)
        return;
    d->groups[group - 1].labels.push_back(label);
    changed();
}

void Chart::clearLegendLabels(int group) {
    if (group < 1 || group > 2)
        return;
    d->groups[group - 1].labels.clear();
    changed();
}

void Chart::suspend() {
    if (d->suspended++ == 0)
        d->view->setUpdatesEnabled(false);
}

void Chart::resume() {
    if (d->suspended == 0 || --d->suspended > 0)
        return;
    if (d->dirty)
        d->ensure(size());
    d->view->setUpdatesEnabled(true);
    d->view->viewport()->update();
}

QRectF Chart::plotArea() const {
    d->ensure(size());
    return d->chart->plotArea();
}

ChartPosition Chart::pixelToData(int group, int px, int py) const {
    d->ensure(size());
    double ax, bx, ay, by;
    d->transform(group, ax, bx, ay, by);
    ChartPosition pos;
    pos.x = (px - bx) / ax;
    pos.y = (py - by) / ay;
    const QRectF plot = d->chart->plotArea();
    const bool inside =
        px >= plot.left() && px <= plot.right() && py >= plot.top() && py <= plot.bottom();
    pos.region = inside ? RegionPlotArea : RegionOutside;
    return pos;
}

QPointF Chart::dataToPixel(int group, double x, double y) const {
    d->ensure(size());
    double ax, bx, ay, by;
    d->transform(group, ax, bx, ay, by);
    return {ax * x + bx, ay * y + by};
}

NearestPoint Chart::nearestPoint(int group, int px, int py, int preferredSeries) const {
    NearestPoint best;
    if (group < 1 || group > 2)
        return best;
    d->ensure(size());
    double ax, bx, ay, by;
    d->transform(group, ax, bx, ay, by);
    // One pass over the model through the plotting area's transform, instead of asking the
    // drawn chart for each point's position: 30,000 points stay well under a millisecond.
    struct Found {
        int series = -1, point = -1;
        double sq = HUGE_VAL;
        QPointF at;
    } nearest, preferred;
    const auto& series = d->groups[group - 1].series;
    for (size_t s = 0; s < series.size(); ++s) {
        const SeriesData& sd = series[s];
        if (!sd.visible)
            continue;
        const int n = Impl::shownPoints(sd);
        Found& own = static_cast<int>(s) + 1 == preferredSeries ? preferred : nearest;
        for (int i = 0; i < n; ++i) {
            if (missing(sd, static_cast<size_t>(i)))
                continue;
            const QPointF at(ax * sd.x[i] + bx, ay * sd.y[i] + by);
            if (!placeable(at))
                continue;
            const double dx = at.x() - px, dy = at.y() - py;
            const double sq = dx * dx + dy * dy;
            if (sq < own.sq)
                own = {static_cast<int>(s) + 1, i + 1, sq, at};
        }
    }
    const auto pixels = [](double sq) {
        const double dist = std::nearbyint(std::sqrt(sq));
        return dist > 1e9 ? 1000000000 : static_cast<int>(dist);
    };
    const auto pixelOf = [](QPointF p) {
        return std::pair{std::nearbyint(p.x()), std::nearbyint(p.y())};
    };
    if (preferred.series > 0 && (nearest.series < 0 || preferred.sq <= nearest.sq ||
                                 pixels(preferred.sq) == pixels(nearest.sq) ||
                                 pixelOf(preferred.at) == pixelOf(nearest.at)))
        nearest = preferred;
    if (nearest.series > 0) {
        best.series = nearest.series;
        best.point = nearest.point;
        best.distance = pixels(nearest.sq);
    }
    return best;
}

void Chart::setCrossHair(bool on) {
    if (on)
        setCursor(Qt::CrossCursor);
    else
        unsetCursor();
}

void Chart::drawInto(QPainter& painter, const QRectF& target, double unitsPerInch) const {
    d->ensure(size());
    // Lay the chart out at the target's size in logical pixels, so that its text is drawn at
    // the size it has on the screen, then scale that onto the target.
    const QSizeF logical(target.width() * LogicalDpi / unitsPerInch,
                         target.height() * LogicalDpi / unitsPerInch);
    const QSizeF screen = d->chart->size();
    d->chart->resize(logical);
    d->layOut();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    d->view->scene()->render(&painter, target, QRectF(QPointF(0, 0), logical),
                             Qt::IgnoreAspectRatio);
    painter.restore();
    d->chart->resize(screen);
    d->layOut();
}

QImage Chart::image() const {
    d->ensure(size());
    QImage img(size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    if (img.isNull())
        return img;
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    d->view->scene()->render(&p, QRectF(img.rect()), QRectF(QPointF(0, 0), QSizeF(size())),
                             Qt::IgnoreAspectRatio);
    return img;
}

rt::SysError Chart::saveBmp(const rt::Path& file) const {
    return saveBmpFile(image(), file);
}

void Chart::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    d->view->setGeometry(rect());
}

bool Chart::eventFilter(QObject* watched, QEvent* e) {
    const QEvent::Type type = e->type();
    if (watched != d->view->viewport() ||
        (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
         type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove))
        return QWidget::eventFilter(watched, e);
    auto* me = static_cast<QMouseEvent*>(e);
    // The view takes the pixel a position rounds to. While a button is held it is handed the
    // mouse wherever the pointer goes (a second button pressed beside the chart), and on a
    // screen with a fractional scale a press in the chart's last half pixel rounds to the pixel
    // past it. Qt Charts' view uses the item it finds under a press without checking that
    // there is one, and ends the program where there is none: a press, release, double-click
    // or move off the chart is kept from it, and the chart's own handlers, which read chart
    // pixels, do not hear of it either.
    const QPoint p = me->position().toPoint();
    if (!d->onChart(p)) {
        // A release that ends the press the view saw is handed over on the chart's nearest
        // pixel, so that the view and its items are not left holding a press.
        if (type == QEvent::MouseButtonRelease && me->buttons() == Qt::NoButton) {
            const QRect on = d->chartPixels();
            if (!on.isEmpty()) {
                const QPointF at(std::clamp(p.x(), on.left(), on.right()),
                                 std::clamp(p.y(), on.top(), on.bottom()));
                QMouseEvent inside(type, at, me->scenePosition(), me->globalPosition(),
                                   me->button(), me->buttons(), me->modifiers(),
                                   me->pointingDevice());
                QCoreApplication::sendEvent(watched, &inside);
            }
        }
        return true;
    }
    const ChartMouse m{me->buttons(), me->modifiers(), p.x(), p.y()};
    if (type == QEvent::MouseButtonPress)
        emit mousePressed(m);
    else if (type == QEvent::MouseMove)
        emit mouseMoved(m);
    return QWidget::eventFilter(watched, e);
}

} // namespace forms
