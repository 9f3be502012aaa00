// SPDX-License-Identifier: GPL-3.0-or-later
// The options of a fixed-column import: reading cut-off, row-break distance, distance mode
// and the two corrections of the readings. Its OK goes on to the file choice.
#pragma once
#include "forms/window.h"
#include "state.h"

class QLabel;
class QPushButton;

namespace forms {
class CheckBox;
class OptionButton;
class TextBox;
} // namespace forms

namespace quendle {

class MainView;

class frmDataControl : public forms::FormWindow {
    Q_OBJECT
  public:
    frmDataControl(QuendleState& state, MainView& main);
    void formLoad() override;

    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Check1_Click();
    void Check2_Click();
    void Command1_Click();
    void Command2_Click();
    void cmdHelp_Click();

    QLabel *Label1, *Label2, *Label3, *Label5;
    forms::TextBox *Text1, *Text2;
    forms::OptionButton *Option1, *Option2, *Option3;
    forms::CheckBox *Check1, *Check2;
    QPushButton *Command1, *Command2, *cmdHelp;

  private:
    void chooseMode(DistanceKind kind);
    QuendleState& st_;
    MainView& main_;
};

} // namespace quendle
