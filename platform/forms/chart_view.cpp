// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_view.h"

#include "chart_points.h"
#include "stamp.h"

#include <QChart>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace forms {

void FooterItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
    if (!leftOut_)
        QGraphicsSimpleTextItem::paint(painter, option, widget);
}

namespace {

// The views that keep a picture (charts live in the GUI thread).
std::vector<ChartView*>& holders() {
    static std::vector<ChartView*> views;
    return views;
}

// Counts the screen paints that copy a picture, to tell the least recently painted.
quint64& paintCount() {
    static quint64 count = 0;
    return count;
}

} // namespace

qsizetype keptPictureBytes() {
    qsizetype bytes = 0;
    for (const ChartView* view : holders())
        bytes += view->pictureBytes();
    return bytes;
}

ChartView::ChartView(QChart* chart, QWidget* parent, FooterItem* footer)
    : QChartView(chart, parent), footer_(footer), scratch_(std::make_unique<PaintScratch>(this)) {}

ChartView::~ChartView() {
    dropBackdrop();
}

void ChartView::setPoints(PointsItem* points) {
    points_ = points;
    if (!points)
        dropBackdrop(); // a chart no longer large keeps no picture
}

void ChartView::hideEvent(QHideEvent* e) {
    QChartView::hideEvent(e);
    // A hidden chart keeps no picture, stamps or scratch; shown again, they are made as after
    // a change.
    dropBackdrop();
    seen_.reset();
    if (points_)
        points_->hidden();
    scratch_->release();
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

// The key of a screen paint by the painter, for a large chart; none where the chart is to be
// drawn whole: a small chart (Qt Charts draws its series), a page, a painter not at whole
// device pixels or drawing other than plainly over.
std::optional<ChartView::Key> ChartView::screenKey(const QPainter& painter) const {
    if (!points_ || isTransformed())
        return std::nullopt;
    const double ratio = Stamper::screenRatio(painter);
    const QPointF origin = painter.deviceTransform().map(QPointF(0, 0));
    if (!(ratio > 0) || origin.x() != std::floor(origin.x()) ||
        origin.y() != std::floor(origin.y()) ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.opacity() != 1.0)
        return std::nullopt;
    const QWidget* port = viewport();
    // What the view's own background fills its pixels with before any item is drawn.
    const QRgb base =
        port->autoFillBackground() ? port->palette().color(port->backgroundRole()).rgba() : 0;
    return Key{generation_, ratio, port->size(), chart()->plotArea(), base};
}

void ChartView::paintEvent(QPaintEvent* e) {
    // The view draws its items quicker itself than by handing them to drawItems: it hands
    // them over only for a paint that copies or makes the backdrop. A first paint at a key
    // draws the chart whole and keeps nothing but the key.
    std::optional<Key> key;
    {
        QPainter probe(viewport());
        key = screenKey(probe);
        // While a backdrop is kept the viewport is not filled before its paint, which copies
        // the backdrop over every pixel of it; any other paint fills it here as Qt would.
        if (viewport()->testAttribute(Qt::WA_OpaquePaintEvent) &&
            !(key && held_ == key && !picture_.isNull())) {
            const QBrush fill = viewport()->palette().brush(viewport()->backgroundRole());
            for (const QRect& r : e->region())
                probe.fillRect(r, fill);
        }
    }
    const bool backdrop = key && (held_ == key || seen_ == key);
    if (key && !backdrop) {
        // The old picture goes before any new one is made, so that a resize leaves no more
        // than one picture behind.
        dropBackdrop();
        seen_ = key;
    }
    setOptimizationFlag(QGraphicsView::IndirectPainting, backdrop);
    QChartView::paintEvent(e);
}

// Copies the backdrop to a painter's device, made where it pays; false where the chart is to be
// drawn whole.
bool ChartView::paintBackdrop(QPainter& painter) {
    const std::optional<Key> key = screenKey(painter);
    if (!key)
        return false;
    if (held_ != key) {
        dropBackdrop();
        if (seen_ != key) {
            seen_ = key;
            return false;
        }
        makeBackdrop(*key);
    }
    if (picture_.isNull())
        return false;
    lastPainted_ = ++paintCount();
    painter.save();
    // The picture's pixels go one for one onto the device's.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const double ratio = key->ratio;
    const QPointF origin = painter.deviceTransform().map(QPointF(0, 0));
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    painter.drawImage(origin - painter.deviceTransform().map(QPointF(0, 0)), picture_);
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

void ChartView::makeBackdrop(const Key& key) {
    held_ = key;
    // The picture replaces what the device held, as only an opaque one can.
    if (qAlpha(key.base) != 255 || !clearOfBackdrop())
        return;
    const QSize pixels(static_cast<int>(std::ceil(key.size.width() * key.ratio)),
                       static_cast<int>(std::ceil(key.size.height() * key.ratio)));
    const qsizetype bytes = qsizetype(pixels.width()) * pixels.height() * 4;
    if (bytes > KeptPicturesMaxBytes)
        return;
    // Room among the pictures of all charts: the least recently painted go first.
    auto& kept = holders();
    while (!kept.empty() && keptPictureBytes() + bytes > KeptPicturesMaxBytes) {
        const auto oldest = std::min_element(kept.begin(), kept.end(), [](auto* a, auto* b) {
            return a->lastPainted_ < b->lastPainted_;
        });
        // Made again only after two more paints, as after a change: charts that take turns
        // at the screen with more pictures than fit would otherwise each make one at every
        // paint.
        (*oldest)->seen_.reset();
        (*oldest)->dropBackdrop();
    }
    picture_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    if (picture_.isNull())
        return;
    kept.push_back(this);
    picture_.setDevicePixelRatio(key.ratio);
    picture_.fill(key.base);
    {
        QPainter p(&picture_);
        p.setRenderHints(renderHints());
        points_->setLeftOut(true);
        footer_->setLeftOut(true);
        const QRectF all(QPointF(0, 0), QSizeF(key.size));
        scene()->render(&p, all, all, Qt::IgnoreAspectRatio);
        points_->setLeftOut(false);
        footer_->setLeftOut(false);
    }
    picture_.setDevicePixelRatio(1);
    // The viewport's own fill would only be covered by the backdrop's copy; a brush of one
    // colour is one the paint can lay itself where it copies none.
    if (viewport()->palette().brush(viewport()->backgroundRole()).style() == Qt::SolidPattern)
        viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChartView::dropBackdrop() {
    held_.reset();
    if (picture_.isNull())
        return;
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, false);
    picture_ = QImage();
    auto& kept = holders();
    kept.erase(std::remove(kept.begin(), kept.end(), this), kept.end());
}

} // namespace forms
