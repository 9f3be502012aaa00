// SPDX-License-Identifier: GPL-3.0-or-later
// Finds captions and grid values that do not fit their controls in the font at hand.
#pragma once
#include <QFont>
#include <string>
#include <vector>

class QWidget;

namespace forms::testing {

// The application's font at a size for as long as it lives.
class FontSize {
  public:
    explicit FontSize(int points);
    ~FontSize();
    FontSize(const FontSize&) = delete;
    FontSize& operator=(const FontSize&) = delete;

  private:
    QFont before_;
};

// Shows the window offscreen, paints it once and lists every label, button and option,
// hidden ones too (they show in other states), whose text is wider than the room its control gives
// it (for word-wrapped labels: taller), and every grid cell and column caption whose value is
// wider than its column, as "window/control: text". A label that draws its text elided with the
// whole text as its tooltip fits.
std::vector<std::string> unfitCaptions(QWidget* window);

// The same judged from pixels, without the fitter's measures: each shown single-line label,
// button and option is drawn with its caption and with none, and the ink that differs must be as
// wide and as high as the caption drawn with room to spare; so is each grid cell and column
// caption in sight. Lists "window/control: text" with what was drawn. A label drawing its text
// elided with the whole text as its tooltip is passed.
std::vector<std::string> cutCaptionsInPixels(QWidget* window);

} // namespace forms::testing
