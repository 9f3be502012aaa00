// SPDX-License-Identifier: GPL-3.0-or-later
#include "clip.h"

#include "column_stats.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace quendle {

// Takes a rectangle drawn on the map to the removal of the sites inside it. mapScale fixes the
// survey range the map spans, MaskSites converts the corners through that range and marks sites,
// and deleteMaskedSites drops the marked ones. The caller owns the mask, which pairs with SiteData
// by index. Deletion does not check row numbering, so ValidateRowInfo has to be called after it.
MapRange mapScale(const SignalStore& s, bool equalScale) {
    const ColumnRangeResult xr = ColumnRange(s, ColX);
    const ColumnRangeResult yr = ColumnRange(s, ColY);
    MapRange m{xr.minimum, xr.maximum, yr.minimum, yr.maximum};
    auto widen = [](double& lo, double& hi, double length) {
        const double centre = lo + (hi - lo) / 2;
        lo = centre - length / 2;
        hi = centre + length / 2;
    };
    const double dx = m.rangeX(), dy = m.rangeY();
    if (equalScale) {
        if (dx <= dy)
            widen(m.MapMinX, m.MapMaxX, dy);
        else
            widen(m.MapMinY, m.MapMaxY, dx);
    }
    // A zero range would put every site at an infinite or undefined map position.
    const double longer = std::max(m.rangeX(), m.rangeY());
    const double fallback = longer > 0 ? longer : 1.0;
    if (!(m.rangeX() > 0))
        widen(m.MapMinX, m.MapMaxX, fallback);
    if (!(m.rangeY() > 0))
        widen(m.MapMinY, m.MapMaxY, fallback);
    return m;
}

int MaskSites(const SignalStore& s, const MapRange& range, double x1, double y1, double x2,
              double y2, std::vector<int>& mask) {
    double X1 = range.x(x1), Y1 = range.y(y1), X2 = range.x(x2), Y2 = range.y(y2);
    if (X2 < X1)
        std::swap(X1, X2);
    // v runs down while Y runs up: on Y 0 to 100, v 0.2 and 0.8 give 80 and 20, so even ordered
    // corners need this swap.
    if (Y2 < Y1)
        std::swap(Y1, Y2);
    // Growing the mask keeps marks from earlier rectangles, and new entries start unmasked.
    mask.resize(s.SiteData.size(), 0);
    for (std::size_t i = 0; i < s.SiteData.size(); ++i) {
        const double x = s.SiteData[i][ColX], y = s.SiteData[i][ColY];
        if (X1 < x && x < X2 && Y1 < y && y < Y2)
            mask[i] = 1;
    }
    return maskedCount(mask);
}

int maskedCount(const std::vector<int>& mask) {
    return std::accumulate(mask.begin(), mask.end(), 0);
}

bool deleteMaskedSites(SignalStore& s, std::vector<int>& mask) {
    const std::size_t n = s.SiteData.size();
    std::size_t k = 0;
    // A site beyond the end of a short mask counts as kept.
    for (std::size_t i = 0; i < n; ++i)
        k += i >= mask.size() || mask[i] == 0;
    // An empty store also ends here.
    if (k == 0)
        return false;
    s.removeSites(mask);
    s.SiteData.shrink_to_fit();
    s.SiteNum.shrink_to_fit();
    mask.assign(k, 0);
    return true;
}

bool ValidateRowInfo(SignalStore& s) {
    if (s.rowsValid())
        return true;
    for (SiteRecord& site : s.SiteData)
        site[ColRow] = 1;
    s.NumRows = 1;
    return false;
}

} // namespace quendle
