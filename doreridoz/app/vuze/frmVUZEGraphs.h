// SPDX-License-Identifier: GPL-3.0-or-later
// The VUZE graphics window: four scatter panels of the model conductivity of the sample sites
// against soil variables, as the graph options laid them out, stepped through the depths, with
// one site highlighted in every panel from the site list or by a press on its point, the point
// under the pointer read out, the panels printed on one page and saved one at a time.
#pragma once
#include "common/chartoutput.h"
#include "doreridoz/vuze/vuze_panels.h"
#include "forms/window.h"
#include "doreridoz/app/state.h"

#include <array>
#include <cstdint>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;

namespace forms {
class Chart;
class ComboBox;
struct ChartMouse;
} // namespace forms

namespace doreridoz {

class MainView;

class frmVUZEGraphs : public forms::FormWindow {
    Q_OBJECT
  public:
    frmVUZEGraphs(CalState& state, MainView& main, QWidget& opener);
    void formLoad() override;

    void Plot1();
    void Plot2();
    void Plot3();
    void Plot4();

    void Chart2D1_MouseMove(const forms::ChartMouse& m);
    void Chart2D2_MouseMove(const forms::ChartMouse& m);
    void Chart2D3_MouseMove(const forms::ChartMouse& m);
    void Chart2D4_MouseMove(const forms::ChartMouse& m);
    void Chart2D1_MouseDown(const forms::ChartMouse& m);
    void Chart2D2_MouseDown(const forms::ChartMouse& m);
    void Chart2D3_MouseDown(const forms::ChartMouse& m);
    void Chart2D4_MouseDown(const forms::ChartMouse& m);
    void Combo1_Click();
    void Command1_Click();
    void Command2_Click();
    void mnuPrint_Click();
    void mnu1DS01_Click();
    void mnu1DS02_Click();
    void mnu1DS03_Click();
    void mnu1DS04_Click();
    void mnuDGUse_Click();
    void mnuDGTips_Click();
    void mnuExit_Click();

    std::int16_t curDepth() const { return CurDepth; }
    std::int16_t hlCount() const { return HLCount; }
    bool hlCleared() const { return HLCleared; }
    // Panel p (0 to 3): its axis limits with margins as computed from its points.
    const PanelRange& panelBounds(int p) const { return PanelBounds[static_cast<std::size_t>(p)]; }

    forms::Chart *Chart2D1, *Chart2D2, *Chart2D3, *Chart2D4;
    std::array<forms::Chart*, 4> charts{};
    forms::ComboBox* Combo1;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
    QPushButton *Command1, *Command2;
    QFrame* Line1;
    QMenu *mnuP, *mnu1DS, *mnuDGHelp, *mnuF;
    QAction *mnuPrint, *mnu1DS01, *mnu1DS02, *mnu1DS03, *mnu1DS04, *mnuDGUse, *mnuDGTips, *mnuExit;


  private:
    void buildMenus();
    // Panel p (0 to 3) is drawn and takes part in highlights under the current options.
    bool inUse(int p) const;
    void plot(int p);
    void plotAll();
    void setAxes(int p);
    QString depthText() const;
    void step(int by);
    void placeMarker(forms::Chart& c, double x, double y);
    void move(int p, const forms::ChartMouse& m);
    void press(int p, const forms::ChartMouse& m);
    void save(int p);

    CalState& st_;
    MainView& main_;
    common::BitmapDialog CommonDialog1;

    std::int16_t CurDepth = 0;
    std::array<PanelRange, 4> PanelBounds{};
    std::int16_t HLCount = 0;
    std::int16_t ListClicks = 0;
    bool HLCleared = false;
};

} // namespace doreridoz
