// SPDX-License-Identifier: GPL-3.0-or-later
#include "row_edit.h"

#include "runtime/convert.h"

#include <algorithm>

namespace quendle {

namespace {

// Row numbers are whole numbers held as doubles; anything beyond a count reads as no row.
int lastRow(const SignalStore& s) {
    return rt::toInt32(s.SiteData.back()[ColRow]).value_or(0);
}

} // namespace

void Joint_Row(SignalStore& s, int JoinRow1, int JoinRow2) {
    const double low = std::min(JoinRow1, JoinRow2);
    const double high = std::max(JoinRow1, JoinRow2);
    for (SiteRecord& site : s.SiteData) {
        double& row = site[ColRow];
        if (row == high)
            row = low;
        else if (row > high)
            row -= 1;
    }
    if (!s.SiteData.empty())
        s.NumRows = lastRow(s);
    s.OutputSaved = false;
}

int Delete_Row(SignalStore& s, int DeleteRowNum) {
    const double d = DeleteRowNum;
    const std::size_t before = s.SiteData.size();
    // The current mode's lags move with their sites so that a row assignment made before the
    // next lag calculation still sees each kept site's step; a vector of another length
    // describes older sites and is left alone.
    std::vector<double>* lags = s.currentLags();
    if (lags && lags->size() != before + 1)
        lags = nullptr;
    std::vector<char> drop(before, 0);
    for (std::size_t i = 0; i < before; ++i)
        drop[i] = s.SiteData[i][ColRow] == d;
    const int k = s.removeSites(drop);
    for (SiteRecord& site : s.SiteData)
        if (site[ColRow] > d)
            site[ColRow] -= 1;
    const std::size_t after = s.SiteData.size();
    if (lags) {
        // The element past the last site moves to the new end; neither the first site nor
        // the step past the last one has a lag.
        keepUnmarked(*lags, drop);
        lags->front() = 0;
        lags->back() = 0;
    }
    if (after > 0)
        s.NumRows = lastRow(s);
    s.OutputSaved = false;
    return k;
}

} // namespace quendle
