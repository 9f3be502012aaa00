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

// The same judged from pixels, without the fitter's measures: each shown single-line label,
// button and option is drawn with its caption and with none, and the ink that differs must be as
// wide and as high as the caption drawn with room to spare. Lists "window/control: text" with
// what was drawn. A label drawing its text elided with the whole text as its tooltip is passed.
std::vector<std::string> cutCaptionsInPixels(QWidget* window);

} // namespace forms::testing
