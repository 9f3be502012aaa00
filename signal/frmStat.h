// SPDX-License-Identifier: GPL-3.0-or-later
// One line per transect row: sites, length from first to last site (absolute, or relative to
// the longest row for coordinates in degrees) and the mean readings. Computed when the window
// opens; it is reopened to see later changes.
#pragma once
#include "forms/window.h"
#include "row_stats.h"
#include "state.h"

class QAction;
class QGroupBox;
class QLabel;
class QMenu;

namespace forms {
class FlexGrid;
class OptionButton;
} // namespace forms

namespace quendle {

class MainView;

class frmStat : public forms::FormWindow {
    Q_OBJECT
  public:
    frmStat(QuendleState& state, MainView& main);
    void formLoad() override;

    void optDSA_Click();
    void optDSR_Click();
    // 1 absolute lengths; any other mode relative.
    void ShowRowLength(int mode);
    void mnuStatExit_Click();

    QLabel* lblInfo;
    forms::FlexGrid* Stats;
    QGroupBox* Frame1;
    forms::OptionButton *optDSA, *optDSR;
    QMenu* mnuStatD;
    QAction* mnuStatExit;

  private:
    QuendleState& st_;
    MainView& main_;
    std::vector<RowRun> runs_;
};

} // namespace quendle
