// SPDX-License-Identifier: GPL-3.0-or-later
// Renaming the signals, applying or removing the natural log, and rescaling between mS/m and
// dS/m, before the decorrelation fixes the signals.
#pragma once
#include "forms/window.h"
#include "state.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class CheckBox;
class TextBox;
} // namespace forms

namespace design {

class MainView;

class frmBasicStats : public forms::FormWindow {
    Q_OBJECT
public:
    frmBasicStats(VediState& state, MainView& main);
    void formLoad() override;

    void Command1_Click();
    void Command2_Click();
    void CHelp_Click();

    QGroupBox *Frame1, *Frame2;
    forms::CheckBox *Check1, *Check2, *Check3, *Check4;
    QLabel *Label1, *Label2;
    forms::TextBox *Text1, *Text2;
    QPushButton *Command1, *Command2, *CHelp;

private:
    VediState& st_;
    MainView& main_;
};

} // namespace design
