// SPDX-License-Identifier: GPL-3.0-or-later
// The signal program's main window: start-up, the typed banner, the menus that open every
// other window, the plot areas, and the question before the program ends without an export.
#pragma once
#include "forms/window.h"
#include "main_view.h"
#include "rowPlotPanel.h"
#include "state.h"

#include <QString>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QTimer;

namespace forms {
class Chart;
} // namespace forms

namespace quendle {

class frmMain : public forms::FormWindow, public MainView {
    Q_OBJECT
  public:
    QWidget* openerWidget() override { return this; }
    explicit frmMain(QuendleState& state);

    void Form_Load();
    // The exit question; true keeps the window open.
    bool formUnload() override;
    // The row plot panel shows rows and marks of the sites: any change of the store closes it.
    void heldDataChanged(unsigned kinds) override;
    void Timer1_Timer();

    void mnuOpen_Click();
    void mnuOpen2_Click();
    void mnuSave_Click();
    void mnuExit_Click();
    void mnuIDEW_Click();
    void mnuX_Click();
    void mnuY_Click();
    void mnuData_Click();
    void mnuAdjust_Click();
    void mnuStat_Click();
    void mnuEL_Click();
    void mnuTrue_Dis_Click();
    void mnuX_Dis_Click();
    void mnuY_Dis_Click();
    void mnuGrid_Click();
    void mnuSigCorr_Click();
    void mnuHist_Click();
    void mnuPlotHelp_Click();
    void mnuClear_Click();
    void mnuHelpAbout_Click();
    void mnusetDTE_Click();
    void mnuDPI300_Click();
    void mnuDPI600_Click();
    void mnuDPI1200_Click();
    void mnuHmain1_Click();
    void mnuHmain2_Click();

    // The fixed-column import: the file choice, then the read of the chosen file.
    void Import() override;
    // True when the file was read into the store (a failure leaves the store as it was).
    bool Import2() override;
    // Lags and rows over the store; Assign_Row shows the row-limit message.
    void Calculate_Distance();
    void Calculate_X_Distance();
    void Calculate_Y_Distance();
    RowAssignment Assign_Row() override;
    void Calculate_NumPoints();

    // Every menu state that depends on the data, computed from the store alone; called
    // wherever the sites or their rows change.
    void SetMenuStates() override;
    void ShowMenus() override;
    // Hides the four plot areas and the row plot panel (each plot shows only its own view).
    void HidePlots() override;
    void HideLagAndGridPlots() override;

    static QString bannerText();

    // Banner.
    QTimer* Timer1;
    QLabel* Label20;
    int BannerTyping = 0;
    int BannerChars = 0;

    // Menus.
    QMenu *mnuFile, *mnuEdit, *mnuInvokeIDE, *mnuRow, *mnuRv, *mnuPlot, *mnuDistance, *mnuHelp,
        *mnuEIC, *mnuresetDPI, *mnuHelpOnLine;
    QAction *mnuOpen, *mnuOpen2, *sep6, *mnuSave, *sep2, *mnuExit, *mnuIDEW, *mnuX, *mnuY, *mnuData,
        *sep5, *mnuAdjust, *mnuStat, *mnuEL, *mnuTrue_Dis, *mnuX_Dis, *mnuY_Dis, *mnuGrid,
        *mnuSigCorr, *mnuHist, *sep4, *mnuPlotHelp, *sep1, *mnuClear, *mnuHelpAbout, *mnusetDTE,
        *mnuDPI300, *mnuDPI600, *mnuDPI1200, *mnuHmain1, *mnuHmain2;

    // The twelve entries that need loaded sites, and the four of them that also need rows.
    std::vector<QAction*> dataMenus() const;
    std::vector<QAction*> rowMenus() const;

    // Plot areas: the lag plots and the grid plot; the row charts are the row plot panel's.
    forms::Chart* Chart2D1;
    forms::Chart* Chart2D2;
    // Axis limits of the last grid plot or row chart; each writer sets all of them.
    double CoordMargin = 0, EMMargin = 0, AxisXMax = 0, AxisXMin = 0, AxisYMax = 0, AxisYMin = 0;
    QFrame* Line1;

    // The row plot panel: its frame, state, handlers and the two row charts.
    RowPlotPanel* RowPanel;

  private:
    void buildMenus();
    void buildPlotAreas();
    void lagPlot(DistanceKind kind);
    QuendleState& st_;
};

} // namespace quendle
