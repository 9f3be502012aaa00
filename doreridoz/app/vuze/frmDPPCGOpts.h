// SPDX-License-Identifier: GPL-3.0-or-later
// The graph options window of the VUZE analysis: the user picks one of three panel layouts
// (the model conductivity against the model inputs, against four variables of choice, or the
// sites' bulk-average model conductivity against one variable at up to four depths) and the
// axes to log, and "OK" fills the panel data that the chart window draws.
#pragma once
#include "forms/window.h"
#include "doreridoz/app/state.h"

#include <array>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class CheckBox;
class ComboBox;
class OptionButton;
} // namespace forms

namespace doreridoz {

class MainView;
class frmVUZEAnalysis;

class frmDPPCGOpts : public forms::FormWindow {
    Q_OBJECT
  public:
    frmDPPCGOpts(CalState& state, MainView& main, frmVUZEAnalysis& analysis);
    void formLoad() override;

    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Check1_Click();
    void Check2_Click(int i);
    void Check3_Click();
    void Check4_Click();
    void Check5_Click(int i);
    void Command1_Click();
    void Command2_Click();
    void CHelp_Click();

    // The depth levels of the ticked depth boxes in box order, from 1; the last level of a
    // site (depths + 1) is its bulk average. Set by "OK".
    std::vector<int> PanelDepth;

    QGroupBox *Frame1, *Frame2, *Frame3, *Frame4;
    forms::OptionButton *Option1, *Option2, *Option3;
    forms::CheckBox *Check1, *Check3, *Check4;
    std::array<forms::ComboBox*, 4> Combo1{};
    std::array<forms::CheckBox*, 4> Check2{};
    QLabel* Label1;
    forms::ComboBox* Combo2;
    std::array<forms::CheckBox*, 7> Check5{};
    QPushButton *Command1, *Command2, *CHelp;

  private:
    void chooseLayout(int layout);

    CalState& st_;
    MainView& main_;
    frmVUZEAnalysis& analysis_;
};

} // namespace doreridoz
