// SPDX-License-Identifier: GPL-3.0-or-later
// Summaries of one column of the stored sites, as the plots and the adjustment window ask
// for them, and the adjustment window's changes to a column.
#pragma once
#include "store.h"

#include <optional>
#include <vector>

namespace quendle {

struct ColumnRangeResult {
    double minimum = 0;
    double maximum = 0;
    double nonPositive = 0; // values <= 0
};

struct ColumnMeanSDResult {
    double mean = 0;
    double sd = 0; // sample standard deviation, divisor n - 1
};

// The column is clamped to 0 (X) .. 3 (EM2); the row number is never summarised. Without
// sites every result is 0; with one site the standard deviation is 0. columnValues gives the
// column's readings in site order, as the plots take them.
std::vector<double> columnValues(const SignalStore& s, int column);
ColumnRangeResult ColumnRange(const SignalStore& s, int column);
ColumnMeanSDResult ColumnMeanSD(const SignalStore& s, int column);

// The least-squares line EM2 = shift + slope * EM1 over the stored sites.
struct EM2Shift {
    double shift = 0; // in the readings' units
    double slope = 0;
};
// nullopt with fewer than two sites or when every EM1 reading is the same (no line to fit).
std::optional<EM2Shift> EM2ShiftEstimate(const SignalStore& s);

// The adjustments of one column (an index of SiteRecord): every value has the constant added,
// or is multiplied by the factor. The readings then differ from any export written before,
// so the export mark is cleared. False, with nothing changed, when there is no site.
bool addToColumn(SignalStore& s, int column, double constant);
bool scaleColumn(SignalStore& s, int column, double factor);

} // namespace quendle
