// SPDX-License-Identifier: GPL-3.0-or-later
// The least a chart of many points can cost on this machine: a plain QPainter program that
// fills an image of the chart's size and stamps one premade marker per point (and draws the
// lines where the chart joins its points), with no axes, text, legend or model. The chart
// benchmarks are read as multiples of it.
#pragma once
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <algorithm>
#include <vector>

namespace chart_floor {

// Points spread over the image as noisy rows, in pixels.
inline std::vector<QPointF> points(QSize size, int n) {
    std::vector<QPointF> pts;
    pts.reserve(static_cast<std::size_t>(n));
    unsigned seed = 7;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        const double noise = static_cast<double>(seed >> 8 & 0xffff) / 0xffff;
        pts.emplace_back(size.width() * (i + 0.5) / n, size.height() * (0.1 + 0.8 * noise));
    }
    return pts;
}

// A filled dot `side` pixels across.
inline QImage dot(int side) {
    QImage marker(side, side, QImage::Format_ARGB32_Premultiplied);
    marker.fill(Qt::transparent);
    QPainter p(&marker);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(1, 1, side - 2, side - 2));
    return marker;
}

// One picture: a filled dot `side` pixels across made once, then one stamp at every point.
inline QImage draw(QSize size, const std::vector<QPointF>& pts, int side) {
    const QImage marker = dot(side);
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    for (const QPointF& pt : pts)
        p.drawImage(pt - QPointF(side / 2.0, side / 2.0), marker);
    return img;
}

// A picture of points in series joined by lines, as a chart of transects draws them: each
// series' smooth line of one pixel, then a stamp at each of its points.
inline QImage drawJoined(QSize size, const std::vector<std::vector<QPointF>>& series, int side) {
    const QImage marker = dot(side);
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(QPen(Qt::blue, 1));
    for (const std::vector<QPointF>& pts : series) {
        p.setRenderHint(QPainter::Antialiasing);
        p.drawPolyline(pts.data(), static_cast<int>(pts.size()));
        p.setRenderHint(QPainter::Antialiasing, false);
        for (const QPointF& pt : pts)
            p.drawImage(pt - QPointF(side / 2.0, side / 2.0), marker);
    }
    return img;
}

} // namespace chart_floor
