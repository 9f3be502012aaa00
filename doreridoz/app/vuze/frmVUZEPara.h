// SPDX-License-Identifier: GPL-3.0-or-later
// The advanced VUZE model options: which model the analysis window computes with (ordinary,
// the optimised one, or one whose partition slope and pivot the user sets), and whether its
// report includes section III.
#pragma once
#include "forms/window.h"
#include "doreridoz/app/state.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class CheckBox;
class OptionButton;
class ScrollBar;
class TextBox;
} // namespace forms

namespace doreridoz {

class frmVUZEAnalysis;

class frmVUZEPara : public forms::FormWindow {
    Q_OBJECT
  public:
    frmVUZEPara(CalState& state, frmVUZEAnalysis& analysis);
    void formLoad() override;

    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdHelp_Click();
    void optM1_Click();
    void optM2_Click();
    void optM3_Click();
    void optDyW_Click();
    void optNEq_Click();
    void chkSecIII_Click();
    void HScrollSlope_Change();
    void HScrollPivot_Change();

    double b0 = 0;
    double b1 = 0;

    QGroupBox *Frame1, *frameUserSpec, *Frame2;
    forms::OptionButton *optM1, *optM2, *optM3, *optDyW, *optNEq;
    QLabel *Label1, *Label2;
    forms::TextBox *TextA1, *TextA0;
    forms::ScrollBar *HScrollSlope, *HScrollPivot;
    forms::CheckBox* chkSecIII;
    QPushButton *cmdOK, *cmdCancel, *cmdHelp;

  private:
    void markModels();

    CalState& st_;
    frmVUZEAnalysis& analysis_;
};

} // namespace doreridoz
