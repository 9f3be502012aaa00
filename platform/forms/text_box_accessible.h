// SPDX-License-Identifier: GPL-3.0-or-later
// A one-line text box as a screen reader is given it: its text as one run, and its caret and
// selection told only once the focus is on it.
#pragma once

class QAccessibleInterface;
class QLineEdit;

namespace forms {

// The interface a screen reader is given for `box`.
QAccessibleInterface* textBoxAccessible(QLineEdit* box);

// Installs, once before any window is built, the handler that holds a box's caret and selection
// until its focus has been told.
void tellTextBoxCaretsAfterFocus();

} // namespace forms
