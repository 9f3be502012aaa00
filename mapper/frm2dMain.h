// SPDX-License-Identifier: GPL-3.0-or-later
// The transect plot window: up to four series along transect lines on one chart, with a
// header, axis titles, a figure title and a legend, printed or saved as a bitmap.
#pragma once
#include "common/chartoutput.h"
#include "forms/window.h"
#include "mapper/state.h"
#include "mapper/transect_plot_view.h"

#include <array>
#include <string>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;

namespace forms {
class Chart;
class TextBox;
} // namespace forms

namespace mapper {

class frm2dMain : public forms::FormWindow, public TransectPlotView {
    Q_OBJECT
  public:
    QWidget* openerWidget() override { return this; }
    frm2dMain(MapState& state, QWidget& opener);
    void formLoad() override;

    void Calculate_NumPoints();
    void Plot();
    // What a successful set-up leaves: the old plot hidden, a new one ready to create.
    void setUpDone() override;
    void setUpCancelled() override;

    void mnuNew_Click();
    void mnuCNP_Click();
    void mnuPrint2dLine_Click();
    void mnuSave2dLine_Click();
    void mnu1DNav_Click();
    void mnu1DTips_Click();
    void mnuExit_Click();
    void Command1_Click(); // plot title
    void Command2_Click(); // X label
    void Command3_Click(); // Y label
    void Command4_Click(); // legend
    void Command5_Click(); // figure title

    bool LegendHidden = true;
    std::array<std::string, 5> SeriesName; // 1..4
    int SeriesCount = 0;
    double PlotXMax = 0, PlotYMax = 0, PlotXMin = 0, PlotYMin = 0;

    forms::Chart* Chart2D1;
    QGroupBox *Frame1, *Frame2;
    forms::TextBox* Text1;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5;
    QLabel* Label1;
    QFrame* Line1;
    QMenu *mnuPlot, *mnuOutput, *mnuHelp, *mnuExitMenu;
    QAction *mnuNew, *mnuCNP, *mnuPrint2dLine, *mnuSave2dLine, *mnu1DNav, *mnu1DTips, *mnuExit;

  private:
    void buildControls();
    void showPlotControls(bool shown);
    QString takeEntry();
    MapState& st_;
    common::BitmapDialog bitmapDialog_;
};

} // namespace mapper
