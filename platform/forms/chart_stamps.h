// SPDX-License-Identifier: GPL-3.0-or-later
// How a chart draws a series' line and markers: its pen, its marker pictures (kept for every
// chart of the program), where a chart of many points stamps them on a screen, and the
// pictures it stamps there. The chart's paint works by these, and so can other code that must
// give the same pixels (the benchmarks' plain floor of the chart's picture).
#pragma once
#include <QImage>
#include <QPoint>
#include <QRectF>
#include <cmath>
#include <vector>

class QPen;

namespace forms {

struct SeriesStyle;

// Charts of more shown points than this, all their series together, are drawn by the chart's
// own item, and a series of more shown points than this has its markers stamped at whole
// pixels. Qt Charts lays a series out point by point (a path with a rectangle for every
// marker, and the stroke of a line even where it is not drawn), which costs several times the
// drawing itself once a survey's points are plotted, in one series or in one for each of its
// rows; smaller charts keep Qt Charts' own look.
constexpr int LargeChartPoints = 2000;

inline bool stampsAtWholePixels(int shownPoints) {
    return shownPoints > LargeChartPoints;
}

// The pen of a series' line.
QPen linePen(const SeriesStyle& style);

// The marker picture is made at Fine times the screen resolution so that printed markers stay
// sharp.
constexpr int Fine = 4;

// The marker size Qt Charts stamps a series' picture at, in pixels across.
int stampPixels(const SeriesStyle& style);

// The side in device pixels of a marker's copy on a screen of ratio pixels to the unit.
int screenPixels(const SeriesStyle& style, double ratio);

// A series' marker picture, and the same shrunk to its size on a screen, in the screen's
// pixels: at each place within a pixel, the first place across and down first.
struct Marker {
    QImage fine;
    std::vector<QImage> screen;
};

// Charts are rebuilt whole on every change, and a window opens a new chart for each plot, where
// drawing a marker's pictures costs as much as stamping thousands of them: the pictures of the
// styles drawn are kept for every chart of the program (charts live in the GUI thread).
class MarkerCache {
  public:
    // Copies share the pictures. ratio: the screen's pixels per logical pixel.
    Marker get(const SeriesStyle& style, double ratio = 1);
};

// The rectangle a chart of many points clips its series to: the plotting area, widened by up
// to half a pixel so that a line along its edge shows, as Qt Charts clips its series.
QRectF seriesClip(const QRectF& plotArea);

// Where a point lands in the chart's pixels, a place every painter can take, and whose
// device pixel, at any scale a chart is drawn at, still counts in an int. A place no number at
// all, or thousands of charts' widths away, is skipped by every path that draws or picks a
// point, and a line is broken there as at a hole.
inline bool placeable(QPointF p) {
    return std::abs(p.x()) < 1e7 && std::abs(p.y()) < 1e7;
}

// Where a series' marker pictures (Marker::screen, by their place within a pixel) are stamped.
struct ScreenStamps {
    int phases = 1; // places within a device pixel, across and down
    int side = 0;   // a picture's side in device pixels; 0 where there are no pictures
    // A point p in the painter's units has its copy's top-left corner at a * p + b in places.
    double a = 1;
    QPointF b;
    int shift = 0; // places to pixels

    // The place of a point's copy, counted in places within a pixel; false where no painter
    // could take it.
    bool place(QPointF p, QPoint& place) const {
        if (!placeable(p))
            return false;
        const QPointF corner = a * p + b;
        if (!(std::abs(corner.x()) < 1e9 && std::abs(corner.y()) < 1e9))
            return false;
        place = QPoint(static_cast<int>(std::floor(corner.x())),
                       static_cast<int>(std::floor(corner.y())));
        return true;
    }
    // The device pixel of a place's top-left corner.
    QPoint pixel(QPoint place) const { return {place.x() >> shift, place.y() >> shift}; }
    // The picture (its index in Marker::screen) of a place whose pixel is at.
    int picture(QPoint place, QPoint at) const {
        return (place.y() - at.y() * phases) * phases + (place.x() - at.x() * phases);
    }
};

// The stamps of a series' marker pictures (made for ratio) on a screen of ratio device pixels
// to the unit, whose painter has its origin at offset in device pixels; none where the marker
// has no pictures for its places.
ScreenStamps stampsOf(const Marker& marker, const SeriesStyle& style, double ratio, QPointF offset,
                      bool wholePixels);

} // namespace forms
