// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/regression/frmRegYPlot.h"

#include "doreridoz/app/chart_series.h"
#include "common/chartoutput.h"
#include "common/helpwindow.h"
#include "doreridoz/diagnostics/scatter.h"
#include "forms/chart.h"
#include "forms/controls.h"
#include "doreridoz/app/regression/frmMLRMerge.h"
#include "doreridoz/app/main_view.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <vector>

namespace doreridoz {

using forms::ChartAxis;

// Shows the response at one sample depth of a pending merge on up to four scatter charts, and lets
// the user step that depth, print the charts and open help. The Plot command sets CurDepth to 1
// and the two buttons move it by one; each then calls redraw, which rereads the counts, brings the
// depth into range and has MakePlot fill the charts. The tables are held by reference, so a change
// made in the merge window shows at the next redraw and not before. Printing takes the charts as
// they stand, without a redraw.
frmRegYPlot::frmRegYPlot(CalState& state, MainView& main, frmMLRMerge& merge)
    : forms::FormWindow(merge), st_(state), main_(main), tables_(merge.pending()) {
    setObjectName("frmRegYPlot");
    // It draws the merge window's pending merge.
    closeWith(&merge);
    setWindowTitle("Preliminary Response Variable Plots");

    // The numbers are left, top, width and height in the units of the 10560 by 7260 client area
    // set in formLoad. The right column ends at 5400 + 4815 = 10215 and the lower row at 3480 +
    // 3015 = 6495, clear of the buttons at 6690.
    Chart2D1 = place(new forms::Chart, "Chart2D1", 360, 360, 4815, 3015);
    Chart2D2 = place(new forms::Chart, "Chart2D2", 5400, 360, 4815, 3015);
    Chart2D3 = place(new forms::Chart, "Chart2D3", 360, 3480, 4815, 3015);
    Chart2D4 = place(new forms::Chart, "Chart2D4", 5400, 3480, 4815, 3015);
    Line1 = place(new QFrame, "Line1", 0, 0, 10560, 15);
    Line1->setFrameShape(QFrame::HLine);
    Label1 = place(new QLabel("Current Depth:"), "Label1", 240, 6720, 1560, 255);
    Label2 = place(new QLabel, "Label2", 1920, 6720, 1215, 255);
    Label3 =
        place(new QLabel("Increment / Decrement Plotting Depth:"), "Label3", 3600, 6720, 3840, 255);
    // The caption ends next to the buttons it names, growing to the left where fonts are wider.
    Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Command1 = place(new QPushButton("<<"), "Command1", 7560, 6690, 1215, 315);
    Command1->setToolTip(" decrement the plotting depth ");
    Command2 = place(new QPushButton(">>"), "Command2", 9000, 6690, 1215, 315);
    Command2->setToolTip(" increment the plotting depth ");
    Label3->setVisible(false);
    buildMenus();

    connect(Command1, &QPushButton::clicked, this, &frmRegYPlot::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmRegYPlot::Command2_Click);
    // The tables it draws are the merge window's own: it cannot outlive them.
    connect(&merge, &QObject::destroyed, this, &QWidget::close);
}

void frmRegYPlot::buildMenus() {
    mnuPlot = addMenu("mnuPlot", "Plot");
    mnuXY = addItem(mnuPlot, "mnuXY", "Response variable v.s. Signal data information");
    mnuOutput = addMenu("mnuOutput", "Output");
    mnuPrint = addItem(mnuOutput, "mnuPrint", "Print current graphs");
    mnuPRVHelp = addMenu("mnuPRVHelp", "Help");
    mnuPRVNav = addItem(mnuPRVHelp, "mnuPRVNav", "Navigating the PRV Graphics Menu");
    mnuPRVTip = addItem(mnuPRVHelp, "mnuPRVTip",
                        "General Tips (how to high-light sites, plot a different depth, etc.)");
    mnuR = addMenu("mnuR", "Exit");
    mnuReturn = addItem(mnuR, "mnuReturn", "Return to response variable specification window");

    // The actions must exist before this table copies their pointers, so it comes after the
    // addItem calls.
    const std::pair<QAction*, void (frmRegYPlot::*)()> handlers[] = {
        {mnuXY, &frmRegYPlot::mnuXY_Click},
        {mnuPrint, &frmRegYPlot::mnuPrint_Click},
        {mnuPRVNav, &frmRegYPlot::mnuPRVNav_Click},
        {mnuPRVTip, &frmRegYPlot::mnuPRVTip_Click},
        {mnuReturn, &frmRegYPlot::mnuReturn_Click}};
    for (const auto& [action, handler] : handlers)
        connect(action, &QAction::triggered, this, handler);
}

void frmRegYPlot::formLoad() {
    copyBackColour(main_.openerWidget());
    setClientSizeTwips(10560, 7260);
    // Label3 is not listed because the constructor has hidden it already.
    for (QWidget* w : std::initializer_list<QWidget*>{Chart2D1, Chart2D2, Chart2D3, Chart2D4,
                                                      Label1, Label2, Command1, Command2})
        w->setVisible(false);
    CurDepth = 1;
    const auto& info = tables_.MLRInfo;
    PlotSites = static_cast<int>(std::lround(info[1]));
    PlotDepths = static_cast<int>(std::lround(info[2]));
}

// Row i of both matrices is the same site, which keeps the x and y values paired. `column` is the
// 1-based candidate matrix column for the x axis, while `chart` is the 0-based chart number that
// the header text is built from. CurDepth must already be within the response columns, which
// redraw sees to.
void frmRegYPlot::MakePlot(forms::Chart& c, int chart, int column,
                           const std::vector<double>& depths) {
    const regression::RegressionTables& t = tables_;
    std::vector<double> x, y;
    // With CurDepth = PlotDepths + 1 the response column read is the depth average: for three
    // depths, column 4.
    for (int i = 1; i <= PlotSites; ++i) {
        x.push_back(t.MLRCandMat(i, column));
        y.push_back(t.MLRYMat(i, CurDepth));
    }
    const diagnostics::ResponseChart r = diagnostics::buildResponse(x, y);

    c.setVisible(false);
    c.suspend();
    c.setSeriesCount(1, 1);
    setSeriesPoints(c, 1, r.points);
    c.setHeader(diagnostics::responseHeader(t.RespVarName, chart, CurDepth, PlotDepths, depths));
    // A chart cannot span an axis of zero length: all equal values get a range around them.
    const diagnostics::AxisRange xr = diagnostics::drawableRange(r.x);
    const diagnostics::AxisRange yr = diagnostics::drawableRange(r.y);
    c.setAxisRange(ChartAxis::X, xr.lo, xr.hi);
    c.setAxisRange(ChartAxis::Y, yr.lo, yr.hi);
    c.setStyle(1, 1, forms::markerStyle(forms::symbol::Dot, 3, QColor(255, 0, 0)));
    c.setHeaderVisible(true);
    c.setHeaderFont(11, true);
    c.resume();
    c.setVisible(true);
}

void frmRegYPlot::redraw() {
    const regression::RegressionTables& t = tables_;
    PlotSites = static_cast<int>(std::lround(t.MLRInfo[1]));
    PlotDepths = static_cast<int>(std::lround(t.MLRInfo[2]));
    // The checks cover what is read below: column 6 is the last candidate column drawn, and the
    // response needs one column beyond the depths for the average. When they fail, charts, labels
    // and buttons keep what they showed before.
    const bool tablesHold = PlotSites >= 1 && PlotDepths >= 1 && PlotDepths <= 6 &&
                            t.MLRCandMat.rows() >= PlotSites && t.MLRCandMat.cols() >= 6 &&
                            t.MLRYMat.rows() >= PlotSites && t.MLRYMat.cols() >= PlotDepths + 1;
    if (!tablesHold)
        return;
    // The buttons change the depth unchecked, and a new merge may have fewer depths. Standing on
    // the average of three depths (4) when only two remain gives 3, again the average.
    CurDepth = static_cast<std::int16_t>(std::clamp<int>(CurDepth, 1, PlotDepths + 1));
    std::vector<double> depths;
    // The depth values start at MLRInfo[8]; with at most six depths the last one read is
    // MLRInfo[13].
    for (int k = 1; k <= PlotDepths; ++k)
        depths.push_back(t.MLRInfo[static_cast<std::size_t>(7 + k)]);
    Label2->setText(
        QString::fromStdString(diagnostics::responseDepthLabel(CurDepth, PlotDepths, depths)));
    Command1->setEnabled(CurDepth > 1);
    // Still enabled at the last depth, because one more step leads to the average.
    Command2->setEnabled(CurDepth <= PlotDepths);

    forms::WaitCursor busy;
    MakePlot(*Chart2D1, 0, 2, depths);
    // MakePlot is what makes a chart visible, so a Chart2D2 not yet drawn stays hidden as formLoad
    // left it.
    if (diagnostics::hasSecondSignal(t.MLRInfo[0]))
        MakePlot(*Chart2D2, 1, 3, depths);
    MakePlot(*Chart2D3, 2, 5, depths);
    MakePlot(*Chart2D4, 3, 6, depths);
}

void frmRegYPlot::mnuXY_Click() {
    CurDepth = 1;
    // This must run before PlotDepths is tested below, since it takes the count anew from the
    // tables.
    redraw();
    Label1->setText("Current Depth:");
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label2, Label3, Command1, Command2})
        w->setVisible(true);
    // With one depth there is only its average to step to, so the stepper is hidden and the depth
    // label stays.
    if (PlotDepths == 1)
        for (QWidget* w : std::initializer_list<QWidget*>{Label3, Command1, Command2})
            w->setVisible(false);
}

void frmRegYPlot::Command1_Click() {
    --CurDepth;
    redraw();
}

void frmRegYPlot::Command2_Click() {
    ++CurDepth;
    redraw();
}

// Whether z2 is printed follows the signal count in the tables at this moment, not what is visible
// on screen.
void frmRegYPlot::mnuPrint_Click() {
    const auto squares = diagnostics::responsePrintSquares(st_.dpiFactor);
    const bool z2 = diagnostics::hasSecondSignal(tables_.MLRInfo[0]);
    std::vector<common::PlacedChart> page;
    for (int k = 0; k < 4; ++k) {
        // A survey of one signal has no z2 chart: its place on the page stays empty.
        if (k == 1 && !z2)
            continue;
        const auto& s = squares[static_cast<std::size_t>(k)];
        page.push_back(
            {charts()[static_cast<std::size_t>(k)], QRectF(s.left, s.top, s.size, s.size)});
    }
    common::PrintChartPage(st_, *this, page, "response");
}

void frmRegYPlot::mnuPRVNav_Click() {
    // The number selects the help document: 74 stands for hdoc74.rtf.
    common::ShowHelpDoc(st_, "74");
}

void frmRegYPlot::mnuPRVTip_Click() {
    common::ShowHelpDoc(st_, "40");
}

void frmRegYPlot::mnuReturn_Click() {
    // Closes the plots alone; the merge window stays open with its pending merge.
    close();
}

} // namespace doreridoz
