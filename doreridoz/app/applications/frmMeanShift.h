// SPDX-License-Identifier: GPL-3.0-or-later
// The mean-shift window: tests, depth by depth, whether the current calibration's field
// means differ from those of a prior calibration whose estimates the user types, and writes
// the tests with their inputs to a report that can be viewed and saved.
#pragma once
#include "doreridoz/applications/meanshift.h"
#include "forms/window.h"
#include "runtime/files.h"
#include "doreridoz/app/state.h"

#include <array>
#include <cstdint>
#include <vector>

class QFrame;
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

class frmMeanShift : public forms::FormWindow {
    Q_OBJECT
  public:
    frmMeanShift(CalState& state, MainView& main, RegressionHub& hub);
    void formLoad() override;

    void Check1_Click(int Index);
    void cmdCalculate_Click();
    void cmdDone_Click();
    void cmdHelp_Click();
    void cmdView_Click();
    void optYes_Click();
    void optNo_Click();
    void cmdSpecify_Click();
    void cmdSave_Click();

    bool CheckShiftInputs();
    bool CalcShiftTests();
    bool WriteShiftReport();

    std::int16_t TestRows = 0;
    // One column per test row; entries of the enabled rows only.
    std::vector<applications::ShiftColumn> ShiftTab;
    rt::Path SaveName;

    std::array<QGroupBox*, 7> fDpth;
    std::array<forms::CheckBox*, 7> Check1;
    std::array<forms::TextBox*, 7> txtmu1, txtv1, txtss1, txtfdf1, txtmu2, txtv2, txtss2, txtfdf2;
    std::array<QFrame*, 7> Line1;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8;
    QPushButton *cmdCalculate, *cmdView, *cmdDone, *cmdHelp;
    QGroupBox* frameSave;
    forms::OptionButton *optNo, *optYes;
    QPushButton *cmdSpecify, *cmdSave;


  private:
    // The eight boxes of column i: the current four, then the prior four.
    std::array<forms::TextBox*, 8> boxes(int i) const;
    std::vector<bool> enabledRows() const;

    CalState& st_;
    MainView& main_;
    RegressionHub& hub_;
};

} // namespace doreridoz
