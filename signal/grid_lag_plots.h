// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's survey grid plot (every site at its coordinates, one colour per row) and
// lag distance plots (the step from each site to the one before it, against the row-break
// distance), drawn on the chart they are given.
#pragma once
#include "row_plot.h"

namespace forms {
class Chart;
}

namespace quendle {

// Recounts the sites per row, then fills the chart: one series per row (at most 250), each
// taking the next run of sites, never more than the store holds.
GridLimits plotSurveyGrid(forms::Chart& chart, SignalStore& s);

// Rebuilds the lag vector of the kind, then fills the chart with the lags and a line at the
// row-break distance.
void plotLagDistances(forms::Chart& chart, SignalStore& s, DistanceKind kind);

// The design of the lag chart: its one axis title and header font.
void prepareLagChart(forms::Chart& chart);

} // namespace quendle
