// SPDX-License-Identifier: GPL-3.0-or-later
#include "stamp.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace forms {

namespace {

// The device a painter's pixels land on: a widget's painter draws into its window's image.
const QPaintDevice* targetOf(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    return engine && engine->paintDevice() ? engine->paintDevice() : painter.device();
}

// x * a / 255 per channel, rounded as the raster engine rounds it.
QRgb byteMul(QRgb x, unsigned a) {
    quint64 t = ((quint64(x) | (quint64(x) << 24)) & 0x00ff00ff00ff00ffULL) * a;
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
    t &= 0x00ff00ff00ff00ffULL;
    return QRgb(t) | QRgb(t >> 24);
}

// n opaque pixels over what they cover. Only stores: a copy read back from pixels just
// written by the neighbouring copy, in groups that straddle them, would wait on them.
void copyRun(QRgb* to, const QRgb* from, int n) {
#if defined(__SSE2__)
    if (n >= 4) {
        int i = 0;
        for (; i + 4 <= n; i += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
        // The last group overlaps the one before, with the same pixels.
        if (i < n)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + n - 4),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + n - 4)));
        return;
    }
    for (int i = 0; i < n; ++i)
        to[i] = from[i];
#else
    std::memcpy(to, from, static_cast<size_t>(n) * sizeof(QRgb));
#endif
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
        for (int c = 0; c < width;) {
            if (line[c] >= 0xff000000u) {
                const int from = c;
                while (c < width && line[c] >= 0xff000000u)
                    ++c;
                runs_.push_back({r * stride_ + from, static_cast<int>(runPixels_.size()), c - from});
                runPixels_.insert(runPixels_.end(), line + from, line + c);
                continue;
            }
            if (line[c] != 0)
                soft_.push_back({r * stride_ + c, line[c]});
            ++c;
        }
    }
}

void Stamper::blend(QRgb* at) const {
    const QRgb* pixels = runPixels_.data();
    for (const Run& run : runs_)
        copyRun(at + run.offset, pixels + run.first, run.length);
    for (const Pixel& p : soft_)
        at[p.offset] = p.colour + byteMul(at[p.offset], 255 - qAlpha(p.colour));
}

void Stamper::draw(QPoint topLeft) {
    // The picture carries the device's ratio, so it lands on device pixels one for one.
    const double r = ratio_ > 0 ? ratio_ : 1;
    painter_.drawImage(QPointF((topLeft.x() - offset_.x()) / r, (topLeft.y() - offset_.y()) / r),
                       picture_);
}

} // namespace forms
