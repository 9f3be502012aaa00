// SPDX-License-Identifier: GPL-3.0-or-later
// Settings of the draw-down map: the class width of the percent draw-down with the legend of
// its classes, and whether only the tile lines are shown. OK hides the window (it keeps its
// settings while the finder is open) and draws the map in the finder.
#pragma once
#include "forms/window.h"
#include "mapper/state.h"

#include <array>

class QLabel;
class QPushButton;

namespace forms {
class CheckBox;
class PictureBox;
class ScrollBar;
class TextBox;
} // namespace forms

namespace mapper {

class TileFinderView;

class frmDDSettings : public forms::FormWindow {
    Q_OBJECT
  public:
    frmDDSettings(MapState& state, TileFinderView& finder);
    void formLoad() override;

    void HScroll1_Change();
    void chkTLOnly_Click();
    void cmdOK_Click();
    void cmdHelp_Click();

    // The scroll bar's value in tenths of a percent: -30 at its left end, -120 at its right.
    int classWidthTenths() const;
    void setClassWidthTenths(int v);

    QLabel* Label1;
    forms::PictureBox* VC1;
    std::array<QLabel*, 3> lblA{}, lblB{};
    QLabel* Label5;
    forms::ScrollBar* HScroll1;
    forms::TextBox* txtDDF;
    forms::CheckBox* chkTLOnly;
    QPushButton *cmdOK, *cmdHelp;

  private:
    void DrawDDLegend();
    void ShowDDClassLimits();
    MapState& st_;
    TileFinderView& finder_;
};

} // namespace mapper
