// SPDX-License-Identifier: GPL-3.0-or-later
#include "column_stats.h"

#include "common/statistics.h"

#include <algorithm>
#include <vector>

namespace quendle {

// Summarises one column of the stored sites and applies the adjustments to it. The range and mean
// functions read a copy of the column made by columnValues, so its clamping covers them too.
// EM2ShiftEstimate only proposes a line; the store changes through addToColumn and scaleColumn,
// which also clear OutputSaved.
std::vector<double> columnValues(const SignalStore& s, int column) {
    const auto c = static_cast<std::size_t>(std::clamp(column, 0, 3));
    std::vector<double> v;
    v.reserve(s.SiteData.size());
    for (const SiteRecord& r : s.SiteData)
        v.push_back(r[c]);
    return v;
}

ColumnRangeResult ColumnRange(const SignalStore& s, int column) {
    ColumnRangeResult r;
    const std::vector<double> v = columnValues(s, column);
    if (v.empty())
        return r;
    const common::MinMax mm = common::VectorMinMax(v);
    r.minimum = mm.min;
    r.maximum = mm.max;
    r.nonPositive =
        static_cast<double>(std::count_if(v.begin(), v.end(), [](double x) { return x <= 0; }));
    return r;
}

ColumnMeanSDResult ColumnMeanSD(const SignalStore& s, int column) {
    const common::MeanSD ms = common::VectorMeanSD(columnValues(s, column));
    return {ms.mean, ms.sd};
}

std::optional<EM2Shift> EM2ShiftEstimate(const SignalStore& s) {
    const std::size_t n = s.SiteData.size();
    // Equal EM1 readings would make s11 zero and the slope a division by zero.
    if (!common::HasSpread(columnValues(s, ColEM1)))
        return std::nullopt;
    // Sums about the means: survey readings sit far from zero and close together, where the
    // raw sums of squares would cancel to noise.
    double m1 = 0, m2 = 0;
    for (const SiteRecord& r : s.SiteData) {
        m1 += r[ColEM1];
        m2 += r[ColEM2];
    }
    m1 /= static_cast<double>(n);
    m2 /= static_cast<double>(n);
    double s11 = 0, s12 = 0;
    for (const SiteRecord& r : s.SiteData) {
        const double d1 = r[ColEM1] - m1;
        s11 += d1 * d1;
        s12 += d1 * (r[ColEM2] - m2);
    }
    EM2Shift e;
    e.slope = s12 / s11;
    // The fitted line passes through both means: EM1 1, 2, 3 with EM2 3, 5, 7 gives slope 4 / 2 =
    // 2 and shift 5 - 2 * 2 = 1.
    e.shift = m2 - e.slope * m1;
    return e;
}

// The column is not clamped here, unlike in the summaries, so it must be a valid SiteRecord index.
bool addToColumn(SignalStore& s, int column, double constant) {
    const auto c = static_cast<std::size_t>(column);
    for (SiteRecord& r : s.SiteData)
        r[c] = constant + r[c];
    // With no sites the loop did nothing, and OutputSaved must keep its value.
    if (s.SiteData.empty())
        return false;
    s.OutputSaved = false;
    return true;
}

bool scaleColumn(SignalStore& s, int column, double factor) {
    const auto c = static_cast<std::size_t>(column);
    for (SiteRecord& r : s.SiteData)
        r[c] = factor * r[c];
    if (s.SiteData.empty())
        return false;
    s.OutputSaved = false;
    return true;
}

} // namespace quendle
