// SPDX-License-Identifier: GPL-3.0-or-later
// The model options window: ordinary or dynamic model and the SP-from-clay equation take
// effect when clicked; the dynamic model's B0 and B1 only through OK after their checks.
#pragma once
#include "calculator/state.h"
#include "forms/controls.h"
#include "forms/window.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace calculator {

class frmEccupmth;

class frmPara : public forms::FormWindow {
    Q_OBJECT
  public:
    frmPara(CalcState& state, frmEccupmth& main);
    void formLoad() override;

    void optModel1_Click();
    void optModel2_Click();
    void optSP1_Click();
    void optSP2_Click();
    void chkAdjust_Click();
    void cmdOK_Click();
    // True when B0 and B1 pass their checks (and are then stored); otherwise the first
    // refusal has been shown.
    bool ValidateModelParameters();

    QGroupBox *Frame1, *Frame2;
    forms::OptionButton *optModel1, *optModel2, *optSP1, *optSP2;
    forms::CheckBox* chkAdjust;
    QLabel *lblB0, *lblB1;
    forms::TextBox *txtBeta0, *txtBeta1;
    QPushButton* cmdOK;

  private:
    void ShowModelParameters();
    void showBetas(bool shown);

    CalcState& st_;
    frmEccupmth& main_;
};

} // namespace calculator
