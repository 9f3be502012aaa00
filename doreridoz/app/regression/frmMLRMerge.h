// SPDX-License-Identifier: GPL-3.0-or-later
// The response variable window of a regression calibration: the user picks the response
// (one profile column, optionally logged) and the project that receives the output files,
// and merges the profile sites with their survey sites. The merge stays this window's own
// until Accept Results hands it to the calibration; Reject Results, Cancel and the title
// bar's close discard it, and the hub goes on serving the calibration it had.
#pragma once
#include "forms/window.h"
#include "runtime/files.h"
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
class RegressionHub;

class frmMLRMerge : public forms::FormWindow {
    Q_OBJECT
  public:
    frmMLRMerge(CalState& state, MainView& main, RegressionHub& hub);
    void formLoad() override;

    void Combo1_Click();
    void Check1_Click();
    void Option1_Click();
    void Option2_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void CHelp_Click();

    // The merge log: summary.tmp in the profile's project folder.
    rt::Path logFile() const;

    // The merge made in this window and not yet accepted: the response plots and the site
    // deletion work on it, while the hub's stages keep working on the accepted calibration.
    regression::RegressionTables& pending() { return pending_; }

    // Public variables: the response column (counted from 1) and the counts of the merge.
    int RespCol = 3;
    int SampleCount = 0;
    int DepthCount = 0;
    int SurveyCount = 0;
    // Entry k: 1 when every value of profile column k + 3 exceeds 1E-6.
    std::vector<int> LogAllowed = std::vector<int>(10, 0);
    std::array<int, 8> DesignCounts{};

    QGroupBox *Frame1, *Frame2, *Frame3, *Frame4;
    QLabel *Label1, *Label2, *Label3, *Label4;
    forms::OptionButton *Option1, *Option2;
    forms::ComboBox* Combo1;
    forms::CheckBox* Check1;
    QLabel *Label12, *Label13;
    QLabel *Label5, *Label6, *Label7, *Label8, *Label9, *Label10, *Label22, *Label11;
    QLabel *Label14, *Label15, *Label16, *Label17, *Label18, *Label19, *Label20, *Label21;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command6, *CHelp;

  private:
    // Writes the log of a merge; false (after its message) when it could not be written.
    bool ShowMergeFileInfo(const regression::RegressionTables& merge);
    void message(const std::string& text, bool beep);
    void hideResults();

    CalState& st_;
    MainView& main_;
    RegressionHub& hub_;
    // The log of this window's merge, written again whenever it is viewed: other windows
    // write their own reports under the same name.
    std::string log_;
    regression::RegressionTables pending_;
};

} // namespace doreridoz
