// SPDX-License-Identifier: GPL-3.0-or-later
// What a keyboard user and a screen reader meet in a window.
#pragma once
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace forms::testing {

// What a screen reader is told of a control, from which it announces the control by: the first
// object its labelled-by relation points at (whether that is a label, and its name), and the
// control's own name.
struct Told {
    bool labelledByLabel = false;
    QString labelledBy;
    QString name;
};
// What the control is announced by: its label when one labels it; a combo box otherwise by what
// else labels it (its frame), never by its name, which is its current value; else its name.
QString announcedBy(const QWidget* w, const Told& told);
// What the toolkit tells a screen reader of a control, from the program's side.
Told toldOffscreen(QWidget* w);
using Telling = std::function<Told(QWidget*)>;

// Lists, as "window/control: problem", each control in view of a shown window that a screen
// reader cannot announce by the name the window gave it or its label gave it (a text box,
// combo box, list or slider, or a control that takes focus by Tab), with what it tells the
// screen reader as `tell` reads it.
std::vector<std::string> nameProblems(QWidget* window, const Telling& tell = toldOffscreen);

// Shows the window offscreen and lists, as "window/control: problem":
// - the name problems above;
// - a control in view that Tab, pressed from the window's first control, does not reach (a
//   slider or scroll bar that takes no focus included: it is the user's only way to a value);
// - an item of the window's accessibility tree that is not on screen (something above it is
//   hidden, or it lies outside the window) yet does not say so.
std::vector<std::string> accessProblems(QWidget* window);

} // namespace forms::testing
