// SPDX-License-Identifier: GPL-3.0-or-later
// How a chart's series look: the style codes the chart windows pass and the style they make.
// The chart's own parts (its pens, marker pictures and the item that draws large charts) are
// written against this alone, never against the chart that holds them.
#pragma once
#include <QColor>

namespace forms {

namespace line {
constexpr int None = 1, Solid = 2, LongDash = 3, Dotted = 4, ShortDash = 5, Broken = 7;
}
namespace symbol {
constexpr int None = 1, Dot = 2, Box = 3, Triangle = 9, Circle = 10, Square = 11;
}

struct SeriesStyle {
    int line = line::Solid;
    int lineWidth = 1;
    QColor lineColour = Qt::black;
    int symbol = symbol::Dot;
    int symbolSize = 3; // 1 to 7
    QColor symbolColour = Qt::black;
};

// Markers alone, not joined by a line, in one colour.
inline SeriesStyle markerStyle(int symbolCode, int size, QColor colour) {
    SeriesStyle s;
    s.line = line::None;
    s.symbol = symbolCode;
    s.symbolSize = size;
    s.symbolColour = s.lineColour = colour;
    return s;
}

} // namespace forms
