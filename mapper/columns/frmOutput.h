// SPDX-License-Identifier: GPL-3.0-or-later
// The ASCII output window: ticked identifier and data columns, the decimals of the data
// columns, a file name and the save.
#pragma once
#include "forms/window.h"
#include "mapper/state.h"
#include "runtime/files.h"

#include <array>

class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class CheckBox;
class OptionButton;
} // namespace forms

namespace mapper {

class MainView;

class frmOutput : public forms::FormWindow {
    Q_OBJECT
  public:
    frmOutput(MapState& state, MainView& main);
    void formLoad() override;

    void chkOCp_Click(int index);
    void chkOCd_Click(int index);
    void Option_Click(int k); // Option1_Click .. Option6_Click
    void Command1_Click();    // choose the file
    void Command2_Click();    // save
    void Command3_Click();    // cancel
    void CHelp_Click();

    rt::Path OutputPath;
    int Decimals = 2;
    std::string TypeLetter;
    int SelectedCount = 0;

    QGroupBox *Frame1, *Frame2, *Frame3;
    std::array<forms::CheckBox*, 4> chkOCp{};
    std::array<forms::CheckBox*, 11> chkOCd{};
    std::array<forms::OptionButton*, 6> Option{}; // Option1 .. Option6
    QPushButton *Command1, *Command2, *Command3, *CHelp;
    QLabel *Label1, *Label2;

  private:
    void boxClicked(forms::CheckBox* box);
    bool transect() const;
    MapState& st_;
    MainView& main_;
};

} // namespace mapper
