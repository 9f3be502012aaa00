// SPDX-License-Identifier: GPL-3.0-or-later
// The column tools of the map program without windows: column statistics and their table,
// derived columns, the lines of the ASCII output file, and the coordinate shift and rescale.
#pragma once
#include "runtime/outcome.h"
#include "mapper/data/table.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mapper {

// ---- Column statistics -------------------------------------------------------------------

// One statistic per data column; empty where it has no value (no rows, or a single row for
// the standard deviation).
using StatArray = std::vector<std::optional<double>>;

// Element i of mins and maxs for data column i (DataMat column i + 2) over rows 0..rowCount-1.
void MinMax(const DataMatrix& data, int rowCount, int i, StatArray& mins, StatArray& maxs);
// Element i of means and sample standard deviations (divisor n - 1).
void MeanStdDev(const DataMatrix& data, int rowCount, int i, StatArray& means, StatArray& sds);

// A printed line as fields at character columns counted from 1.
using TableLine = std::vector<std::pair<int, std::string>>;

// The statistics table: an empty line, the header, an empty line, then one line per column
// (or two, when a long label pushes its numbers to the next line). Numbers read "0.000";
// a missing statistic reads "n/a".
std::vector<TableLine> statisticsTable(const std::vector<std::string>& labels,
                                       const StatArray& mins, const StatArray& maxs,
                                       const StatArray& means, const StatArray& sds);
// A line with its fields at their character columns (blanks before each).
std::string lineText(const TableLine& line);

// ---- New data columns --------------------------------------------------------------------

// Every weight is zero for the purpose of a new column (|w| < 1e-8).
bool isDegenerate(const std::vector<double>& weights);
// Row r: the sum over j in increasing order of a(j) x data column j.
std::vector<double> linearColumn(const DataMatrix& data, int rowCount,
                                 const std::vector<double>& a);
// Row r: the numerator sum over the denominator sum; none when a denominator is zero.
std::optional<std::vector<double>> ratioColumn(const DataMatrix& data, int rowCount,
                                               const std::vector<double>& a,
                                               const std::vector<double>& b);
// Appends a data column (values for rows 0..RowCount-1) with its label.
void appendColumn(MapData& d, const std::string& label, const std::vector<double>& values);

// ---- ASCII output file -------------------------------------------------------------------

struct OutputChoice {
    bool siteId = true, row = true, x = true, y = true;
    std::vector<bool> columns; // data column i ticked
    int decimals = 2;          // of the data columns, 1..6
    bool transect = true;      // the row number exists only in a transect file
};

// One line of the file with its line end: the ticked fields joined by ", ", then two blanks
// and CR LF. Nothing when no field is ticked.
std::string AsciiOutputLine(const MapData& d, int r, const OutputChoice& c);

// ---- Coordinate shift and rescale --------------------------------------------------------

// The read-out format for a mean extent m of the data.
std::string RangeFormat(double m);

enum class ScaleKind { None, UTM, Other };

struct AdjustSettings {
    bool center = true;
    std::string cx, cy; // minimum boxes
    ScaleKind scale = ScaleKind::UTM;
    std::string scaleText;
};

// message: the refusal when not ok.
struct [[nodiscard]] AdjustFactors : rt::Outcome {
    double ShiftX = 0, ShiftY = 0, ScaleFactor = 1;
};

AdjustFactors GetAdjustFactors(const AdjustSettings& s);

// X := (X - shiftX) x scale, Y := (Y - shiftY) x scale for rows 0..rowCount-1. Computed into
// a copy: when a coordinate would not be finite the data stay as they were and the result
// holds the message naming the factor.
std::optional<std::string> adjustCoordinates(DataMatrix& data, int rowCount,
                                             const AdjustFactors& f);

} // namespace mapper
