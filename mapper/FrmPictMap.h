// SPDX-License-Identifier: GPL-3.0-or-later
// The two raster map output windows: the class map laid out with its title, legend, axis
// texts and tick labels, kept as a picture that prints and saves as it stands.
#pragma once
#include "forms/window.h"
#include "forms/opener_link.h"
#include "mapper/state.h"

class QAction;
class QMenu;

namespace forms {
class PictureBox;
}

namespace mapper {

class RasterView;

class RasterMapWindow : public forms::FormWindow {
    Q_OBJECT
  public:
    // Designed drawing area in twips.
    static constexpr int Width = 10125, Height = 7860;
    RasterMapWindow(MapState& state, int window, RasterView& raster);
    void formLoad() override;
    // The raster window told when the user returns from this one.
    void setRaster(RasterView& raster);

    void mnuPrint_Click();
    void mnuSaveB_Click();
    void mnuExit_Click();

    const int Window; // 1 or 2
    forms::PictureBox* Picture;
    QMenu *mnuOut, *mnuR;
    QAction *mnuPrint, *mnuSaveB, *mnuExit;

  private:
    MapState& st_;
    forms::OpenerLink<RasterView> raster_;
};

class FrmPictMap : public RasterMapWindow {
    Q_OBJECT
  public:
    FrmPictMap(MapState& state, RasterView& raster) : RasterMapWindow(state, 1, raster) {}
};

class frmPictMap2 : public RasterMapWindow {
    Q_OBJECT
  public:
    frmPictMap2(MapState& state, RasterView& raster) : RasterMapWindow(state, 2, raster) {}
};

} // namespace mapper
