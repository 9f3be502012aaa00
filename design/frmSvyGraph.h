// SPDX-License-Identifier: GPL-3.0-or-later
// The survey graphics window: one drawing surface with the plot box, axis labels, title and
// statistics panel, on which the scatter and design-space plots of the current survey draw.
#pragma once
#include "common/statistics.h"
#include "forms/window.h"
#include "state.h"
#include "survey_graph_view.h"
#include "survey_graphics.h"

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;

namespace forms {
class PictureBox;
class TextBox;
} // namespace forms

namespace design {

class frmLegend;
class MainView;

class frmSvyGraph : public forms::FormWindow, public SurveyGraphView {
    Q_OBJECT
  public:
    QWidget* openerWidget() override { return this; }
    frmSvyGraph(VediState& state, MainView& main);
    void formLoad() override;
    void heldDataChanged(unsigned kinds) override;

    // Public methods the plots and the dialogs of this window call.
    void SetStats(const StatValue& title1, const StatValue& mean1, const StatValue& dev1,
                  const std::string& mode, const StatValue& a, const StatValue& b,
                  const std::string& caption, const StatValue& r1, const StatValue& r2);
    void SetSubStats(const StatValue& title2, const StatValue& mean2, const StatValue& dev2,
                     const std::string& caption, const StatValue& r2);
    void PlotRefresh();
    void LabelRefresh();
    void SetHLOps(int masked, int sample);
    void SetCCDDP(int palette, int decimals, int dotSize);
    void RetrieveCCDDP(int& palette, int& decimals, int& dotSize) const override;
    QRgb PaletteColour(int p, int k) const override { return ColorTable[p][k]; }
    void ApplyGraphicsChoices(const GraphicsChoices& c) override;
    void CoordinatesTranslated() override;
    void ReComputeXY();
    void Trap_T1X();
    void ScatterPlot(const std::vector<double>& x, const common::MinMax& xRange,
                     const std::vector<double>& y, const common::MinMax& yRange, int n);
    void RSDPlot(const std::vector<double>& x, const common::MinMax& xRange,
                 const std::vector<double>& y, const common::MinMax& yRange, int n);
    void InitHist();
    void DrawHistBars(const std::array<double, HistBins>& counts, const double& M);
    void InitRows();
    void LinePlot(const std::vector<double>& pos, const common::MinMax& posRange,
                  const std::vector<double>& val, const common::MinMax& valRange, int first,
                  int last, int colour);
    void InitCSG();
    void CSPlot(const std::vector<double>& values, const double stats[2], int n);

    // Handlers.
    void mnuSs1x_Click();
    void mnuSs1y_Click();
    void mnuSs2x_Click();
    void mnuSs2y_Click();
    void mnuSs1s2_Click();
    void mnuSz1z2_Click();
    void mnuPCT_Click();
    void mnuPrint_Click();
    void mnuReturn_Click();
    void Command4_Click();
    void Command5_Click();
    void mnuHs1_Click();
    void mnuHs2_Click();
    void mnuHz1_Click();
    void mnuHz2_Click();
    void mnuHta_Click();
    void mnuLs1_Click();
    void mnuLs2_Click();
    void mnuLs1s2_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command6_Click();
    void Command7_Click();
    void mnuGrid_Click();
    void mnuVs1_Click();
    void mnuVs2_Click();
    void mnuVz1_Click();
    void mnuVz2_Click();
    void mnuVta_Click();
    void Command8_Click();
    void mnuIGC_Click();

    // Form-level state.
    common::MinMax XRange, YRange, S1Range, S2Range, SigRange, Z1Range, Z2Range;
    int HLSampleSites = 1, HLMaskedSites = 1, DotSize = 4, PaletteChoice = 1, ActivePalette = 1,
        CoordDecimals = 2;
    QRgb ColorTable[4][4] = {};
    // Bin counts (bin, variable s1 s2 z1 z2 transition) as of the last InitHist.
    std::int32_t HistCounts[HistBins][5] = {};
    // First and last site (1-based) of each transect line, as of the last InitRows.
    std::vector<std::pair<int, int>> LineBounds;
    int NumLines = 0;
    // Tags: the transect direction ("x", anything else is y), the kind of line plot ("1" s1,
    // "2" s2, "3" both) and which class texts the legend shows ("TA" or "n/a").
    std::string Frame1Tag, Command3Tag = "1", Command8Tag;

    forms::PictureBox* Picture;
    forms::TextBox *txtTitle, *txtMinX, *txtMedX, *txtMaxX, *txtMaxY, *txtMedY, *txtMinY;
    QFrame *Line1, *Line2, *Line3, *Line4;
    QGroupBox *Frame1, *Frame2, *Frame3;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command6, *Command7,
        *Command8;
    forms::TextBox* Text1;
    QLabel *LblT1, *Lblm1, *Lblv1, *LblT2, *Lblm2, *Lblv2, *LblCorr, *Lblr1, *Lblr2;

    QMenu *mnuGraphics, *mnuScatter, *mnuLine, *mnuHist, *mnuCSG, *mnuOptions, *mnuPrintMenu,
        *mnuHelp, *mnuOnLine, *mnuExit;
    QAction *mnuGrid, *mnuSs1x, *mnuSs1y, *mnuSs2x, *mnuSs2y, *mnuSs1s2, *mnuSz1z2, *mnuLs1,
        *mnuLs2, *mnuLs1s2, *mnuHs1, *mnuHs2, *mnuHz1, *mnuHz2, *mnuHta, *mnuVs1, *mnuVs2, *mnuVz1,
        *mnuVz2, *mnuVta, *mnuOSS, *mnuIGC, *mnuPCT, *mnuPrint, *mnuGH1, *mnuGH2, *mnuReturn;

  private:
    // The load's ranges, entries and set-ups from the current survey.
    void takeSurvey();
    void buildMenus();
    void buildControls();
    void pointPlot(const std::vector<double>& x, const common::MinMax& xRange,
                   const std::vector<double>& y, const common::MinMax& yRange, int n,
                   bool originLines);
    void markSite(Highlight h, double x, double y);
    void signalVersusCoordinate(int signal, bool alongX);
    void startPlot();
    void showAxis(const AxisLabels& x, const AxisLabels& y);
    void setTitle(const std::string& t);
    void drawHistogram(int column, const std::vector<double>& data, bool fromZero,
                       const std::string& title, const StatValue& statsTitle);
    void chooseLineKind(const char* kind);
    void stepLine(int by);
    bool lineRequested(int& r);
    bool linesStale();
    void lineStats(int signal);
    void colourScaleMap(const std::vector<double>& data, const double stats[2],
                        const std::string& subject, const char* tag);
    // An open legend shows the classes of the colour-scale map last drawn.
    void describeMap(frmLegend* legend);
    int linesForSites_ = -1; // NumSites when the line index was built

    VediState& st_;
    MainView& main_;
};

} // namespace design
