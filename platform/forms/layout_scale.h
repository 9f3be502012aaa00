// SPDX-License-Identifier: GPL-3.0-or-later
// The forms' unit, the twip, in the pixels of the desktop's font: how much larger than the font
// the forms were drawn for the windows are laid out. Worked out once, and again only when the
// desktop's font or screen changes.
#pragma once

namespace forms {

// At the font the forms were drawn for: 9 points on a 96-dpi screen, 12 pixels.
constexpr int TwipsPerPixel = 15;
// How much larger than that the application font is now; never below 1. A window built under a
// larger font is laid out larger in proportion, as desktops with large fonts laid these forms out.
double layoutScale();
// Twips to logical pixels at the layout scale, halves to even.
int px(int twips);
// Logical pixels back to twips at the layout scale: what a measure in pixels (a font's) is in
// the forms' own units.
double twipsOf(double pixels);

} // namespace forms
