// SPDX-License-Identifier: GPL-3.0-or-later
// The VUZE model optimisation window: searches the water-partitioning parameters whose model
// conductivity correlates best with the profile sites' z1 scores, writes and shows the
// report results.txt, and may hand the parameters back to the analysis window.
#pragma once
#include "doreridoz/vuze/optimisation.h"
#include "forms/window.h"
#include "doreridoz/app/state.h"

#include <array>
#include <optional>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class CheckBox;
class OptionButton;
} // namespace forms

namespace doreridoz {

class MainView;
class frmVUZEAnalysis;

class frmVUZE : public forms::FormWindow {
    Q_OBJECT
  public:
    frmVUZE(CalState& state, MainView& main, frmVUZEAnalysis& analysis);
    void formLoad() override;

    void cmdOpt_Click();
    void cmdView_Click();
    void cmdSavePara_Click();
    void cmdPlot_Click();
    void cmdDone_Click();
    void cmdHelp_Click();
    void chkLT_Click();
    void optDyH2o_Click();
    void optNEq_Click();

    // For the charts: rows 1..4 (site ID, z1, ordinary CECa, optimised CECa) of the first n
    // sites into out[0..3]; each row of out must hold n values. Zeros until the first run.
    void RetrieveDmat(std::array<std::vector<double>, 4>& out, int n) const;

    int NumOptSites = 0;
    int MT = 1;
    // The last run; none before the first.
    std::optional<OptRun> run;

    QGroupBox *Frame1, *frm1;
    forms::OptionButton *optDyH2o, *optNEq;
    forms::CheckBox* chkLT;
    QPushButton *cmdOpt, *cmdView, *cmdPlot, *cmdSavePara, *cmdDone, *cmdHelp;
    QLabel* Label3;

  private:
    void chooseModel(int mt);

    CalState& st_;
    MainView& main_;
    frmVUZEAnalysis& analysis_;
    OptInput in_;
    std::array<std::vector<double>, 4> Dmat;
};

} // namespace doreridoz
