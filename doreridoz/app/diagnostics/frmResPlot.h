// SPDX-License-Identifier: GPL-3.0-or-later
// The residual diagnostic window: two residual charts of the fitted model for one depth at a
// time, a site high-lighted on both from the site list or by a press on either chart, the
// point under the pointer read out in the chart's footer, and both charts printed on a page.
#pragma once
#include "common/chartoutput.h"
#include "doreridoz/diagnostics/residuals.h"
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
class ComboBox;
struct ChartMouse;
} // namespace forms

namespace doreridoz {

class MainView;

// What the hub hands over: its chart feed and the counts the window steps and draws by.
struct ResPlotFeed {
    std::array<double, 11> info{};
    std::vector<diagnostics::FeedRow> data;
    bool bulkFit = false;
    int depths = 0;      // sample depths of the calibration
    int signalCount = 0; // signals of the survey
};

class frmResPlot : public forms::FormWindow {
    Q_OBJECT
  public:
    frmResPlot(CalState& state, MainView& main, QWidget& opener, ResPlotFeed feed);
    void formLoad() override;

    // A fresh feed from the hub: the site list is refilled and the depth kept within it; the
    // charts keep what they show until the next view or step draws.
    void setFeed(ResPlotFeed feed);

    void Plot_Residual1();
    void Plot_Residual2();

    void Command1_Click();
    void Command2_Click();
    void Combo1_Click();
    void Chart2D1_MouseDown(const forms::ChartMouse& m);
    void Chart2D2_MouseDown(const forms::ChartMouse& m);
    void Chart2D1_MouseMove(const forms::ChartMouse& m);
    void Chart2D2_MouseMove(const forms::ChartMouse& m);
    void mnuPrdQQ_Click();
    void mnuXY_Click();
    void mnuZ1Z2_Click();
    void mnuSiteLoc_Click();
    void mnuPC_Click();
    void mnusubS1_Click();
    void mnusubS2_Click();
    void mnuRDWhat_Click();
    void mnuRDNav_Click();
    void mnuRDTip_Click();
    void mnuReturn_Click();

    std::int16_t curDepth() const { return CurDepth; }
    std::int16_t plotKind() const { return PlotKind; }
    bool leftOnly() const { return LeftOnly; }
    bool noHighlight() const { return NoHighlight; }
    const std::vector<int>& mapPosSites() const { return MapPosSites; }
    const std::vector<int>& mapNegSites() const { return MapNegSites; }

    forms::Chart *Chart2D1, *Chart2D2;
    forms::ComboBox* Combo1;
    QLabel *Label1, *Label2, *Label4, *Label5, *Label6, *Label7;
    QPushButton *Command1, *Command2;
    QFrame* Line1;
    QMenu *mnuRes, *mnuP, *mnusubS, *mnuRDHelp, *mnuR;
    QAction *mnuPrdQQ, *mnuXY, *mnuZ1Z2, *mnuSiteLoc, *mnuPC, *mnusubS1, *mnusubS2, *mnuRDWhat,
        *mnuRDNav, *mnuRDTip, *mnuReturn;


  private:
    void buildMenus();
    void fillSiteList();
    int sites() const;
    int lastDepth() const;
    void showDepth();
    void view(std::int16_t kind);
    void step(int by);
    void draw(forms::Chart& c, const diagnostics::ChartView& v, bool left);
    void startBuild(forms::Chart& c);
    void highlight(forms::Chart& c, double x, double y);
    void press(forms::Chart& c, const forms::ChartMouse& m, bool left);
    void move(forms::Chart& c, const forms::ChartMouse& m);

    CalState& st_;
    MainView& main_;
    ResPlotFeed feed_;
    common::BitmapDialog bitmap_;

    std::int16_t CurDepth = 0;
    std::int16_t PlotKind = 0;
    bool LeftOnly = false;
    bool NoHighlight = true;
    std::int16_t HighlightCount = 0;
    std::int16_t SiteChoiceCount = 0;
    diagnostics::Bounds Left, Right;
    std::vector<int> MapPosSites, MapNegSites;
    std::vector<double> NormalScore, SortedRes;
};

} // namespace doreridoz
