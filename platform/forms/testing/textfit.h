// SPDX-License-Identifier: GPL-3.0-or-later
// Finds captions that do not fit their controls in the font at hand.
#pragma once
#include <string>
#include <vector>

class QWidget;

namespace forms::testing {

// Shows the window offscreen, paints it once and lists every label, button and option,
// hidden ones too (they show in other states), whose text is wider than the room its control gives
// it (for word-wrapped labels: taller), as "window/control: text". A label that draws its text
// elided with the whole text as its tooltip fits.
std::vector<std::string> unfitCaptions(QWidget* window);

} // namespace forms::testing
