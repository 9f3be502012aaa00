// SPDX-License-Identifier: GPL-3.0-or-later
// Where a chart of many points stamps a series' markers on a screen, and the pictures it
// stamps there: the chart's paint works by these, and so can other code that must give the
// same pixels (the benchmarks' plain floor of the chart's picture).
#pragma once
#include <QImage>
#include <QPoint>
#include <QRectF>
#include <cmath>
#include <vector>

namespace forms {

struct SeriesStyle;

// A series of more shown points than this has its markers stamped at whole pixels.
inline bool stampsAtWholePixels(int shownPoints) {
    return shownPoints > 2000;
}

// The rectangle a chart of many points clips its series to: the plotting area, widened by up
// to half a pixel so that a line along its edge shows, as Qt Charts clips its series.
QRectF seriesClip(const QRectF& plotArea);

struct ScreenStamps {
    // The pictures, in device pixels, by their place within a pixel: across first.
    std::vector<QImage> pictures;
    int phases = 1; // places within a device pixel, across and down
    int side = 0;   // a picture's side in device pixels
    // A point p in the painter's units has its copy's top-left corner at a * p + b in places.
    double a = 1;
    QPointF b;
    int shift = 0; // places to pixels

    // The place of a point's copy, counted in places within a pixel; false where no painter
    // could take it.
    bool place(QPointF p, QPoint& place) const {
        const QPointF corner = a * p + b;
        if (!(std::abs(corner.x()) < 1e9 && std::abs(corner.y()) < 1e9))
            return false;
        place = QPoint(static_cast<int>(std::floor(corner.x())),
                       static_cast<int>(std::floor(corner.y())));
        return true;
    }
    // The device pixel of a place's top-left corner.
    QPoint pixel(QPoint place) const { return {place.x() >> shift, place.y() >> shift}; }
    // The picture of a place whose pixel is at.
    int picture(QPoint place, QPoint at) const {
        return (place.y() - at.y() * phases) * phases + (place.x() - at.x() * phases);
    }
};

// A series' stamps on a screen of ratio device pixels to the unit, whose painter has its
// origin at offset in device pixels.
ScreenStamps screenStamps(const SeriesStyle& style, double ratio, QPointF offset, bool wholePixels);

} // namespace forms
