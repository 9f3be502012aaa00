// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid_lag_plots.h"

#include "forms/chart.h"
#include "forms/controls.h"
#include "rows.h"

#include <algorithm>

namespace quendle {

GridLimits plotSurveyGrid(forms::Chart& chart, SignalStore& s) {
    chart.suspend();
    Calculate_NumPoints(s);
    // The per-row counts hold at most 250 rows and are valid up to the runs just counted;
    // a numbering that does not match NumRows shows what the counts describe, never more
    // sites than there are.
    const int series = std::clamp(s.NumRows, 0, MaxRows);
    chart.setSeriesCount(1, series);
    int k = 0;
    for (int r = 1; r <= series; ++r) {
        const int counted = r <= s.RowCounter ? s.RowPoints[r] : 0;
        const int points = std::clamp(counted, 0, s.SiteCount() - k);
        forms::SeriesStyle st;
        st.line = forms::line::None;
        st.symbol = forms::symbol::Dot;
        st.symbolSize = 2;
        // Fifteen colours in turn; white (15) would vanish on the chart's background.
        st.symbolColour = forms::qbColor(r % 15);
        st.lineColour = st.symbolColour;
        chart.setStyle(1, r, st);
        chart.setPointCount(1, r, points);
        for (int j = 1; j <= points; ++j, ++k) {
            chart.setX(1, r, j, s.SiteData[k][ColX]);
            chart.setY(1, r, j, s.SiteData[k][ColY]);
        }
    }
    const GridLimits l = gridLimits(s);
    chart.setAxisRange(forms::ChartAxis::X, l.AxisXMin, l.AxisXMax);
    chart.setAxisRange(forms::ChartAxis::Y, l.AxisYMin, l.AxisYMax);
    chart.setHeader("Sample Grid Plot");
    chart.setHeaderFont(12, true);
    chart.resume();
    return l;
}

void prepareLagChart(forms::Chart& chart) {
    chart.setAxisTitle(forms::ChartAxis::Y, "Distance (meters)");
    chart.setHeaderFont(12, true);
}

void plotLagDistances(forms::Chart& chart, SignalStore& s, DistanceKind kind) {
    chart.suspend();
    const std::vector<double>* lags = nullptr;
    double maxLag = 0;
    const char* header = "";
    switch (kind) {
    case DistanceKind::True:
        Calculate_Distance(s);
        lags = &s.LagDist, maxLag = s.MaxLagDist;
        header = "Sample Distance Plot (True Distance)";
        break;
    case DistanceKind::X:
        Calculate_X_Distance(s);
        lags = &s.LagDistX, maxLag = s.MaxLagDistX;
        header = "Sample Distance Plot (By X)";
        break;
    case DistanceKind::Y:
        Calculate_Y_Distance(s);
        lags = &s.LagDistY, maxLag = s.MaxLagDistY;
        header = "Sample Distance Plot (By Y)";
        break;
    }
    const int n = s.SiteCount();
    const int points = std::max(0, n - 1);
    chart.setSeriesCount(1, 2);
    forms::SeriesStyle lag, limit;
    lag.line = forms::line::Solid;
    lag.lineColour = lag.symbolColour = forms::qbColor(9);
    limit.line = forms::line::Broken;
    limit.lineColour = limit.symbolColour = forms::qbColor(12);
    // One point per series cannot make a line; it shows as a point.
    lag.symbol = limit.symbol = n < 3 ? forms::symbol::Dot : forms::symbol::None;
    chart.setStyle(1, 1, lag);
    chart.setStyle(1, 2, limit);
    chart.setPointCount(1, 1, points);
    chart.setPointCount(1, 2, points);
    for (int i = 1; i <= points; ++i) {
        chart.setX(1, 1, i, i);
        chart.setY(1, 1, i, (*lags)[static_cast<std::size_t>(i)]);
        chart.setX(1, 2, i, i);
        chart.setY(1, 2, i, s.MinRowDist);
    }
    chart.setAxisRange(forms::ChartAxis::X, 0, n);
    // The threshold line and the largest lag both stay inside the chart; a range of no
    // height is widened by the chart itself.
    chart.setAxisRange(forms::ChartAxis::Y, 0, s.MinRowDist < maxLag ? maxLag : s.MinRowDist);
    chart.setHeader(header);
    chart.setHeaderFont(12, true);
    chart.resume();
}

} // namespace quendle
