// SPDX-License-Identifier: GPL-3.0-or-later
// The texts a chart draws, as a reader sees them, for checks of what is on the screen.
#pragma once
#include "forms/chart.h"

#include <QRectF>
#include <QString>
#include <vector>

namespace forms::testing {

struct DrawnText {
    QString text; // the plain text drawn, after any eliding
    QRectF rect;  // in the chart's pixels
};

struct DrawnTexts {
    std::vector<DrawnText> legend;
    std::vector<DrawnText> xTicks, yTicks; // in drawing order
    std::vector<DrawnText> titles;         // header and axis titles
};

// The visible texts of a chart laid out at its present size.
DrawnTexts drawnTexts(const Chart& chart);

} // namespace forms::testing
