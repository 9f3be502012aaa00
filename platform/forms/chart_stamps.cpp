// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_stamps.h"

#include "chart_style.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <tuple>

namespace forms {

namespace {

Qt::PenStyle penStyle(int code) {
    switch (code) {
    case line::None:
        return Qt::NoPen;
    case line::Dotted:
        return Qt::DotLine;
    case line::Broken:
        return Qt::DashDotLine;
    case line::LongDash:
    case line::ShortDash:
        return Qt::CustomDashLine;
    default:
        return Qt::SolidLine;
    }
}

// The seven marker sizes, in pixels across.
double markerPixels(int size) {
    return 2.0 + 2.0 * std::clamp(size, 1, 7);
}

// The picture stamped at every point of a series. Stamping one picture keeps 30,000 markers
// quick to build and draw, where a scene item for each would not.
QImage markerImage(const SeriesStyle& st) {
    const double size = markerPixels(st.symbolSize);
    const int side = static_cast<int>(std::ceil(size)) + 2;
    QImage img(side * Fine, side * Fine, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(Fine, Fine);
    const QRectF box(1, 1, size, size);
    const bool hollow = st.symbol == symbol::Box || st.symbol == symbol::Circle;
    p.setPen(QPen(st.symbolColour, hollow ? 1.5 : 0.5));
    p.setBrush(hollow ? QBrush(Qt::NoBrush) : QBrush(st.symbolColour));
    const QRectF inner = hollow ? box.adjusted(0.75, 0.75, -0.75, -0.75) : box;
    switch (st.symbol) {
    case symbol::Box:
    case symbol::Square:
        p.drawRect(inner);
        break;
    case symbol::Triangle:
        p.drawPolygon(
            QPolygonF({QPointF(box.center().x(), box.top()), box.bottomRight(), box.bottomLeft()}));
        break;
    default:
        p.drawEllipse(inner);
        break;
    }
    return img;
}

// The places a marker's copy can take within a screen pixel, across and down. On a screen of
// one pixel to the unit Qt Charts shrinks the fine picture at each point's own position, and
// the raster engine, sampling a picture of Fine pixels to each of the screen's, places it to a
// quarter of a pixel: the shrunk picture at each of those places gives the same pixels. Other
// screens have the picture shrunk once, at whole device pixels.
int markerPhases(double ratio) {
    return ratio == 1 ? Fine : 1;
}

using MarkerKey = std::tuple<int, int, QRgb, double>;

std::vector<std::pair<MarkerKey, Marker>>& keptMarkers() {
    static std::vector<std::pair<MarkerKey, Marker>> kept;
    return kept;
}

} // namespace

QPen linePen(const SeriesStyle& st) {
    QPen pen(st.lineColour, std::max(1, st.lineWidth));
    pen.setStyle(penStyle(st.line));
    // Dash lengths are in line widths.
    if (st.line == line::LongDash)
        pen.setDashPattern({8, 4});
    else if (st.line == line::ShortDash)
        pen.setDashPattern({3, 3});
    return pen;
}

// The marker size Qt Charts stamps a series' picture at.
int stampPixels(const SeriesStyle& st) {
    return static_cast<int>(std::ceil(markerPixels(st.symbolSize))) + 2;
}

// The side in device pixels of a marker's copy on a screen of ratio pixels to the unit.
int screenPixels(const SeriesStyle& st, double ratio) {
    return static_cast<int>(std::ceil(stampPixels(st) * ratio)) + (markerPhases(ratio) > 1);
}

Marker MarkerCache::get(const SeriesStyle& st, double ratio) {
    const MarkerKey key{st.symbol, std::clamp(st.symbolSize, 1, 7), st.symbolColour.rgba(), ratio};
    auto& kept = keptMarkers();
    for (const auto& [k, m] : kept)
        if (k == key)
            return m;
    if (kept.size() >= 64)
        kept.clear();
    Marker m;
    m.fine = markerImage(st);
    const double side = stampPixels(st) * ratio;
    const int pixels = screenPixels(st, ratio), phases = markerPhases(ratio);
    for (int down = 0; down < phases; ++down)
        for (int across = 0; across < phases; ++across) {
            QImage img(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.drawImage(QRectF(double(across) / phases, double(down) / phases, side, side), m.fine);
            p.end();
            m.screen.push_back(std::move(img));
        }
    kept.emplace_back(key, std::move(m));
    return kept.back().second;
}

ScreenStamps stampsOf(const Marker& m, const SeriesStyle& st, double ratio, QPointF offset,
                      bool wholePixels) {
    ScreenStamps out;
    out.phases = wholePixels ? 1 : markerPhases(ratio);
    if (m.screen.size() < static_cast<size_t>(out.phases * out.phases))
        return out;
    out.side = screenPixels(st, ratio);
    // Places within a pixel count in quarters, so the pixel of a place is a shift away. With
    // one place, the nearest pixel is taken.
    static_assert(Fine == 4);
    out.shift = out.phases == Fine ? 2 : 0;
    out.a = ratio * out.phases;
    out.b = (offset - QPointF(1, 1) * (stampPixels(st) / 2.0 * ratio)) * out.phases +
            QPointF(1, 1) * (out.phases == 1 ? 0.5 : 0);
    return out;
}

QRectF seriesClip(const QRectF& plot) {
    const auto frac = [](double v) { return v - std::floor(v); };
    const double x1 = frac(plot.left()), y1 = frac(plot.top());
    const double x2 = frac(plot.width() + 0.5), y2 = frac(plot.height() + 0.5);
    return plot.adjusted(-x1, -y1, std::max(x1, x2), std::max(y1, y2));
}

} // namespace forms
