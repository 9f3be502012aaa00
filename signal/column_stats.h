// SPDX-License-Identifier: GPL-3.0-or-later
// Summaries of one column of the stored sites, as the plots and the adjustment window ask
// for them.
#pragma once
#include "store.h"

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
// sites every result is 0; with one site the standard deviation is 0.
ColumnRangeResult ColumnRange(const SignalStore& s, int column);
ColumnMeanSDResult ColumnMeanSD(const SignalStore& s, int column);

} // namespace quendle
