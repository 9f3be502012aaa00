// SPDX-License-Identifier: GPL-3.0-or-later
// Where a window goes once the window manager has framed it.
#pragma once
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <optional>

namespace forms {

// Where a window's frame goes once the window manager has framed it (`frame`, its margins),
// the client now at `client`: placed at `placedAt` (as frame or, when the frame was not
// known then, as client) it goes where it was wanted, frame included; anywhere else it
// stays, unless its frame reaches past the area.
QPoint placedOnceFramed(const QRect& client, const QMargins& frame, const QPoint& placedAt,
                        const std::optional<QPoint>& wanted, const QRect& area);

} // namespace forms
