// SPDX-License-Identifier: GPL-3.0-or-later
// The view of a chart, with the footer it draws last and the picture of everything under a
// large chart's points that it keeps for the screen's repaints.
#pragma once
#include <QChartView>
#include <QGraphicsSimpleTextItem>
#include <QImage>

namespace forms {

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

// The view of a chart. A large chart's screen paint copies the chart's backdrop in place of
// every item under its points and draws only the items that lie over it (its points and the
// footer); any other paint draws every item.
class ChartView : public QChartView {
  public:
    ChartView(QChart* chart, QWidget* parent, FooterItem* footer);

    // The item of a large chart's points; null for a chart drawn by Qt Charts alone, which
    // keeps no backdrop.
    void setPoints(PointsItem* points);
    // What lies under the points changed in a way the backdrop's size, plot and screen do not
    // show: the chart was rebuilt, or relaid out within the same plot.
    void changedUnderPoints() { ++generation_; }

  protected:
    void drawItems(QPainter* painter, int n, QGraphicsItem* items[],
                   const QStyleOptionGraphicsItem options[]) override;

  private:
    bool overBackdrop(const QGraphicsItem* item) const;
    bool paintBackdrop(QPainter& painter);
    bool clearOfBackdrop() const;
    void makeBackdrop(double ratio, QRgb base);

    FooterItem* footer_;
    PointsItem* points_ = nullptr;
    // Counts the changes to what lies under a large chart's points.
    quint64 generation_ = 1;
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
    } backdrop_;
};

} // namespace forms
