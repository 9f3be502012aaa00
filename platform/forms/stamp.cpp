// SPDX-License-Identifier: GPL-3.0-or-later
#include "stamp.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <cmath>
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
    corners_ = QRect(inner.topLeft(), inner.size() - QSize(width - 1, height - 1));
    bits_ = reinterpret_cast<QRgb*>(image->bits());
    stride_ = image->bytesPerLine() / 4;
    for (int r = 0; r < height; ++r) {
        const auto* line = reinterpret_cast<const QRgb*>(picture_.constScanLine(r));
        int from = 0, to = width;
        while (from < to && line[from] == 0)
            ++from;
        while (to > from && line[to - 1] == 0)
            --to;
        if (from == to)
            continue;
        spans_.push_back({r * stride_ + from, static_cast<int>(colours_.size()), to - from});
        colours_.insert(colours_.end(), line + from, line + to);
    }
}

void Stamper::blend(QRgb* at) const {
    for (const Span& span : spans_)
        blendSpan(at + span.offset, colours_.data() + span.first, span.count);
}

void Stamper::blendSpan(QRgb* dst, const QRgb* src, int count) {
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at once, rounded as the scalar byteMul rounds each channel.
    const __m128i low = _mm_set1_epi32(0x00ff00ff), half = _mm_set1_epi16(0x80),
                  full = _mm_set1_epi16(0xff);
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i a = _mm_srli_epi32(s, 24);
        a = _mm_sub_epi16(full, _mm_or_si128(a, _mm_slli_epi32(a, 16)));
        __m128i rb = _mm_mullo_epi16(_mm_and_si128(d, low), a);
        __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(d, 8), a);
        rb = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half), 8);
        ag = _mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half);
        ag = _mm_andnot_si128(low, ag);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_add_epi32(s, _mm_or_si128(ag, rb)));
    }
#endif
    for (; i < count; ++i)
        dst[i] = src[i] + byteMul(dst[i], 255 - qAlpha(src[i]));
}

void Stamper::draw(QPoint topLeft) {
    // The picture carries the device's ratio, so it lands on device pixels one for one.
    const double r = ratio_ > 0 ? ratio_ : 1;
    painter_.drawImage(QPointF((topLeft.x() - offset_.x()) / r, (topLeft.y() - offset_.y()) / r),
                       picture_);
}

} // namespace forms
