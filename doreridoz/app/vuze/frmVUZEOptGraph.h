// SPDX-License-Identifier: GPL-3.0-or-later
// The VUZE optimisation chart: every profile site's z1 score against the conductivity the
// ordinary and the optimised VUZE model calculate for it, either set alone or both on the
// same scales, with print, bitmap and help entries.
#pragma once
#include "common/chartoutput.h"
#include "forms/window.h"
#include "doreridoz/app/state.h"

#include <array>
#include <vector>

class QAction;
class QFrame;
class QMenu;

namespace forms {
class Chart;
}

namespace doreridoz {

class MainView;
class frmVUZE;

class frmVUZEOptGraph : public forms::FormWindow {
    Q_OBJECT
  public:
    frmVUZEOptGraph(CalState& state, MainView& main, frmVUZE& opt);
    void formLoad() override;

    void MakeChart();

    void mnuPlot1_Click();
    void mnuPlot2_Click();
    void mnuPlot3_Click();
    void mnuPrint_Click();
    void mnuGSave_Click();
    void mnuGOHelp_Click();
    void mnuExit_Click();

    // The profile sites and rows 1..4 of the optimisation matrix as they were at load.
    int n = 0;
    std::array<std::vector<double>, 4> Dmat;

    forms::Chart* Chart2D1;
    QFrame* Line1;
    QMenu *mnuPG, *mnuP, *mnuH, *mnuE;
    QAction *mnuPlot1, *mnuPlot2, *mnuPlot3, *mnuPrint, *mnuGSave, *mnuGOHelp, *mnuExit;


  private:
    void plot(const char* title, bool ordinary, bool optimised);

    CalState& st_;
    MainView& main_;
    const frmVUZE& opt_;
    common::BitmapDialog CommonDialog1;
};

} // namespace doreridoz
