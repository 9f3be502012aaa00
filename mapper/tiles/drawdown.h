// SPDX-License-Identifier: GPL-3.0-or-later
// The draw-down map's arithmetic: where each fitted tile line crosses the survey transects,
// how deep the signal is drawn down there relative to its smoothed trend, and the class
// (dot colour and width) of that depth.
#pragma once
#include "mapper/tiles/tilelines.h"

#include <optional>

namespace mapper::tiles {

// Class limits 0, c, 2c, 3c for a class width c < 0.
void SetCutOffs(FinderData& f, double c);

// The crossing of line t (1-based) between data rows i and i + 1 (0-based), with its percent
// draw-down. nullopt when the smoothed value there is 0: no draw-down can be stated.
std::optional<DDCrossing> ComputeDDLD(const FinderData& f, const MapData& d, int t, int i);

// Every crossing of every fitted line with a segment between two consecutive rows of one
// transect, into f.OptDDL. A site exactly on the line crosses nothing.
void FindAllOptDDL(FinderData& f, const MapData& d);

// Widens the end points of every line out to its outermost crossings.
void ComputeOptLineEndPoints(FinderData& f);

// Dot width and palette colour of a percent draw-down.
int SetDW(const FinderData& f, double pd);
int SetFC(const FinderData& f, double pd);

} // namespace mapper::tiles
