// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_view.h"

#include "chart_points.h"
#include "stamp.h"

#include <QChart>
#include <QPainter>
#include <cmath>

namespace forms {

void FooterItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
    if (!leftOut_)
        QGraphicsSimpleTextItem::paint(painter, option, widget);
}

ChartView::ChartView(QChart* chart, QWidget* parent, FooterItem* footer)
    : QChartView(chart, parent), footer_(footer) {
    // The view hands the items it exposes to drawItems, which draws them itself.
    setOptimizationFlag(QGraphicsView::IndirectPainting);
}

void ChartView::setPoints(PointsItem* points) {
    points_ = points;
}

void ChartView::drawItems(QPainter* painter, int n, QGraphicsItem* items[],
                          const QStyleOptionGraphicsItem options[]) {
    if (!paintBackdrop(*painter)) {
        QChartView::drawItems(painter, n, items, options);
        return;
    }
    for (int i = 0; i < n; ++i) {
        if (!overBackdrop(items[i]))
            continue;
        painter->save();
        painter->setWorldTransform(items[i]->sceneTransform(), true);
        items[i]->paint(painter, &options[i], viewport());
        painter->restore();
    }
}

// The items a screen paint draws over the backdrop.
bool ChartView::overBackdrop(const QGraphicsItem* item) const {
    return item == points_ || item == footer_;
}

// Copies the backdrop to a painter's device, made anew where what it shows changed; false
// where the chart is to be drawn whole: a small chart (Qt Charts draws its series), a
// page, a painter not at whole device pixels or drawing other than plainly over.
bool ChartView::paintBackdrop(QPainter& painter) {
    if (!points_)
        backdrop_.picture = QImage(); // a chart no longer large keeps no picture
    if (!points_ || isTransformed())
        return false;
    const double ratio = Stamper::screenRatio(painter);
    const QPointF origin = painter.deviceTransform().map(QPointF(0, 0));
    if (!(ratio > 0) || origin.x() != std::floor(origin.x()) ||
        origin.y() != std::floor(origin.y()) ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.opacity() != 1.0)
        return false;
    QWidget* port = viewport();
    // What the view's own background fills its pixels with before any item is drawn.
    const QRgb base =
        port->autoFillBackground() ? port->palette().color(port->backgroundRole()).rgba() : 0;
    if (backdrop_.generation != generation_ || backdrop_.ratio != ratio ||
        backdrop_.size != port->size() || backdrop_.plot != chart()->plotArea() ||
        backdrop_.base != base)
        makeBackdrop(ratio, base);
    if (!backdrop_.usable)
        return false;
    painter.save();
    // The picture's pixels go one for one onto the device's.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    painter.drawImage(origin - painter.deviceTransform().map(QPointF(0, 0)), backdrop_.picture);
    painter.restore();
    return true;
}

// Whether the points and the footer can go over the backdrop and give the chart's pixels:
// nothing drawn after the points reaches where they are drawn, and nothing drawn after
// the footer reaches the room kept for it under the plot, whatever its text.
bool ChartView::clearOfBackdrop() const {
    const QRectF clip = points_->clipRect();
    const double room = QFontMetricsF(footer_->font()).height() + 4;
    const QRectF band(0, chart()->size().height() - room, chart()->size().width(), room);
    // Each item of the chart is drawn with its children, in the order of the chart's own.
    bool afterPoints = false, afterFooter = false;
    for (const QGraphicsItem* item : chart()->childItems()) {
        if (item == points_ || item == footer_) {
            (item == footer_ ? afterFooter : afterPoints) = true;
            continue;
        }
        if (!item->isVisible())
            continue;
        const QRectF reach =
            item->sceneBoundingRect() | item->mapRectToScene(item->childrenBoundingRect());
        if ((afterPoints && reach.intersects(clip)) || (afterFooter && reach.intersects(band)))
            return false;
    }
    return true;
}

void ChartView::makeBackdrop(double ratio, QRgb base) {
    QWidget* port = viewport();
    backdrop_.generation = generation_;
    backdrop_.ratio = ratio;
    backdrop_.size = port->size();
    backdrop_.plot = chart()->plotArea();
    backdrop_.base = base;
    backdrop_.usable = false;
    // The picture replaces what the device held, as only an opaque one can.
    if (qAlpha(base) != 255 || !clearOfBackdrop())
        return;
    const QSize pixels(static_cast<int>(std::ceil(backdrop_.size.width() * ratio)),
                       static_cast<int>(std::ceil(backdrop_.size.height() * ratio)));
    if (backdrop_.picture.size() != pixels)
        backdrop_.picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    if (backdrop_.picture.isNull())
        return;
    backdrop_.picture.setDevicePixelRatio(ratio);
    backdrop_.picture.fill(base);
    {
        QPainter p(&backdrop_.picture);
        p.setRenderHints(renderHints());
        points_->setLeftOut(true);
        footer_->setLeftOut(true);
        const QRectF all(QPointF(0, 0), QSizeF(backdrop_.size));
        scene()->render(&p, all, all, Qt::IgnoreAspectRatio);
        points_->setLeftOut(false);
        footer_->setLeftOut(false);
    }
    backdrop_.picture.setDevicePixelRatio(1);
    backdrop_.usable = true;
}

} // namespace forms
