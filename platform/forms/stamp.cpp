// SPDX-License-Identifier: GPL-3.0-or-later
#include "stamp.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <cmath>

namespace forms {

namespace {

// The device a painter's pixels land on: a widget's painter draws into its window's image.
const QPaintDevice* targetOf(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    return engine && engine->paintDevice() ? engine->paintDevice() : painter.device();
}

} // namespace

double Stamper::screenRatio(const QPainter& painter) {
    const QTransform t = painter.deviceTransform();
    if (t.type() <= QTransform::TxTranslate)
        return 1;
    // A screen of more than one pixel to the unit scales its painters by its own ratio; a
    // picture of the chart scaled onto a page does not.
    const QPaintDevice* device = targetOf(painter);
    if (t.type() == QTransform::TxScale && device && t.m11() == t.m22() && t.m11() > 0 &&
        t.m11() == device->devicePixelRatio())
        return t.m11();
    return 0;
}

Stamper::Stamper(QPainter& painter, const QImage& picture, const QRectF& clip)
    : painter_(painter), picture_(picture), ratio_(screenRatio(painter)) {
    if (picture_.format() != QImage::Format_ARGB32_Premultiplied)
        picture_ = picture_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QTransform toDevice = painter.deviceTransform();
    offset_ = QPointF(toDevice.dx(), toDevice.dy());
    if (!(ratio_ > 0))
        return;
    picture_.setDevicePixelRatio(ratio_);
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice() ||
        engine->paintDevice()->devType() != QInternal::Image)
        return;
    auto* image = static_cast<QImage*>(engine->paintDevice());
    const bool wholeOffset =
        offset_.x() == std::floor(offset_.x()) && offset_.y() == std::floor(offset_.y());
    const QImage::Format f = image->format();
    if (!wholeOffset || !image->isDetached() ||
        (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32_Premultiplied) ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.opacity() != 1.0 || image->devicePixelRatio() != ratio_)
        return;
    // Pixels wholly inside the clip are drawn whatever way its fractional edges are rounded.
    const QRectF onDevice(clip.topLeft() * ratio_ + offset_, clip.size() * ratio_);
    const QRect whole(
        QPoint(int(std::ceil(onDevice.left())), int(std::ceil(onDevice.top()))),
        QPoint(int(std::floor(onDevice.right())) - 1, int(std::floor(onDevice.bottom())) - 1));
    // A widget's painter may draw only where the widget shows in the window's image.
    QRect device(QPoint(0, 0), image->size());
    const QRegion system = engine->systemClip();
    if (!system.isEmpty()) {
        if (system.rectCount() != 1)
            return;
        device &= system.boundingRect();
    }
    const QRect inner = whole & device;
    const int width = picture_.width(), height = picture_.height();
    if (inner.width() < width || inner.height() < height)
        return;
    cornerX0_ = inner.left();
    cornerY0_ = inner.top();
    cornerX1_ = inner.right() - (width - 1);
    cornerY1_ = inner.bottom() - (height - 1);
    bits_ = reinterpret_cast<QRgb*>(image->bits());
    stride_ = image->bytesPerLine() / 4;
    for (int r = 0; r < height; ++r) {
        const auto* line = reinterpret_cast<const QRgb*>(picture_.constScanLine(r));
        for (int c = 0; c < width; ++c) {
            const Pixel p{r * stride_ + c, line[c]};
            if (p.colour >= 0xff000000u)
                opaque_.push_back(p);
            else if (p.colour != 0)
                soft_.push_back(p);
        }
    }
}

void Stamper::draw(QPoint topLeft) {
    // The picture carries the device's ratio, so it lands on device pixels one for one.
    const double r = ratio_ > 0 ? ratio_ : 1;
    painter_.drawImage(QPointF((topLeft.x() - offset_.x()) / r, (topLeft.y() - offset_.y()) / r),
                       picture_);
}

} // namespace forms
