// SPDX-License-Identifier: GPL-3.0-or-later
// The 1-D profile plot window: one profile variable of every sample site drawn as depth
// profiles, raw on the left and smoothed on the right; a site is high-lighted from the site
// list or by a pick on the raw chart, and the point under the pointer is read out below it.
#pragma once
#include "common/chartoutput.h"
#include "forms/window.h"
#include "doreridoz/app/state.h"

#include <QString>
#include <cstdint>

class QAction;
class QLabel;
class QMenu;

namespace forms {
class Chart;
class ComboBox;
struct ChartMouse;
} // namespace forms

namespace doreridoz {

class MainView;

class frm1dMain : public forms::FormWindow {
    Q_OBJECT
  public:
    frm1dMain(CalState& state, MainView& main);
    void formLoad() override;

    // Fill the two charts from the plot state.
    void Raw_Plot();
    void Smoothed_Plot();

    void mnuNew_Click();
    void mnuCNP_Click();
    void mnuPrintR_Click();
    void mnuPrintS_Click();
    void mnuPrintB_Click();
    void mnuSaveR_Click();
    void mnuSaveS_Click();
    void mnu1DHWhat_Click();
    void mnu1DHNav_Click();
    void mnu1DTips_Click();
    void mnuExit_Click();
    void Combo1_Click();
    void Chart2D1_MouseDown(const forms::ChartMouse& m);
    void Chart2D1_MouseMove(const forms::ChartMouse& m);

    std::int16_t pickCount() const { return PickCount; }
    std::int16_t hiliteSeries() const { return HiliteSeries; }
    bool listPick() const { return ListPick != 0; }

    forms::Chart *Chart2D1, *Chart2D2;
    forms::ComboBox* Combo1;
    QLabel *Label1, *Label2, *Label3;
    QMenu *mnuPlot, *mnuOutput, *mnuPrint, *mnuSave, *mnu1DHelp, *mnuE;
    QAction *mnuNew, *mnuCNP, *mnuPrintR, *mnuPrintS, *mnuPrintB, *mnuSaveR, *mnuSaveS, *mnu1DHWhat,
        *mnu1DHNav, *mnu1DTips, *mnuExit;


  private:
    void buildMenus();
    void showSiteControls(bool shown);
    void setSiteStyle(int series, bool hilited);
    // Profile data cell (1-based row and column), 0 where the data hold none.
    double proData(int row, int column) const;
    // The depths of every plotted point, in the plot vectors' order.
    std::vector<double> depths() const;
    // The marker stands on (x, y) after a pick.
    bool pickedAt(double x, double y) const;

    CalState& st_;
    MainView& main_;
    exploration::ProfilePlot& plot_;
    common::BitmapDialog bitmap_;
    // Picks since the raw chart was drawn; whether the high-light came from the list; the
    // high-lighted site line (0 none). A new window starts with none, so nothing restyles a
    // line of a chart that has not been drawn yet.
    std::int16_t PickCount = 0;
    std::int16_t ListPick = 0;
    std::int16_t HiliteSeries = 0;
};

} // namespace doreridoz
