// SPDX-License-Identifier: GPL-3.0-or-later
// A one-line text box as a screen reader is given it: its text as one run, and its caret and
// selection told only once the focus is on it.
#pragma once
#include <QAccessible>

class QAccessibleInterface;
class QLineEdit;

namespace forms {

// The interface a screen reader is given for `box`.
QAccessibleInterface* textBoxAccessible(QLineEdit* box);

// Installs, once before any window is built, the handler that holds a box's caret and selection
// until its focus has been told.
void tellTextBoxCaretsAfterFocus();

// The program's rules over what the toolkit tells a screen reader stand one over the other, each
// an update handler: each passes an event on to the handler installed before it (`before`), the
// last one straight to the screen reader.
void passOnAccessibility(QAccessible::UpdateHandler before, QAccessibleEvent* e);

} // namespace forms
