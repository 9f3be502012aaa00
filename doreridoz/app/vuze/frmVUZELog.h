// SPDX-License-Identifier: GPL-3.0-or-later
// The log transform window of the VUZE analysis: one box per VUZE column from "Calc ECa" on
// (at most ten); a ticked box makes the analysis use the column's natural logarithm. Each
// click takes effect at once in the shared log flags.
#pragma once
#include "forms/window.h"
#include "doreridoz/app/state.h"

#include <array>

class QLabel;
class QPushButton;

namespace forms {
class CheckBox;
}

namespace doreridoz {

class MainView;
class frmVUZEAnalysis;

class frmVUZELog : public forms::FormWindow {
    Q_OBJECT
  public:
    frmVUZELog(CalState& state, MainView& main, frmVUZEAnalysis& analysis);
    void formLoad() override;

    void Check1_Click(int i);
    void Command1_Click();
    void CHelp_Click();

    QLabel* Label1;
    std::array<forms::CheckBox*, 10> Check1{}; // box i: VUZE column i + 3 counted from 1
    QPushButton *Command1, *CHelp;

  private:
    CalState& st_;
    MainView& main_;
    frmVUZEAnalysis& analysis_;
};

} // namespace doreridoz
