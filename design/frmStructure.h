// SPDX-License-Identifier: GPL-3.0-or-later
// The survey import window: which optional columns the file has, signal labels and units,
// the log option, and the file; OK reads the file and publishes the survey.
#pragma once
#include "forms/window.h"
#include "state.h"

#include <initializer_list>

class QLabel;
class QPushButton;

namespace forms {
class CheckBox;
class OptionButton;
class TextBox;
} // namespace forms

namespace design {

class MainView;

// The signal labels of the boxes shown, when the survey data file can hold them all; otherwise
// beeps, says why, puts the focus on the first refused box and returns false.
bool acceptSignalLabels(VediState& st, std::initializer_list<forms::TextBox*> boxes);

class frmStructure : public forms::FormWindow {
    Q_OBJECT
public:
    frmStructure(VediState& state, MainView& main);
    void formLoad() override;

    // 0 for a grid file, 4 for a transect file: set by the menu that opened the window.
    void setLayoutBase(int base) { layoutBase_ = base; }
    int layoutBase() const { return layoutBase_; }

    void Check1_Click();
    void Check2_Click();
    void Check3_Click();
    void Check4_Click();
    void Option1_Click();
    void Option2_Click();
    void Command3_Click();
    void Command1_Click();
    void Command2_Click();
    void CHelp_Click();
    // Reads the file named in Text3 with the given layout into the survey; false (with its
    // message shown) on any refusal, leaving the survey as it was.
    bool DataLoad(int layout);

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9,
        *Label10, *Label11, *Label12, *Label13, *Label14, *Label15, *Label16;
    forms::CheckBox *Check1, *Check2, *Check3, *Check4;
    forms::OptionButton *Option1, *Option2;
    forms::TextBox *Text1, *Text2, *Text3;
    QPushButton *Command1, *Command2, *Command3, *CHelp;

private:
    void recolourColumnBox(forms::CheckBox* box);
    VediState& st_;
    MainView& main_;
    int layoutBase_ = 0;
    bool settingUnits_ = false;
};

} // namespace design
