// SPDX-License-Identifier: GPL-3.0-or-later
// The four colour classes of a raster map: default cut-off levels proposed for a column,
// the legend texts of the classes, and the class a raster value falls in.
#pragma once
#include <array>
#include <string>

namespace mapper::raster {

using CutOffs = std::array<double, 3>; // increasing levels 1..3 as [0..2]

// Rounding pattern of the default levels: three decimals, fewer as |mean| + sd grows past
// 9.99, 99.99 and 999.99.
std::string levelPattern(double mean, double sd);

// The three default levels (mean - 0.68 sd, mean, mean + 0.68 sd), rounded with the pattern
// and written as number texts.
std::array<std::string, 3> defaultLevels(double mean, double sd);

// Legend texts of classes 1..4 as [0..3].
std::array<std::string, 4> classLabels(const CutOffs& cut);

// Class 1..4 of a value; a value equal to a level stays in the lower class.
int classOf(double v, const CutOffs& cut);

} // namespace mapper::raster
