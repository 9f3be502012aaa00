// SPDX-License-Identifier: GPL-3.0-or-later
// The least a chart of many points can cost on this machine, for the chart benchmarks to be
// read as multiples of: the same picture, pixel for pixel, put together by the plainest code
// that gives it. What the chart draws besides its points (axes, grid, text) is copied in
// whole from a picture made beforehand; then each series' lines are drawn by QPainter and the
// chart's own marker pictures are blended at the chart's own places for them, once per place,
// with the chart's clip. The places are worked out beforehand, so the floor times the pixels
// alone and the chart's layout, model and item machinery are what it leaves out.
#pragma once
#include "forms/chart.h"
#include "forms/chart_stamps.h"
#include "forms/stamp.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

namespace chart_floor {

// An image as a window's backing store of that ratio holds the chart.
inline QImage screen(QSize logical, double ratio) {
    QImage img(logical * ratio, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(ratio);
    img.fill(Qt::white);
    return img;
}

struct Series {
    bool lines = false;
    QPen pen;
    std::vector<std::vector<QPointF>> runs; // in the chart's pixels
    std::vector<QImage> pictures;
    std::vector<std::pair<int, QPoint>> stamps; // picture, top-left device pixel
};

struct Picture {
    QImage background; // the chart repainted with no point shown
    QRectF clip;
    std::vector<Series> series;
};

// The picture of chart repainted on a screen of that ratio. spare: a chart filled as chart
// is, whose points are hidden and axes fixed where chart has them, for the background.
inline Picture make(forms::Chart& chart, forms::Chart& spare, double ratio) {
    Picture pic;
    const QRectF plot = chart.plotArea();
    pic.clip = forms::seriesClip(plot);
    for (int group = 1; group <= 2; ++group)
        for (int s = 1; s <= chart.seriesCount(group); ++s) {
            const int n = std::min(chart.shownCount(group, s), chart.pointCount(group, s));
            if (!chart.seriesVisible(group, s) || n == 0)
                continue;
            const forms::SeriesStyle st = chart.style(group, s);
            Series out;
            // The benchmarks' charts draw solid lines only.
            out.lines = st.line == forms::line::Solid;
            out.pen = QPen(st.lineColour, std::max(1, st.lineWidth));
            std::vector<QPointF> placed;
            bool broken = true;
            for (int i = 1; i <= n; ++i) {
                const double x = chart.x(group, s, i), y = chart.y(group, s, i);
                if (forms::missingPoint(x, y)) {
                    broken = true;
                    continue;
                }
                const QPointF p = chart.dataToPixel(group, x, y);
                placed.push_back(p);
                if (broken)
                    out.runs.emplace_back();
                broken = false;
                out.runs.back().push_back(p);
            }
            if (st.symbol != forms::symbol::None) {
                const forms::Marker marker = forms::MarkerCache().get(st, ratio);
                const forms::ScreenStamps stamps = forms::stampsOf(marker, st, ratio, QPointF(0, 0),
                                                                   forms::stampsAtWholePixels(n));
                out.pictures = marker.screen;
                const QRect device =
                    QRectF(pic.clip.topLeft() * ratio, pic.clip.size() * ratio).toAlignedRect();
                std::unordered_set<long long> taken;
                for (const QPointF& p : placed) {
                    QPoint place;
                    if (!stamps.place(p, place) ||
                        !taken
                             .insert((static_cast<long long>(place.x()) << 32) ^
                                     static_cast<unsigned>(place.y()))
                             .second)
                        continue;
                    const QPoint at = stamps.pixel(place);
                    if (QRect(at, QSize(stamps.side, stamps.side)).intersects(device))
                        out.stamps.emplace_back(stamps.picture(place, at), at);
                }
            }
            pic.series.push_back(std::move(out));
        }
    // The background: the same axes, with no point shown.
    spare.setAxisRange(forms::ChartAxis::X, chart.axisMin(forms::ChartAxis::X),
                       chart.axisMax(forms::ChartAxis::X));
    spare.setAxisRange(forms::ChartAxis::Y, chart.axisMin(forms::ChartAxis::Y),
                       chart.axisMax(forms::ChartAxis::Y));
    for (int group = 1; group <= 2; ++group)
        for (int s = 1; s <= spare.seriesCount(group); ++s)
            spare.setShownCount(group, s, 0);
    spare.plotArea();
    pic.background = screen(chart.size(), ratio);
    spare.render(&pic.background);
    return pic;
}

// The floor: the picture drawn into into, an image of the background's size and format.
inline void draw(const Picture& pic, QImage& into) {
    std::memcpy(into.bits(), pic.background.constBits(),
                static_cast<std::size_t>(into.sizeInBytes()));
    QPainter p(&into);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(pic.clip);
    std::vector<std::pair<qint64, std::unique_ptr<forms::Stamper>>> stampers;
    const auto stamperOf = [&](const QImage& picture) -> forms::Stamper& {
        for (auto& [key, stamper] : stampers)
            if (key == picture.cacheKey())
                return *stamper;
        stampers.emplace_back(picture.cacheKey(),
                              std::make_unique<forms::Stamper>(p, picture, pic.clip));
        return *stampers.back().second;
    };
    for (const Series& s : pic.series) {
        if (s.lines) {
            p.setPen(s.pen);
            for (const std::vector<QPointF>& run : s.runs)
                if (run.size() >= 2)
                    p.drawPolyline(run.data(), static_cast<int>(run.size()));
        }
        std::vector<forms::Stamper*> byPicture(s.pictures.size(), nullptr);
        for (const auto& [picture, at] : s.stamps) {
            forms::Stamper*& stamper = byPicture[static_cast<std::size_t>(picture)];
            if (!stamper)
                stamper = &stamperOf(s.pictures[static_cast<std::size_t>(picture)]);
            stamper->stamp(at);
        }
    }
}

// The pixels in which two pictures differ; a differing size counts every pixel.
inline long long differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return static_cast<long long>(a.width()) * a.height();
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    long long n = 0;
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c)
            n += x.pixel(c, r) != y.pixel(c, r);
    return n;
}

// Writes both pictures as PNG files name-chart.png and name-floor.png to the folder that
// TAVO_BENCH_PICTURES names, for a check by another program (ImageMagick's compare).
inline void keep(const char* name, const QImage& chart, const QImage& floor) {
    const char* folder = std::getenv("TAVO_BENCH_PICTURES");
    if (!folder || !*folder)
        return;
    chart.save(QString("%1/%2-chart.png").arg(folder, name));
    floor.save(QString("%1/%2-floor.png").arg(folder, name));
}

} // namespace chart_floor
