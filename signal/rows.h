// SPDX-License-Identifier: GPL-3.0-or-later
// Transect rows recovered from the geometry: the lag from each site to the one before it,
// a new row wherever the lag exceeds the row-break distance, and the sites per row.
#pragma once
#include "store.h"

#include <optional>
#include <string_view>

namespace quendle {

// Rebuild LagDist / LagDistX / LagDistY and their maxima from the sites' coordinates.
void Calculate_Distance(SignalStore& s);
void Calculate_X_Distance(SignalStore& s);
void Calculate_Y_Distance(SignalStore& s);
// The lag vector of the current distance mode (the first set flag); none set does nothing.
void calculateCurrentDistance(SignalStore& s);

enum class RowAssignment {
    Assigned,   // NumRows set
    TooManyRows // stopped at row 251: RowCounter 251, NumRows unchanged, later sites keep
                // their earlier numbers; the caller shows the message and the row editor
};
// Numbers the rows from the current mode's lag vector, which the caller rebuilt first.
// With no mode set no site is numbered and NumRows becomes 1.
RowAssignment Assign_Row(SignalStore& s);

// A row number as the user types it: the text's number rounded to a whole number, halves to
// even; nullopt when the text is no number or the number lies beyond a 16-bit count.
std::optional<int> rowNumberEntry(std::string_view text);

// Counts runs of equal row numbers in site order into RowPoints (at most 250 runs; further
// runs are not counted). Leaves NumRows alone; RowCounter ends at the number of runs.
void Calculate_NumPoints(SignalStore& s);

} // namespace quendle
