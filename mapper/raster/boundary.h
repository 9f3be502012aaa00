// SPDX-License-Identifier: GPL-3.0-or-later
// Clipping grid nodes by rectangles on the map picture, and the boundary file ".bdy" that
// keeps a clip mask with the kernel half-widths.
#pragma once
#include "runtime/outcome.h"
#include "mapper/raster/interpolation.h"
#include "runtime/files.h"

#include <string>

namespace mapper::raster {

// Clips every grid node whose centre lies strictly inside the rectangle of the two corners
// (picture coordinates: the map is the unit square, y grows downward). Corners in either
// order.
void CVLocs(ClipMask& mask, double x1, double y1, double x2, double y2);

// The file's bytes: both half-widths as two digits, then the 51 by 51 mask values by X
// column from the left, each column bottom to top, one per CR LF line.
std::string boundaryText(int kx, int ky, const ClipMask& mask);

// message: why the file cannot be taken.
struct [[nodiscard]] BoundaryRead : rt::Outcome {
    int kx = 0, ky = 0;
    ClipMask mask; // row and column 0 stay 0
};

// Numeric items separated by line ends, commas or blanks; half-widths 0..15.
BoundaryRead readBoundaryText(std::string bytes);
// The largest boundary file taken in: its 2,603 items are one or two digits a line, about
// 10 kB; at most 26 characters an item with their line ends would still come to 68 kB.
inline constexpr std::size_t MaxBoundaryFileBytes = std::size_t{256} << 10;
BoundaryRead readBoundaryFile(const rt::Path& file);

} // namespace mapper::raster
