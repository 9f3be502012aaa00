// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/vuze/frmVUZEOptGraph.h"

#include "doreridoz/app/chart_series.h"
#include "common/helpwindow.h"
#include "forms/chart.h"
#include "doreridoz/app/main_view.h"
#include "doreridoz/app/vuze/frmVUZE.h"

#include <QFrame>
#include <QMenu>
#include <algorithm>
#include <cmath>
#include <utility>

namespace doreridoz {

using forms::ChartAxis;

namespace {

// A tenth of the span on each side. A span of nothing (one site, or all values equal) would
// leave an axis without a scale, so it is opened around the value instead.
std::pair<double, double> widened(double lo, double hi) {
    // For 2 to 6 the margin is 0.4, giving 1.6 to 6.4.
    const double d = 0.1 * (hi - lo);
    if (d > 0)
        return {lo - d, hi + d};
    // A lone value of 5 gives 4.5 to 5.5. A tenth of 0 would still be no span, so 0 opens to -1 to
    // 1.
    const double h = lo == 0 ? 1.0 : 0.1 * std::fabs(lo);
    return {lo - h, hi + h};
}

} // namespace

frmVUZEOptGraph::frmVUZEOptGraph(CalState& state, MainView& main, frmVUZE& opt)
    : forms::FormWindow(opt), st_(state), main_(main), opt_(opt) {
    setObjectName("frmVUZEOptGraph");
    // A copy of the sites as the optimisation window had them, closed with it.
    holdData(VuzeAnalysis);
    closeWith(&opt);
    setWindowTitle("VUZE Optimization Graphs");
    Line1 = place(new QFrame, "Line1", 0, 0, 8400, 15);
    Line1->setFrameShape(QFrame::HLine);
    Chart2D1 = place(new forms::Chart, "Chart2D1", 240, 240, 7920, 6120);

    mnuPG = addMenu("mnuPG", "Plot");
    mnuPlot1 = addItem(mnuPG, "mnuPlot1", "Show ordinary (non-optimized) VUZE results");
    mnuPlot2 = addItem(mnuPG, "mnuPlot2", "Show optimized VUZE results");
    mnuPlot3 = addItem(mnuPG, "mnuPlot3", "Show both sets of data (overlayed)");
    mnuP = addMenu("mnuP", "Output");
    mnuPrint = addItem(mnuP, "mnuPrint", "Print current graph");
    mnuGSave = addItem(mnuP, "mnuGSave", "Save as bitmap");
    mnuH = addMenu("mnuH", "Help");
    mnuGOHelp = addItem(mnuH, "mnuGOHelp", "Navigating the VUZE graph optimization Menu");
    mnuE = addMenu("mnuE", "Exit");
    mnuExit = addItem(mnuE, "mnuExit", "Return to VUZE Analysis window");

    // All menu handlers share one signature, so a new entry needs its action and method added here
    // to be connected.
    const std::pair<QAction*, void (frmVUZEOptGraph::*)()> handlers[] = {
        {mnuPlot1, &frmVUZEOptGraph::mnuPlot1_Click},
        {mnuPlot2, &frmVUZEOptGraph::mnuPlot2_Click},
        {mnuPlot3, &frmVUZEOptGraph::mnuPlot3_Click},
        {mnuPrint, &frmVUZEOptGraph::mnuPrint_Click},
        {mnuGSave, &frmVUZEOptGraph::mnuGSave_Click},
        {mnuGOHelp, &frmVUZEOptGraph::mnuGOHelp_Click},
        {mnuExit, &frmVUZEOptGraph::mnuExit_Click}};
    for (const auto& [action, handler] : handlers)
        connect(action, &QAction::triggered, this, handler);
}

void frmVUZEOptGraph::formLoad() {
    copyBackColour(main_.openerWidget());
    setClientSizeTwips(8400, 6600);
    // The chart stays hidden until one of the Plot entries calls plot(), though MakeChart() fills
    // it during the load.
    Chart2D1->setVisible(false);
    // A negative site count would turn into a huge size in the assign() below.
    n = std::max(st_.profileInfo.sites, 0);
    for (auto& row : Dmat)
        row.assign(static_cast<std::size_t>(n), 0.0);
    // The rows are sized to n beforehand, and MakeChart() then reads n values from rows 1 to 3.
    opt_.RetrieveDmat(Dmat, n);
    MakeChart();
}

// Loads both series and fixes the axes once. The Plot entries afterwards just switch series on and
// off, so no data are fetched again.
void frmVUZEOptGraph::MakeChart() {
    forms::Chart& c = *Chart2D1;
    // Paired with resume() at the end; a return added in between would leave the chart suspended.
    c.suspend();
    c.setSeriesCount(1, 2);
    c.setPointCount(1, 1, n);
    c.setPointCount(1, 2, n);
    double xlo = 0, xhi = 0, ylo = 0, yhi = 0;
    for (int i = 0; i < n; ++i) {
        // Row 1 is the X shared by both series, row 2 the ordinary results and row 3 the optimised
        // ones.
        const double x = Dmat[1][i], yo = Dmat[2][i], yn = Dmat[3][i];
        c.setX(1, 1, i + 1, x);
        c.setX(1, 2, i + 1, x);
        c.setY(1, 1, i + 1, yo);
        c.setY(1, 2, i + 1, yn);
        // The first site replaces the zeros the limits start from; otherwise X values of 5 to 7
        // would give an axis reaching down to 0. With no sites the zeros remain and widened()
        // makes them -1 to 1.
        if (i == 0) {
            xlo = xhi = x;
            ylo = yhi = yo;
        }
        xlo = std::min(xlo, x);
        xhi = std::max(xhi, x);
        // The limits take in both series, so the scale stays the same whichever is shown and the
        // two plots can be compared by eye.
        ylo = std::min({ylo, yo, yn});
        yhi = std::max({yhi, yo, yn});
    }
    const auto [xmin, xmax] = widened(xlo, xhi);
    const auto [ymin, ymax] = widened(ylo, yhi);
    c.setAxisRange(ChartAxis::X, xmin, xmax);
    c.setAxisRange(ChartAxis::Y, ymin, ymax);
    c.setStyle(1, 1, forms::markerStyle(forms::symbol::Dot, 3, QColor(255, 0, 0)));
    c.setStyle(1, 2, forms::markerStyle(forms::symbol::Triangle, 7, QColor(0, 0, 128)));
    c.resume();
}

// Changes the heading and the visible series of the chart that MakeChart() filled, and reveals it
// at the first choice.
void frmVUZEOptGraph::plot(const char* title, bool ordinary, bool optimised) {
    forms::Chart& c = *Chart2D1;
    c.setHeader(title);
    c.setHeaderFont(12, true);
    c.setAxisTitle(ChartAxis::X, "Z1 signal data");
    c.setAxisTitle(ChartAxis::Y, "VUZE calculations");
    c.setSeriesVisible(1, 1, ordinary);
    c.setSeriesVisible(1, 2, optimised);
    c.setVisible(true);
}

void frmVUZEOptGraph::mnuPlot1_Click() {
    plot("Eq-VUZE | Z1 signal data Correlation", true, false);
}

void frmVUZEOptGraph::mnuPlot2_Click() {
    plot("NonEq-VUZE | Z1 signal data Correlation", false, true);
}

void frmVUZEOptGraph::mnuPlot3_Click() {
    plot("Eq & NonEq-VUZE | Z1 signal data Correlation", true, true);
}

void frmVUZEOptGraph::mnuPrint_Click() {
    common::PrintChart(st_, *this, *Chart2D1);
}

void frmVUZEOptGraph::mnuGSave_Click() {
    common::SaveChartBitmap(st_, CommonDialog1, *Chart2D1);
}

void frmVUZEOptGraph::mnuGOHelp_Click() {
    common::ShowHelpDoc(st_, "91");
}

void frmVUZEOptGraph::mnuExit_Click() {
    close();
}

} // namespace doreridoz
