// SPDX-License-Identifier: GPL-3.0-or-later
// The texts a chart draws, as a reader sees them, for checks of what is on the screen.
#pragma once
#include "forms/chart.h"

#include <QObject>
#include <QRectF>
#include <QString>
#include <memory>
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

// The tick labels the axes of a chart hold as it stands, shown or not, without laying it out.
int tickLabelItems(const Chart& chart);

// The most tick labels a chart's axes held at once while it was watched, counted each time
// the range of an axis changed: Qt Charts lays an axis out there and then, with the ticks it
// holds at that moment, before the chart's own layout.
class TickWatch {
  public:
    explicit TickWatch(const Chart& chart);
    int most() const { return most_; }

  private:
    std::unique_ptr<QObject> context_; // ends the connections with the watch
    int most_ = 0;
};

} // namespace forms::testing
