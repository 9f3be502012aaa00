// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmSigCorrStruct.h"

#include "common/statistics.h"
#include "forms/chart.h"
#include "forms/controls.h"
#include "helpwindow.h"

namespace common {

// Plots one signal against another as a scatter chart and offers it for printing or saving. Each
// plot request asks the callback in setup_ for the points and their axis ranges, and MakeChart
// copies these into the chart; the window keeps no points of its own. The output items work on the
// chart as it stands. AddTenthMargins is for whoever supplies the points, since the form draws
// against the ranges exactly as it gets them.
void AddTenthMargins(CorrelationPoints& p) {
    // Both widths are taken before a limit moves, so the two sides get the same margin: 10 to 20
    // becomes 9 to 21. Equal limits stay equal.
    const double dx = 0.1 * (p.xmax - p.xmin);
    const double dy = 0.1 * (p.ymax - p.ymin);
    p.xmin -= dx, p.xmax += dx;
    p.ymin -= dy, p.ymax += dy;
}

// The body reads setup_, as the setup argument has been moved from by then.
frmSigCorrStruct::frmSigCorrStruct(ProgramContext& ctx, SigCorrSetup setup, QWidget& opener)
    : forms::FormWindow(opener), ctx_(ctx), setup_(std::move(setup)) {
    setObjectName("frmSigCorrStruct");
    setWindowTitle("Signal Data Correlation Graph");
    Chart2D1 = place(new forms::Chart, "Chart2D1", 480, 600, 8295, 5055);

    QMenu* plot = addMenu("mnuP", "Plot");
    mnuPlot1 = addItem(plot, "mnuPlot1", "Plot signal data correlation structure");
    QMenu* output = addMenu("mnuO", "Output");
    mnuPrint = addItem(output, "mnuPrint", "Print correlation plot");
    // mnuSaveB stays null without this item, so its connect below is guarded.
    if (setup_.bitmapItem)
        mnuSaveB = addItem(output, "mnuSaveB", "Save as bitmap");
    QMenu* help = addMenu("mnuH", "Help");
    mnuSDChelp = addItem(help, "mnuSDChelp", "Creating and printing a correlation plot");
    QMenu* exit = addMenu("mnuE", "Exit");
    mnuExit = addItem(exit, "mnuExit", "Return to main menu");

    connect(mnuPlot1, &QAction::triggered, this, &frmSigCorrStruct::mnuPlot1_Click);
    connect(mnuPrint, &QAction::triggered, this, &frmSigCorrStruct::mnuPrint_Click);
    if (mnuSaveB)
        connect(mnuSaveB, &QAction::triggered, this, &frmSigCorrStruct::mnuSaveB_Click);
    connect(mnuSDChelp, &QAction::triggered, this, &frmSigCorrStruct::mnuSDChelp_Click);
    connect(mnuExit, &QAction::triggered, this, &frmSigCorrStruct::mnuExit_Click);
}

void frmSigCorrStruct::formLoad() {
    setClientSizeTwips(9270, 6300);
    if (ctx_.mainWindow)
        placeFrom(ctx_.mainWindow, setup_.dxTwips, setup_.dyTwips);
    // The chart appears with the first plot that has points.
    Chart2D1->setVisible(false);
}

void frmSigCorrStruct::MakeChart(const CorrelationPoints& p) {
    // Unequal columns are cut to the shorter one, so that each point has both an x and a y and
    // neither vector is read past its end.
    const int n = static_cast<int>(std::min(p.x.size(), p.y.size()));
    Chart2D1->setSeriesCount(1, 1);
    Chart2D1->setPointCount(1, 1, n);
    for (int i = 1; i <= n; ++i) {
        // The chart counts its points from 1, the vectors from 0.
        Chart2D1->setX(1, 1, i, p.x[static_cast<std::size_t>(i - 1)]);
        Chart2D1->setY(1, 1, i, p.y[static_cast<std::size_t>(i - 1)]);
    }
    Chart2D1->setAxisRange(forms::ChartAxis::X, p.xmin, p.xmax);
    Chart2D1->setAxisRange(forms::ChartAxis::Y, p.ymin, p.ymax);
    forms::SeriesStyle style;
    // Symbols without a joining line, because the order of the points carries no meaning in a
    // correlation plot.
    style.line = forms::line::None;
    style.symbol = forms::symbol::Triangle;
    style.symbolSize = 5;
    style.symbolColour = forms::qbColor(1);
    Chart2D1->setStyle(1, 1, style);
}

void frmSigCorrStruct::mnuPlot1_Click() {
    const std::optional<CorrelationPoints> p = setup_.points();
    // Without a second signal there is nothing to plot, and the chart stays as it was.
    if (!p)
        return;
    forms::WaitCursor busy(*this);
    // The chart is suspended while its points, ranges and titles change and resumed once they are
    // all in place, so these calls have to stay paired.
    Chart2D1->suspend();
    MakeChart(*p);
    Chart2D1->setHeader("Conductivity Signal Data Correlation Plot");
    Chart2D1->setHeaderFont(11, true); // the usual size, bold
    Chart2D1->setAxisTitle(forms::ChartAxis::X, "1st Signal Data Column (EC1)");
    Chart2D1->setAxisTitle(forms::ChartAxis::Y, "2nd Signal Data Column (EC2)");
    Chart2D1->setVisible(true);
    Chart2D1->resume();
}

void frmSigCorrStruct::mnuPrint_Click() {
    PrintChart(ctx_, *this, *Chart2D1);
}

void frmSigCorrStruct::mnuSaveB_Click() {
    // The dialog is a member, so the same object serves each save made from this window.
    SaveChartBitmap(ctx_, bitmapDialog_, *Chart2D1);
}

void frmSigCorrStruct::mnuSDChelp_Click() {
    ShowHelpDoc(ctx_, setup_.helpDoc);
}

void frmSigCorrStruct::mnuExit_Click() {
    close();
}

} // namespace common
