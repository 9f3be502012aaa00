// SPDX-License-Identifier: GPL-3.0-or-later
// What the diagnostic chart windows all do to a data series: fill it with points.
#pragma once
#include "doreridoz/diagnostics/residuals.h"
#include "forms/chart.h"

#include <vector>

namespace doreridoz {

// Series `series` of group 1 holds exactly these points, all shown.
void setSeriesPoints(forms::Chart& c, int series, const std::vector<diagnostics::Point>& points);

} // namespace doreridoz
