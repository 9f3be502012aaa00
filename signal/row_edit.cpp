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
    std::size_t k = 0;
    for (std::size_t i = 0; i < before; ++i) {
        SiteRecord site = s.SiteData[i];
        if (site[ColRow] == d) {
            ++k;
            continue;
        }
        if (site[ColRow] > d)
            site[ColRow] -= 1;
        if (k > 0) {
            s.SiteData[i - k] = site;
            s.SiteNum[i - k] = s.SiteNum[i];
            if (lags) {
                (*lags)[i - k] = (*lags)[i];
                (*lags)[i] = 0;
                (*lags)[0] = 0;
            }
        } else {
            s.SiteData[i] = site;
        }
    }
    const std::size_t after = before - k;
    s.SiteData.resize(after);
    s.SiteNum.resize(after);
    if (lags) {
        lags->resize(after + 1);
        // The step past the last site is never a lag.
        lags->back() = 0;
    }
    if (after > 0)
        s.NumRows = lastRow(s);
    s.OutputSaved = false;
    return static_cast<int>(k);
}

} // namespace quendle
