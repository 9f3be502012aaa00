// SPDX-License-Identifier: GPL-3.0-or-later
// The EM filter window: smooths one conductivity column along every transect, adds (or
// rewrites) the smoothed and difference columns and marks the draw-down points.
#pragma once
#include "forms/window.h"
#include "mapper/state.h"
#include "mapper/tiles/emfilter.h"

#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class CheckBox;
class OptionButton;
class ScrollBar;
class TextBox;
} // namespace forms

namespace mapper {

class MainView;

class frmSmoothEM : public forms::FormWindow {
    Q_OBJECT
  public:
    frmSmoothEM(MapState& state, MainView& main);
    void formLoad() override;

    void optEMv_Click();
    void optEMh_Click();
    void HScroll1_Change();
    void chkReplace_Click();
    void Command1_Click(); // Apply
    void Command2_Click(); // Cancel
    void CHelp_Click();

    int FilterColumn = 2;
    // The bar's start value: the window filters with what it shows.
    int HalfKernel = 10;
    std::vector<tiles::LineSpan> LineTable;
    // False when the data hold too many lines to filter.
    bool TableBuilt = false;

    QGroupBox* Frame1;
    forms::OptionButton *optEMv, *optEMh;
    QLabel *Label1, *Label2, *Label3;
    forms::TextBox *txtEMn1, *txtEMn2, *txtFilter;
    forms::ScrollBar* HScroll1;
    forms::CheckBox* chkReplace;
    QPushButton *Command1, *Command2, *CHelp;

  private:
    void chooseSignal(int column);
    MapState& st_;
    MainView& main_;
};

} // namespace mapper
