// SPDX-License-Identifier: GPL-3.0-or-later
#include "charttext.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsItemGroup>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QValueAxis>
#include <algorithm>

namespace forms::testing {

namespace {

bool within(const QGraphicsItem* item, const QGraphicsItem* ancestor) {
    for (const QGraphicsItem* p = item; p; p = p->parentItem())
        if (p == ancestor)
            return true;
    return false;
}

} // namespace

DrawnTexts drawnTexts(const Chart& chart) {
    DrawnTexts out;
    const QRectF plot = chart.plotArea(); // lays the chart out
    const auto* view = chart.findChild<QChartView*>();
    if (!view)
        return out;
    const QLegend* legend = view->chart()->legend();
    const QString titles[] = {QString::fromStdString(chart.header()),
                              QString::fromStdString(chart.axisTitle(ChartAxis::X)),
                              QString::fromStdString(chart.axisTitle(ChartAxis::Y))};
    const QList<QGraphicsItem*> items = view->scene()->items(Qt::AscendingOrder);
    for (const QGraphicsItem* item : items) {
        const auto* t = qgraphicsitem_cast<const QGraphicsTextItem*>(item);
        if (!t || !t->isVisible() || t->toPlainText().isEmpty())
            continue;
        const DrawnText d{t->toPlainText(), t->sceneBoundingRect()};
        if (within(t, legend))
            out.legend.push_back(d);
        else if (std::find(std::begin(titles), std::end(titles), d.text) != std::end(titles) ||
                 t->rotation() != 0)
            out.titles.push_back(d);
        else if (d.rect.center().y() > plot.bottom())
            out.xTicks.push_back(d);
        else if (d.rect.center().x() < plot.left())
            out.yTicks.push_back(d);
        else
            out.titles.push_back(d);
    }
    // Legend entries share one stacking level, among which the scene gives no lasting order
    // (it changed with what earlier charts of the process had drawn): they are handed back as
    // a reader sees them, row by row, left to right.
    std::stable_sort(out.legend.begin(), out.legend.end(),
                     [](const DrawnText& a, const DrawnText& b) {
                         const int ya = qRound(a.rect.center().y()), yb = qRound(b.rect.center().y());
                         return ya != yb ? ya < yb : a.rect.left() < b.rect.left();
                     });
    return out;
}

int tickLabelItems(const Chart& chart) {
    const auto* view = chart.findChild<QChartView*>();
    if (!view)
        return 0;
    // An axis keeps its labels in a group of their own; titles and legend entries are not in one.
    int n = 0;
    for (const QGraphicsItem* item : view->scene()->items())
        n += qgraphicsitem_cast<const QGraphicsTextItem*>(item) && item->parentItem() &&
             qgraphicsitem_cast<const QGraphicsItemGroup*>(item->parentItem());
    return n;
}

TickWatch::TickWatch(const Chart& chart) : context_(std::make_unique<QObject>()) {
    const auto* view = chart.findChild<QChartView*>();
    if (!view)
        return;
    for (QAbstractAxis* axis : view->chart()->axes())
        if (auto* value = qobject_cast<QValueAxis*>(axis))
            QObject::connect(value, &QValueAxis::rangeChanged, context_.get(), [this, &chart] {
                most_ = std::max(most_, tickLabelItems(chart));
            });
}

} // namespace forms::testing
