// SPDX-License-Identifier: GPL-3.0-or-later
// Net salt flux testing: monitoring samples taken again at calibration sites are imported,
// matched to their calibration sites and compared with the calibration values, depth by
// depth, in a report in the regression's output folder.
#pragma once
#include "forms/window.h"
#include "runtime/files.h"
#include "doreridoz/app/state.h"

#include <array>
#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class CheckBox;
class OptionButton;
class TextBox;
class WaitCursor;
} // namespace forms

namespace doreridoz {

class MainView;
class RegressionHub;

class frmNetFlux : public forms::FormWindow {
    Q_OBJECT
  public:
    frmNetFlux(CalState& state, MainView& main, RegressionHub& hub);
    void formLoad() override;

    void chkD_Click(int i);
    void Command2_Click();
    void Command3_Click();
    void Command1_Click();
    void Check1_Click();
    void Check2_Click();
    void Check3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void CHelp_Click();
    void Option1_Click();
    void Option2_Click();
    void Command7_Click();
    void Command8_Click();

    std::array<std::int16_t, 6> DepthSel{};
    int NumDepthSel = 0;
    rt::Path MonFileName;
    rt::Path OutFileName;
    // The imported data: m sites, their matched calibration rows (1-based) and the values of
    // the s ticked depths plus the bulk column.
    std::vector<int> MonSiteID;
    std::vector<int> MonMatchRow;
    std::vector<std::vector<double>> MonMat;
    std::vector<std::vector<double>> CaliMat;

    QGroupBox *Frame1, *Frame2, *Frame3, *Frame4;
    QLabel *Label1, *Label2;
    forms::TextBox* Text1;
    std::array<forms::CheckBox*, 6> chkD;
    QPushButton *Command2, *Command3, *Command1;
    forms::CheckBox *Check1, *Check2, *Check3;
    QPushButton *Command4, *Command5, *Command6, *CHelp;
    forms::OptionButton *Option2, *Option1;
    QPushButton *Command7, *Command8;

  private:
    void message(const std::string& text, bool beep = true);
    int depths() const;
    // Sample depth i (0-based) as its check box and the report name it.
    std::string depthName(int i) const;
    bool importData();
    void calculate();
    rt::Path logFile() const;
    rt::Path reportFile() const;

    CalState& st_;
    MainView& main_;
    RegressionHub& hub_;
    // The ticked depths of the import, one flag per sample depth.
    std::vector<bool> importedDepths_;
    // The hourglass of the handler at work; a message brings the normal pointer back.
    forms::WaitCursor* busy_ = nullptr;
};

} // namespace doreridoz
