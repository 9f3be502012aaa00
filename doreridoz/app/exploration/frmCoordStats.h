// SPDX-License-Identifier: GPL-3.0-or-later
// The coordinate statistics window: means and ranges of the survey's X,Y coordinates and, for
// a transect survey, line lengths and an approximate coverage area, written to a report the
// user can view in the text editor or keep as a .txt copy.
#pragma once
#include "doreridoz/exploration/coord_stats.h"
#include "forms/window.h"
#include "runtime/files.h"
#include "doreridoz/app/state.h"

#include <array>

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

class frmCoordStats : public forms::FormWindow {
    Q_OBJECT
  public:
    frmCoordStats(CalState& state, MainView& main);
    void formLoad() override;

    void opt_Click(int k); // opt1 to opt5, k from 1
    void chkLT_Click();
    void chkArea_Click();
    void optUTMy_Click();
    void optUTMn_Click();
    void cmdCalculate_Click();
    void cmdView_Click();
    void cmdFName_Click();
    void cmdFSave_Click();
    void cmdHelp_Click();
    void cmdDone_Click();
    void CreateCordStatFile(bool& ok);

    rt::Path reportFile() const;

    QGroupBox *frameDDA, *frameLT, *frameArea, *frameFS;
    std::array<forms::OptionButton*, 5> opt{};
    forms::CheckBox *chkLT, *chkArea;
    QLabel *lblUTM, *lblUTMCF;
    forms::OptionButton *optUTMy, *optUTMn;
    forms::TextBox* txtUTMCF;
    QPushButton *cmdCalculate, *cmdView, *cmdFName, *cmdFSave, *cmdHelp, *cmdDone;

  private:
    void message(const std::string& text);

    CalState& st_;
    MainView& main_;
    int XCol = 3, YCol = 4, LineCol = 0;
    exploration::CoordSummary summary_;
    std::vector<exploration::Transect> lines_;
    exploration::CoverageArea area_;
    rt::Path OutFileName;
};

} // namespace doreridoz
