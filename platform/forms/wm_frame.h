// SPDX-License-Identifier: GPL-3.0-or-later
// The frame a window manager puts around a window, as it tells it.
#pragma once
#include <QMargins>
#include <optional>

class QWidget;

namespace forms {

// The frame the window manager has put around a top-level widget, once it has said so: none
// before then.
std::optional<QMargins> windowManagerFrame(const QWidget* w);

} // namespace forms
