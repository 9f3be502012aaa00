// SPDX-License-Identifier: GPL-3.0-or-later
// The hub of a regression calibration: its frames show what has been done so far (response,
// model form, fit statistics, output files) and its menus lead through the stages, each
// stage's window enabling the entries of the stages that may follow it.
#pragma once
#include "doreridoz/app/regression/regression_hub.h"
#include "doreridoz/app/state.h"
#include "doreridoz/regression/chart_data.h"
#include "doreridoz/regression/reports.h"
#include "forms/window.h"

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;

namespace doreridoz {

class MainView;

class frmMLR1 : public forms::FormWindow, public RegressionHub {
    Q_OBJECT
  public:
    QWidget* openerWidget() override { return this; }
    frmMLR1(CalState& state, MainView& main);
    void formLoad() override;

    void setMenus(Stage s) override;
    void showStageFrames(Stage s) override;
    void ShowFitSummary(const std::vector<FitSummaryRow>& rows, bool cv) override;
    void ResetFrame4() override;
    void ShowCalibration() override;
    void markCreated(int row) override;
    void markSaved(int row) override;

    // RegressionReports for the viewer.
    rt::Path outDir() const override { return OutDir; }
    const QWidget* hubWindow() const override { return this; }
    bool writeReport(const QString& mode) override;
    regression::ReportHeader reportHeader() const override;

    void mnusubSelect_Click();
    void mnusubID_Click();
    void mnusubEst_Click();
    void mnusubMSS_Click();
    void mnusubRes1_Click();
    void mnusubResPlots_Click();
    void mnusubPrdPlots_Click();
    void mnusubCalcDR_Click();
    void mnusubPrd_Click();
    void mnusubConvertEC_Click();
    void mnusubConvertSP_Click();
    void mnusubMeanShift_Click();
    void mnusubNetFlux_Click();
    void mnusubWhat_Click();
    void mnusubAdvOpt_Click();
    void mnusubNav_Click();
    void mnusubFAQ_Click();
    void mnusubExit_Click();

    // The hub's own variables of the calibration in progress.
    int NSites = 0;
    int NDepths = 0;
    // What the diagnostic chart windows draw, rebuilt on every click of their menu entries.
    std::vector<std::array<double, 3>> PrdPlotData;
    std::array<double, 11> ResPlotInfo{};
    std::vector<std::array<double, 19>> ResPlotData;

    QMenu *mnusub1, *mnusubAdv, *mnusubS, *mnusubManipPrd, *mnusubT, *mnusubHelp, *mnusubE;
    QAction *mnusubSelect, *mnusubID, *mnusubEst, *mnusubMSS, *mnusubRes1, *mnusubResPlots,
        *mnusubPrdPlots, *mnusubCalcDR, *mnusubPrd, *mnusubConvertEC, *mnusubConvertSP,
        *mnusubMeanShift, *mnusubNetFlux, *mnusubWhat, *mnusubAdvOpt, *mnusubNav, *mnusubFAQ,
        *mnusubExit;

    QGroupBox *Frame1, *Frame2, *Frame3, *Frame4;
    QLabel *LblPJout, *LblRV, *LblRVtrans, *Lblssn, *Lblssd, *LblNtotal;
    QLabel *LblCMF, *LblSDT;
    QLabel* Label9; // the summary's third column: Root-MSE or Est-CV
    QLabel *LblD[7], *LblR[7], *LblM[7];
    QLabel *LblSumC[7], *LblSumS[7];

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    void buildMenus();
    void buildFrames();
    void showViewer(QAction* entry, ReportKind kind);
    // Shows the window of an entry: it works on what the entry offers, so it closes when the
    // entry goes off (setMenus), as when the calibration it was opened on is replaced.
    template <class W> W* openFrom(QAction* entry, const std::function<W*()>& make);
    void tie(QAction* entry, forms::FormWindow* w);
    // n and d of the merge when the last fit still has them; otherwise a message and false.
    bool chartFeedsReady(int& n, int& d);

    CalState& st_;
    MainView& main_;
    // The window each entry opened last.
    std::vector<std::pair<QAction*, QPointer<forms::FormWindow>>> opened_;
};

} // namespace doreridoz
