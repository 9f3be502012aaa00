// SPDX-License-Identifier: GPL-3.0-or-later
// What the diagnostic chart windows all do to a data series: fill it with points and draw
// them as unconnected markers.
#pragma once
#include "doreridoz/diagnostics/residuals.h"
#include "forms/chart.h"

#include <QColor>
#include <vector>

namespace doreridoz {

// Markers of one colour, not joined by lines.
forms::SeriesStyle pointMarkers(int size, QColor colour, int symbol = forms::symbol::Dot);

// Series `series` of group 1 holds exactly these points, all shown.
void setSeriesPoints(forms::Chart& c, int series, const std::vector<diagnostics::Point>& points);

} // namespace doreridoz
