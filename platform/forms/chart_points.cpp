// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_points.h"

#include "stamp.h"

#include <QChart>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QWidget>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace forms {

namespace {

// The buffers every chart's paint works in, and the claims on them.
struct SharedScratch {
    std::vector<QPointF> pixels, thinRun;
    std::vector<PaintScratch::Stamped> map;
    quint16 series = 0; // the last series counted, whatever map it stamped in
    std::vector<const PaintScratch*> claims;
};

SharedScratch& shared() {
    static SharedScratch s;
    return s;
}

template <typename T> size_t bytesOf(const std::vector<T>& v) {
    return v.capacity() * sizeof(T);
}

} // namespace

std::vector<QPointF>& PaintScratch::pixels(size_t n) {
    SharedScratch& s = shared();
    if (points_ == 0 && entries_ == 0)
        s.claims.push_back(this);
    points_ = std::max(points_, n);
    s.pixels.resize(n);
    return s.pixels;
}

std::vector<QPointF>& PaintScratch::thinRun() {
    // Never longer than the run it thins, whose pixels are claimed.
    return shared().thinRun;
}

PaintScratch::Stamped* PaintScratch::map(size_t entries, quint16& series) {
    SharedScratch& s = shared();
    if (points_ == 0 && entries_ == 0)
        s.claims.push_back(this);
    entries_ = std::max(entries_, entries);
    // Grown as a vector grows, a few times over a drag that widens the chart step by step, and
    // cleared where it grows.
    if (s.map.size() < entries)
        s.map.resize(entries);
    if (++s.series == 0) {
        std::fill(s.map.begin(), s.map.end(), Stamped{0, 0});
        s.series = 1;
    }
    series = s.series;
    return s.map.data();
}

void PaintScratch::painted() {
    if (!shownBy_->isVisible())
        release();
}

// A scratch that holds nothing changes nothing by its release: what the others claim is what
// the buffers were left holding.
void PaintScratch::release() {
    points_ = entries_ = 0;
    SharedScratch& s = shared();
    s.claims.erase(std::remove(s.claims.begin(), s.claims.end(), this), s.claims.end());
    size_t points = 0, entries = 0;
    for (const PaintScratch* c : s.claims)
        points = std::max(points, c->points_), entries = std::max(entries, c->entries_);
    if (s.map.size() > entries)
        std::vector<Stamped>(entries).swap(s.map);
    if (s.pixels.capacity() > points) {
        std::vector<QPointF>().swap(s.pixels);
        s.pixels.reserve(points);
    }
    if (s.thinRun.capacity() > points)
        std::vector<QPointF>().swap(s.thinRun);
}

size_t paintScratchBytes() {
    const SharedScratch& s = shared();
    return bytesOf(s.pixels) + bytesOf(s.thinRun) + bytesOf(s.map);
}

size_t paintScratchClaims() {
    return shared().claims.size();
}

PointsItem::PointsItem(QChart* chart, MarkerCache& markers,
                       std::function<QTransform(int group)> toPixels, PaintScratch& scratch)
    : QGraphicsItem(chart), chart_(chart), markers_(markers), toPixels_(std::move(toPixels)),
      scratch_(scratch) {
    setAcceptedMouseButtons(Qt::NoButton);
    // A partial repaint (the footer's read-out) says what it exposes.
    setFlag(ItemUsesExtendedStyleOption);
}

PointsItem::~PointsItem() = default;

void PointsItem::add(PointSeries series) {
    Motion m;
    const std::vector<QPointF>& p = series.points;
    // Only a solid line is ever thinned.
    const bool solid = series.style.line == line::Solid;
    for (size_t i = 1; i < p.size(); ++i) {
        const double across = std::abs(p[i].x() - p[i - 1].x());
        const double down = std::abs(p[i].y() - p[i - 1].y());
        if (std::isfinite(across) && std::isfinite(down))
            m.across += across, m.down += down;
        if (solid && i >= 2)
            m.leastAcrossTwo = std::min(m.leastAcrossTwo, std::abs(p[i].x() - p[i - 2].x()));
    }
    motion_.push_back(m);
    pens_.push_back(linePen(series.style));
    series_.push_back(std::move(series));
    kept_.emplace_back();
    update();
}

void PointsItem::hidden() {
    for (KeptStamps& kept : kept_)
        kept = KeptStamps();
}

QRectF PointsItem::boundingRect() const {
    return QRectF(QPointF(0, 0), chart_->size());
}

QRectF PointsItem::clipRect() const {
    return seriesClip(chart_->plotArea());
}

void PointsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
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
    painter->setBrush(Qt::NoBrush);
    Stamps stamps;
    Stampers stampers;
    if (ratio > 0)
        stamps = prepareStamps(shown, ratio, device);
    std::vector<QPointF>* px = nullptr;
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
            px = &scratch_.pixels(s.points.size());
            for (size_t i = 0; i < s.points.size(); ++i)
                (*px)[i] = {ax * s.points[i].x() + bx, ay * s.points[i].y() + by};
        }
        if (s.style.line != line::None) {
            // A dash pattern runs along the whole length of the line, so only solid lines are
            // thinned; the margin takes in the rounding of the points' device pixels.
            const bool thin = ratio > 0 && s.style.line == line::Solid &&
                              !(motion_[k].leastAcrossTwo * std::abs(ax) * ratio >= 1 + 1e-6);
            drawLines(*painter, s, pens_[k], *px, thin, ratio, device.dx());
        }
        if (s.marker.fine.isNull())
            continue;
        if (reuse) {
            stampKept(*painter, s, kept, clip, stamps, stampers);
        } else if (ratio > 0) {
            // A whole paint that repeats the whole paint before it keeps what it stamps for
            // the next, as the view keeps its picture: a paint after each change (a resize
            // drag, screens taking turns) would otherwise pay for keeping what the next
            // change throws away.
            const bool whole = shown == clip;
            const bool again = whole && kept.seen && kept.key == key;
            kept.valid = false;
            kept.stamps.clear();
            // Points move across and down in pixels as they do in data, each way scaled.
            const bool byColumn = motion_[k].down * std::abs(ay) > motion_[k].across * std::abs(ax);
            stampOnScreen(*painter, s, *px, clip, stamps, stampers, byColumn,
                          again ? &kept : nullptr);
            if (whole) {
                kept.key = key;
                kept.seen = true;
                kept.valid = again;
            }
        } else {
            stampOnPage(*painter, s, *px);
        }
    }
    painter->restore();
    scratch_.painted();
}

void PointsItem::drawLines(QPainter& painter, const PointSeries& s, const QPen& pen,
                           const std::vector<QPointF>& px, bool thin, double ratio, double dx) {
    painter.setPen(pen);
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

void PointsItem::drawRun(QPainter& painter, const QPointF* p, int n, bool thin, double ratio,
                         double dx) {
    if (thin) {
        std::vector<QPointF>& run = scratch_.thinRun();
        painter.drawPolyline(run.data(), thinned(p, n, ratio, dx, run));
    } else {
        painter.drawPolyline(p, n);
    }
}

// lowest, highest and last points, in their order: a survey's 30,000 points put dozens
// in a column, and the line through these four covers the same pixels of the column.
// The painter puts x at ratio * x + dx on the device; a point is in column col when
// col <= ratio * x + dx < col + 1, which tests floor(...) == col without a floor per point.
// The points go to the front of out, grown to n as needed; returns their count.
int PointsItem::thinned(const QPointF* p, int n, double ratio, double dx,
                        std::vector<QPointF>& out) {
    if (out.size() < static_cast<size_t>(n))
        out.resize(static_cast<size_t>(n));
    QPointF* const first = out.data();
    QPointF* o = first;
    int i = 0;
    // The device x of point i, worked out as the point before it left its column. A run drawn
    // has two points at least (drawLines).
    double v = ratio * p[0].x() + dx;
    while (i < n) {
        const double col = std::floor(v);
        int last = i, lo = i, hi = i;
        double loY = p[i].y(), hiY = loY;
        while (last + 1 < n) {
            v = ratio * p[last + 1].x() + dx;
            if (!(v >= col && v < col + 1))
                break;
            const double y = p[++last].y();
            if (y < loY)
                loY = y, lo = last;
            if (y > hiY)
                hiY = y, hi = last;
        }
        *o++ = p[i];
        if (last != i) {
            const int a = std::min(lo, hi), b = std::max(lo, hi);
            if (a != i && a != last)
                *o++ = p[a];
            if (b != a && b != i && b != last)
                *o++ = p[b];
            *o++ = p[last];
        }
        i = last + 1;
    }
    return static_cast<int>(o - first);
}

// A page: the fine picture scaled at every point keeps printed markers sharp.
void PointsItem::stampOnPage(QPainter& painter, const PointSeries& s,
                             const std::vector<QPointF>& px) {
    const int side = stampPixels(s.style);
    const QPointF half(side / 2.0, side / 2.0);
    const QSizeF box(side, side);
    for (const QPointF& p : px)
        if (placeable(p))
            painter.drawImage(QRectF(p - half, box), s.marker.fine);
}

Stamper& PointsItem::MarkerStampers::make(int picture, QPainter& painter, const QRectF& clip) {
    std::unique_ptr<Stamper>& s = byPicture[static_cast<size_t>(picture)];
    s = std::make_unique<Stamper>(painter, pictures.screen[static_cast<size_t>(picture)], clip);
    return *s;
}

PointsItem::MarkerStampers& PointsItem::stampersFor(Stampers& stampers, const PointSeries& s,
                                                    double ratio) {
    const qint64 key = s.marker.fine.cacheKey();
    for (MarkerStampers& m : stampers)
        if (m.marker == key)
            return m;
    MarkerStampers& m = stampers.emplace_back();
    m.marker = key;
    m.pictures = ratio == 1 ? s.marker : markers_.get(s.style, ratio);
    return m;
}

PointsItem::Stamps PointsItem::prepareStamps(const QRectF& shown, double ratio,
                                             const QTransform& device) {
    Stamps st;
    st.ratio = ratio;
    st.offset = QPointF(device.dx(), device.dy());
    st.shown = QRectF(shown.topLeft() * ratio + st.offset, shown.size() * ratio).toAlignedRect();
    int widest = 0;
    for (const PointSeries& s : series_)
        if (!s.marker.fine.isNull())
            widest = std::max(widest, screenPixels(s.style, ratio));
    st.origin = st.shown.topLeft() - QPoint(widest - 1, widest - 1);
    st.w = widest > 0 ? st.shown.width() + widest - 1 : 0;
    st.h = widest > 0 ? st.shown.height() + widest - 1 : 0;
    return st;
}

// A screen: the picture made at the screen's scale copied to each device pixel a point of
// the series lands on, once for each place within the pixel (see ScreenStamps). A second
// copy at the same place would only darken the picture's soft edge, and a survey puts
// many points on one pixel. Copies that cannot reach the pixels shown are skipped.
void PointsItem::stampOnScreen(QPainter& painter, const PointSeries& s,
                               const std::vector<QPointF>& px, const QRectF& clip, Stamps& st,
                               Stampers& paintStampers, bool byColumn, KeptStamps* keep) {
    MarkerStampers& stampers = stampersFor(paintStampers, s, st.ratio);
    const ScreenStamps stamps =
        stampsOf(stampers.pictures, s.style, st.ratio, st.offset, s.wholePixels);
    if (st.w <= 0 || st.h <= 0 || stamps.side == 0)
        return;
    quint16 series = 0;
    PaintScratch::Stamped* const map =
        scratch_.map(static_cast<size_t>(st.w) * static_cast<size_t>(st.h), series);
    // The map is read at every point, where a survey's points jump from pixel to pixel: it
    // is laid out along the way they move most, so that neighbouring points find their
    // entries in a few lines of the memory cache. Along a transect of dozens of points to
    // a column of pixels, that is down the columns.
    const size_t strideX = byColumn ? static_cast<size_t>(st.h) : 1;
    const size_t strideY = byColumn ? 1 : static_cast<size_t>(st.w);
    const QRect& shown = st.shown;
    const int side = stamps.side;
    // Neighbouring points of a survey mostly share a place: the last one stamped is
    // checked before the map of stamped pixels.
    QPoint previous(INT_MIN, INT_MIN);
    for (const QPointF& p : px) {
        QPoint place;
        if (!stamps.place(p, place) || place == previous)
            continue;
        previous = place;
        const QPoint at = stamps.pixel(place);
        if (at.x() + side <= shown.left() || at.x() > shown.right() ||
            at.y() + side <= shown.top() || at.y() > shown.bottom())
            continue;
        const int phase = stamps.picture(place, at);
        const int cx = at.x() - st.origin.x(), cy = at.y() - st.origin.y();
        const size_t entry = static_cast<size_t>(cx) * strideX + static_cast<size_t>(cy) * strideY;
        PaintScratch::Stamped& mark = map[entry];
        if (mark.series != series)
            mark = {series, 0};
        const auto bit = static_cast<quint16>(1u << phase);
        if (mark.places & bit)
            continue;
        mark.places |= bit;
        stampers.stamper(phase, painter, clip).stamp(at);
        if (keep)
            keep->stamps.push_back({phase, at});
    }
}

// The stamps an earlier whole paint kept, again, where they reach the pixels shown.
void PointsItem::stampKept(QPainter& painter, const PointSeries& s, const KeptStamps& kept,
                           const QRectF& clip, const Stamps& st, Stampers& paintStampers) {
    MarkerStampers& stampers = stampersFor(paintStampers, s, st.ratio);
    const int side = screenPixels(s.style, st.ratio);
    const QRect& shown = st.shown;
    for (const auto& [phase, at] : kept.stamps) {
        if (at.x() + side <= shown.left() || at.x() > shown.right() ||
            at.y() + side <= shown.top() || at.y() > shown.bottom())
            continue;
        stampers.stamper(phase, painter, clip).stamp(at);
    }
}

} // namespace forms
