// SPDX-License-Identifier: GPL-3.0-or-later
#include "frm2dMain.h"

#include "common/chartoutput.h"
#include "common/helpwindow.h"
#include "forms/chart.h"
#include "forms/controls.h"
#include "frm2dLine.h"
#include "mapper/transect/transect.h"
#include "runtime/numtext.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <cmath>

namespace mapper {

// Plots up to four transect series on one chart and lets the user title, label, print and save the
// result. The choices come from the shared MapState: st_.transect holds the options, st_.data the
// table and the column and line of each series. Control runs in a fixed order: setUpDone enables
// Create Plot, mnuCNP_Click takes over the series count and refreshes the point counts, and Plot
// then fills the chart, shows the side controls and enables the output items. Text1 serves all
// four title buttons, which fetch their text through takeEntry.
frm2dMain::frm2dMain(MapState& state, QWidget& opener) : forms::FormWindow(opener), st_(state) {
    setObjectName("frm2dMain");
    setWindowTitle("1D Line Plot Display");
    buildControls();
    setClientSizeTwips(9525, 7665);
    // The plotted series are rows of the table: a new or reshaped table closes the window.
    holdData(kind::All);
}

void frm2dMain::buildControls() {
    Label1 = place(new QLabel, "Label1", 120, 120, 6600, 375);
    Line1 = place(new QFrame, "Line1", 120, 540, 6600, 30);
    Line1->setFrameShape(QFrame::HLine);
    Chart2D1 = place(new forms::Chart, "Chart2D1", 120, 660, 6600, 6840);
    Frame1 = place(new QGroupBox("Title and Labels"), "Frame1", 6900, 660, 2505, 2580);
    // The text box and the buttons below it are placed relative to Frame1, not to the window. The
    // button tops step by 420: a height of 375 and a gap of 45.
    Text1 = place(new forms::TextBox, "Text1", 120, 300, 2265, 315, Frame1);
    Text1->setToolTip(" enter a figure title, plot title, x-axis label, or y-axis label here ");
    auto button = [this](const char* name, const char* caption, const char* tip, int top) {
        QPushButton* b = place(new QPushButton(caption), name, 120, top, 2265, 375, Frame1);
        b->setToolTip(tip);
        return b;
    };
    Command1 = button("Command1", "Plot Title", " add plot title to graph ", 720);
    Command2 = button("Command2", "X-Label", " add x-axis label to graph  ", 1140);
    Command3 = button("Command3", "Y-Label", " add y-axis label to graph ", 1560);
    Command5 = button("Command5", "Figure Title", " add figure title to graph ", 1980);
    Frame2 = place(new QGroupBox("Legend?"), "Frame2", 6900, 3360, 2505, 900);
    Frame2->setToolTip("add or remove plot legend here");
    Command4 = place(new QPushButton("Show"), "Command4", 120, 360, 2265, 375, Frame2);
    Command4->setToolTip(" show (or hide) the plot legend ");

    mnuPlot = addMenu("mnuPlot", "Plot");
    mnuNew = addItem(mnuPlot, "mnuNew", "Specify New Plot Variables");
    mnuCNP = addItem(mnuPlot, "mnuCNP", "Create Plot");
    mnuOutput = addMenu("mnuOutput", "Output");
    mnuPrint2dLine = addItem(mnuOutput, "mnuPrint2dLine", "Print");
    mnuSave2dLine = addItem(mnuOutput, "mnuSave2dLine", "Save as Bitmap");
    mnuHelp = addMenu("mnuHelp", "Help");
    mnu1DNav = addItem(mnuHelp, "mnu1DNav", "Navigating the 1D Line Plot Menu");
    mnu1DTips = addItem(mnuHelp, "mnu1DTips", "1D Line Plotting Tips");
    mnuExitMenu = addMenu("mnuExitMenu", "Exit");
    mnuExit = addItem(mnuExitMenu, "mnuExit", "Return to Main Menu");

    connect(mnuNew, &QAction::triggered, this, &frm2dMain::mnuNew_Click);
    connect(mnuCNP, &QAction::triggered, this, &frm2dMain::mnuCNP_Click);
    connect(mnuPrint2dLine, &QAction::triggered, this, &frm2dMain::mnuPrint2dLine_Click);
    connect(mnuSave2dLine, &QAction::triggered, this, &frm2dMain::mnuSave2dLine_Click);
    connect(mnu1DNav, &QAction::triggered, this, &frm2dMain::mnu1DNav_Click);
    connect(mnu1DTips, &QAction::triggered, this, &frm2dMain::mnu1DTips_Click);
    connect(mnuExit, &QAction::triggered, this, &frm2dMain::mnuExit_Click);
    connect(Command1, &QPushButton::clicked, this, &frm2dMain::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frm2dMain::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frm2dMain::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &frm2dMain::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &frm2dMain::Command5_Click);
}

// formLoad hides the children as well as their frames, and Qt keeps an explicitly hidden child
// hidden when its parent is shown. Plot must therefore show the same list again, not just the
// frames. Command5 is not listed because it sits in Frame1 and follows that frame.
void frm2dMain::showPlotControls(bool shown) {
    for (QWidget* w : std::initializer_list<QWidget*>{Frame1, Frame2, Text1, Command1, Command2,
                                                      Command3, Command4})
        w->setVisible(shown);
}

void frm2dMain::formLoad() {
    // Printing and saving wait for the first Plot, and Create Plot waits for setUpDone.
    for (QAction* a : {mnuPrint2dLine, mnuSave2dLine, mnuCNP})
        a->setEnabled(false);
    Chart2D1->setVisible(false);
    showPlotControls(false);
    LegendHidden = true;
    // A set-up an earlier plot window left open works for this one now.
    if (frm2dLine* setUp = st_.windows.find<frm2dLine>())
        setUp->setPlot(*this);
}

// Hiding the two frames is enough here, since their children vanish with them and come back when
// Plot shows the frames.
void frm2dMain::setUpDone() {
    Chart2D1->setVisible(false);
    Frame1->setVisible(false);
    Frame2->setVisible(false);
    mnuCNP->setEnabled(true);
    // Plot resets the header and axis titles but not this label, so the previous figure title has
    // to go here.
    Label1->setText("");
}

// Withdraws Create Plot even if an earlier set-up had enabled it. A chart already on display stays
// as it is.
void frm2dMain::setUpCancelled() {
    mnuCNP->setEnabled(false);
}

// Derives the point counts from the line number of each table row. Plot hands LinePoints to
// seriesPoints, so this has to run before it whenever the table may have changed.
void frm2dMain::Calculate_NumPoints() {
    st_.data.LinePoints = transect::Calculate_NumPoints(st_.data.LineNum, st_.data.RowCount);
}

// Rebuilds the whole chart from the shared state: reset the decorations, load the points, set the
// axes, apply the styles, then show. The chart stays hidden and suspended meanwhile, so no
// half-filled plot appears.
void frm2dMain::Plot() {
    const TransectSetup& o = st_.transect;
    Chart2D1->setVisible(false);
    Command4->setText("Show");
    // The flag, the button caption and the chart's legend state change together. If the flag
    // lagged behind, the next click on Command4 would hide a legend that is not there.
    LegendHidden = true;
    Chart2D1->setLegendVisible(false);
    Chart2D1->setHeaderVisible(false);
    Text1->clear();
    Chart2D1->setAxisTitle(forms::ChartAxis::X, "");
    Chart2D1->setAxisTitle(forms::ChartAxis::Y, "");
    forms::WaitCursor busy;
    Chart2D1->suspend();

    transect::SeriesTable t;
    // The table has room for four series, so a count of 6 becomes 4 and a negative one becomes 0.
    t.count = std::clamp(SeriesCount, 0, 4);
    for (std::size_t s = 0; s < 4; ++s) {
        // The shared arrays count series from 1 and the table from 0: SeriesCol[1] goes to col[0],
        // SeriesCol[4] to col[3].
        t.col[s] = st_.data.SeriesCol[s + 1];
        t.line[s] = st_.data.SeriesLine[s + 1];
    }
    t.byX = o.PlotByX;
    const auto series = transect::seriesPoints(st_.data.DataMat, st_.data.LinePoints, t);
    Chart2D1->setSeriesCount(1, t.count);
    for (int s = 1; s <= t.count; ++s) {
        const transect::Series& ser = series[static_cast<std::size_t>(s - 1)];
        const int n = static_cast<int>(ser.x.size());
        // The chart numbers series and points from 1, the vectors from 0, hence the s - 1 and p -
        // 1 below. The point count is set before the coordinates are written.
        Chart2D1->setPointCount(1, s, n);
        for (int p = 1; p <= n; ++p) {
            Chart2D1->setX(1, s, p, ser.x[static_cast<std::size_t>(p - 1)]);
            Chart2D1->setY(1, s, p, ser.y[static_cast<std::size_t>(p - 1)]);
        }
    }
    const transect::Ranges r = transect::plotRanges(series);
    // No point at all: the axes stay automatic over an empty chart.
    if (r.any) {
        // One range covers all the series together, so they share both axes. The members are left
        // unchanged when there is no point.
        PlotXMin = r.xMin, PlotXMax = r.xMax, PlotYMin = r.yMin, PlotYMax = r.yMax;
        Chart2D1->setAxisRange(forms::ChartAxis::X, PlotXMin, PlotXMax);
        Chart2D1->setAxisRange(forms::ChartAxis::Y, PlotYMin, PlotYMax);
    } else {
        Chart2D1->setAxisAutomatic(forms::ChartAxis::X);
        Chart2D1->setAxisAutomatic(forms::ChartAxis::Y);
    }

    transect::PlotOptions po;
    po.sameLineStyle = o.SameLineStyle;
    po.sameLineColor = o.SameLineColor;
    po.sameSymbol = o.SameSymbol;
    po.showSymbols = o.ShowSymbols;
    const auto looks = transect::seriesLooks(po);
    for (int s = 1; s <= t.count; ++s) {
        const transect::SeriesLook& l = looks[static_cast<std::size_t>(s - 1)];
        forms::SeriesStyle st;
        // Line and symbol share one colour, so a series can be recognised by either.
        st.lineColour = st.symbolColour = QColor(l.r, l.g, l.b);
        st.line = l.pattern;
        st.lineWidth = 1;
        st.symbol = l.shape;
        st.symbolSize = l.symbolSize;
        Chart2D1->setStyle(1, s, st);
    }
    // Command4_Click appends its labels, so those of the previous plot must be removed or they
    // would come first in the new legend.
    if (Chart2D1->legendLabelCount(1) > 0)
        Chart2D1->clearLegendLabels(1);
    Chart2D1->resume();
    Chart2D1->setVisible(true);
    showPlotControls(true);
    busy.restore();
    mnuSave2dLine->setEnabled(true);
    mnuPrint2dLine->setEnabled(true);
}

void frm2dMain::mnuNew_Click() {
    // The set-up window gets this window as its plot view, through which it can report back by
    // setUpDone or setUpCancelled.
    st_.windows.show<frm2dLine>([this] { return new frm2dLine(st_, *this); });
}

// The count and the point counts must be in place before Plot reads them. Create Plot is then
// disabled until another set-up succeeds.
void frm2dMain::mnuCNP_Click() {
    SeriesCount = st_.transect.NumSeries;
    Calculate_NumPoints();
    Plot();
    mnuCNP->setEnabled(false);
}

void frm2dMain::mnuPrint2dLine_Click() {
    forms::PrintPage page(st_.dpiFactor);
    page.setFont(14, false, "Univers");
    // The figure title is a label outside the chart, so it is printed as separate text above the
    // drawing.
    page.text(500, 400, Label1->text().toStdString());
    // The side of the square drawing grows with the screen scaling and is rounded to a whole
    // number: a factor of 1.25 gives 2500.
    const double w = std::nearbyint(2000 * st_.dpiFactor);
    page.drawing(*Chart2D1, QRectF(200, 500, w, w));
    common::PrintComposedPage(st_, *this, page, "transect plot");
}

void frm2dMain::mnuSave2dLine_Click() {
    common::SaveChartBitmap(st_, bitmapDialog_, *Chart2D1,
                            "Error!  The bitmap file %1 could not be saved.");
}

void frm2dMain::mnu1DNav_Click() {
    common::ShowHelpDoc(st_, "25");
}

void frm2dMain::mnu1DTips_Click() {
    common::ShowHelpDoc(st_, "32");
}

void frm2dMain::mnuExit_Click() {
    close();
}

// Hands over the typed text, empties the box for the next entry and moves the focus on. An empty
// box yields an empty string, so pressing a title button then blanks that title.
QString frm2dMain::takeEntry() {
    const QString s = Text1->text();
    Text1->clear();
    forms::focusNextStep(Text1);
    return s;
}

void frm2dMain::Command1_Click() {
    Chart2D1->setHeaderVisible(true);
    Chart2D1->setHeader(takeEntry().toStdString());
    Chart2D1->setHeaderFont(11, true);
}

void frm2dMain::Command2_Click() {
    Chart2D1->setAxisTitle(forms::ChartAxis::X, takeEntry().toStdString());
}

void frm2dMain::Command3_Click() {
    Chart2D1->setAxisTitle(forms::ChartAxis::Y, takeEntry().toStdString());
}

void frm2dMain::Command5_Click() {
    Label1->setText(takeEntry());
}

// Toggles the legend. Names are looked up only when it is shown, and hiding it leaves the labels
// in the chart.
void frm2dMain::Command4_Click() {
    if (!LegendHidden) {
        Chart2D1->setLegendVisible(false);
        Command4->setText("Show");
        LegendHidden = true;
        return;
    }
    for (int s = 1; s <= SeriesCount && s <= 4; ++s) {
        // SeriesCol counts from 1 and ColLabel from 0, so column 1 takes ColLabel[0]. A column
        // outside the labels gets an empty name instead of an invalid access, and its legend entry
        // starts with the comma, as in ", Row 3".
        const int k = st_.data.SeriesCol[static_cast<std::size_t>(s)] - 1;
        SeriesName[static_cast<std::size_t>(s)] =
            k >= 0 && k < static_cast<int>(st_.data.ColLabel.size())
                ? st_.data.ColLabel[static_cast<std::size_t>(k)]
                : std::string();
    }
    Chart2D1->setLegendBorder(true);
    Chart2D1->setLegendVisible(true);
    // Labels appended again after the same plot follow the first ones and are not shown.
    for (int s = 1; s <= SeriesCount && s <= 4; ++s)
        Chart2D1->appendLegendLabel(
            1, SeriesName[static_cast<std::size_t>(s)] + ", Row " +
                   std::to_string(st_.data.SeriesLine[static_cast<std::size_t>(s)]));
    Command4->setText("Hide");
    LegendHidden = false;
}

} // namespace mapper
