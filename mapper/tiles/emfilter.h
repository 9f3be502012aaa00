// SPDX-License-Identifier: GPL-3.0-or-later
// The EM signal filter along transects: a centred moving mean per line, the difference of
// every row from it, and the draw-down class that marks troughs of the signal.
#pragma once
#include "mapper/data/table.h"
#include "runtime/outcome.h"

#include <string>
#include <vector>

namespace mapper::tiles {

// A transect line as a run of rows (0-based, inclusive).
struct LineSpan {
    int first = 0;
    int last = 0;
};

constexpr int MaxFilterLines = 500;
constexpr int MaxDataColumns = 10;

// Splits rows 0..rowCount-1 into runs of equal line number. False, with the table left as it
// was, when there are more than MaxFilterLines runs.
bool BuildLineTable(const std::vector<int>& lineNum, int rowCount, std::vector<LineSpan>& table);

// The filter's own refusals; the window shows the message.
struct [[nodiscard]] FilterResult : rt::Outcome {
    std::vector<double> SmoothValue;
    std::vector<double> DeltaValue; // raw minus smoothed
    std::vector<int> Class;         // draw-down class: 2, 1, 0 .. -4
};

// Smooths DataMat column `column` along every line with half-width h (rows). Refused, in
// every build, for a half-width below the 4 rows each side that the trough classes compare
// (a line's first troughs would be judged against the rows of the line before), a column
// outside the table, or a line outside its rows.
FilterResult FilterLines(const DataMatrix& data, int column, const std::vector<LineSpan>& lines,
                         int h);

// True when a new pair of columns still fits beside the ones loaded.
inline bool CanAddPair(int colCount) {
    return colCount + 2 <= MaxDataColumns;
}

// Writes a run into the table: a new pair of columns after the last one, or over the last
// two columns. Sets DDClass and DeltaCol; the caller checks CanAddPair first.
void StoreFiltered(MapData& d, const FilterResult& r, const std::string& smoothLabel,
                   const std::string& deltaLabel, bool replace);

} // namespace mapper::tiles
