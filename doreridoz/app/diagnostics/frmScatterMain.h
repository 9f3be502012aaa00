// SPDX-License-Identifier: GPL-3.0-or-later
// The prediction scatter display: the observed response of the calibration sites against the
// model's predictions or its jack-knifed predictions, one depth, all depths or the bulk
// averages at a time, with a title, axis labels and a legend the user sets, printed one or
// both charts to a page, or saved as bitmaps.
#pragma once
#include "common/chartoutput.h"
#include "doreridoz/diagnostics/scatter.h"
#include "forms/window.h"
#include "doreridoz/app/state.h"

#include <cstdint>
#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;

namespace forms {
class Chart;
class TextBox;
} // namespace forms

namespace doreridoz {

class MainView;

// What the hub hands over with "View prediction plots": the chart feed and the counts and
// descriptions of the fit it was taken from.
struct ScatterFeed {
    std::vector<diagnostics::PrdRow> rows; // n x (d + 1) rows
    int sites = 0;                         // n
    int depths = 0;                        // d
    bool bulkFit = false;
    bool logged = false;             // the response was fitted as natural logarithms
    std::vector<double> depthValues; // depth 1..d
};

class frmScatterMain : public forms::FormWindow {
    Q_OBJECT
  public:
    frmScatterMain(CalState& state, MainView& main, QWidget& opener, ScatterFeed feed);
    void formLoad() override;

    // A fresh feed from the hub: the counts go with it, so no plot is drawn from counts that
    // do not match it; what is shown stays until the next plot.
    void setFeed(ScatterFeed feed);
    const ScatterFeed& feed() const { return feed_; }

    void PlotOP();
    void PlotJK();

    // Called by the dialog: "Initialize Plot" readies the window for a new plot with the
    // dialog's choices, "Cancel" takes "Create Plot" away.
    void readyForPlot(const diagnostics::ScatterChoice& choice);
    void cancelPlot();

    void mnuSpecify_Click();
    void mnuCNP_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void mnuPrintOP_Click();
    void mnuPrintJK_Click();
    void mnuPrintB_Click();
    void mnuSaveOP_Click();
    void mnuSaveJK_Click();
    void mnu2DNav_Click();
    void mnu2DTip_Click();
    void mnuReturnToMain_Click();

    int plotSites() const { return PlotSites; }
    int plotDepths() const { return PlotDepths; }
    std::int16_t curDepth() const { return CurDepth; }
    std::int16_t curStrat() const { return CurStrat; }
    bool legendHidden() const { return LegendHidden; }

    forms::Chart *Chart2D1, *Chart2D2;
    QGroupBox *Frame1, *Frame2;
    forms::TextBox* Text1;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command6;
    QLabel *Label1, *Label2;
    QMenu *mnuPlot, *mnuOutput, *mnuPrint, *mnuSaveB, *mnu2DHelp, *mnuReturn;
    QAction *mnuSpecify, *mnuCNP, *mnuPrintOP, *mnuPrintJK, *mnuPrintB, *mnuSaveOP, *mnuSaveJK,
        *mnu2DNav, *mnu2DTip, *mnuReturnToMain;


  private:
    void buildMenus();
    void plot(bool jackKnifed);
    void redrawAtDepth();
    // The chart of the plot on show: the titles, labels, legend and depth steps act on it.
    forms::Chart* chosenChart() const;

    CalState& st_;
    MainView& main_;
    ScatterFeed feed_;
    common::BitmapDialog bitmap_;

    int PlotSites = 0;
    int PlotDepths = 0;
    bool LegendHidden = true;
    // The choices Initialize Plot handed over for the next Create Plot.
    diagnostics::ScatterChoice ready_;
    // The plot on show, copied at Create Plot.
    std::int16_t CurPlotType = 0;
    std::int16_t CurStrat = 1;
    std::int16_t CurDepth = 1;
    bool CurBackTrans = false;
};

} // namespace doreridoz
