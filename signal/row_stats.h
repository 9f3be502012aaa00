// SPDX-License-Identifier: GPL-3.0-or-later
// One line of statistics per transect row: its sites, its length from first to last site
// and the mean of each reading.
#pragma once
#include "store.h"

#include <vector>

namespace quendle {

struct RowRun {
    int sites = 0;
    double length = 0; // straight line from the run's first to its last site; 0 for one site
    double em1Mean = 0, em2Mean = 0;
};

struct RowStatistics {
    // One entry per run of equal row numbers in site order (runs, not row numbers, so that
    // a numbering with gaps or repeats never points outside the list).
    std::vector<RowRun> runs;
    // A survey of one site has no row to average: its mean cells stay empty.
    bool meansShown = true;
};

RowStatistics rowStatistics(const SignalStore& s);

// Lengths as percent of the longest; all zero when every row has no length.
std::vector<double> relativeLengths(const std::vector<RowRun>& runs);

} // namespace quendle
