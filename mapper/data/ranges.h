// SPDX-License-Identifier: GPL-3.0-or-later
// Coordinate ranges of the loaded rows, the square map window around them, and the mean
// and standard deviation of every data column.
#pragma once
#include "mapper/data/table.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mapper {

struct Range {
    double lo = 1e24;  // start of a minimum search
    double hi = -1e24; // start of a maximum search
    double span() const { return hi - lo; }
};

// Smallest and largest X (column 0) and Y (column 1) of rows 0..n-1; with no rows the
// ranges keep their start values.
void GetXYRange(const DataMatrix& data, int n, Range& x, Range& y);

// Whether rows 0..n-1 (none or one included) lie at one position, up to the rounding of
// their coordinates (common::HasSpread of X and of Y): no map window can be set around them.
bool SitesAtOnePosition(const DataMatrix& data, int n);
// What a map window says when they do; map names the map that needs them spread out
// ("A raster map").
std::string OnePositionMessage(std::string_view map);

// One square window around the centre of both ranges, 1.02 times the larger span.
void SquareXYRange(Range& x, Range& y);

// Axis marks of a range at [1..5]: its ends, its middle and the middles of its halves
// ([0] unused).
std::array<double, 6> QuarterTicks(const Range& r);

struct ColumnStats {
    double mean = 0;
    std::optional<double> sd; // sample standard deviation; none for a single row
};

// Mean and sample SD of DataMat column c over rows 0..rowCount-1; fewer than
// two rows give no SD.
ColumnStats ColumnMeanSD(const DataMatrix& data, int rowCount, int c);

// Mean and sample SD of data columns 1..numCols (DataMat columns 2..numCols+1) over rows
// 0..lastRow; result[j - 1] belongs to data column j. No rows give no columns.
std::vector<ColumnStats> AllColumnMeanSD(const DataMatrix& data, int lastRow, int numCols);

} // namespace mapper
