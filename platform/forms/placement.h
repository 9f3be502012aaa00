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

// A window placed by its client once framed, heard at each move until it stands there.
struct Placing {
    QPoint to;         // where the client goes
    QPoint from;       // where it stood when placed
    int triesLeft = 3; // places again after a move a frame off
};
enum class PlacingStep {
    Wait,       // the move answers the placement before: the client will come
    PlaceAgain, // the toolkit put the client a frame off: placed there again
    Done,       // there, or moved by the user
};
// What a move of the client to `at` asks of a placing under way; `frameCorner` is the frame's
// left and top.
PlacingStep nextPlacingStep(Placing& placing, const QPoint& at, const QPoint& frameCorner);

} // namespace forms
