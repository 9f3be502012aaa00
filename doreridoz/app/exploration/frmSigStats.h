// SPDX-License-Identifier: GPL-3.0-or-later
// The signal statistics window: N, mean, spread and range of the loaded survey's signals and
// how many sites lie above ten salinity cut-off levels, written to a report the user can view
// in the text editor or keep as a .txt copy.
#pragma once
#include "doreridoz/app/state.h"
#include "doreridoz/exploration/signal_stats.h"
#include "forms/window.h"
#include "runtime/files.h"

#include <array>

class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class OptionButton;
class TextBox;
} // namespace forms

namespace doreridoz {

class MainView;

// The survey report windows' shared steps: a .txt name in the survey's project folder (empty
// on cancel), a copy of the report that says "<name> <what> file saved." only once it is made,
// and the editor started on the report, the command line shown when it cannot start. Copy and
// view take the report only while it holds what this program wrote: another program on the
// same project may have written its own since.
rt::Path pickReportCopy(CalState& st, const rt::Path& folder);
bool saveReportCopy(CalState& st, const rt::Path& report, const rt::Path& to,
                    const std::string& what);
void viewReport(CalState& st, const rt::Path& report);

class frmSigStats : public forms::FormWindow {
    Q_OBJECT
  public:
    frmSigStats(CalState& state, MainView& main);
    void formLoad() override;

    void optLow_Click();
    void optMed_Click();
    void optHigh_Click();
    void optCustom_Click();
    void optmSm_Click();
    void optdSm_Click();
    void cmdCalculate_Click();
    void cmdView_Click();
    void cmdFName_Click();
    void cmdFSave_Click();
    void cmdHelp_Click();
    void cmdDone_Click();
    void CreateSigStatFile(bool& ok);

    rt::Path reportFile() const;
    const rt::Path& outFileName() const { return OutFileName; }

    QGroupBox *Frame1, *Frame3, *frameFS;
    forms::OptionButton *optmSm, *optdSm, *optLow, *optMed, *optHigh, *optCustom;
    std::array<forms::TextBox*, 10> txtCU{};
    std::array<QLabel*, 10> Label{};
    QPushButton *cmdCalculate, *cmdView, *cmdFName, *cmdFSave, *cmdHelp, *cmdDone;

  private:
    void showPreset(int multiplier);
    void markPreset(forms::OptionButton* chosen);
    void markUnit();
    int presetMultiplier() const;
    void message(const std::string& text, bool beep);

    CalState& st_;
    MainView& main_;
    exploration::Levels CutOffLevels{};
    exploration::SignalStats stats_;
    std::array<double, 40> DistTable{};
    rt::Path OutFileName;
};

} // namespace doreridoz
