// SPDX-License-Identifier: GPL-3.0-or-later
// The model estimation window: fits the identified model at every sample depth (and, when
// asked, to the depth averages), optionally tests the residuals with Moran's statistic, and
// fills the hub's summary frame. A failed run changes nothing of the hub and leaves the window
// open to try again.
#pragma once
#include "forms/window.h"
#include "doreridoz/app/state.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class CheckBox;
} // namespace forms

namespace doreridoz {

class MainView;
class RegressionHub;
struct FitSummaryRow;

class frmMLREst : public forms::FormWindow {
    Q_OBJECT
  public:
    frmMLREst(CalState& state, MainView& main, RegressionHub& hub);
    void formLoad() override;

    void Check1_Click();
    void Check2_Click();
    void Command2_Click();
    void Command1_Click();
    void CHelp_Click();

    // Fills the hub's summary frame from the fit tables; false when a depth has no summary
    // (a response without spread).
    bool ShowMSumStats(std::int16_t d, std::int16_t bulk);

    QGroupBox *Frame1, *Frame2;
    QLabel *Label1, *LblMLRForm, *LblProcess;
    forms::CheckBox *Check1, *Check2;
    QPushButton *Command2, *Command1, *CHelp;

  private:
    void progress(const std::string& text);
    // Shows the messages, each after a beep, and closes the window when `done`.
    void warn(const std::vector<std::string>& texts, bool done = false);
    // The summary frame's rows for the fit in t; none when a depth has no summary.
    static std::optional<std::vector<FitSummaryRow>>
    summaryRows(const regression::RegressionTables& t, int d, std::int16_t bulk);

    CalState& st_;
    MainView& main_;
    RegressionHub& hub_;
};

} // namespace doreridoz
