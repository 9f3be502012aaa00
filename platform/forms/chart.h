// SPDX-License-Identifier: GPL-3.0-or-later
// The chart every chart window of the suite is written against. It keeps its own data model
// (groups, series and points counted from 1) and builds the drawn chart from it, adding what
// the windows need beyond a plain plotting component: holes that break a line, a shown-point
// count, a footer read-out, legend labels kept apart from the series, style codes, picking the
// nearest point in pixels, and drawing into any rectangle of a page.
#pragma once
#include "forms/chart_style.h"
#include "forms/printer.h"
#include "runtime/files.h"

#include <QWidget>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace forms {

// A Y value that marks a missing point: it is not drawn and it breaks the line.
constexpr double ChartHole = 1e308;
// A point neither drawn nor picked, which breaks its line: a hole, or a value that is no number.
inline bool missingPoint(double x, double y) {
    return !std::isfinite(y) || y >= ChartHole || !std::isfinite(x);
}
// The region code of a position inside the plotting area.
constexpr int RegionPlotArea = -100;
// Any other position.
constexpr int RegionOutside = 0;

enum class ChartAxis { X, Y, Y2 };

struct ChartPosition {
    double x = 0, y = 0;
    int region = RegionOutside;
};

struct NearestPoint {
    int series = -1, point = -1;
    int distance = 0; // whole pixels
    // A point lies under the pointer within three pixels.
    static constexpr int PickPixels = 3;
    bool picked() const { return series > 0 && distance <= PickPixels; }
};

struct ChartMouse {
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
    int x = 0, y = 0; // the chart's logical pixels
};

class Chart : public QWidget, public PageDrawing {
    Q_OBJECT
  public:
    explicit Chart(QWidget* parent = nullptr);
    ~Chart() override;

    // Data. Group 1 holds the data, group 2 highlights and marks (drawn against "Y2").
    // Writes outside the model are ignored and reads there give 0.
    void setSeriesCount(int group, int n);
    int seriesCount(int group) const;
    // Also shows all n points.
    void setPointCount(int group, int series, int n);
    int pointCount(int group, int series) const;
    void setX(int group, int series, int point, double x);
    void setY(int group, int series, int point, double y);
    // Points 1, 2, … of a series at once, as setX and setY would set them one by one (a
    // survey's row); values past the series' points are ignored.
    void setPoints(int group, int series, const std::vector<double>& x,
                   const std::vector<double>& y);
    double x(int group, int series, int point) const;
    double y(int group, int series, int point) const;
    // Only the first n points are drawn and picked; 0 hides the series' points.
    void setShownCount(int group, int series, int n);
    int shownCount(int group, int series) const;
    // A hidden series is neither drawn nor picked.
    void setSeriesVisible(int group, int series, bool shown);
    bool seriesVisible(int group, int series) const;

    void setStyle(int group, int series, const SeriesStyle& style);
    SeriesStyle style(int group, int series) const;
    // The marker of a series alone, switched as a highlight is hidden and shown.
    void setSymbol(int group, int series, int code);

    // Axes. Explicit limits hold until cleared; otherwise the axis spans the shown data.
    void setAxisRange(ChartAxis axis, double min, double max);
    void setAxisAutomatic(ChartAxis axis);
    void setAxisTitle(ChartAxis axis, const std::string& title);
    void setAxisReversed(ChartAxis axis, bool reversed);
    std::string axisTitle(ChartAxis axis) const;
    double axisMin(ChartAxis axis) const;
    double axisMax(ChartAxis axis) const;

    void setHeader(const std::string& text);
    std::string header() const;
    void setHeaderVisible(bool shown);
    bool headerVisible() const;
    void setHeaderFont(int pointSize, bool bold);
    void setFooter(const std::string& text);
    std::string footer() const;

    void setLegendVisible(bool shown);
    bool legendVisible() const;
    void setLegendBorder(bool border);
    // Series s of a group shows label s of that group's list.
    int legendLabelCount(int group) const;
    // Label k (from 1) of a group's list; "" past its end.
    std::string legendLabel(int group, int k) const;
    void appendLegendLabel(int group, const std::string& label);
    void clearLegendLabels(int group);

    // Holds repainting while a window rebuilds one chart or several; calls nest.
    void suspend();
    void resume();

    // Data coordinates of a pixel of the chart against the axes of a group, and the region.
    ChartPosition pixelToData(int group, int px, int py) const;
    // Pixel position of a data point against the axes of a group.
    QPointF dataToPixel(int group, double x, double y) const;
    // The shown point of a group nearest to the pixel (holes and hidden series never count);
    // ties keep the lower series, then the lower point. A point of preferredSeries (when
    // given) drawn on the same pixel as the nearest point, or as near in whole pixels, is
    // taken instead: a series drawn under another stays pickable. Series and point are -1
    // when the group shows no point.
    NearestPoint nearestPoint(int group, int px, int py, int preferredSeries = 0) const;
    // The plotting area in the chart's pixels.
    QRectF plotArea() const;

    void setCrossHair(bool on);

    // Draws the chart as it stands, highlight and footer included, to fill a rectangle given
    // in the painter's units, of which there are unitsPerInch to the inch (text keeps its size).
    void drawInto(QPainter& painter, const QRectF& target, double unitsPerInch) const override;
    // The chart as it is drawn on the screen.
    QImage image() const;
    // Writes that image as a 24-bit bitmap under exactly the given name.
    rt::SysError saveBmp(const rt::Path& file) const;

  signals:
    void mousePressed(const forms::ChartMouse& m);
    void mouseMoved(const forms::ChartMouse& m);

  protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> d;
    void changed();

  public:
    // What a press or the pointer at a pixel picks: the nearest shown point of the group
    // (preferredSeries as in nearestPoint) within picking distance, the pixel inside the
    // plotting area; nothing otherwise. A point of a series in skipSeries never counts: where
    // it is the nearest, nothing is picked.
    struct Picked {
        int series = 0, point = 0; // from 1
        double x = 0, y = 0;
    };
    std::optional<Picked> pick(int group, int px, int py, int preferredSeries = 0,
                               std::initializer_list<int> skipSeries = {}) const;
};

} // namespace forms
