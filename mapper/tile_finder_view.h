// SPDX-License-Identifier: GPL-3.0-or-later
// What the draw-down settings window may ask of the tile line finder that opened it: to take
// the class width chosen and to draw the draw-down map with it, and to be its opener.
#pragma once
#include "forms/opener_view.h"

namespace mapper {

class TileFinderView : public forms::OpenerView {
  public:
    // The class width of the percent draw-down, as the settings window holds it.
    virtual void SetCutOffs(double c) = 0;
    virtual void DrawFinalDDMap() = 0;
};

} // namespace mapper
