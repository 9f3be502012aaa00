// SPDX-License-Identifier: GPL-3.0-or-later
#include "row_stats.h"

#include <algorithm>
#include <cmath>

namespace quendle {

// Walks the sites once, summing both readings until the row number changes, and closes a run
// there; relativeLengths then scales the lengths of such runs to percent of the longest.
RowStatistics rowStatistics(const SignalStore& s) {
    RowStatistics out;
    const int n = s.SiteCount();
    if (n == 0)
        return out;
    out.meansShown = n > 1;
    int first = 0;
    double em1 = 0, em2 = 0;
    for (int i = 0; i < n; ++i) {
        const SiteRecord& site = s.SiteData[i];
        em1 += site[ColEM1];
        em2 += site[ColEM2];
        // Testing i + 1 == n first lets the last site close its run without reading past the end.
        // Rows 1, 1, 2, 1 give runs of 2, 1 and 1 sites.
        const bool ends = i + 1 == n || s.SiteData[i + 1][ColRow] != site[ColRow];
        if (!ends)
            continue;
        const SiteRecord& start = s.SiteData[first];
        RowRun run;
        run.sites = i - first + 1;
        run.length = std::hypot(site[ColX] - start[ColX], site[ColY] - start[ColY]);
        run.em1Mean = em1 / run.sites;
        run.em2Mean = em2 / run.sites;
        out.runs.push_back(run);
        first = i + 1;
        em1 = em2 = 0;
    }
    return out;
}

std::vector<double> relativeLengths(const std::vector<RowRun>& runs) {
    double longest = 0;
    for (const RowRun& r : runs)
        longest = std::max(longest, r.length);
    // Dividing by 1 keeps zero lengths at 0, where 0 / 0 would give NaN.
    if (longest == 0)
        longest = 1;
    std::vector<double> out;
    out.reserve(runs.size());
    for (const RowRun& r : runs)
        out.push_back(r.length / longest * 100);
    return out;
}

} // namespace quendle
