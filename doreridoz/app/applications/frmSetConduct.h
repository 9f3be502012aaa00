// SPDX-License-Identifier: GPL-3.0-or-later
// The conductivity settings of the deterministic conversion: soil temperature, signal
// corrections, formula and equation (typed, or the built-in Vantry sets) and the depth range.
// OK checks them, stores them in the conversion parameters and fills the conversion window's
// summary.
#pragma once
#include "forms/window.h"
#include "doreridoz/app/state.h"

#include <array>
#include <string>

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

class frmConvertMain;
class MainView;

class frmSetConduct : public forms::FormWindow {
    Q_OBJECT
  public:
    frmSetConduct(CalState& state, MainView& main, frmConvertMain& conv);
    void formLoad() override;

    void HScroll1_Change();
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Option4_Click();
    void Option5_Click();
    void Option6_Click();
    void Option7_Click();
    void Option8_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Chk_mSdS_Click();
    void Command1_Click();
    void Command2_Click();
    void CHelp_Click();

    // Checks the entries and stores them; flag false when one is refused, and then the
    // stored parameters are left as they were.
    void ValidateInput(bool& flag);
    // "off" hides the Vantry rows and depth buttons; anything else shows them.
    void Vantry(const std::string& onoff);

    QGroupBox *Frame1, *Frame2, *Frame3, *Frame4, *Frame5;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9,
        *Label10, *Label11, *Label12, *Label13;
    forms::ScrollBar* HScroll1;
    forms::TextBox *Text1, *Text2, *Text3, *Text6, *Text7;
    std::array<forms::TextBox*, 3> Text4, Text5, Text8;
    forms::OptionButton *Option1, *Option2, *Option3, *Option4, *Option5, *Option6, *Option7,
        *Option8;
    QPushButton *Command4, *Command5, *Command6, *Command1, *Command2, *CHelp;
    forms::CheckBox* Chk_mSdS;

  private:
    void fillDepth(int depth);
    void enableA2Boxes(bool bothRows);
    void refuse(const std::string& text);
    void markGroup(forms::OptionButton* chosen, forms::OptionButton* other);

    CalState& st_;
    MainView& main_;
    frmConvertMain& conv_;
    int signals_ = 1;
    int formulaType_ = 1; // 1 linear, 2 log-linear
    int eqnType_ = 1;     // 1 single, 2 Vantry sets
    bool vantryOn_ = false;
};

} // namespace doreridoz
