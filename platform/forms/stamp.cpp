// SPDX-License-Identifier: GPL-3.0-or-later
#include "stamp.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <cmath>

namespace forms {

Stamper::Stamper(QPainter& painter, const QImage& picture, const QRectF& clip)
    : painter_(painter), picture_(picture) {
    if (picture_.format() != QImage::Format_ARGB32_Premultiplied)
        picture_ = picture_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice() ||
        engine->paintDevice()->devType() != QInternal::Image)
        return;
    auto* image = static_cast<QImage*>(engine->paintDevice());
    const QTransform toDevice = painter.deviceTransform();
    const bool wholeOffset = toDevice.type() <= QTransform::TxTranslate &&
                             toDevice.dx() == std::floor(toDevice.dx()) &&
                             toDevice.dy() == std::floor(toDevice.dy());
    const QImage::Format f = image->format();
    if (!wholeOffset || !image->isDetached() ||
        (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32_Premultiplied) ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.opacity() != 1.0 || image->devicePixelRatio() != 1.0)
        return;
    offset_ = QPoint(int(toDevice.dx()), int(toDevice.dy()));
    // Pixels wholly inside the clip are drawn whatever way its fractional edges are rounded.
    const QRect whole(QPoint(int(std::ceil(clip.left())), int(std::ceil(clip.top()))),
                      QPoint(int(std::floor(clip.right())) - 1, int(std::floor(clip.bottom())) - 1));
    // A widget's painter may draw only where the widget shows in the window's image.
    QRect device = image->rect();
    const QRegion system = engine->systemClip();
    if (!system.isEmpty()) {
        if (system.rectCount() != 1)
            return;
        device &= system.boundingRect();
    }
    const QRect inner = whole & device.translated(-offset_);
    const int width = picture_.width(), height = picture_.height();
    if (inner.width() < width || inner.height() < height)
        return;
    corners_ = QRect(inner.topLeft(), inner.size() - QSize(width - 1, height - 1));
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
    painter_.drawImage(topLeft, picture_);
}

} // namespace forms
