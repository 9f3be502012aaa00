// SPDX-License-Identifier: GPL-3.0-or-later
// What the windows opened from the signal program's main window, and its row plot panel, may
// ask of it: to show its menus as the program state records them, to clear its plot area, and
// its import and row assignment steps. They change the state and then ask for it to be shown;
// the main window's menus and plots stay its own.
#pragma once
#include "forms/opener_view.h"

namespace quendle {

enum class RowAssignment;

class MainView : public forms::OpenerView {
  public:
    // The entries that need data, set in the state from the store as it stands, then shown.
    virtual void SetMenuStates() = 0;
    // The entries as the state records them (QuendleState::menus).
    virtual void ShowMenus() = 0;
    // Hides the four plot areas and the row plot panel.
    virtual void HidePlots() = 0;
    // Hides the lag and grid plots, which share the plot area with the row charts.
    virtual void HideLagAndGridPlots() = 0;
    // The fixed-column import: the file choice, then the read of the chosen file (true when
    // the file was read into the store).
    virtual void Import() = 0;
    virtual bool Import2() = 0;
    // Rows over the store's lags, with the row-limit message.
    virtual RowAssignment Assign_Row() = 0;
};

} // namespace quendle
