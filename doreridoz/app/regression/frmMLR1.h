// SPDX-License-Identifier: GPL-3.0-or-later
// The hub of a regression calibration: its frames show what has been done so far (response,
// model form, fit statistics, output files) and its menus lead through the stages, each
// stage's window enabling the entries of the stages that may follow it.
#pragma once
#include "doreridoz/app/change_hook.h"
#include "doreridoz/regression/chart_data.h"
#include "doreridoz/regression/reports.h"
#include "forms/window.h"
#include "doreridoz/app/regression_reports.h"
#include "runtime/files.h"
#include "doreridoz/app/state.h"

#include <QPointer>
#include <QString>
#include <cstdint>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;

namespace doreridoz {

class MainView;
class frmMLRShow;

class frmMLR1 : public forms::FormWindow, public RegressionReports {
    Q_OBJECT
  public:
    frmMLR1(CalState& state, MainView& main);
    void formLoad() override;

    // Events that set the stage menus.
    enum class Stage {
        HubLoaded,
        MergeAccepted,
        ModelIdentified,
        ModelEstimated,
        EstimateFailed,       // the entries that read the fit go off
        FieldStatsCalculated, // the conversions follow PrdVarType
    };
    void setMenus(Stage s);

    // Output-status rows 0 to 4 back to "no", the frame hidden; rows 5 and 6 keep their state.
    void ResetFrame4();
    // Frames 1 and 2 show what the state records of the calibration.
    void ShowCalibration();
    // Marks an output-status row created (and shows the frame) or saved.
    void markCreated(int row);
    void markSaved(int row) override;

    // RegressionReports for the viewer.
    QString showMode() const override { return ShowMode; }
    rt::Path outDir() const override { return OutDir; }
    const QWidget* hubWindow() const override { return this; }
    bool writeReport(const QString& mode) override;
    // The header of every report of this calibration: the files and field of the main window,
    // the date and time now, the response and model form of this hub.
    regression::ReportHeader reportHeader() const;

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

    // Public variables of the calibration in progress.
    std::int16_t BulkFit = 0;
    std::int16_t MoranDone = 0;
    QString ShowMode;
    rt::Path OutDir;
    int NSites = 0;
    int NDepths = 0;
    QString PrdVarType;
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
    void showViewer(const char* mode);
    // n and d of the merge when the last fit still has them; otherwise a message and false.
    bool chartFeedsReady(int& n, int& d);

    CalState& st_;
    MainView& main_;
    QPointer<frmMLRShow> viewer_;
    ChangeHook::Token changeToken_ = -1;
};

} // namespace doreridoz
