// SPDX-License-Identifier: GPL-3.0-or-later
// What the dialogs of the survey graphics window may ask of it: its plotting settings and
// palette colours, to take the graphics choices the user initialised, to tell of a coordinate
// translation, and to be their opener. The graphics window's menus and texts stay its own.
#pragma once
#include "forms/opener_view.h"

#include <QRgb>

namespace design {

// The choices the graphics options dialog hands over when the user initialises them.
struct GraphicsChoices {
    bool lines = false;      // line (transect) plots
    bool northSouth = false; // the transect direction of the line plots, else east / west
    bool histograms = false;
    bool colourScale = false; // colour-scale grids
    int palette = 1, decimals = 2, dotSize = 4;
    bool highlightMasked = true, highlightSamples = true;
};

class SurveyGraphView : public forms::OpenerView {
  public:
    // Shade k (0 to 3, low to high) of colour-scale palette p (0 to 3).
    virtual QRgb PaletteColour(int p, int k) const = 0;
    virtual void RetrieveCCDDP(int& palette, int& decimals, int& dotSize) const = 0;
    // Opens the plot entries chosen, sets up their plots and keeps the settings and highlights.
    virtual void ApplyGraphicsChoices(const GraphicsChoices& c) = 0;
    // The coordinates were translated (their change already broadcast): the window says so.
    virtual void CoordinatesTranslated() = 0;
};

} // namespace design
