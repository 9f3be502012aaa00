// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog that defines one crop for the yield loss window: its threshold-slope salt
// tolerance curve (from the built-in table or typed) and the weights that average the sample
// depths into the one salinity the curve reads.
#pragma once
#include "forms/window.h"
#include "doreridoz/app/state.h"

#include <array>

class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class ComboBox;
class OptionButton;
class TextBox;
} // namespace forms

namespace doreridoz {

class MainView;
class RegressionHub;
class frmYieldLoss;

class frmSaltTol : public forms::FormWindow {
    Q_OBJECT
  public:
    frmSaltTol(CalState& state, MainView& main, RegressionHub& hub, frmYieldLoss& yieldLoss);
    void formLoad() override;

    void Combo1_Click();
    void Option3_Click();
    void Option4_Click();
    void Option5_Click();
    void Command2_Click();
    void Command1_Click();
    void CHelp_Click();

    void GetYLInfo();
    void LoadCropVals();
    void SetCropTol(int row);
    void SetWghtVec();
    void SetCustomWghtVec();
    void SetCustomCuts(bool& ok);
    void CheckCustomWghtVec(bool& ok);
    void AssignData();

    int cropNumber = 1;
    bool eceIsDsm = true;
    bool CustomCrop = false;

    QGroupBox *Frame1, *Frame2;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8;
    forms::ComboBox* Combo1;
    forms::TextBox *Text1, *Text2, *Text3;
    forms::OptionButton *Option3, *Option4, *Option5;
    std::array<QLabel*, 6> lblD;
    std::array<forms::TextBox*, 6> LblW;
    QPushButton *Command2, *Command1, *CHelp;

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    int depths() const;
    void message(const char* text);
    void paintOptions();

    CalState& st_;
    MainView& main_;
    RegressionHub& hub_;
    frmYieldLoss& yl_;
    bool ylGone_ = false;
};

} // namespace doreridoz
