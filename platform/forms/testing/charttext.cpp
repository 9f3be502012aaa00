// SPDX-License-Identifier: GPL-3.0-or-later
#include "charttext.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsTextItem>
#include <QLegend>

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
    return out;
}

} // namespace forms::testing
