// SPDX-License-Identifier: GPL-3.0-or-later
// The survey graphics window: one drawing surface with the plot box, axis labels, title and
// statistics panel, on which the scatter and design-space plots of the current survey draw.
#pragma once
#include "common/statistics.h"
#include "forms/window.h"
#include "state.h"
#include "survey_graphics.h"

#include <QRgb>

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

class frmMain;

class frmSvyGraph : public forms::FormWindow {
    Q_OBJECT
  public:
    frmSvyGraph(VediState& state, frmMain& main);
    void formLoad() override;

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
    void RetrieveCCDDP(int& palette, int& decimals, int& dotSize) const;
    void ReComputeXY();
    void Trap_T1X();
    void ScatterPlot(const std::vector<double>& x, const common::MinMax& xRange,
                     const std::vector<double>& y, const common::MinMax& yRange, int n);
    void RSDPlot(const std::vector<double>& x, const common::MinMax& xRange,
                 const std::vector<double>& y, const common::MinMax& yRange, int n);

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

    // Form-level state.
    common::MinMax XRange, YRange, S1Range, S2Range, SigRange, Z1Range, Z2Range;
    int HLSampleSites = 1, HLMaskedSites = 1, DotSize = 4, PaletteChoice = 1, ActivePalette = 1,
        CoordDecimals = 2;
    QRgb ColorTable[4][4] = {};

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
    void buildMenus();
    void buildControls();
    void pointPlot(const std::vector<double>& x, const common::MinMax& xRange,
                   const std::vector<double>& y, const common::MinMax& yRange, int n,
                   bool originLines);
    void signalVersusCoordinate(int signal, bool alongX);
    void startPlot();
    void showAxis(const AxisLabels& x, const AxisLabels& y);
    void setTitle(const std::string& t);

    VediState& st_;
    frmMain& main_;
};

} // namespace design
