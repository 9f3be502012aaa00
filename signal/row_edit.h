// SPDX-License-Identifier: GPL-3.0-or-later
// Joining two consecutive transect rows and deleting one row's sites, in place on the store.
// Both expect the row layout the importers and the row assignment leave (numbers 1 ..
// NumRows in site order, never decreasing) and keep it.
#pragma once
#include "store.h"

namespace quendle {

// The two rows (consecutive, either order) become one row numbered as the lower; the rows
// above close the gap. NumRows ends at the last site's row. Marks the store as not exported.
void Joint_Row(SignalStore& s, int JoinRow1, int JoinRow2);

// Removes every site of the row, with its site number, keeping the others in order; later
// rows move down by one. The lag vector of the current distance mode follows the moved
// sites (a stale vector of another length is left as it is). With sites left NumRows ends at
// the last site's row; with none it keeps its value. Returns the number of sites removed.
// Marks the store as not exported.
int Delete_Row(SignalStore& s, int DeleteRowNum);

} // namespace quendle
