// SPDX-License-Identifier: GPL-3.0-or-later
// Transect plots: the rows of the table cut into blocks of one line number each, the points
// of a series along one block, their ranges and the look of each series.
#pragma once
#include "mapper/data/table.h"

#include <array>
#include <vector>

namespace mapper::transect {

// Rows of each block of consecutive equal line numbers, in row order: entry k (from 1) is
// block k; entry 0 is unused. The vector holds exactly the blocks found, so no entry is
// written past the data, whatever LineCount says.
std::vector<int> Calculate_NumPoints(const std::vector<int>& lineNum, int rowCount);

// Rows of block k, 0 for a block that does not exist.
int pointsOf(const std::vector<int>& linePoints, int k);

struct Series {
    std::vector<double> x, y;
};

// The set-up a plot reads: series columns (list index, 1 = first data column) and lines
// (block numbers), 1..count as [0..count-1], and the abscissa.
struct SeriesTable {
    int count = 0;
    std::array<int, 4> col{}, line{};
    bool byX = true;
};

// Points of every series in row order; a series whose block has no rows is empty.
std::vector<Series> seriesPoints(const DataMatrix& data, const std::vector<int>& linePoints,
                                 const SeriesTable& t);

struct Ranges {
    bool any = false; // no point at all leaves the ranges unset
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};
// Seeded from the first point that exists, then widened by every other point.
Ranges plotRanges(const std::vector<Series>& s);

struct PlotOptions {
    bool sameLineStyle = false, sameLineColor = false, sameSymbol = false, showSymbols = true;
};
struct SeriesLook {
    int r = 0, g = 0, b = 0; // line and symbol colour
    int pattern = 2;         // chart line code
    int shape = 2;           // chart symbol code
    int symbolSize = 4;
};
// The look of series 1..4 as [0..3].
std::array<SeriesLook, 4> seriesLooks(const PlotOptions& o);

} // namespace mapper::transect
