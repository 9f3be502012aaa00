// SPDX-License-Identifier: GPL-3.0-or-later
#include "column_stats.h"

#include "common/statistics.h"

#include <algorithm>
#include <vector>

namespace quendle {

namespace {

std::vector<double> columnValues(const SignalStore& s, int column) {
    const auto c = static_cast<std::size_t>(std::clamp(column, 0, 3));
    std::vector<double> v;
    v.reserve(s.SiteData.size());
    for (const SiteRecord& r : s.SiteData)
        v.push_back(r[c]);
    return v;
}

} // namespace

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

} // namespace quendle
