// SPDX-License-Identifier: GPL-3.0-or-later
// The standard correlation analysis window: two profile variables (each optionally logged)
// plotted against each other by depth, for all depths at once or as bulk averages, a site
// high-lighted from the list or by a press on the chart, and the correlations at each depth,
// pooled and of the bulk averages gathered as sets into the CS-File report.
#pragma once
#include "common/chartoutput.h"
#include "doreridoz/exploration/correlation_sets.h"
#include "forms/window.h"
#include "doreridoz/app/state.h"

#include <array>
#include <cstdint>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;

namespace forms {
class Chart;
class CheckBox;
class ComboBox;
struct ChartMouse;
} // namespace forms

namespace doreridoz {

class MainView;

class frmSCA : public forms::FormWindow {
    Q_OBJECT
  public:
    frmSCA(CalState& state, MainView& main);
    void formLoad() override;

    void MakeVV(std::int16_t xCol, std::int16_t yCol, bool xLog, bool yLog, std::int16_t& status);
    void CalcAllCorrs();

    void mnuSpecifyCol_Click();
    void Combo1_Click();
    void Combo2_Click();
    void Check1_Click();
    void Check2_Click();
    void Command1_Click();
    void mnuByDepth_Click();
    void mnuAllDepths_Click();
    void mnuByAvg_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Combo3_Click();
    void Chart2D1_MouseDown(const forms::ChartMouse& m);
    void Chart2D1_MouseMove(const forms::ChartMouse& m);
    void mnuCalCorr_Click();
    void mnuAddCorr_Click();
    void mnuVPSCorr_Click();
    void mnuPrint_Click();
    void mnuSave_Click();
    void mnuHWhat_Click();
    void mnuHNav_Click();
    void mnuHTips_Click();
    void mnuExit_Click();

    std::int16_t plotMode() const { return PlotMode; }
    std::int16_t plotDepth() const { return PlotDepth; }
    bool noHighlight() const { return NoHighlight; }
    const exploration::CorrSets& sets() const { return sets_; }
    rt::Path csFile() const;

    forms::Chart* Chart2D1;
    QGroupBox *Frame1, *Frame2, *Frame3;
    forms::ComboBox *Combo1, *Combo2, *Combo3;
    forms::CheckBox *Check1, *Check2;
    QPushButton *Command1, *Command2, *Command3, *Command4;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9,
        *Label10, *Label11, *Label12, *LblJC, *LblBAC;
    std::array<QLabel*, 6> LblD{}, LblC{};
    QMenu *mnuData, *mnuPlot, *mnuStat, *mnuOutput, *mnuHelp, *mnuE;
    QAction *mnuSpecifyCol, *mnuByDepth, *mnuAllDepths, *mnuByAvg, *mnuCalCorr, *mnuAddCorr,
        *mnuVPSCorr, *mnuPrint, *mnuSave, *mnuHWhat, *mnuHNav, *mnuHTips, *mnuExit;


  private:
    void buildMenus();
    void combosChanged();
    void plotMenu(std::int16_t mode);
    void PlotCorrData();
    void highlight(int site);
    std::string axisTitle(int column, bool logged) const;
    double depthValue(int k) const;
    void AddCorrSet();
    void MakeCSFile(bool& ok);

    CalState& st_;
    MainView& main_;
    common::BitmapDialog bitmap_;

    std::int16_t SelXCol = 0, SelYCol = 0;
    bool LogX = false, LogY = false;
    std::int16_t SCACols = 0, SCADepths = 0, SCASites = 0;
    exploration::ValueMatrices vv_;
    exploration::Correlations shown_;
    // The title of the pair shown: a set added to the list keeps it.
    std::string shownTitle_;
    exploration::CorrSets sets_;

    std::int16_t PlotMode = 0, PlotDepth = 1, NumPlotSeries = 1;
    bool LegendHidden = true, NoHighlight = true;
    std::int16_t HighlightCount = 0, SiteListClicks = 0;
    double XAxisMin = 0, XAxisMax = 0, YAxisMin = 0, YAxisMax = 0;
};

} // namespace doreridoz
