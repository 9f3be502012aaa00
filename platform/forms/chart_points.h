// SPDX-License-Identifier: GPL-3.0-or-later
// The item that draws the series of a chart of many points, and what its paint keeps from one
// paint to the next.
#pragma once
#include "chart_stamps.h"
#include "chart_style.h"

#include <QGraphicsItem>
#include <QPen>
#include <QTransform>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

QT_BEGIN_NAMESPACE
class QChart;
class QWidget;
QT_END_NAMESPACE

namespace forms {

class Stamper;

// One series as PointsItem draws it.
struct PointSeries {
    int group = 1;
    SeriesStyle style;
    Marker marker;               // without pictures, no markers
    std::vector<QPointF> points; // in data units
    std::vector<int> starts;     // a run starts at each of these (the first at 0)
    // Markers at whole pixels: a series of a survey's size, whose dense points would cost a
    // copy at every place within a pixel for nothing the eye can tell.
    bool wholePixels = false;
};

// What painting a large chart works in: a series' points in pixels, the thinned run being
// drawn, and per pixel the last series stamped on it. Charts paint one at a time, in the GUI
// thread, so every chart works in the same buffers: a chart claims them (the most its paints
// have needed) while it is shown, and they shrink to the claims left, or go, as charts are
// hidden, lose their large series or go. A chart that is not shown (drawn into an image)
// lets its claim go as its paint ends.
class PaintScratch {
  public:
    // shownBy: the widget whose being shown holds the claim.
    explicit PaintScratch(const QWidget* shownBy) : shownBy_(shownBy) {}
    ~PaintScratch() { release(); }
    PaintScratch(const PaintScratch&) = delete;
    PaintScratch& operator=(const PaintScratch&) = delete;

    // n points' room.
    std::vector<QPointF>& pixels(size_t n);
    std::vector<QPointF>& thinRun();
    // The series that last stamped at a pixel, and the places within the pixel it stamped at.
    // Series are counted on from paint to paint, so an entry of an earlier paint, series or
    // chart is told by its count and the map needs no clearing until the count comes round.
    struct Stamped {
        quint16 series, places;
    };
    // A map of at least entries, and the count of the series about to stamp in it.
    Stamped* map(size_t entries, quint16& series);
    // The end of a paint.
    void painted();
    void release();

  private:
    const QWidget* shownBy_;
    size_t points_ = 0, entries_ = 0; // the claim
};

// The bytes of the buffers all charts' paints share, and how many charts' claims hold them.
size_t paintScratchBytes();
size_t paintScratchClaims();

// A series' stamps on a screen, and the screen and pixel transform they were placed for.
struct KeptStamps {
    struct Key {
        double ratio = 0, dx = 0, dy = 0;      // the screen, and its painter's origin in its pixels
        double ax = 0, bx = 0, ay = 0, by = 0; // pixel = a * value + b
        QRectF clip;
        bool operator==(const Key&) const = default;
    } key;
    bool seen = false;                          // a whole paint was made at the key
    bool valid = false;                         // and the stamps of the one after it are kept
    std::vector<std::pair<int, QPoint>> stamps; // the picture, its top-left device pixel
};

// The series of a large chart, drawn in their order as Qt Charts draws a line series with
// markers stamped from a picture: each series' runs as polylines, then one stamp per point,
// all clipped to the plotting area. It keeps a copy of the points the chart was built with
// and maps them to pixels as it paints, so a resize or a drawing into a page needs no rebuild.
class PointsItem : public QGraphicsItem {
  public:
    // toPixels maps data of a group to the chart's pixels as they stand when called.
    PointsItem(QChart* chart, MarkerCache& markers, std::function<QTransform(int group)> toPixels,
               PaintScratch& scratch);
    ~PointsItem() override;

    void add(PointSeries series);

    // The chart changed size.
    void resized() { prepareGeometryChange(); }
    // The chart was hidden: the stamps kept for its repaints go, made again as after a change.
    void hidden();

    QRectF boundingRect() const override;

    // Left out of the pictures drawn meanwhile (the chart's backdrop).
    void setLeftOut(bool out) { leftOut_ = out; }

    // The rectangle the points are clipped to, in the chart's pixels.
    QRectF clipRect() const;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) override;

  private:
    // The device pixels a screen paint may change, and for each pixel a copy's top-left
    // corner can lie on (as far as the widest picture reaches) the last series stamped there.
    struct Stamps {
        double ratio = 1;
        QPointF offset;   // where the painter's origin lies in device pixels
        QRect shown;      // the pixels the paint may change
        QPoint origin;    // the corner of the first entry of the map
        int w = 0, h = 0; // the map's size
    };

    // The stampers of a paint for one marker's pictures at the paint's ratio, each made as a
    // series first stamps its picture: series of one style share their pictures, and a stamper
    // costs a pass over its picture to make.
    struct MarkerStampers {
        qint64 marker = 0; // the marker's fine picture
        Marker pictures;   // at the paint's ratio
        std::array<std::unique_ptr<Stamper>, Fine * Fine> byPicture;
        Stamper& stamper(int picture, QPainter& painter, const QRectF& clip) {
            const std::unique_ptr<Stamper>& s = byPicture[static_cast<size_t>(picture)];
            return s ? *s : make(picture, painter, clip);
        }
        Stamper& make(int picture, QPainter& painter, const QRectF& clip);
    };
    using Stampers = std::vector<MarkerStampers>;

    void drawLines(QPainter& painter, const PointSeries& s, const QPen& pen,
                   const std::vector<QPointF>& px, bool thin, double ratio, double dx);
    void drawRun(QPainter& painter, const QPointF* p, int n, bool thin, double ratio, double dx);
    static int thinned(const QPointF* p, int n, double ratio, double dx, std::vector<QPointF>& out);
    void stampOnPage(QPainter& painter, const PointSeries& s, const std::vector<QPointF>& px);
    MarkerStampers& stampersFor(Stampers& stampers, const PointSeries& s, double ratio);
    Stamps prepareStamps(const QRectF& shown, double ratio, const QTransform& device);
    void stampOnScreen(QPainter& painter, const PointSeries& s, const std::vector<QPointF>& px,
                       const QRectF& clip, Stamps& st, Stampers& paintStampers, bool byColumn,
                       KeptStamps* keep);
    void stampKept(QPainter& painter, const PointSeries& s, const KeptStamps& kept,
                   const QRectF& clip, const Stamps& st, Stampers& paintStampers);

    QChart* chart_;
    MarkerCache& markers_;
    std::function<QTransform(int)> toPixels_;
    std::vector<PointSeries> series_;
    // By series, its line's pen, made once: a paint of hundreds of series that made each pen
    // anew would run the pen's making between each line and the next.
    std::vector<QPen> pens_;
    // By series, what a whole screen paint at the key of the whole paint before it stamped: the
    // same points on the same screen stamp the same pictures at the same pixels, and looking
    // each point's place up costs more than the stamp.
    std::vector<KeptStamps> kept_;
    // By series, how far its points move from one to the next across and down, in data units:
    // the map of stamped pixels is laid along the way they move most. And the least distance
    // across from a point to the one two after it: where a paint's scale makes that a device
    // pixel or more, no three points in a row share a column, and thinning its line would
    // only copy it.
    struct Motion {
        double across = 0, down = 0;
        double leastAcrossTwo = HUGE_VAL;
    };
    std::vector<Motion> motion_;
    PaintScratch& scratch_;
    bool leftOut_ = false;
};

} // namespace forms
