// SPDX-License-Identifier: GPL-3.0-or-later
// The part of the screen windows and dialogs keep to.
#pragma once
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <optional>

class QWidget;

namespace forms {

// The screen area windows keep to: the available area of the widget's screen, or while a
// ScreenArea lives, the area it names (placement tests at the screen sizes of the users).
QRect availableScreenArea(const QWidget* w);
class ScreenArea {
  public:
    explicit ScreenArea(const QRect& area);
    ~ScreenArea();
    ScreenArea(const ScreenArea&) = delete;
    ScreenArea& operator=(const ScreenArea&) = delete;

  private:
    std::optional<QRect> previous_;
};

// Where a window's frame of the given size goes so as to lie inside the area, moved as little as
// possible from `frame`; along a side where it is larger than the area, its left or top edge.
QPoint keptInside(const QRect& frame, const QRect& area);

// The frame the window manager put round a top-level widget: none before it is shown.
QMargins frameMargins(const QWidget* w);

// A dialog larger than the screen area of its owner (a file dialog at a large scale factor on
// a laptop's screen) is made to fit it when it shows, its frame included, so that its buttons
// and its last rows stay in reach, and is centred over its owner inside that area.
void fitWhenShown(QWidget& dialog);

} // namespace forms
