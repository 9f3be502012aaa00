// SPDX-License-Identifier: GPL-3.0-or-later
// The field-average soil properties of the deterministic conversion: texture (SP or % clay),
// bulk density (estimated or given) and water content relative to field capacity, each from
// a bounded scroll bar. OK stores SP, bulk density and volumetric water content.
#pragma once
#include "forms/window.h"
#include "doreridoz/app/state.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class OptionButton;
class ScrollBar;
class TextBox;
} // namespace forms

namespace doreridoz {

class frmConvertMain;
class MainView;

class frmSetSoil : public forms::FormWindow {
    Q_OBJECT
  public:
    frmSetSoil(CalState& state, MainView& main, frmConvertMain& conv);
    void formLoad() override;

    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Option4_Click();
    void Command1_Click();
    void Command2_Click();
    void CHelp_Click();

    bool TextureIsSP = true;
    double ClayPct = 0, SPValue = 0, BulkDensity = 0, FCPercent = 0, ThetaW = 0;

    QGroupBox *Frame1, *Frame2, *Frame3;
    forms::OptionButton *Option1, *Option2, *Option3, *Option4;
    forms::ScrollBar *HScroll1, *HScroll2, *HScroll3, *HScroll4;
    forms::TextBox *Text1, *Text2, *Text3, *Text4;
    QLabel* Label1;
    QPushButton *Command1, *Command2, *CHelp;

  private:
    void showValue(forms::ScrollBar* bar);

    CalState& st_;
    MainView& main_;
    frmConvertMain& conv_;
};

} // namespace doreridoz
