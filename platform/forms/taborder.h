// SPDX-License-Identifier: GPL-3.0-or-later
// The order Tab goes through a window's controls: the order a reader reads them in.
#pragma once
#include <vector>

class QWidget;

namespace forms {

// The direct children of a container in reading order: rows top to bottom, each row left to
// right; lists of check boxes or options side by side whose rows do not line up each read down
// before the next.
std::vector<QWidget*> readingOrder(QWidget* container);

// Tab goes through every control that takes focus in reading order: row by row, left to right,
// a frame in its place among the controls around it and its own controls together. A group of
// options is one stop (setGroupTabStop). Run on a window's first show and at every Tab, so that
// the order follows controls shown, enabled or chosen since.
void setReadingTabOrder(QWidget* root);

} // namespace forms
