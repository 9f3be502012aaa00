// SPDX-License-Identifier: GPL-3.0-or-later
// What a keyboard user and a screen reader meet in a window.
#pragma once
#include <string>
#include <vector>

class QWidget;

namespace forms::testing {

// Shows the window offscreen and lists, as "window/control: problem":
// - a control in view that a screen reader cannot name: one that takes focus by Tab, or a text
//   box, combo box, list or slider (whether it takes focus or not), without an accessible name,
//   or named only after the frame around it (the toolkit's fallback) rather than by its label;
// - a control in view that Tab, pressed from the window's first control, does not reach (a
//   slider or scroll bar that takes no focus included: it is the user's only way to a value);
// - an item of the window's accessibility tree that is not on screen (something above it is
//   hidden, or it lies outside the window) yet does not say so.
std::vector<std::string> accessProblems(QWidget* window);

} // namespace forms::testing
