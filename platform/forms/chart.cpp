// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart.h"

#include "chart_stamps.h"
#include "imagefile.h"
#include "stamp.h"

#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QGraphicsItem>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTextDocument>
#include <QValueAxis>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

namespace forms {

namespace {

// Windows lay charts out in logical pixels of 1/96 inch (15 twips).
constexpr double LogicalDpi = 96.0;

struct SeriesData {
    std::vector<double> x, y;
    int shown = 0;
    bool visible = true;
    SeriesStyle style;
};

struct GroupData {
    std::vector<SeriesData> series;
    std::vector<std::string> labels;
};

struct AxisState {
    bool fixed = false;
    double min = 0, max = 1;
    std::string title;
    bool reversed = false;
};

bool isHole(double y) {
    return !std::isfinite(y) || y >= ChartHole;
}

// A point of the model that is drawn and picked: a hole, or an X that is no number, is not.
bool missing(const SeriesData& sd, size_t i) {
    return isHole(sd.y[i]) || !std::isfinite(sd.x[i]);
}

bool anyMissing(const SeriesData& sd, int n) {
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
        if (missing(sd, i))
            return true;
    return false;
}

// Where a point lands in the chart's pixels, a place every painter can take, and whose
// device pixel, at any scale a chart is drawn at, still counts in an int. A place no number at
// all, or thousands of charts' widths away, is skipped by every path that draws or picks a
// point, and a line is broken there as at a hole.
bool placeable(QPointF p) {
    return std::abs(p.x()) < 1e7 && std::abs(p.y()) < 1e7;
}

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

// The seven marker sizes, in pixels across.
double markerPixels(int size) {
    return 2.0 + 2.0 * std::clamp(size, 1, 7);
}

// The picture stamped at every point of a series. Stamping one picture keeps 30,000 markers
// quick to build and draw, where a scene item for each would not. It is made at four times
// the screen resolution so that printed markers stay sharp.
constexpr int Fine = 4;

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

// The marker size Qt Charts stamps a series' picture at.
int stampPixels(const SeriesStyle& st) {
    return static_cast<int>(std::ceil(markerPixels(st.symbolSize))) + 2;
}

// The places a marker's copy can take within a screen pixel, across and down. On a screen of
// one pixel to the unit Qt Charts shrinks the fine picture at each point's own position, and
// the raster engine, sampling a picture of Fine pixels to each of the screen's, places it to a
// quarter of a pixel: the shrunk picture at each of those places gives the same pixels. Other
// screens have the picture shrunk once, at whole device pixels.
int markerPhases(double ratio) {
    return ratio == 1 ? Fine : 1;
}

// The side in device pixels of a marker's copy on a screen of ratio pixels to the unit.
int screenPixels(const SeriesStyle& st, double ratio) {
    return static_cast<int>(std::ceil(stampPixels(st) * ratio)) + (markerPhases(ratio) > 1);
}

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
    Marker get(const SeriesStyle& st, double ratio = 1) {
        const Key key{st.symbol, std::clamp(st.symbolSize, 1, 7), st.symbolColour.rgba(), ratio};
        auto& kept = entries();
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
                p.drawImage(QRectF(double(across) / phases, double(down) / phases, side, side),
                            m.fine);
                p.end();
                m.screen.push_back(std::move(img));
            }
        kept.emplace_back(key, std::move(m));
        return kept.back().second;
    }

  private:
    using Key = std::tuple<int, int, QRgb, double>;
    static std::vector<std::pair<Key, Marker>>& entries() {
        static std::vector<std::pair<Key, Marker>> kept;
        return kept;
    }
};

void stampMarkers(QLineSeries* series, const SeriesStyle& st, const Marker& marker) {
    series->setMarkerSize(stampPixels(st));
    series->setLightMarker(marker.fine);
}

// Markers alone: a line series without its line. A scatter series would make a scene item of
// every point, which is slow past a few thousand.
QLineSeries* markerSeries(const SeriesStyle& st, const Marker& marker) {
    auto* sc = new QLineSeries;
    sc->setPen(Qt::NoPen);
    sc->setColor(st.symbolColour);
    stampMarkers(sc, st, marker);
    return sc;
}

// Charts with more shown points than this, all their series together, are drawn by
// PointsItem. Qt Charts lays a series out point by point (a path with a rectangle for every
// marker, and the stroke of a line even where it is not drawn), which costs several times the
// drawing itself once a survey's points are plotted, in one series or in one for each of its
// rows; smaller charts keep Qt Charts' own look.
constexpr int LargeChart = 2000;

// The stamps of a series' marker pictures on a screen (see ScreenStamps); none where the
// marker has no pictures for its places.
ScreenStamps stampsOf(const Marker& m, const SeriesStyle& st, double ratio, QPointF offset,
                      bool wholePixels) {
    ScreenStamps out;
    out.phases = wholePixels ? 1 : markerPhases(ratio);
    if (m.screen.size() < static_cast<size_t>(out.phases * out.phases))
        return out;
    out.pictures = m.screen;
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

// What painting a large chart works in, kept by the chart for every rebuild: a series' points
// in pixels, the thinned run being drawn, and per pixel the last series stamped on it.
struct PaintBuffers {
    std::vector<QPointF> pixels, thinRun;
    // The series that last stamped at a pixel, and the places within the pixel it stamped at.
    // Series are counted on from paint to paint, so an entry of an earlier paint or series is
    // told by its count and the map needs no clearing until the count comes round.
    struct Stamped {
        quint16 series, places;
    };
    std::vector<Stamped> stamped;
    quint16 series = 0; // the last series counted
};

// A series' stamps on a screen, and the screen and pixel transform they were placed for.
struct KeptStamps {
    struct Key {
        double ratio = 0, dx = 0, dy = 0;      // the screen, and its painter's origin in its pixels
        double ax = 0, bx = 0, ay = 0, by = 0; // pixel = a * value + b
        QRectF clip;
        bool operator==(const Key&) const = default;
    } key;
    bool valid = false;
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
               PaintBuffers& buffers)
        : QGraphicsItem(chart), chart_(chart), markers_(markers), toPixels_(std::move(toPixels)),
          buffers_(buffers) {
        setAcceptedMouseButtons(Qt::NoButton);
        // A partial repaint (the footer's read-out) says what it exposes.
        setFlag(ItemUsesExtendedStyleOption);
    }

    void add(PointSeries series) {
        series_.push_back(std::move(series));
        kept_.emplace_back();
        update();
    }

    // The chart changed size.
    void resized() { prepareGeometryChange(); }

    QRectF boundingRect() const override { return QRectF(QPointF(0, 0), chart_->size()); }

    // Left out of the pictures drawn meanwhile (the chart's backdrop).
    void setLeftOut(bool out) { leftOut_ = out; }

    // The rectangle the points are clipped to, in the chart's pixels.
    QRectF clipRect() const { return seriesClip(chart_->plotArea()); }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) override {
        if (leftOut_)
            return;
        const QRectF clip = clipRect();
        // Only what the repaint exposes is drawn; a pixel more on each side takes in the
        // device pixels the exposed rectangle cuts through.
        const bool partial = option && !option->exposedRect.isEmpty();
        const QRectF shown = partial ? clip & option->exposedRect.adjusted(-1, -1, 1, 1) : clip;
        if (series_.empty() || shown.isEmpty())
            return;
        // A screen, at any scale, is drawn in its own pixels; a page (a printer, or a picture
        // of the chart scaled to a page) is drawn point for point.
        const double ratio = Stamper::screenRatio(*painter);
        const QTransform device = painter->deviceTransform();
        const QTransform toPixels[2] = {toPixels_(1), toPixels_(2)};
        painter->save();
        painter->setClipRect(clip);
        Stamps stamps;
        // Series of one style share their pictures, and a stamper costs a pass over its
        // picture to make: one stamper serves every series stamping the same picture.
        Stampers stampers;
        if (ratio > 0)
            stamps = prepareStamps(shown, ratio, device);
        std::vector<QPointF>& px = buffers_.pixels;
        for (size_t k = 0; k < series_.size(); ++k) {
            const PointSeries& s = series_[k];
            if (s.points.empty())
                continue;
            const QTransform& t = toPixels[s.group == 2 ? 1 : 0];
            const double ax = t.m11(), bx = t.dx(), ay = t.m22(), by = t.dy();
            KeptStamps& kept = kept_[k];
            const KeptStamps::Key key{ratio, device.dx(), device.dy(), ax, bx, ay, by, clip};
            const bool reuse = ratio > 0 && kept.valid && kept.key == key;
            if (s.style.line != line::None || !reuse) {
                px.resize(s.points.size());
                for (size_t i = 0; i < s.points.size(); ++i)
                    px[i] = {ax * s.points[i].x() + bx, ay * s.points[i].y() + by};
            }
            if (s.style.line != line::None)
                drawLines(*painter, s, px, ratio, device.dx());
            if (s.marker.fine.isNull())
                continue;
            if (reuse) {
                stampKept(*painter, s, kept, clip, stamps, stampers);
            } else if (ratio > 0) {
                // A paint of the whole plot keeps what it stamps for the next.
                kept.valid = false;
                kept.stamps.clear();
                const bool whole = shown == clip;
                stampOnScreen(*painter, s, px, clip, stamps, stampers, whole ? &kept : nullptr);
                if (whole) {
                    kept.key = key;
                    kept.valid = true;
                }
            } else {
                stampOnPage(*painter, s, px);
            }
        }
        painter->restore();
    }

  private:
    void drawLines(QPainter& painter, const PointSeries& s, const std::vector<QPointF>& px,
                   double ratio, double dx) {
        painter.setPen(linePen(s.style));
        painter.setBrush(Qt::NoBrush);
        // A dash pattern runs along the whole length of the line, so only solid lines are
        // thinned.
        const bool thin = ratio > 0 && s.style.line == line::Solid;
        for (size_t r = 0; r < s.starts.size(); ++r) {
            const int from = s.starts[r];
            const int to =
                r + 1 < s.starts.size() ? s.starts[r + 1] : static_cast<int>(s.points.size());
            // Within a run, the stretches of places a painter can take.
            for (int a = from; a < to;) {
                while (a < to && !placeable(px[static_cast<size_t>(a)]))
                    ++a;
                int b = a;
                while (b < to && placeable(px[static_cast<size_t>(b)]))
                    ++b;
                if (b - a >= 2)
                    drawRun(painter, px.data() + a, b - a, thin, ratio, dx);
                a = b;
            }
        }
    }

    void drawRun(QPainter& painter, const QPointF* p, int n, bool thin, double ratio, double dx) {
        if (thin) {
            std::vector<QPointF>& run = buffers_.thinRun;
            thinned(p, n, ratio, dx, run);
            painter.drawPolyline(run.data(), static_cast<int>(run.size()));
        } else {
            painter.drawPolyline(p, n);
        }
    }

    // Of each stretch of a line that stays within one column of device pixels, its first,
    // lowest, highest and last points, in their order: a survey's 30,000 points put dozens
    // in a column, and the line through these four covers the same pixels of the column.
    // The painter puts x at ratio * x + dx on the device; a point is in column col when
    // col <= ratio * x + dx < col + 1, which tests floor(...) == col without a floor per point.
    static void thinned(const QPointF* p, int n, double ratio, double dx,
                        std::vector<QPointF>& out) {
        out.clear();
        int i = 0;
        while (i < n) {
            const double col = std::floor(ratio * p[i].x() + dx);
            int last = i, lo = i, hi = i;
            double loY = p[i].y(), hiY = loY;
            while (last + 1 < n) {
                const double v = ratio * p[last + 1].x() + dx;
                if (!(v >= col && v < col + 1))
                    break;
                const double y = p[++last].y();
                if (y < loY)
                    loY = y, lo = last;
                if (y > hiY)
                    hiY = y, hi = last;
            }
            out.push_back(p[i]);
            const int a = std::min(lo, hi), b = std::max(lo, hi);
            if (a != i && a != last)
                out.push_back(p[a]);
            if (b != a && b != i && b != last)
                out.push_back(p[b]);
            if (last != i)
                out.push_back(p[last]);
            i = last + 1;
        }
    }

    // A page: the fine picture scaled at every point keeps printed markers sharp.
    void stampOnPage(QPainter& painter, const PointSeries& s, const std::vector<QPointF>& px) {
        const int side = stampPixels(s.style);
        const QPointF half(side / 2.0, side / 2.0);
        const QSizeF box(side, side);
        for (const QPointF& p : px)
            if (placeable(p))
                painter.drawImage(QRectF(p - half, box), s.marker.fine);
    }

    // The device pixels a screen paint may change, and for each pixel a copy's top-left
    // corner can lie on (as far as the widest picture reaches) the last series stamped there.
    struct Stamps {
        double ratio = 1;
        QPointF offset;   // where the painter's origin lies in device pixels
        QRect shown;      // the pixels the paint may change
        QPoint origin;    // the corner of the first entry of the map
        int w = 0, h = 0; // the map's size
    };

    // The stampers of a paint, by the picture they stamp.
    using Stampers = std::vector<std::pair<qint64, std::unique_ptr<Stamper>>>;

    static Stamper& stamperFor(Stampers& stampers, QPainter& painter, const QImage& picture,
                               const QRectF& clip) {
        const qint64 key = picture.cacheKey();
        for (auto& [k, stamper] : stampers)
            if (k == key)
                return *stamper;
        stampers.emplace_back(key, std::make_unique<Stamper>(painter, picture, clip));
        return *stampers.back().second;
    }

    Stamps prepareStamps(const QRectF& shown, double ratio, const QTransform& device) {
        Stamps st;
        st.ratio = ratio;
        st.offset = QPointF(device.dx(), device.dy());
        st.shown =
            QRectF(shown.topLeft() * ratio + st.offset, shown.size() * ratio).toAlignedRect();
        int widest = 0;
        for (const PointSeries& s : series_)
            if (!s.marker.fine.isNull())
                widest = std::max(widest, screenPixels(s.style, ratio));
        st.origin = st.shown.topLeft() - QPoint(widest - 1, widest - 1);
        st.w = st.shown.width() + widest - 1;
        st.h = st.shown.height() + widest - 1;
        if (widest > 0 && st.w > 0 && st.h > 0)
            buffers_.stamped.resize(std::max(
                buffers_.stamped.size(), static_cast<size_t>(st.w) * static_cast<size_t>(st.h)));
        return st;
    }

    // A screen: the picture made at the screen's scale copied to each device pixel a point of
    // the series lands on, once for each place within the pixel (see markerPhases). A second
    // copy at the same place would only darken the picture's soft edge, and a survey puts
    // many points on one pixel. Copies that cannot reach the pixels shown are skipped.
    void stampOnScreen(QPainter& painter, const PointSeries& s, const std::vector<QPointF>& px,
                       const QRectF& clip, Stamps& st, Stampers& paintStampers, KeptStamps* keep) {
        const Marker& m = st.ratio == 1 ? s.marker : markers_.get(s.style, st.ratio);
        const ScreenStamps stamps = stampsOf(m, s.style, st.ratio, st.offset, s.wholePixels);
        if (st.w <= 0 || st.h <= 0 || stamps.pictures.empty())
            return;
        if (++buffers_.series == 0) {
            std::fill(buffers_.stamped.begin(), buffers_.stamped.end(),
                      PaintBuffers::Stamped{0, 0});
            buffers_.series = 1;
        }
        std::array<Stamper*, Fine * Fine> stampers{};
        // The map is read at every point, where a survey's points jump from pixel to pixel: it
        // is laid out along the way they move most, so that neighbouring points find their
        // entries in a few lines of the memory cache. Along a transect of dozens of points to
        // a column of pixels, that is down the columns.
        double acrossMoves = 0, downMoves = 0;
        for (size_t i = 1; i < px.size(); ++i) {
            acrossMoves += std::abs(px[i].x() - px[i - 1].x());
            downMoves += std::abs(px[i].y() - px[i - 1].y());
        }
        const bool byColumn = downMoves > acrossMoves;
        const size_t strideX = byColumn ? static_cast<size_t>(st.h) : 1;
        const size_t strideY = byColumn ? 1 : static_cast<size_t>(st.w);
        const QRect& shown = st.shown;
        const int side = stamps.side;
        // Neighbouring points of a survey mostly share a place: the last one stamped is
        // checked before the map of stamped pixels.
        QPoint previous(INT_MIN, INT_MIN);
        for (const QPointF& p : px) {
            QPoint place;
            if (!placeable(p) || !stamps.place(p, place) || place == previous)
                continue;
            previous = place;
            const QPoint at = stamps.pixel(place);
            if (at.x() + side <= shown.left() || at.x() > shown.right() ||
                at.y() + side <= shown.top() || at.y() > shown.bottom())
                continue;
            const int phase = stamps.picture(place, at);
            const int cx = at.x() - st.origin.x(), cy = at.y() - st.origin.y();
            const size_t entry =
                static_cast<size_t>(cx) * strideX + static_cast<size_t>(cy) * strideY;
            PaintBuffers::Stamped& mark = buffers_.stamped[entry];
            if (mark.series != buffers_.series)
                mark = {buffers_.series, 0};
            const auto bit = static_cast<quint16>(1u << phase);
            if (mark.places & bit)
                continue;
            mark.places |= bit;
            Stamper*& stamper = stampers[static_cast<size_t>(phase)];
            if (!stamper)
                stamper = &stamperFor(paintStampers, painter,
                                      stamps.pictures[static_cast<size_t>(phase)], clip);
            stamper->stamp(at);
            if (keep)
                keep->stamps.push_back({phase, at});
        }
    }

    // The stamps an earlier whole paint kept, again, where they reach the pixels shown.
    void stampKept(QPainter& painter, const PointSeries& s, const KeptStamps& kept,
                   const QRectF& clip, const Stamps& st, Stampers& paintStampers) {
        const Marker& m = st.ratio == 1 ? s.marker : markers_.get(s.style, st.ratio);
        const ScreenStamps stamps = stampsOf(m, s.style, st.ratio, st.offset, s.wholePixels);
        if (stamps.pictures.empty())
            return;
        std::array<Stamper*, Fine * Fine> stampers{};
        const QRect& shown = st.shown;
        const int side = stamps.side;
        for (const auto& [phase, at] : kept.stamps) {
            if (at.x() + side <= shown.left() || at.x() > shown.right() ||
                at.y() + side <= shown.top() || at.y() > shown.bottom())
                continue;
            Stamper*& stamper = stampers[static_cast<size_t>(phase)];
            if (!stamper)
                stamper = &stamperFor(paintStampers, painter,
                                      stamps.pictures[static_cast<size_t>(phase)], clip);
            stamper->stamp(at);
        }
    }

    QChart* chart_;
    MarkerCache& markers_;
    std::function<QTransform(int)> toPixels_;
    std::vector<PointSeries> series_;
    // By series, what its last whole screen paint stamped: the same points on the same screen
    // stamp the same pictures at the same pixels, and looking each point's place up costs
    // more than the stamp.
    std::vector<KeptStamps> kept_;
    PaintBuffers& buffers_;
    bool leftOut_ = false;
};

// The footer's read-out, which changes with every pointer move: it is drawn over the chart's
// backdrop rather than into it.
class FooterItem : public QGraphicsSimpleTextItem {
  public:
    using QGraphicsSimpleTextItem::QGraphicsSimpleTextItem;
    void setLeftOut(bool out) { leftOut_ = out; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget) override {
        if (!leftOut_)
            QGraphicsSimpleTextItem::paint(painter, option, widget);
    }

  private:
    bool leftOut_ = false;
};

// The view of a chart. A large chart's screen paint copies the chart's backdrop in place of
// every item under its points (see Chart::Impl::paintBackdrop) and draws only the items that
// lie over it; any other paint draws every item.
class ChartView : public QChartView {
  public:
    // paintBackdrop copies the backdrop for a painter, or returns false where the chart is to
    // be drawn whole; over tells the items drawn over the backdrop.
    ChartView(QChart* chart, QWidget* parent, std::function<bool(QPainter&)> paintBackdrop,
              std::function<bool(const QGraphicsItem*)> over)
        : QChartView(chart, parent), paintBackdrop_(std::move(paintBackdrop)),
          over_(std::move(over)) {
        // The view hands the items it exposes to drawItems, which draws them itself.
        setOptimizationFlag(QGraphicsView::IndirectPainting);
    }

  protected:
    void drawItems(QPainter* painter, int n, QGraphicsItem* items[],
                   const QStyleOptionGraphicsItem options[]) override {
        if (!paintBackdrop_(*painter)) {
            QChartView::drawItems(painter, n, items, options);
            return;
        }
        for (int i = 0; i < n; ++i) {
            if (!over_(items[i]))
                continue;
            painter->save();
            painter->setWorldTransform(items[i]->sceneTransform(), true);
            items[i]->paint(painter, &options[i], viewport());
            painter->restore();
        }
    }

  private:
    std::function<bool(QPainter&)> paintBackdrop_;
    std::function<bool(const QGraphicsItem*)> over_;
};

// A round tick step that divides a span into about four parts: 1, 2 or 5 times a power of ten.
double roundStep(double span) {
    const double raw = span / 4;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    const double r = raw / mag;
    return (r < 1.5 ? 1 : r < 3 ? 2 : r < 7 ? 5 : 10) * mag;
}

// The round step of a range, or 0 where ticks cannot be counted by it. Qt Charts counts an
// axis' ticks in every layout and size hint by adding the step to the first tick until it
// passes the end of the range: a range with an end that is no number, or one so narrow for
// the size of its values that adding the step leaves a value where it was, would never end.
// Where the step moves both ends, each addition moves a value by at least half the step.
double countableStep(std::pair<double, double> range) {
    const auto [lo, hi] = range;
    const double step = roundStep(hi - lo);
    if (!std::isfinite(lo) || !std::isfinite(hi) || !std::isfinite(step) || !(step > 0) ||
        !(lo + step > lo) || !(hi + step > hi))
        return 0;
    return step;
}

// The next round step up from one: 1, 2, 5, 10 times a power of ten.
double widerStep(double step) {
    const double mag = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    const double r = step / mag;
    return (r < 1.5 ? 2 : r < 3 ? 5 : 10) * mag;
}

// Tick labels carry the decimals of their step and no more.
int stepDecimals(double step) {
    return std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
}

// Ticks are summed up from the first one; a nudge of a billionth of a step keeps the sum from
// reaching a tick at zero from below, where it would read "-0".
double firstTick(double min, double step) {
    return std::ceil(min / step) * step + 1e-9 * step;
}

// Qt Charts reads the texts it is given for titles, legend entries and axis titles as rich
// text: "Residual < 0" would lose everything from "<" on.
QString plainText(const std::string& text) {
    return QString::fromStdString(text).toHtmlEscaped();
}

// A range with width, so that pixels and values convert both ways.
std::pair<double, double> usable(double a, double b) {
    if (b < a)
        std::swap(a, b);
    if (!(b - a > 0) || !std::isfinite(b - a)) {
        const double pad = a == 0 ? 1 : std::abs(a) * 0.1;
        a -= pad, b += pad;
    }
    return {a, b};
}

// A range pixels and values convert across: finite ends, a finite width apart.
bool drawable(std::pair<double, double> r) {
    return std::isfinite(r.first) && std::isfinite(r.second) && r.second - r.first > 0 &&
           std::isfinite(r.second - r.first);
}

} // namespace

struct Chart::Impl {
    QChartView* view = nullptr;
    QChart* chart = nullptr;
    std::array<QValueAxis*, 3> axis{};
    FooterItem* footerItem = nullptr;

    std::array<GroupData, 2> groups;
    std::array<AxisState, 3> axes;
    // The ranges the chart is drawn with, after the last rebuild.
    std::array<std::pair<double, double>, 3> drawn{{{0, 1}, {0, 1}, {0, 1}}};
    std::string header, footer;
    bool headerVisible = true;
    int headerPoints = 11;
    bool headerBold = false;
    bool legendVisible = false, legendBorder = false;
    // The legend entries as the reader sees them, after the last rebuild.
    std::vector<QString> legendTexts;
    // Per axis: the round step the range asks for, and the step drawn once the labels fit
    // (0 where the axis has no round step).
    std::array<double, 3> baseStep{}, tickStep{};
    // The axis length the drawn step was fitted to; the fit is redone when it changes.
    std::array<double, 3> fittedLength{-1, -1, -1};
    // Measures a label as the chart lays out its text.
    std::unique_ptr<QGraphicsTextItem> measure;
    MarkerCache markers;
    PaintBuffers paintBuffers;
    // The item that draws the points of a large chart, after the last rebuild.
    std::unique_ptr<PointsItem> pointsItem;
    // The stacking value Qt Charts gives the items of its series.
    double seriesZ = 0;
    int suspended = 0;
    bool dirty = true;
    bool queued = false;
    // Counts the changes to what lies under a large chart's points.
    quint64 generation = 1;
    // A large chart's backdrop: the chart as a screen shows it without its points and its
    // footer (background, grid, axes and their text, header, legend), kept in the screen's
    // pixels for the chart's size, plot and colours as they were when it was made. A screen
    // repaint copies it where Qt Charts would draw some forty items, and the points and the
    // footer go over it.
    struct Backdrop {
        QImage picture; // opaque, one device pixel to the pixel
        quint64 generation = 0;
        double ratio = 0;
        QSize size;
        QRectF plot;
        QRgb base = 0;
        bool usable = false; // false: an item over the points' area; the chart is drawn whole
    } backdrop;

    // The view's pixels that lie wholly on the chart's item: those under which Qt Charts finds
    // an item.
    QRect chartPixels() const {
        const QRectF item = view->viewportTransform().mapRect(chart->sceneBoundingRect());
        const QRect whole(QPoint(static_cast<int>(std::ceil(item.left())),
                                 static_cast<int>(std::ceil(item.top()))),
                          QPoint(static_cast<int>(std::floor(item.right())) - 1,
                                 static_cast<int>(std::floor(item.bottom())) - 1));
        return whole.intersected(view->viewport()->rect());
    }
    bool onChart(QPoint p) const { return chartPixels().contains(p); }

    SeriesData* find(int g, int s) {
        if (g < 1 || g > 2 || s < 1 || s > static_cast<int>(groups[g - 1].series.size()))
            return nullptr;
        return &groups[g - 1].series[s - 1];
    }
    const SeriesData* find(int g, int s) const { return const_cast<Impl*>(this)->find(g, s); }

    static int shownPoints(const SeriesData& sd) {
        return std::min<int>(sd.shown, static_cast<int>(sd.y.size()));
    }

    std::pair<double, double> dataSpan(bool xAxis, int group) const {
        double lo = HUGE_VAL, hi = -HUGE_VAL;
        for (int g = 0; g < 2; ++g) {
            if (!xAxis && g != group)
                continue;
            for (const SeriesData& sd : groups[g].series) {
                if (!sd.visible)
                    continue;
                for (int i = 0; i < shownPoints(sd); ++i) {
                    if (missing(sd, static_cast<size_t>(i)))
                        continue;
                    const double v = xAxis ? sd.x[i] : sd.y[i];
                    lo = std::min(lo, v), hi = std::max(hi, v);
                }
            }
        }
        if (lo > hi)
            return {0, 1};
        const double pad = 0.05 * (hi - lo);
        return {lo - pad, hi + pad};
    }

    void computeRanges() {
        for (int a = 0; a < 3; ++a) {
            const AxisState& st = axes[a];
            // Limits no axis can be drawn with (an end that is no number, or ends so far apart
            // that their distance is none) give way to the automatic ones.
            if (st.fixed && drawable(usable(st.min, st.max))) {
                drawn[a] = usable(st.min, st.max);
            } else if (a < 2) {
                const auto data = dataSpan(a == 0, 0);
                const auto span = usable(data.first, data.second);
                drawn[a] = {0, 1};
                if (drawable(span)) {
                    // Automatic axes end on round numbers.
                    QValueAxis probe;
                    probe.setRange(span.first, span.second);
                    probe.applyNiceNumbers();
                    if (drawable({probe.min(), probe.max()}))
                        drawn[a] = {probe.min(), probe.max()};
                }
            } else
                drawn[a] = drawn[1]; // the highlight group follows the data's scale
        }
    }

    // The series of Qt Charts that draw a small series: one line series for each run between
    // holes and the markers. Returns the one that carries its legend entry, if any.
    QAbstractSeries* smallSeries(const SeriesData& sd, int n, std::vector<QAbstractSeries*>& parts,
                                 std::vector<std::pair<QXYSeries*, QList<QPointF>>>& points) {
        if (sd.style.line != line::None) {
            QList<QPointF> run;
            auto flush = [&] {
                if (run.size() >= 2) {
                    auto* ls = new QLineSeries;
                    ls->setPen(linePen(sd.style));
                    points.emplace_back(ls, run);
                    parts.push_back(ls);
                }
                run.clear();
            };
            for (int i = 0; i < n; ++i) {
                if (missing(sd, static_cast<size_t>(i)))
                    flush();
                else
                    run.append(QPointF(sd.x[i], sd.y[i]));
            }
            flush();
        }
        QAbstractSeries* carrier = parts.empty() ? nullptr : parts.front();
        const bool unbroken = parts.size() == 1 && !anyMissing(sd, n);
        if (sd.style.symbol != symbol::None && unbroken) {
            // A line without holes stamps the markers itself: Qt Charts lays out every
            // series point by point, so one series in place of two halves the cost.
            stampMarkers(static_cast<QLineSeries*>(parts.front()), sd.style, markers.get(sd.style));
        } else if (sd.style.symbol != symbol::None) {
            QList<QPointF> pts;
            pts.reserve(n);
            for (int i = 0; i < n; ++i)
                if (!missing(sd, static_cast<size_t>(i)))
                    pts.append(QPointF(sd.x[i], sd.y[i]));
            QLineSeries* sc = markerSeries(sd.style, markers.get(sd.style));
            points.emplace_back(sc, std::move(pts));
            parts.push_back(sc);
            carrier = sc;
        }
        return carrier;
    }

    // A series of a group as PointsItem draws it: its points between holes as runs.
    PointSeries pointSeries(int g, const SeriesData& sd, int n) {
        PointSeries out;
        out.group = g + 1;
        out.style = sd.style;
        if (sd.style.symbol != symbol::None)
            out.marker = markers.get(sd.style);
        out.points.resize(static_cast<size_t>(n));
        size_t kept = 0;
        bool broken = true;
        for (int i = 0; i < n; ++i) {
            const double y = sd.y[static_cast<size_t>(i)];
            if (missing(sd, static_cast<size_t>(i))) {
                broken = true;
                continue;
            }
            if (broken)
                out.starts.push_back(static_cast<int>(kept));
            broken = false;
            out.points[kept++] = QPointF(sd.x[static_cast<size_t>(i)], y);
        }
        out.points.resize(kept);
        out.wholePixels = stampsAtWholePixels(n);
        return out;
    }

    void rebuild() {
        dirty = false;
        ++generation;
        chart->removeAllSeries();
        pointsItem.reset();
        computeRanges();
        for (int a = 0; a < 3; ++a) {
            // Limits a window sets seldom fall on round numbers: the ticks keep to round
            // steps within them, labelled with the step's decimals, and the step widens at
            // layout until every label fits its share of the axis (fitTicks).
            // The step the last layout settled on for the same round step is tried first: a
            // chart redrawn with a range of the same size (the next row of a survey, the same
            // row again) then lays its axes out once instead of twice.
            const double base = countableStep(drawn[a]);
            const double guess = base == baseStep[a] && tickStep[a] > 0 ? tickStep[a] : base;
            baseStep[a] = base;
            fittedLength[a] = -1;
            // Qt Charts lays an axis out the moment its range changes, with the ticks it holds
            // then: the ticks of the new range go in first. Set after it, a range a million
            // times wider than the last would be laid out with a million times the ticks.
            if (base > 0) {
                setTicks(a, guess);
            } else {
                tickStep[a] = 0;
                axis[a]->setTickType(QValueAxis::TicksFixed);
                axis[a]->setLabelFormat("%g");
            }
            axis[a]->setRange(drawn[a].first, drawn[a].second);
            axis[a]->setReverse(axes[a].reversed);
            axis[a]->setTitleText(a == 2 ? QString() : plainText(axes[a].title));
        }
        legendTexts.clear();
        int total = 0;
        for (const GroupData& gd : groups)
            for (const SeriesData& sd : gd.series)
                total += sd.visible ? shownPoints(sd) : 0;
        if (total > LargeChart) {
            pointsItem = std::make_unique<PointsItem>(
                chart, markers,
                [this](int group) {
                    double ax, bx, ay, by;
                    transform(group, ax, bx, ay, by);
                    return QTransform(ax, 0, 0, ay, bx, by);
                },
                paintBuffers);
            // Stacked with the items Qt Charts makes for its series: those it has for this
            // chart carry legend entries alone.
            pointsItem->setZValue(seriesZ);
        }
        for (int g = 0; g < 2; ++g) {
            const GroupData& gd = groups[g];
            for (size_t s = 0; s < gd.series.size(); ++s) {
                const SeriesData& sd = gd.series[s];
                if (!sd.visible)
                    continue;
                const int n = shownPoints(sd);
                const bool labelled = s < gd.labels.size();
                // Nothing to draw and no legend entry: a series would only cost its layout.
                if (n == 0 && !labelled)
                    continue;
                std::vector<QAbstractSeries*> parts;
                // Points go in after the series has its axes: each attachment lays out the
                // series again, and a long line costs most in that layout.
                std::vector<std::pair<QXYSeries*, QList<QPointF>>> points;
                QAbstractSeries* carrier = nullptr;
                if (pointsItem) {
                    if (n > 0)
                        pointsItem->add(pointSeries(g, sd, n));
                    // The legend entry still comes from a series, styled as the carrier of a
                    // small series would be, without points.
                    if (labelled) {
                        const bool unbroken = sd.style.line != line::None && !anyMissing(sd, n);
                        QLineSeries* ls = nullptr;
                        if (sd.style.symbol != symbol::None && !unbroken) {
                            ls = markerSeries(sd.style, markers.get(sd.style));
                        } else {
                            ls = new QLineSeries;
                            ls->setPen(linePen(sd.style));
                            if (sd.style.symbol != symbol::None)
                                stampMarkers(ls, sd.style, markers.get(sd.style));
                            else if (sd.style.line == line::None)
                                ls->setColor(sd.style.lineColour);
                        }
                        parts.push_back(ls);
                        carrier = ls;
                    }
                } else {
                    carrier = smallSeries(sd, n, parts, points);
                }
                if (!carrier && labelled) {
                    auto* empty = new QLineSeries;
                    empty->setPen(linePen(sd.style));
                    empty->setColor(sd.style.lineColour);
                    parts.push_back(empty);
                    carrier = empty;
                }
                for (QAbstractSeries* part : parts) {
                    if (part == carrier && labelled)
                        part->setName(plainText(gd.labels[s]));
                    chart->addSeries(part);
                    part->attachAxis(axis[0]);
                    part->attachAxis(axis[g == 0 ? 1 : 2]);
                    const bool inLegend = part == carrier && labelled;
                    if (inLegend)
                        legendTexts.push_back(QString::fromStdString(gd.labels[s]));
                    for (QLegendMarker* m : chart->legend()->markers(part))
                        m->setVisible(inLegend);
                }
                for (auto& [series, list] : points)
                    series->replace(list);
            }
        }
        applyHeader();
        chart->legend()->setVisible(legendVisible);
        chart->legend()->setBackgroundVisible(legendBorder);
        chart->legend()->setBorderColor(legendBorder ? QColor(Qt::black) : QColor(Qt::transparent));
    }

    void applyHeader() {
        QFont f = chart->titleFont();
        f.setPointSize(headerPoints);
        f.setBold(headerBold);
        chart->setTitleFont(f);
        chart->setTitle(headerVisible ? plainText(header) : QString());
    }

    void placeFooter() {
        const QRectF box = footerItem->boundingRect();
        const QSizeF size = chart->size();
        footerItem->setPos((size.width() - box.width()) / 2, size.height() - box.height() - 4);
    }

    // Brings the drawn chart up to the model and lays it out at the widget's size, so that
    // the plotting area used for picking is the one on the screen.
    void ensure(const QSize& widgetSize) {
        if (dirty)
            rebuild();
        if (view->size() != widgetSize)
            view->setGeometry(QRect(QPoint(0, 0), widgetSize));
        const QSizeF target(widgetSize);
        if (chart->size() != target) {
            chart->resize(target);
            view->scene()->setSceneRect(QRectF(QPointF(0, 0), target));
        }
        layOut();
    }

    void layOut() {
        placeLegend();
        settle();
        // The Y labels decide how much width the plot keeps for the X labels. A step widened
        // to fit moves the grid and relabels the axis.
        if (fitTicks(1))
            settle(), ++generation;
        if (fitTicks(0))
            settle(), ++generation;
        placeFooter();
    }

    void settle() {
        QCoreApplication::sendPostedEvents(chart, QEvent::LayoutRequest);
        if (chart->layout())
            chart->layout()->activate();
    }

    // Beside the plot a legend takes the width of its longest entry from the plot; where that
    // is more than a quarter of the chart it goes below the plot, in one row, when the row
    // fits the chart's width.
    void placeLegend() {
        QLegend* legend = chart->legend();
        if (!legendVisible || legendTexts.empty())
            return;
        const QFontMetricsF fm(legend->font());
        double widest = 0, row = 0;
        for (const QString& t : legendTexts) {
            // An entry is its marker, the gaps around it and its text.
            const double entry = fm.horizontalAdvance(t) + 2 * fm.height() + 8;
            widest = std::max(widest, entry);
            row += entry;
        }
        const double width = chart->size().width();
        const bool below = widest > width / 4 && row + 16 <= width;
        const Qt::Alignment side = below ? Qt::AlignBottom : Qt::AlignRight;
        if (legend->alignment() != side) {
            legend->setAlignment(side);
            ++generation;
        }
    }

    void setTicks(int a, double step) {
        tickStep[a] = step;
        axis[a]->setTickType(QValueAxis::TicksDynamic);
        axis[a]->setTickInterval(step);
        axis[a]->setTickAnchor(firstTick(drawn[a].first, step));
        axis[a]->setLabelFormat(QString("%.%1f").arg(stepDecimals(step)));
    }

    QStringList tickLabels(int a, double step) const {
        QStringList labels;
        const auto [lo, hi] = drawn[a];
        for (double v = firstTick(lo, step);
             (v <= hi || qFuzzyCompare(v, hi)) && labels.size() < 1000; v += step)
            labels << QString::number(v, 'f', stepDecimals(step));
        return labels;
    }

    QSizeF labelSize(const QFont& font, const QString& text) {
        if (!measure) {
            measure = std::make_unique<QGraphicsTextItem>();
            measure->document()->setDocumentMargin(0.5);
        }
        measure->setFont(font);
        measure->setPlainText(text);
        return measure->boundingRect().size();
    }

    // Widens the step of an axis, from the round step of its range on, until every label
    // fits the share of the axis the chart gives it; a label that does not fit is drawn
    // elided, and "0...." reads as no number at all. True when the drawn step changed.
    bool fitTicks(int a) {
        if (!(tickStep[a] > 0) || !axis[a]->isVisible())
            return false;
        const QRectF plot = chart->plotArea();
        const double length = a == 0 ? plot.width() : plot.height();
        if (length == fittedLength[a])
            return false;
        fittedLength[a] = length;
        const QFont font = axis[a]->labelsFont();
        double step = baseStep[a];
        for (int tries = 0; tries < 40; ++tries) {
            const QStringList labels = tickLabels(a, step);
            if (labels.size() <= 1)
                break;
            double need = 0;
            for (const QString& t : labels) {
                const QSizeF box = labelSize(font, t);
                need = std::max(need, a == 0 ? box.width() : box.height());
            }
            // Each label gets an equal share of the axis less four pixels on either side; one
            // pixel more absorbs rounding.
            if (need <= length / labels.size() - 9)
                break;
            // A wider step past the largest number would make no ticks at all.
            if (!std::isfinite(widerStep(step)))
                break;
            step = widerStep(step);
        }
        if (step == tickStep[a])
            return false;
        setTicks(a, step);
        return true;
    }

    // The items a screen paint draws over the backdrop.
    bool overBackdrop(const QGraphicsItem* item) const {
        return item == pointsItem.get() || item == footerItem;
    }

    // Copies the backdrop to a painter's device, made anew where what it shows changed; false
    // where the chart is to be drawn whole: a small chart (Qt Charts draws its series), a
    // page, a painter not at whole device pixels or drawing other than plainly over.
    bool paintBackdrop(QPainter& painter) {
        if (!pointsItem)
            backdrop.picture = QImage(); // a chart no longer large keeps no picture
        if (!pointsItem || view->isTransformed())
            return false;
        const double ratio = Stamper::screenRatio(painter);
        const QPointF origin = painter.deviceTransform().map(QPointF(0, 0));
        if (!(ratio > 0) || origin.x() != std::floor(origin.x()) ||
            origin.y() != std::floor(origin.y()) ||
            painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
            painter.opacity() != 1.0)
            return false;
        QWidget* viewport = view->viewport();
        // What the view's own background fills its pixels with before any item is drawn.
        const QRgb base = viewport->autoFillBackground()
                              ? viewport->palette().color(viewport->backgroundRole()).rgba()
                              : 0;
        if (backdrop.generation != generation || backdrop.ratio != ratio ||
            backdrop.size != viewport->size() || backdrop.plot != chart->plotArea() ||
            backdrop.base != base)
            makeBackdrop(ratio, base);
        if (!backdrop.usable)
            return false;
        painter.save();
        // The picture's pixels go one for one onto the device's.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
        painter.drawImage(origin - painter.deviceTransform().map(QPointF(0, 0)), backdrop.picture);
        painter.restore();
        return true;
    }

    // Whether the points and the footer can go over the backdrop and give the chart's pixels:
    // nothing drawn after the points reaches where they are drawn, and nothing drawn after
    // the footer reaches the room kept for it under the plot, whatever its text.
    bool clearOfBackdrop() const {
        const QRectF clip = pointsItem->clipRect();
        const double room = QFontMetricsF(footerItem->font()).height() + 4;
        const QRectF band(0, chart->size().height() - room, chart->size().width(), room);
        // Each item of the chart is drawn with its children, in the order of the chart's own.
        bool afterPoints = false, afterFooter = false;
        for (const QGraphicsItem* item : chart->childItems()) {
            if (item == pointsItem.get() || item == footerItem) {
                (item == footerItem ? afterFooter : afterPoints) = true;
                continue;
            }
            if (!item->isVisible())
                continue;
            const QRectF reach =
                item->sceneBoundingRect() | item->mapRectToScene(item->childrenBoundingRect());
            if ((afterPoints && reach.intersects(clip)) || (afterFooter && reach.intersects(band)))
                return false;
        }
        return true;
    }

    void makeBackdrop(double ratio, QRgb base) {
        QWidget* viewport = view->viewport();
        backdrop.generation = generation;
        backdrop.ratio = ratio;
        backdrop.size = viewport->size();
        backdrop.plot = chart->plotArea();
        backdrop.base = base;
        backdrop.usable = false;
        // The picture replaces what the device held, as only an opaque one can.
        if (qAlpha(base) != 255 || !clearOfBackdrop())
            return;
        const QSize pixels(static_cast<int>(std::ceil(backdrop.size.width() * ratio)),
                           static_cast<int>(std::ceil(backdrop.size.height() * ratio)));
        if (backdrop.picture.size() != pixels)
            backdrop.picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        if (backdrop.picture.isNull())
            return;
        backdrop.picture.setDevicePixelRatio(ratio);
        backdrop.picture.fill(base);
        {
            QPainter p(&backdrop.picture);
            p.setRenderHints(view->renderHints());
            pointsItem->setLeftOut(true);
            footerItem->setLeftOut(true);
            const QRectF all(QPointF(0, 0), QSizeF(backdrop.size));
            view->scene()->render(&p, all, all, Qt::IgnoreAspectRatio);
            pointsItem->setLeftOut(false);
            footerItem->setLeftOut(false);
        }
        backdrop.picture.setDevicePixelRatio(1);
        backdrop.usable = true;
    }

    void transform(int group, double& ax, double& bx, double& ay, double& by) const {
        // pixel = a * value + b on each axis.
        const QRectF plot = chart->plotArea();
        const auto [x0, x1] = drawn[0];
        const auto [y0, y1] = drawn[group == 2 ? 2 : 1];
        ax = plot.width() / (x1 - x0);
        bx = plot.left() - ax * x0;
        if (axes[0].reversed) {
            ax = -ax;
            bx = plot.right() - ax * x0;
        }
        ay = -plot.height() / (y1 - y0);
        by = plot.bottom() - ay * y0;
        const bool yReversed = axes[group == 2 ? 2 : 1].reversed;
        if (yReversed) {
            ay = -ay;
            by = plot.top() - ay * y0;
        }
    }
};

Chart::Chart(QWidget* parent) : QWidget(parent), d(std::make_unique<Impl>()) {
    d->chart = new QChart;
    d->chart->setBackgroundRoundness(0);
    d->chart->setDropShadowEnabled(false);
    // The background reaches the edges, so a printed chart fills its whole rectangle.
    d->chart->layout()->setContentsMargins(0, 0, 0, 0);
    d->chart->legend()->setAlignment(Qt::AlignRight);
    d->chart->legend()->setVisible(false);
    // Room for the footer line under the plot, kept whether a footer shows or not so the
    // plotting area does not move when the first read-out appears.
    QMargins m = d->chart->margins();
    m.setBottom(m.bottom() + QFontMetrics(font()).height() + 4);
    d->chart->setMargins(m);
    const Qt::Alignment sides[3] = {Qt::AlignBottom, Qt::AlignLeft, Qt::AlignRight};
    for (int a = 0; a < 3; ++a) {
        d->axis[a] = new QValueAxis;
        d->axis[a]->setLabelFormat("%g");
        d->chart->addAxis(d->axis[a], sides[a]);
    }
    // The second Y axis carries the data's limits for the highlight group; it is not drawn.
    d->axis[2]->setVisible(false);
    d->footerItem = new FooterItem(d->chart);
    d->footerItem->setFont(font());

    d->view = new ChartView(
        d->chart, this, [this](QPainter& painter) { return d->paintBackdrop(painter); },
        [this](const QGraphicsItem* item) { return d->overBackdrop(item); });
    d->view->setFrameShape(QFrame::NoFrame);
    // Every marker is an item of the scene; indexing tens of thousands of them costs more
    // than it ever saves in a chart that is redrawn whole.
    d->view->scene()->setItemIndexMethod(QGraphicsScene::NoIndex);
    d->view->setRenderHint(QPainter::Antialiasing);
    d->view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->view->setMouseTracking(true);
    d->view->viewport()->setMouseTracking(true);
    d->view->viewport()->installEventFilter(this);
    connect(d->chart, &QChart::geometryChanged, this, [this] {
        ++d->generation;
        d->placeFooter();
        if (d->pointsItem)
            d->pointsItem->resized();
    });
    // The item of a large chart's points stacks with the items Qt Charts makes for its series,
    // at the value it gives them.
    auto* probe = new QLineSeries;
    const QList<QGraphicsItem*> before = d->chart->childItems();
    d->chart->addSeries(probe);
    for (QGraphicsItem* item : d->chart->childItems())
        if (!before.contains(item))
            d->seriesZ = item->zValue();
    d->chart->removeSeries(probe);
    delete probe;
}

Chart::~Chart() = default;

void Chart::changed() {
    d->dirty = true;
    if (d->suspended || d->queued)
        return;
    d->queued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            d->queued = false;
            if (d->dirty && !d->suspended) {
                d->ensure(size());
                d->view->viewport()->update();
            }
        },
        Qt::QueuedConnection);
}

void Chart::setSeriesCount(int group, int n) {
    if (group < 1 || group > 2 || n < 0)
        return;
    auto& series = d->groups[group - 1].series;
    const size_t before = series.size();
    series.resize(static_cast<size_t>(n));
    // New series get a colour of their own until a window styles them.
    static const QColor cycle[] = {QColor(255, 0, 0),   QColor(0, 0, 255),   QColor(0, 128, 0),
                                   QColor(255, 0, 255), QColor(0, 128, 128), QColor(128, 0, 0)};
    for (size_t s = before; s < series.size(); ++s)
        series[s].style.lineColour = series[s].style.symbolColour = cycle[s % std::size(cycle)];
    changed();
}

int Chart::seriesCount(int group) const {
    return group < 1 || group > 2 ? 0 : static_cast<int>(d->groups[group - 1].series.size());
}

void Chart::setPointCount(int group, int series, int n) {
    SeriesData* sd = d->find(group, series);
    if (!sd || n < 0)
        return;
    sd->x.resize(static_cast<size_t>(n));
    sd->y.resize(static_cast<size_t>(n));
    sd->shown = n;
    changed();
}

int Chart::pointCount(int group, int series) const {
    const SeriesData* sd = d->find(group, series);
    return sd ? static_cast<int>(sd->y.size()) : 0;
}

void Chart::setX(int group, int series, int point, double x) {
    SeriesData* sd = d->find(group, series);
    if (!sd || point < 1 || point > static_cast<int>(sd->x.size()))
        return;
    sd->x[point - 1] = x;
    changed();
}

void Chart::setY(int group, int series, int point, double y) {
    SeriesData* sd = d->find(group, series);
    if (!sd || point < 1 || point > static_cast<int>(sd->y.size()))
        return;
    sd->y[point - 1] = y;
    changed();
}

void Chart::setPoints(int group, int series, const std::vector<double>& x,
                      const std::vector<double>& y) {
    SeriesData* sd = d->find(group, series);
    if (!sd)
        return;
    std::copy_n(x.begin(), std::min(x.size(), sd->x.size()), sd->x.begin());
    std::copy_n(y.begin(), std::min(y.size(), sd->y.size()), sd->y.begin());
    changed();
}

double Chart::x(int group, int series, int point) const {
    const SeriesData* sd = d->find(group, series);
    return sd && point >= 1 && point <= static_cast<int>(sd->x.size()) ? sd->x[point - 1] : 0;
}

double Chart::y(int group, int series, int point) const {
    const SeriesData* sd = d->find(group, series);
    return sd && point >= 1 && point <= static_cast<int>(sd->y.size()) ? sd->y[point - 1] : 0;
}

void Chart::setShownCount(int group, int series, int n) {
    if (SeriesData* sd = d->find(group, series)) {
        sd->shown = std::max(0, n);
        changed();
    }
}

int Chart::shownCount(int group, int series) const {
    const SeriesData* sd = d->find(group, series);
    return sd ? sd->shown : 0;
}

void Chart::setSeriesVisible(int group, int series, bool shown) {
    if (SeriesData* sd = d->find(group, series)) {
        sd->visible = shown;
        changed();
    }
}

bool Chart::seriesVisible(int group, int series) const {
    const SeriesData* sd = d->find(group, series);
    return sd && sd->visible;
}

void Chart::setStyle(int group, int series, const SeriesStyle& style) {
    if (SeriesData* sd = d->find(group, series)) {
        sd->style = style;
        changed();
    }
}

SeriesStyle Chart::style(int group, int series) const {
    const SeriesData* sd = d->find(group, series);
    return sd ? sd->style : SeriesStyle{};
}

void Chart::setSymbol(int group, int series, int code) {
    if (SeriesData* sd = d->find(group, series)) {
        sd->style.symbol = code;
        changed();
    }
}

void Chart::setAxisRange(ChartAxis axis, double min, double max) {
    AxisState& a = d->axes[static_cast<int>(axis)];
    a.fixed = true, a.min = min, a.max = max;
    changed();
}

void Chart::setAxisAutomatic(ChartAxis axis) {
    d->axes[static_cast<int>(axis)].fixed = false;
    changed();
}

void Chart::setAxisTitle(ChartAxis axis, const std::string& title) {
    d->axes[static_cast<int>(axis)].title = title;
    changed();
}

std::string Chart::axisTitle(ChartAxis axis) const {
    return d->axes[static_cast<int>(axis)].title;
}

void Chart::setAxisReversed(ChartAxis axis, bool reversed) {
    d->axes[static_cast<int>(axis)].reversed = reversed;
    changed();
}

double Chart::axisMin(ChartAxis axis) const {
    const AxisState& a = d->axes[static_cast<int>(axis)];
    if (a.fixed && drawable(usable(a.min, a.max)))
        return a.min;
    if (d->dirty)
        d->computeRanges();
    return d->drawn[static_cast<int>(axis)].first;
}

double Chart::axisMax(ChartAxis axis) const {
    const AxisState& a = d->axes[static_cast<int>(axis)];
    if (a.fixed && drawable(usable(a.min, a.max)))
        return a.max;
    if (d->dirty)
        d->computeRanges();
    return d->drawn[static_cast<int>(axis)].second;
}

void Chart::setHeader(const std::string& text) {
    d->header = text;
    changed();
}

std::string Chart::header() const {
    return d->header;
}

void Chart::setHeaderVisible(bool shown) {
    d->headerVisible = shown;
    changed();
}

bool Chart::headerVisible() const {
    return d->headerVisible;
}

void Chart::setHeaderFont(int pointSize, bool bold) {
    d->headerPoints = pointSize;
    d->headerBold = bold;
    changed();
}

void Chart::setFooter(const std::string& text) {
    // The read-out changes with every pointer move: it is set at once, without a rebuild.
    d->footer = text;
    d->footerItem->setText(QString::fromStdString(text));
    d->placeFooter();
}

std::string Chart::footer() const {
    return d->footer;
}

void Chart::setLegendVisible(bool shown) {
    d->legendVisible = shown;
    changed();
}

bool Chart::legendVisible() const {
    return d->legendVisible;
}

void Chart::setLegendBorder(bool border) {
    d->legendBorder = border;
    changed();
}

int Chart::legendLabelCount(int group) const {
    return group < 1 || group > 2 ? 0 : static_cast<int>(d->groups[group - 1].labels.size());
}

std::string Chart::legendLabel(int group, int k) const {
    if (group < 1 || group > 2 || k < 1 || k > legendLabelCount(group))
        return {};
    return d->groups[static_cast<std::size_t>(group - 1)].labels[static_cast<std::size_t>(k - 1)];
}

void Chart::appendLegendLabel(int group, const std::string& label) {
    if (group < 1 || group > 2)
        return;
    d->groups[group - 1].labels.push_back(label);
    changed();
}

void Chart::clearLegendLabels(int group) {
    if (group < 1 || group > 2)
        return;
    d->groups[group - 1].labels.clear();
    changed();
}

void Chart::suspend() {
    if (d->suspended++ == 0)
        d->view->setUpdatesEnabled(false);
}

void Chart::resume() {
    if (d->suspended == 0 || --d->suspended > 0)
        return;
    if (d->dirty)
        d->ensure(size());
    d->view->setUpdatesEnabled(true);
    d->view->viewport()->update();
}

QRectF Chart::plotArea() const {
    d->ensure(size());
    return d->chart->plotArea();
}

ChartPosition Chart::pixelToData(int group, int px, int py) const {
    d->ensure(size());
    double ax, bx, ay, by;
    d->transform(group, ax, bx, ay, by);
    ChartPosition pos;
    pos.x = (px - bx) / ax;
    pos.y = (py - by) / ay;
    const QRectF plot = d->chart->plotArea();
    const bool inside =
        px >= plot.left() && px <= plot.right() && py >= plot.top() && py <= plot.bottom();
    pos.region = inside ? RegionPlotArea : RegionOutside;
    return pos;
}

QPointF Chart::dataToPixel(int group, double x, double y) const {
    d->ensure(size());
    double ax, bx, ay, by;
    d->transform(group, ax, bx, ay, by);
    return {ax * x + bx, ay * y + by};
}

NearestPoint Chart::nearestPoint(int group, int px, int py, int preferredSeries) const {
    NearestPoint best;
    if (group < 1 || group > 2)
        return best;
    d->ensure(size());
    double ax, bx, ay, by;
    d->transform(group, ax, bx, ay, by);
    // One pass over the model through the plotting area's transform, instead of asking the
    // drawn chart for each point's position: 30,000 points stay well under a millisecond.
    struct Found {
        int series = -1, point = -1;
        double sq = HUGE_VAL;
        QPointF at;
    } nearest, preferred;
    const auto& series = d->groups[group - 1].series;
    for (size_t s = 0; s < series.size(); ++s) {
        const SeriesData& sd = series[s];
        if (!sd.visible)
            continue;
        const int n = Impl::shownPoints(sd);
        Found& own = static_cast<int>(s) + 1 == preferredSeries ? preferred : nearest;
        for (int i = 0; i < n; ++i) {
            if (missing(sd, static_cast<size_t>(i)))
                continue;
            const QPointF at(ax * sd.x[i] + bx, ay * sd.y[i] + by);
            if (!placeable(at))
                continue;
            const double dx = at.x() - px, dy = at.y() - py;
            const double sq = dx * dx + dy * dy;
            if (sq < own.sq)
                own = {static_cast<int>(s) + 1, i + 1, sq, at};
        }
    }
    const auto pixels = [](double sq) {
        const double dist = std::nearbyint(std::sqrt(sq));
        return dist > 1e9 ? 1000000000 : static_cast<int>(dist);
    };
    const auto pixelOf = [](QPointF p) {
        return std::pair{std::nearbyint(p.x()), std::nearbyint(p.y())};
    };
    if (preferred.series > 0 && (nearest.series < 0 || preferred.sq <= nearest.sq ||
                                 pixels(preferred.sq) == pixels(nearest.sq) ||
                                 pixelOf(preferred.at) == pixelOf(nearest.at)))
        nearest = preferred;
    if (nearest.series > 0) {
        best.series = nearest.series;
        best.point = nearest.point;
        best.distance = pixels(nearest.sq);
    }
    return best;
}

void Chart::setCrossHair(bool on) {
    if (on)
        setCursor(Qt::CrossCursor);
    else
        unsetCursor();
}

void Chart::drawInto(QPainter& painter, const QRectF& target, double unitsPerInch) const {
    d->ensure(size());
    // Lay the chart out at the target's size in logical pixels, so that its text is drawn at
    // the size it has on the screen, then scale that onto the target.
    const QSizeF logical(target.width() * LogicalDpi / unitsPerInch,
                         target.height() * LogicalDpi / unitsPerInch);
    const QSizeF screen = d->chart->size();
    d->chart->resize(logical);
    d->layOut();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    d->view->scene()->render(&painter, target, QRectF(QPointF(0, 0), logical),
                             Qt::IgnoreAspectRatio);
    painter.restore();
    d->chart->resize(screen);
    d->layOut();
}

QImage Chart::image() const {
    d->ensure(size());
    QImage img(size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    if (img.isNull())
        return img;
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    d->view->scene()->render(&p, QRectF(img.rect()), QRectF(QPointF(0, 0), QSizeF(size())),
                             Qt::IgnoreAspectRatio);
    return img;
}

rt::SysError Chart::saveBmp(const rt::Path& file) const {
    return saveBmpFile(image(), file);
}

void Chart::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    d->view->setGeometry(rect());
}

bool Chart::eventFilter(QObject* watched, QEvent* e) {
    const QEvent::Type type = e->type();
    if (watched != d->view->viewport() ||
        (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
         type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove))
        return QWidget::eventFilter(watched, e);
    auto* me = static_cast<QMouseEvent*>(e);
    // The view takes the pixel a position rounds to. While a button is held it is handed the
    // mouse wherever the pointer goes (a second button pressed beside the chart), and on a
    // screen with a fractional scale a press in the chart's last half pixel rounds to the pixel
    // past it. Qt Charts' view uses the item it finds under a press without checking that
    // there is one, and ends the program where there is none: a press, release, double-click
    // or move off the chart is kept from it, and the chart's own handlers, which read chart
    // pixels, do not hear of it either.
    const QPoint p = me->position().toPoint();
    if (!d->onChart(p)) {
        // A release that ends the press the view saw is handed over on the chart's nearest
        // pixel, so that the view and its items are not left holding a press.
        if (type == QEvent::MouseButtonRelease && me->buttons() == Qt::NoButton) {
            const QRect on = d->chartPixels();
            if (!on.isEmpty()) {
                const QPointF at(std::clamp(p.x(), on.left(), on.right()),
                                 std::clamp(p.y(), on.top(), on.bottom()));
                QMouseEvent inside(type, at, me->scenePosition(), me->globalPosition(),
                                   me->button(), me->buttons(), me->modifiers(),
                                   me->pointingDevice());
                QCoreApplication::sendEvent(watched, &inside);
            }
        }
        return true;
    }
    const ChartMouse m{me->buttons(), me->modifiers(), p.x(), p.y()};
    if (type == QEvent::MouseButtonPress)
        emit mousePressed(m);
    else if (type == QEvent::MouseMove)
        emit mouseMoved(m);
    return QWidget::eventFilter(watched, e);
}

QRectF seriesClip(const QRectF& plot) {
    const auto frac = [](double v) { return v - std::floor(v); };
    const double x1 = frac(plot.left()), y1 = frac(plot.top());
    const double x2 = frac(plot.width() + 0.5), y2 = frac(plot.height() + 0.5);
    return plot.adjusted(-x1, -y1, std::max(x1, x2), std::max(y1, y2));
}

ScreenStamps screenStamps(const SeriesStyle& style, double ratio, QPointF offset,
                          bool wholePixels) {
    return stampsOf(MarkerCache().get(style, ratio), style, ratio, offset, wholePixels);
}

} // namespace forms
