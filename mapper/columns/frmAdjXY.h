// SPDX-License-Identifier: GPL-3.0-or-later
// The coordinate window: shifts X and Y by an origin (the minima by default) and rescales
// them, showing the mid-point and range before and after; one change per opening.
#pragma once
#include "forms/window.h"
#include "mapper/data/ranges.h"
#include "mapper/state.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class CheckBox;
class OptionButton;
class TextBox;
} // namespace forms

namespace mapper {

class MainView;

class frmAdjXY : public forms::FormWindow {
    Q_OBJECT
  public:
    frmAdjXY(MapState& state, MainView& main);
    void formLoad() override;

    void chkCenter_Click();
    void optNone_Click();
    void optUTM_Click();
    void optOther_Click();
    void cmdCalculate_Click();
    void cmdDone_Click();
    void cmdHelp_Click();
    void ShowXYRange();

    Range XRange, YRange;
    double ShiftX = 0, ShiftY = 0, ScaleFactor = 1;
    std::string RangeFormat;

    QGroupBox *Frame1, *Frame2, *Frame3;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8;
    QLabel *lblXmu, *lblXmin, *lblXmax, *lblYmu, *lblYmin, *lblYmax;
    forms::CheckBox* chkCenter;
    forms::TextBox *txtCx, *txtCy, *txtScale;
    forms::OptionButton *optNone, *optUTM, *optOther;
    QPushButton *cmdCalculate, *cmdDone, *cmdHelp;

  private:
    void chooseScale(forms::OptionButton* chosen, const char* text);
    MapState& st_;
    MainView& main_;
};

} // namespace mapper
