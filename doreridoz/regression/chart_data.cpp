// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_data.h"

namespace doreridoz::regression {

// Turns the results of the last fit into flat rows for drawing, with no refitting. The three
// builders index the tables with the n and d they are given and check nothing themselves, so
// chartFeedsMatch has to hold for the same n and d first. It tests the counts in MLRInfo, the
// fit's own dimensions and the merge tables separately, because a site deletion shrinks the merge
// tables while the fit keeps its old size.
bool chartFeedsMatch(const RegressionTables& t, int n, int d) {
    const Table3& r = t.fit.MLRResTab;
    // The fit always has a depth-average column, fitted or not.
    return n >= 1 && d >= 1 && d <= 6 && static_cast<int>(t.MLRInfo[1]) == n &&
           static_cast<int>(t.MLRInfo[2]) == d && r.size1() == n && r.size2() >= 4 &&
           r.depths() == d + 1 && t.MLRSiteTab.rows() == n && t.MLRCandMat.rows() == n &&
           t.MLRCandMat.cols() >= 6;
}

std::vector<std::array<double, 3>> buildPrdPlotData(const RegressionTables& t, int n, int d,
                                                    bool bulk) {
    const Table3& r = t.fit.MLRResTab;
    std::vector<std::array<double, 3>> rows(static_cast<std::size_t>(n) * (d + 1));
    std::size_t k = 0;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= d + 1; ++j, ++k) {
            // k advances in the loop header, so a skipped average still uses up its zero row and
            // the row positions stay the same with or without bulk.
            if (j > d && !bulk)
                continue;
            const double observed = r(i, 1, j) + r(i, 2, j);
            // With prediction 11, residual 0.5 and leverage 0.75, observed is 11.5 and jack-knifed
            // 11.5 - 0.5 / 0.25 = 9.5.
            rows[k] = {observed, r(i, 1, j), observed - r(i, 2, j) / (1 - r(i, 3, j))};
        }
    return rows;
}

void buildResPlotInfo(std::array<double, 11>& info, const RegressionTables& t, int n, int d,
                      int signalCount, bool bulk) {
    info[0] = 1;
    info[1] = d;
    info[2] = n;
    info[3] = signalCount;
    for (int j = 1; j <= d; ++j)
        info[static_cast<std::size_t>(3 + j)] = t.MLRInfo[static_cast<std::size_t>(7 + j)];
    if (bulk)
        info[static_cast<std::size_t>(4 + d)] = -99;
}

std::vector<std::array<double, 19>> buildResPlotData(const RegressionTables& t, int n, int d,
                                                     bool bulk) {
    const Table3& r = t.fit.MLRResTab;
    const int D = bulk ? d + 1 : d;
    std::vector<std::array<double, 19>> rows(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) {
        std::array<double, 19>& row = rows[static_cast<std::size_t>(i - 1)];
        row[0] = t.MLRSiteTab(i, 1);
        row[1] = t.MLRCandMat(i, 5);
        row[2] = t.MLRCandMat(i, 6);
        row[3] = t.MLRCandMat(i, 2);
        row[4] = t.MLRCandMat(i, 3);
        for (int j = 1; j <= D; ++j) {
            row[static_cast<std::size_t>(4 + j)] = r(i, 1, j);
            // Residuals start at column 12 whatever D is; seven predictions, the most there can
            // be, end at column 11.
            row[static_cast<std::size_t>(11 + j)] = r(i, 4, j);
        }
    }
    return rows;
}

} // namespace doreridoz::regression
