// SPDX-License-Identifier: GPL-3.0-or-later
// The data of the VUZE panel charts: the model conductivity against the model inputs
// (layout 1), against four variables of the user's choice (layout 2), both over every site
// and depth, or the sites' bulk-average model conductivity against one variable at up to
// four depth levels (layout 3). Each axis may be taken as its natural logarithm.
#pragma once
#include "doreridoz/vuze/vuze_data.h"

#include <array>
#include <string>
#include <vector>

namespace doreridoz {

struct PanelChoice {
    int layout = 1;              // 1, 2 or 3
    bool logY = false;           // layouts 2 and 3: the model conductivity as its logarithm
    std::array<bool, 4> logX{};  // layout 2: panel k's variable logged; layout 3: [0]
    std::array<int, 4> column{}; // VUZE matrix columns of the variables (layout 3: [0])
    std::vector<int> PanelDepth; // layout 3: depth levels from 1, numDepth the bulk average
};

// A logarithm refused: the column's label and how many of the values it would take are
// 0 or less.
struct PanelRefusal {
    bool refused = false;
    std::string column;
    int count = 0;
};

// Sizes the panel data for n sites and d depths, cleared, with layout 1 and no depth chosen.
void resetPanels(VuzeData& v, int n, int d);

// Fills PanelX, PanelY and PanelTitle for the choice (layout 1 logs ECe and the model
// conductivity). Nothing changes when a logged value would be 0 or less.
PanelRefusal fillPanels(VuzeData& v, const PanelChoice& c);

// A panel's axis limits with their margins.
struct PanelRange {
    double XMax = 0, YMax = 0, XMin = 0, YMin = 0;
};

// The limits of a panel of points (x[i], y[i]): the upper limits never fall below 0 so that
// every panel reaches the origin's level, the lower ones follow the data; 5 % of each span is
// added on both sides. No points give all zeros.
PanelRange panelRange(const std::vector<double>& x, const std::vector<double>& y);

} // namespace doreridoz
