// SPDX-License-Identifier: GPL-3.0-or-later
// The view of a chart, with the footer it draws last and the picture of everything under a
// large chart's points that it keeps for the screen's repaints.
#pragma once
#include <QChartView>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <memory>
#include <optional>

namespace forms {

class PaintScratch;
class PointsItem;

// The footer's read-out, which changes with every pointer move: it is drawn over the chart's
// backdrop rather than into it.
class FooterItem : public QGraphicsSimpleTextItem {
  public:
    using QGraphicsSimpleTextItem::QGraphicsSimpleTextItem;
    void setLeftOut(bool out) { leftOut_ = out; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

  private:
    bool leftOut_ = false;
};

// The pictures all charts keep together take at most this many bytes: four charts of 900 x 500
// at two device pixels to the pixel, or one whole 4K screen at one.
constexpr qsizetype KeptPicturesMaxBytes = qsizetype(32) << 20;
// The bytes they take now.
qsizetype keptPictureBytes();

// The view of a chart. A large chart's screen paint copies the chart's backdrop in place of
// every item under its points and draws only the items that lie over it (its points and the
// footer); any other paint draws every item.
//
// The backdrop is made only where it pays: on the second screen paint with nothing changed
// since the first (a first paint after a change, a step of a drag-resize or a move to a screen
// of another ratio costs what drawing the chart whole costs, and no more); it goes when the
// chart is hidden, before a new one is made, and when the pictures of all charts would pass
// KeptPicturesMaxBytes, the least recently painted first. A hidden chart keeps nothing of its
// size: neither the picture nor its claim on the scratch of the charts' paints.
class ChartView : public QChartView {
  public:
    ChartView(QChart* chart, QWidget* parent, FooterItem* footer);
    ~ChartView() override;

    // The item of a large chart's points; null for a chart drawn by Qt Charts alone, which
    // keeps no backdrop.
    void setPoints(PointsItem* points);
    // What lies under the points changed in a way the rest of the backdrop's key does not
    // show: the chart was rebuilt, or its ticks refitted within the same plot.
    void changedUnderPoints() { ++generation_; }
    // The bytes of the picture it keeps.
    qsizetype pictureBytes() const { return picture_.sizeInBytes(); }
    // The chart's claim on what all charts' paints work in, held while the view is shown.
    PaintScratch& scratch() { return *scratch_; }

  protected:
    void drawItems(QPainter* painter, int n, QGraphicsItem* items[],
                   const QStyleOptionGraphicsItem options[]) override;
    void hideEvent(QHideEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

  private:
    // What a backdrop shows, as far as a screen paint can tell.
    struct Key {
        // What lies under the points that the parts below cannot see: a rebuild (data,
        // styles, axis ranges and titles, header, legend entries and border), and ticks
        // refitted to a plot of the same size (the first layout after a resize that was
        // painted before it).
        quint64 generation = 0;
        double ratio = 0; // the screen: its device pixels to the pixel
        // The viewport, which the chart fills (it stays at the view's corner, at its size):
        // the picture's extent and where the chart lays its text out.
        QSize size;
        // The plotting area: any relayout that moves it, such as the legend moved beside or
        // below the plot, or axis labels widened; and the points' clip.
        QRectF plot;
        // The viewport's own fill, which shows where the chart's background does not cover
        // a whole device pixel: a palette change rebuilds nothing.
        QRgb base = 0;
        bool operator==(const Key&) const = default;
    };

    std::optional<Key> screenKey(const QPainter& painter) const;
    bool overBackdrop(const QGraphicsItem* item) const;
    bool paintBackdrop(QPainter& painter);
    bool clearOfBackdrop() const;
    void makeBackdrop(const Key& key);
    void dropBackdrop();

    FooterItem* footer_;
    PointsItem* points_ = nullptr;
    std::unique_ptr<PaintScratch> scratch_;
    // Counts the changes to what lies under a large chart's points.
    quint64 generation_ = 1;
    // The key of the last screen paint without a backdrop: a second paint at it makes one.
    std::optional<Key> seen_;
    // A large chart's backdrop: the chart as a screen shows it without its points and its
    // footer (background, grid, axes and their text, header, legend), kept in the screen's
    // pixels. A screen repaint copies it where Qt Charts would draw some forty items, and the
    // points and the footer go over it. held_ is the key it was made for; with no picture, a
    // key at which none can be kept (an item over the points, a see-through fill, a picture
    // larger than all charts may keep).
    std::optional<Key> held_;
    QImage picture_; // opaque, one device pixel to the pixel
    quint64 lastPainted_ = 0;
};

} // namespace forms
