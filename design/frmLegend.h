// SPDX-License-Identifier: GPL-3.0-or-later
// The legend of the colour-scale maps: the four class colours of the chosen palette with
// what each class means, for the signal maps or the transition map.
#pragma once
#include "forms/window.h"
#include "state.h"

#include <QRgb>

class QLabel;

namespace forms {
class PictureBox;
}

namespace design {

class frmLegend : public forms::FormWindow {
    Q_OBJECT
  public:
    // It stands beside the graphics window that draws the maps, and goes with it.
    frmLegend(VediState& state, forms::FormWindow& graph);
    void formLoad() override;
    // The classes of the map on show: drawn in the four colours of that map's palette (1 to 4,
    // 4 grey), with the texts of the transition map or of the signal maps. The graphics window
    // says which, each time the legend is asked for and each time it draws another map.
    void showClasses(int palette, const QRgb (&colours)[4], bool transition);

    forms::PictureBox* Picture;
    QLabel *Label1, *Label2, *Label3, *Label4;

  private:
    // The graphics window it closes with.
    forms::FormWindow& graph_;
};

} // namespace design
