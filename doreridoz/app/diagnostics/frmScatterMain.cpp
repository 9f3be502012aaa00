// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/diagnostics/frmScatterMain.h"

#include "common/helpwindow.h"
#include "doreridoz/app/chart_series.h"
#include "doreridoz/app/diagnostics/frm2dScatter.h"
#include "doreridoz/app/main_view.h"
#include "forms/chart.h"
#include "forms/controls.h"
#include "forms/dialogs.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <algorithm>

namespace doreridoz {

using diagnostics::Strat;
using forms::ChartAxis;

// Shows observed against predicted values on two overlapping charts, Chart2D1 for plain
// predictions and Chart2D2 for jack-knifed ones, with at most one visible. The dialog hands its
// choices to readyForPlot, which parks them in ready_; Create Plot copies them into the Cur*
// fields, and the plotting, depth, title and legend code reads those, so choices still being made
// in the dialog do not disturb the plot on show. PlotSites and PlotDepths start at 0 and come from
// the feed in formLoad or setFeed, so one of these must run before a plot. Printing and saving
// name their chart outright, whether or not it is the visible one.
frmScatterMain::frmScatterMain(CalState& state, MainView& main, QWidget& opener, ScatterFeed feed)
    : forms::FormWindow(opener), st_(state), main_(main), feed_(std::move(feed)) {
    setObjectName("frmScatterMain");
    // The feed is a copy of the fit as it was.
    holdData(Calibration);
    setWindowTitle("2D Prediction Scatter Plot Display");

    // Only one chart is shown at a time: both take the same place.
    Chart2D1 = place(new forms::Chart, "Chart2D1", 120, 120, 6300, 5640);
    Chart2D2 = place(new forms::Chart, "Chart2D2", 120, 120, 6300, 5640);

    Frame1 = place(new QGroupBox("Title and Labels"), "Frame1", 6540, 120, 1650, 2400);
    // A widget given a frame as its last argument is placed relative to that frame: Text1 at 120,
    // 360 lies inside Frame1, which itself starts at 6540, 120.
    Text1 = place(new forms::TextBox, "Text1", 120, 360, 1410, 315, Frame1);
    Text1->setToolTip(" enter your title, x-axis, or y-axis text string label here ");
    // The box has no caption of its own, so assistive tools get the frame's title as its name.
    Text1->setAccessibleName(Frame1->title());
    Command1 = place(new QPushButton("Title"), "Command1", 120, 840, 1410, 375, Frame1);
    Command1->setToolTip(" make the above specified text string a title ");
    Command2 = place(new QPushButton("X-Label"), "Command2", 120, 1320, 1410, 375, Frame1);
    Command2->setToolTip(" make the above specified text string an x-axis label ");
    Command3 = place(new QPushButton("Y-label"), "Command3", 120, 1800, 1410, 375, Frame1);
    Command3->setToolTip(" make the above specified text string a y-axis label ");

    Frame2 = place(new QGroupBox("Legend"), "Frame2", 6540, 2700, 1650, 900);
    Command4 = place(new QPushButton("Show"), "Command4", 120, 360, 1410, 375, Frame2);
    Command4->setToolTip(" show or hide the legend ");

    Label1 =
        place(new QLabel("Increment / Decrement Plotting Depth"), "Label1", 120, 5880, 3600, 255);
    Command5 = place(new QPushButton("<<"), "Command5", 240, 6240, 1215, 375);
    Command5->setToolTip(" decrement the plotting depth ");
    Command6 = place(new QPushButton(">>"), "Command6", 1800, 6240, 1215, 375);
    Command6->setToolTip(" increment the plotting depth ");
    Label2 = place(new QLabel("Current Depth = x.xx"), "Label2", 3480, 6300, 2640, 255);
    // formLoad disables several of these actions, so they must exist before it runs.
    buildMenus();

    // The handlers take no arguments although clicked carries a bool; Qt accepts a slot that takes
    // fewer arguments than its signal.
    const std::pair<QPushButton*, void (frmScatterMain::*)()> buttons[] = {
        {Command1, &frmScatterMain::Command1_Click}, {Command2, &frmScatterMain::Command2_Click},
        {Command3, &frmScatterMain::Command3_Click}, {Command4, &frmScatterMain::Command4_Click},
        {Command5, &frmScatterMain::Command5_Click}, {Command6, &frmScatterMain::Command6_Click}};
    for (const auto& [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this, handler);
}

// Builds each menu before its entries, because a submenu such as mnuPrint needs its parent
// mnuOutput to exist. Only the leaf actions are connected to handlers at the end.
void frmScatterMain::buildMenus() {
    mnuPlot = addMenu("mnuPlot", "Plot");
    mnuSpecify = addItem(mnuPlot, "mnuSpecify", "Specify New Plot Variables");
    mnuCNP = addItem(mnuPlot, "mnuCNP", "Create Plot");
    mnuOutput = addMenu("mnuOutput", "Output");
    mnuPrint = addMenu("mnuPrint", "Print", mnuOutput);
    mnuPrintOP = addItem(mnuPrint, "mnuPrintOP", "Observed vs. Predicted");
    mnuPrintJK = addItem(mnuPrint, "mnuPrintJK", "Observed vs. Jack-Knifed Predicted");
    mnuPrintB = addItem(mnuPrint, "mnuPrintB", "Both Plots");
    mnuSaveB = addMenu("mnuSaveB", "Save As Bitmap", mnuOutput);
    mnuSaveOP = addItem(mnuSaveB, "mnuSaveOP", "Observed vs. Predicted");
    mnuSaveJK = addItem(mnuSaveB, "mnuSaveJK", "Observed vs. Jack-Knifed Predicted");
    mnu2DHelp = addMenu("mnu2DHelp", "Help");
    mnu2DNav = addItem(mnu2DHelp, "mnu2DNav", "Navigating the 2D Prediction Scatter Plot Menu");
    mnu2DTip = addItem(mnu2DHelp, "mnu2DTip",
                       "General Tips (how to high-light sites, plot a different depth, etc.)");
    mnuReturn = addMenu("mnuReturn", "Exit");
    mnuReturnToMain =
        addItem(mnuReturn, "mnuReturnToMain", "Return to Stochastic Calibration Menu");

    const std::pair<QAction*, void (frmScatterMain::*)()> handlers[] = {
        {mnuSpecify, &frmScatterMain::mnuSpecify_Click},
        {mnuCNP, &frmScatterMain::mnuCNP_Click},
        {mnuPrintOP, &frmScatterMain::mnuPrintOP_Click},
        {mnuPrintJK, &frmScatterMain::mnuPrintJK_Click},
        {mnuPrintB, &frmScatterMain::mnuPrintB_Click},
        {mnuSaveOP, &frmScatterMain::mnuSaveOP_Click},
        {mnuSaveJK, &frmScatterMain::mnuSaveJK_Click},
        {mnu2DNav, &frmScatterMain::mnu2DNav_Click},
        {mnu2DTip, &frmScatterMain::mnu2DTip_Click},
        {mnuReturnToMain, &frmScatterMain::mnuReturnToMain_Click}};
    for (const auto& [action, handler] : handlers)
        connect(action, &QAction::triggered, this, handler);
}

// Leaves just the menus usable at first: plot() brings up the charts and controls, and
// readyForPlot enables Create Plot.
void frmScatterMain::formLoad() {
    copyBackColour(main_.openerWidget());
    setClientSizeTwips(8310, 7545);
    // The two submenus are QMenu objects, so they are switched through their menuAction(). plot()
    // later enables a submenu together with the entry of the chart it drew.
    for (QAction* a : {mnuPrint->menuAction(), mnuPrintOP, mnuPrintJK, mnuPrintB,
                       mnuSaveB->menuAction(), mnuSaveOP, mnuSaveJK, mnuCNP})
        a->setEnabled(false);
    // The list type is spelled out because the pointers have different classes and the compiler
    // could not deduce a common one.
    for (QWidget* w : std::initializer_list<QWidget*>{Chart2D1, Chart2D2, Frame1, Frame2, Text1,
                                                      Command1, Command2, Command3, Command4,
                                                      Command5, Command6, Label1, Label2})
        w->setVisible(false);
    Command5->setEnabled(false);
    LegendHidden = true;
    PlotSites = feed_.sites;
    PlotDepths = feed_.depths;
}

// Swaps rows and counts together without redrawing. ready_ and the state of the menus are left
// alone.
void frmScatterMain::setFeed(ScatterFeed feed) {
    feed_ = std::move(feed);
    PlotSites = feed_.sites;
    PlotDepths = feed_.depths;
    // The depth of a by-depth plot and its buttons stay within the new count.
    CurDepth = static_cast<std::int16_t>(std::clamp<int>(CurDepth, 1, std::max(1, PlotDepths)));
    Command5->setEnabled(CurDepth > 1);
    Command6->setEnabled(CurDepth < PlotDepths);
}

// Follows CurPlotType: 0 is the plain chart and -1 the jack-knifed one. Other values give a null
// pointer, so callers test the result before using it.
forms::Chart* frmScatterMain::chosenChart() const {
    switch (CurPlotType) {
    case 0:
        return Chart2D1;
    case -1:
        return Chart2D2;
    default:
        return nullptr;
    }
}

// Builds the series first and returns before touching a widget when the data are refused, so
// plot() itself leaves an earlier chart, its legend and the menus as they were.
void frmScatterMain::plot(bool jackKnifed) {
    diagnostics::ScatterPlot p;
    // The result is the reason for a refusal, and an empty string means p is ready. The last
    // argument selects the predictions: 2 for jack-knifed, 1 for plain.
    const std::string refused = diagnostics::buildScatter(p, feed_.rows, PlotSites, PlotDepths,
                                                          static_cast<Strat>(CurStrat), CurDepth,
                                                          CurBackTrans, jackKnifed ? 2 : 1);
    if (!refused.empty()) {
        st_.dialogs().beep();
        st_.dialogs().msgBox("Error!  " + refused, forms::Buttons::OK, st_.title);
        return;
    }
    forms::Chart& c = jackKnifed ? *Chart2D2 : *Chart2D1;
    // Both charts are hidden since they share one place; the chosen one reappears only after its
    // data are loaded.
    Chart2D1->setVisible(false);
    Chart2D2->setVisible(false);
    Command4->setText("Yes");
    LegendHidden = true;
    // Each redraw drops the chart's legend and header, including the redraw made by a depth step,
    // so a title the user typed lasts until the next plot.
    c.setLegendVisible(false);
    c.setHeaderVisible(false);
    Text1->clear();
    forms::WaitCursor busy;

    // The changes up to resume() form one batch. An early return placed in between would leave the
    // chart suspended.
    c.suspend();
    c.setSeriesCount(1, static_cast<int>(p.series.size()));
    for (std::size_t s = 0; s < p.series.size(); ++s) {
        // Chart series are numbered from 1, the vector from 0.
        const int series = static_cast<int>(s) + 1;
        setSeriesPoints(c, series, p.series[s]);
        // Six colours are in use: the eighth series, s = 7, takes index 5, the same as the sixth.
        const auto& rgb = diagnostics::kSeriesColours[std::min<std::size_t>(s, 5)];
        c.setStyle(1, series,
                   forms::markerStyle(forms::symbol::Dot, 3, QColor(rgb[0], rgb[1], rgb[2])));
    }
    // Both axes get the same range, so a point whose prediction equals its observation lies on the
    // diagonal.
    const diagnostics::AxisRange r = diagnostics::drawableRange(p.axis);
    c.setAxisRange(ChartAxis::X, r.lo, r.hi);
    c.setAxisRange(ChartAxis::Y, r.lo, r.hi);
    c.setAxisTitle(ChartAxis::X, "Observed");
    c.setAxisTitle(ChartAxis::Y, jackKnifed ? "Jack-Knifed Predicted" : "Predicted");
    // Command4_Click appends labels, so those of the previous plot must go or they would be listed
    // along with the new ones.
    if (c.legendLabelCount(1) > 0)
        c.clearLegendLabels(1);
    c.resume();
    c.setVisible(true);
    Frame1->setVisible(true);
    Frame2->setVisible(true);

    // Stepping makes sense only when a single depth is drawn, so its controls are shown for that
    // layout and hidden for the others.
    const bool byDepth = CurStrat == static_cast<int>(Strat::ByDepth);
    for (QWidget* w : std::initializer_list<QWidget*>{Command5, Command6, Label1, Label2})
        w->setVisible(byDepth);
    // Depths count from 1 and the vector from 0, so depth 2 reads element 1. at() throws if the
    // feed lists fewer values than depths.
    if (byDepth)
        Label2->setText(QString::fromStdString(diagnostics::currentDepthCaption(
            feed_.depthValues.at(static_cast<std::size_t>(CurDepth - 1)))));
    // formLoad hid these children one by one, so showing their frames alone would not bring them
    // back.
    for (QWidget* w :
         std::initializer_list<QWidget*>{Text1, Command1, Command2, Command3, Command4})
        w->setVisible(true);

    mnuSaveB->menuAction()->setEnabled(true);
    mnuPrint->menuAction()->setEnabled(true);
    (jackKnifed ? mnuSaveJK : mnuSaveOP)->setEnabled(true);
    (jackKnifed ? mnuPrintJK : mnuPrintOP)->setEnabled(true);
    // Printing both needs each chart drawn at least once. Later plots do not disable the entries
    // again, so the two may come from different choices.
    if (mnuPrintOP->isEnabled() && mnuPrintJK->isEnabled())
        mnuPrintB->setEnabled(true);
}

void frmScatterMain::PlotOP() {
    plot(false);
}

void frmScatterMain::PlotJK() {
    plot(true);
}

// Hides the current plot and its controls but leaves the Cur* fields as they are until Create Plot
// copies the choice.
void frmScatterMain::readyForPlot(const diagnostics::ScatterChoice& choice) {
    ready_ = choice;
    for (QWidget* w : std::initializer_list<QWidget*>{Chart2D1, Chart2D2, Frame1, Frame2, Command5,
                                                      Command6, Label1, Label2})
        w->setVisible(false);
    mnuCNP->setEnabled(true);
}

// Keeps ready_ and whatever is on show; only the way to draw is withdrawn.
void frmScatterMain::cancelPlot() {
    mnuCNP->setEnabled(false);
}

void frmScatterMain::mnuSpecify_Click() {
    st_.windows.show<frm2dScatter>([this] { return new frm2dScatter(st_, main_, *this); });
}

// Fixes the choice as the plot on show and restarts at depth 1. The fields must be set before
// drawing, because plot() reads them rather than ready_.
void frmScatterMain::mnuCNP_Click() {
    const diagnostics::ScatterChoice& choice = ready_;
    CurPlotType = choice.PlotType;
    CurStrat = choice.StratType;
    CurDepth = 1;
    Command5->setEnabled(false);
    Command6->setEnabled(PlotDepths > 1);
    // BackTrans is a number used as a flag: the dialog reports -1 for a ticked box, and any
    // nonzero value counts as true.
    CurBackTrans = choice.BackTrans != 0;
    if (CurPlotType != 0)
        PlotJK();
    else
        PlotOP();
    // One Initialize Plot serves one Create Plot, even when the data were refused.
    mnuCNP->setEnabled(false);
}

// Expects CurDepth to have been moved already, and draws the same kind of plot again with the new
// rows.
void frmScatterMain::redrawAtDepth() {
    if (CurPlotType != 0)
        PlotJK();
    else
        PlotOP();
    Label2->setText(QString::fromStdString(diagnostics::currentDepthCaption(
        feed_.depthValues.at(static_cast<std::size_t>(CurDepth - 1)))));
    // Paints the caption at once instead of waiting for the event loop.
    forms::repaintNow(Label2);
}

// Going from depth 2 to 1 enables >> and disables <<. The check at the top keeps CurDepth from
// falling below 1.
void frmScatterMain::Command5_Click() {
    if (CurDepth <= 1)
        return;
    Command6->setEnabled(true);
    --CurDepth;
    Command5->setEnabled(CurDepth > 1);
    redrawAtDepth();
}

// Mirrors Command5_Click at the upper end: from depth 2 of 3 it moves to 3 and disables >>.
void frmScatterMain::Command6_Click() {
    if (CurDepth >= PlotDepths)
        return;
    Command5->setEnabled(true);
    ++CurDepth;
    Command6->setEnabled(CurDepth < PlotDepths);
    redrawAtDepth();
}

void frmScatterMain::Command1_Click() {
    if (forms::Chart* c = chosenChart()) {
        // plot() hides the header, so setting the text alone would show nothing.
        c->setHeaderVisible(true);
        c->setHeader(Text1->text().toStdString());
        c->setHeaderFont(11, true);
    }
    Text1->clear();
    forms::focusNextStep(Text1);
}

// The typed label lasts until the next plot of this chart, which puts "Observed" back.
void frmScatterMain::Command2_Click() {
    if (forms::Chart* c = chosenChart())
        c->setAxisTitle(ChartAxis::X, Text1->text().toStdString());
    Text1->clear();
    forms::focusNextStep(Text1);
}

void frmScatterMain::Command3_Click() {
    if (forms::Chart* c = chosenChart())
        c->setAxisTitle(ChartAxis::Y, Text1->text().toStdString());
    Text1->clear();
    forms::focusNextStep(Text1);
}

// Hiding covers both charts, while showing fills and reveals just the legend of the plot on show.
void frmScatterMain::Command4_Click() {
    if (!LegendHidden) {
        Chart2D1->setLegendVisible(false);
        Chart2D2->setLegendVisible(false);
        Command4->setText("Show");
        LegendHidden = true;
        return;
    }
    if (forms::Chart* c = chosenChart()) {
        c->setLegendBorder(true);
        c->setLegendVisible(true);
        const bool jackKnifed = c == Chart2D2;
        // The wording depends on the chart: with all depths drawn, the plain one gets labels such
        // as "Depth  .15  " and the jack-knifed one "Depth 1".
        for (const std::string& label : diagnostics::legendLabels(
                 jackKnifed, static_cast<Strat>(CurStrat), CurDepth, PlotDepths, feed_.depthValues))
            c->appendLegendLabel(1, label);
    }
    LegendHidden = false;
    Command4->setText("Hide");
}

void frmScatterMain::mnuPrintOP_Click() {
    common::PrintChart(st_, *this, *Chart2D1);
}

void frmScatterMain::mnuPrintJK_Click() {
    common::PrintChart(st_, *this, *Chart2D2);
}

void frmScatterMain::mnuPrintB_Click() {
    common::PrintChartPair(st_, *this, *Chart2D1, *Chart2D2, common::kScatterPairLayout);
}

void frmScatterMain::mnuSaveOP_Click() {
    // Both save commands pass the same bitmap_, so any state it keeps is shared between them.
    common::SaveChartBitmap(st_, bitmap_, *Chart2D1);
}

void frmScatterMain::mnuSaveJK_Click() {
    common::SaveChartBitmap(st_, bitmap_, *Chart2D2);
}

void frmScatterMain::mnu2DNav_Click() {
    common::ShowHelpDoc(st_, "47");
}

void frmScatterMain::mnu2DTip_Click() {
    common::ShowHelpDoc(st_, "40");
}

// Closing also takes an open choice dialog along, which holds a reference to this window.
void frmScatterMain::mnuReturnToMain_Click() {
    close();
}

} // namespace doreridoz
