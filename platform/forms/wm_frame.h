// SPDX-License-Identifier: GPL-3.0-or-later
// The frame a window manager puts around a window, as it tells it.
#pragma once
#include <QMargins>
#include <QRect>
#include <optional>

class QWidget;

namespace forms {

// The frame the window manager has put around a top-level widget, once it has said so: none
// before then.
std::optional<QMargins> windowManagerFrame(const QWidget* w);

// The part of a screen area (in logical pixels, on the widget's screen) that a window can fill and
// still lie wholly on the screen at the screen's scale factor.
QRect shownWhole(const QWidget* w, const QRect& area);

} // namespace forms
