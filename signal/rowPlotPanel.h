// SPDX-License-Identifier: GPL-3.0-or-later
// The row plot panel of the signal program's main window: one transect row at a time as a
// signal profile and as a plan map, sites marked on either chart, and their deletion.
#pragma once
#include "row_plot.h"
#include "state.h"

#include <QObject>
#include <array>
#include <string>

class QGroupBox;
class QPushButton;

namespace forms {
class Chart;
class TextBox;
class FormWindow;
struct ChartMouse;
class OptionButton;
} // namespace forms

namespace quendle {

class MainView;

class RowPlotPanel : public QObject {
    Q_OBJECT
  public:
    // Builds the panel's frame and its two row charts on the window it is part of (the main
    // window), hidden; main is what the panel asks of that window by name.
    RowPlotPanel(QuendleState& state, forms::FormWindow& window, MainView& main);

    // The openers: row 1 against X or against Y.
    void mnuX_Click();
    void mnuY_Click();
    void Command1_Click(); // "<<"
    void Command2_Click(); // ">>"
    void Command3_Click(); // "Plot Row"
    void Command4_Click(); // "Finished"
    void Command5_Click(); // "Delete Site(s)"
    void Command6_Click(); // "Print"
    void cmdHelp_Click();
    void Option1_Click();
    void Option2_Click();

    // Draws the row on display on both charts and clears the marks.
    void Row_Plot();
    void Row_Map_Plot();

    void Chart2D3_MouseDown(const forms::ChartMouse& m);
    void Chart2D3_MouseMove(const forms::ChartMouse& m);
    void Chart2D4_MouseDown(const forms::ChartMouse& m);
    void Chart2D4_MouseMove(const forms::ChartMouse& m);

    // Hides the frame and the row charts; the marks stay until the next drawing.
    void hide();
    // The row on display and the marks name sites of the old store: the panel goes before a
    // press or "Delete Site(s)" can act on them.
    void closeForChange();

    QGroupBox* Frame1;
    forms::OptionButton *Option1, *Option2;
    forms::TextBox* Text1;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command6, *cmdHelp;
    forms::Chart* Chart2D3; // signal profile
    forms::Chart* Chart2D4; // plan map

    int CurrentRow = 1;
    int RowStart = 0;   // index in SiteData of the row's first site
    int RowOffset = -1; // RowStart - 1: the row's k-th site is SiteData[RowOffset + k]
    bool PlotByX = false, PlotByY = false;
    // Point numbers (1-based within the row) of the marked sites, in marking order.
    std::array<int, MaxPicks> PickList{};
    int PickCount = 0;

  private:
    void open(bool byX);
    // Recounts the sites per row, then draws the row on display.
    void draw();
    void showEmptiedRow();
    // Hides the panel and its charts and forgets the marks.
    void close();
    void press(forms::Chart& own, forms::Chart& partner, const forms::ChartMouse& m);
    void move(forms::Chart& own, const forms::ChartMouse& m);
    // Position (1-based) of the mark at (x, y) among the marks of a chart; 0 when none.
    static int findMark(const forms::Chart& c, double x, double y);
    // Drops mark i of every mark series of a chart.
    void dropMark(forms::Chart& c, int i);
    std::string readOut(const forms::Chart& c, double h, double v) const;
    int rowSites() const;

    QuendleState& st_;
    forms::FormWindow& window_;
    MainView& main_;
};

} // namespace quendle
