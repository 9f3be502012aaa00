// SPDX-License-Identifier: GPL-3.0-or-later
// The field summary statistics window: the last step of a regression calibration. The user
// says which soil variable the response stands for and where the field is cut into ranges;
// the run applies the model to every survey site, writes the prediction files and the
// summary report, and unlocks the hub's prediction entries.
#pragma once
#include "forms/window.h"
#include "runtime/files.h"
#include "doreridoz/app/state.h"

#include <QString>

#include <array>
#include <cstdint>
#include <string>

class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class CheckBox;
class OptionButton;
class TextBox;
} // namespace forms

namespace doreridoz {

class MainView;
class RegressionHub;

class frmMLRFSS : public forms::FormWindow {
    Q_OBJECT
  public:
    frmMLRFSS(CalState& state, MainView& main, RegressionHub& hub);
    void formLoad() override;

    void optSalinity_Click();
    void optTSalt_Click();
    void optLF_Click();
    void optSP_Click();
    void optClay_Click();
    void optGSV_Click();
    void optECeU1_Click();
    void optECeU2_Click();
    void optECiw_Click();
    void optCLiw_Click();
    void OptionCuts_Click(int n);
    void Check1_Click();
    void Check2_Click();
    void Command2_Click();
    void Command1_Click();
    void Command3_Click();
    void Option5_Click();
    void Option6_Click();
    void Command4_Click();
    void Command5_Click();
    void CHelp_Click();

    void SetCuts(int n);
    void SetAddInfo(const QString& kind);
    void SetDefCuts(std::int16_t code);
    void ValIWInfo(bool& ok);
    void ValCutLevels(int n, bool& ok);

    std::int16_t NumCuts = 4;
    std::array<double, 5> CutLevels{};
    std::int16_t SoilVarType = 1;
    std::array<std::string, 6> SoilVarLabel;
    double LFNumerator = 0;
    rt::Path OutputFileName;

    QGroupBox *frameVtype, *frameAddInfo, *Frame2, *Frame1, *Frame3;
    forms::OptionButton *optSalinity, *optTSalt, *optLF, *optSP, *optClay, *optGSV;
    forms::OptionButton *optECeU1, *optECeU2, *optECiw, *optCLiw;
    QLabel *lblECeU, *lblLFv, *Label1, *LblCS;
    forms::TextBox *txtECiw, *txtCLiw;
    forms::OptionButton* Option[4];
    QLabel* LblCut[4];
    forms::TextBox* TxtCut[4];
    forms::CheckBox *Check1, *Check2;
    QPushButton *Command2, *Command1, *Command3, *Command4, *Command5, *CHelp;
    forms::OptionButton *Option5, *Option6;

  private:
    void message(const std::string& text);
    void paintSoilOptions();

    CalState& st_;
    MainView& main_;
    RegressionHub& hub_;
};

} // namespace doreridoz
