// SPDX-License-Identifier: GPL-3.0-or-later
// The response variable plots of a merge, before any model is chosen: the response at one
// sample depth (or the depth average) against z1, z2 and the scaled coordinates of the
// calibration sites, on four charts printed together on one page. It plots the merge window's
// merge, accepted or not, and goes with that window.
#pragma once
#include "forms/window.h"
#include "doreridoz/app/state.h"

#include <array>
#include <cstdint>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;

namespace forms {
class Chart;
}

namespace doreridoz {

class MainView;
class frmMLRMerge;

class frmRegYPlot : public forms::FormWindow {
    Q_OBJECT
  public:
    frmRegYPlot(CalState& state, MainView& main, frmMLRMerge& merge);
    void formLoad() override;

    void mnuXY_Click();
    void Command1_Click();
    void Command2_Click();
    void mnuPrint_Click();
    void mnuPRVNav_Click();
    void mnuPRVTip_Click();
    void mnuReturn_Click();

    int plotSites() const { return PlotSites; }
    int plotDepths() const { return PlotDepths; }
    std::int16_t curDepth() const { return CurDepth; }

    forms::Chart *Chart2D1, *Chart2D2, *Chart2D3, *Chart2D4;
    QFrame* Line1;
    QLabel *Label1, *Label2, *Label3;
    QPushButton *Command1, *Command2;
    QMenu *mnuPlot, *mnuOutput, *mnuPRVHelp, *mnuR;
    QAction *mnuXY, *mnuPrint, *mnuPRVNav, *mnuPRVTip, *mnuReturn;

  private:
    void buildMenus();
    // Takes the counts from the merge tables as they are now (a site may have been deleted
    // or the data merged again since the last redraw), keeps the depth within them and draws.
    void redraw();
    void MakePlot(forms::Chart& c, int chart, int column, const std::vector<double>& depths);
    std::array<forms::Chart*, 4> charts() const { return {Chart2D1, Chart2D2, Chart2D3, Chart2D4}; }

    CalState& st_;
    MainView& main_;
    const regression::RegressionTables& tables_;
    int PlotSites = 0;
    int PlotDepths = 0;
    std::int16_t CurDepth = 1;
};

} // namespace doreridoz
