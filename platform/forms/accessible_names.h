// SPDX-License-Identifier: GPL-3.0-or-later
// Names for screen readers: a control that shows no caption of its own (a text box, combo box,
// list, grid, slider, or a check box or option without a caption) is named after the label
// that stands before it in the window's reading order.
#pragma once
#include <functional>
#include <vector>

class QString;
class QWidget;

namespace forms {

// The direct children of a container in reading order.
using ReadingOrder = std::function<std::vector<QWidget*>(QWidget*)>;

// Walks the controls under root in reading order, a frame in its place among the controls around
// it and its own controls together. A label's caption names the next control if that control
// shows no caption of its own and nothing else stands between them; a frame's title names its
// first control when no label inside the frame comes first. A label on the control's own row to
// its left comes before any other. A control that has a name already (set by its window) keeps
// it. A label that names a control beside it in the same container becomes its buddy, which is
// where screen readers look for a control's label and where the toolkit takes its name from when
// asked, so the name follows the caption; a control the toolkit cannot name so (a list, a grid, one
// whose label stands in another container) gets a copy that follows the caption. The label that
// stands before a group of options asks its question, and the labels before a row of check boxes
// say what the row is about: screen readers hear both with the options and boxes. Run on a
// window's first show, once its captions are set.
void nameControlsByLabels(QWidget* root, const ReadingOrder& order);

// Names a control by a caption no label on screen shows (a column's heading and the row's
// number): a label out of sight beside it as its buddy, which screen readers hear it by.
void nameByUnshownLabel(QWidget* control, const QString& caption);

} // namespace forms
