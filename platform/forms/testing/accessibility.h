// SPDX-License-Identifier: GPL-3.0-or-later
// What a keyboard user and a screen reader meet in a window.
#pragma once
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace forms::testing {

// What a screen reader is told of a control, from which Orca announces it: the captions of the
// objects its labelled-by relation points at that do not hold the control (Orca passes over a
// frame around it), the caption of the first of them whatever it is (what Orca speaks before an
// option as its group's question), the control's own name, and its value as the screen reader
// reads it (a combo's or a bar's text, else a bar's position).
struct Told {
    QStringList labels;
    QString group;
    QString name;
    QString value;
};
// What Orca announces the control by: its labels when it has any, else its name.
QString announcedBy(const QWidget* w, const Told& told);
// What the toolkit tells a screen reader of a control, from the program's side.
Told toldOffscreen(QWidget* w);
using Telling = std::function<Told(QWidget*)>;

// Lists, as "window/control: problem", each control in view of a shown window that a screen
// reader, told what `tell` reads, does not announce as a sighted user reads it: by the name the
// window gave it or its label gave it (a text box, combo box, list or slider, or a control that
// takes focus by Tab); a combo box by a caption and its value; a bar by the value its read-out
// shows (the label or box whose text follows the bar); an option with the label that asks its
// group's question (the caption just before the group, beside or above it); a check box with
// the labels before it on its row.
std::vector<std::string> nameProblems(QWidget* window, const Telling& tell = toldOffscreen);

// Shows the window offscreen and lists, as "window/control: problem":
// - the name problems above;
// - a control in view that Tab, pressed from the window's first control, does not reach (a
//   slider or scroll bar that takes no focus included: it is the user's only way to a value);
// - an item of the window's accessibility tree that is not on screen (something above it is
//   hidden, or it lies outside the window) yet does not say so.
std::vector<std::string> accessProblems(QWidget* window);

} // namespace forms::testing
