// SPDX-License-Identifier: GPL-3.0-or-later
// What a colour is called, for a screen reader: the map palettes' own colours by their names, any
// other (a custom colour) by the nearest of them.
#pragma once
#include <string>

namespace mapper {

// r, g, b: 0 to 255. The name of the listed colour nearest in RGB.
std::string colourName(int r, int g, int b);

} // namespace mapper
