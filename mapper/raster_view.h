// SPDX-License-Identifier: GPL-3.0-or-later
// What the windows opened from the raster window may ask of it: the map variable window, to
// take the map chosen and to show and set the palettes' colours; the output windows, to hear
// that the user returned from them; both, to be their opener. The raster window's menus stay
// its own.
#pragma once
#include "forms/opener_view.h"

#include <QColor>
#include <array>
#include <string>

namespace mapper {

// The map chosen in the map variable window, as its OK hands it on.
struct MapChoices {
    int column = 1;
    std::string label; // the column's label
    std::array<double, 3> cutOffs{};
    std::string units, title, coordSys, xName, yName;
    bool wholeTicks = true;
    int palette = 4; // 1..5, 5 = the custom colours
    bool overlay = false;
    QColor overlayColour = Qt::white;
    int overlayDesign = 1;
};

class RasterView : public forms::OpenerView {
  public:
    // The map to draw: its variable, classes, texts, palette and overlay; "Create" comes on.
    virtual void applyMapChoices(const MapChoices& choices) = 0;
    // Class k (1..4) of palette p (1..5, 5 = custom); white outside them.
    virtual QColor paletteColour(int p, int k) const = 0;
    virtual void SetCPCode5(int k, const QColor& colour) = 0;
    // The user returned from output window 1 or 2.
    virtual void outputReturned(int window) = 0;
};

} // namespace mapper
