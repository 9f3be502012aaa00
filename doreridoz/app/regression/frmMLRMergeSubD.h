// SPDX-License-Identifier: GPL-3.0-or-later
// The calibration site deletion window: removes one sample site from the merge window's
// tables before the merge is accepted. The profile data, the merge counts shown and the merge log
// stay as they are; Accept Results carries the lowered site count to the hub.
#pragma once
#include "forms/window.h"
#include "doreridoz/app/state.h"

class QLabel;
class QPushButton;

namespace forms {
class ComboBox;
} // namespace forms

namespace doreridoz {

class MainView;
class frmMLRMerge;

class frmMLRMergeSubD : public forms::FormWindow {
    Q_OBJECT
  public:
    frmMLRMergeSubD(CalState& state, MainView& main, frmMLRMerge& merge);
    void formLoad() override;

    void Combo1_Click();
    void Command1_Click();
    void Command2_Click();
    void CHelp_Click();

    // The fewest sites a calibration keeps: the hub opens on no fewer.
    static constexpr int MinSites = 5;

    int SelIndex = 0;
    int SelSiteID = 0;

    QLabel *Label2, *Label1;
    forms::ComboBox* Combo1;
    QPushButton *Command1, *Command2, *CHelp;

  private:
    CalState& st_;
    MainView& main_;
    frmMLRMerge& merge_;
};

} // namespace doreridoz
