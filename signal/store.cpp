// SPDX-License-Identifier: GPL-3.0-or-later
#include "store.h"

#include <cassert>
#include <utility>

namespace quendle {

// Keeps the store's dependent fields in step: one distance flag at a time, site arrays of equal
// length, and a row count that rowsValid checks against the sites.
void SignalStore::chooseDistance(DistanceKind kind) {
    UseTrueDist = kind == DistanceKind::True;
    UseXDist = kind == DistanceKind::X;
    UseYDist = kind == DistanceKind::Y;
    DistanceMode = static_cast<int>(kind);
}

const std::vector<double>* SignalStore::currentLags() const {
    if (UseTrueDist)
        return &LagDist;
    if (UseXDist)
        return &LagDistX;
    if (UseYDist)
        return &LagDistY;
    return nullptr;
}

std::vector<double>* SignalStore::currentLags() {
    // std::as_const selects the const overload; without it this function would call itself
    // endlessly.
    return const_cast<std::vector<double>*>(std::as_const(*this).currentLags());
}

void SignalStore::replaceSites(std::vector<SiteRecord> sites, std::vector<double> siteNum) {
    assert(siteNum.empty() || siteNum.size() == sites.size());
    // Keep SiteNum as long as SiteData whatever the caller passed, so deletions can compact
    // both arrays together.
    siteNum.resize(sites.size(), 0.0);
    SiteData = std::move(sites);
    SiteNum = std::move(siteNum);
    // No valid numbering ends at row 0, so rowsValid stays false until the rows are counted again.
    NumRows = 0;
    OutputSaved = false;
}

bool SignalStore::rowsValid() const {
    if (SiteData.empty())
        return false;
    double previous = 0;
    for (const SiteRecord& site : SiteData) {
        const double row = site[ColRow];
        // Here 0 means no site seen yet, when only row 1 passes. Later a row may repeat or rise by
        // one: 1, 1, 3 fails at 3.
        if (previous == 0 ? row != 1 : (row != previous && row != previous + 1))
            return false;
        previous = row;
    }
    return previous == NumRows;
}

} // namespace quendle
