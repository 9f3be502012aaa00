// SPDX-License-Identifier: GPL-3.0-or-later
// The set-up dialog of the prediction scatter display: which prediction to plot, how the
// depths are grouped, and whether logged values are drawn back-transformed. Each opening
// starts from the defaults; Initialize Plot hands the choices to the display, which draws its
// next plot with them.
#pragma once
#include "doreridoz/diagnostics/scatter.h"
#include "forms/window.h"
#include "doreridoz/app/state.h"

class QGroupBox;
class QPushButton;

namespace forms {
class CheckBox;
class OptionButton;
} // namespace forms

namespace doreridoz {

class MainView;
class frmScatterMain;

class frm2dScatter : public forms::FormWindow {
    Q_OBJECT
  public:
    frm2dScatter(CalState& state, MainView& main, frmScatterMain& display);
    void formLoad() override;

    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Option4_Click();
    void Option5_Click();
    void Check1_Click();
    void Command1_Click();
    void Command2_Click();
    void CHelp_Click();

    const diagnostics::ScatterChoice& choice() const { return choice_; }

    QGroupBox *Frame1, *Frame2;
    forms::OptionButton *Option1, *Option2, *Option3, *Option4, *Option5;
    forms::CheckBox* Check1;
    QPushButton *Command1, *Command2, *CHelp;

  private:
    void markPlotType();
    void markStrat();

    CalState& st_;
    MainView& main_;
    diagnostics::ScatterChoice choice_;
    // The display it hands its choices to, and closes with.
    frmScatterMain& display_;
};

} // namespace doreridoz
