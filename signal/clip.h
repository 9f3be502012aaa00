// SPDX-License-Identifier: GPL-3.0-or-later
// Clipping sites by area on the full-grid map: the survey range the map spans, masking the
// sites inside a rectangle, removing the masked sites for good, and the row check that
// follows a removal.
#pragma once
#include "store.h"

#include <vector>

namespace quendle {

// The survey coordinates that the map picture spans from 0 to 1 in each direction (west to
// east, and north at 0 to south at 1).
struct MapRange {
    double MapMinX = 0, MapMaxX = 0, MapMinY = 0, MapMaxY = 0;
    double rangeX() const { return MapMaxX - MapMinX; }
    double rangeY() const { return MapMaxY - MapMinY; }
    // Map-picture units of a survey position, and back.
    double u(double x) const { return (x - MapMinX) / rangeX(); }
    double v(double y) const { return 1 - (y - MapMinY) / rangeY(); }
    double x(double u) const { return u * rangeX() + MapMinX; }
    double y(double v) const { return (1 - v) * rangeY() + MapMinY; }
};

// The coordinate range of the stored sites. equalScale widens the shorter range
// symmetrically to the longer one, so that a survey unit spans the same screen distance in
// both directions. A range that would still be zero (one site, or sites on one line along an
// axis) takes the other axis's length, or 1 survey unit when both are zero, so the map never
// divides by it.
MapRange mapScale(const SignalStore& s, bool equalScale);

// Masks (sets to 1) every site strictly inside the rectangle with corners (x1, y1) and
// (x2, y2) in map-picture units, whichever corners they are; masks already set stay.
// mask has one element per site. Returns the number of masked sites.
int MaskSites(const SignalStore& s, const MapRange& range, double x1, double y1, double x2,
              double y2, std::vector<int>& mask);
int maskedCount(const std::vector<int>& mask);

// Removes the masked sites from SiteData and SiteNum, keeping the others in order with
// their row numbers; rows, lags and per-row counts are left as they were. Refused (false,
// nothing changed) when no site would remain. On success mask is all 0 again, one element
// per remaining site.
bool deleteMaskedSites(SignalStore& s, std::vector<int>& mask);

// True when the row numbers start at 1, step by 0 or 1 and end at NumRows. Otherwise the
// numbering is dropped: every site goes to row 1 and NumRows becomes 1.
bool ValidateRowInfo(SignalStore& s);

} // namespace quendle
