// SPDX-License-Identifier: GPL-3.0-or-later
// The coordinate translation dialog of the survey graphics window: one swap, rotation or
// mirror of every site's coordinates per application, kept for good.
#pragma once
#include "forms/window.h"
#include "state.h"

class QLabel;
class QPushButton;

namespace forms {
class OptionButton;
class ScrollBar;
class TextBox;
} // namespace forms

namespace design {

class MainView;
class SurveyGraphView;

class frmPCT : public forms::FormWindow {
    Q_OBJECT
  public:
    frmPCT(VediState& state, SurveyGraphView& graph, MainView& main);
    void formLoad() override;

    void Option_Click();
    void HScroll1_Change();
    void Command1_Click();
    void Command2_Click();

    forms::OptionButton *Option1, *Option2, *Option3, *Option4;
    forms::ScrollBar* HScroll1;
    QLabel* Label1;
    forms::TextBox* Text1;
    QPushButton *Command1, *Command2, *CHelp;

  private:
    VediState& st_;
    SurveyGraphView& graph_;
    MainView& main_;
};

} // namespace design
