// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/exploration/frmSCA.h"

#include "common/helpwindow.h"
#include "doreridoz/app/chart_readout.h"
#include "doreridoz/app/frmMLRShow.h"
#include "doreridoz/app/main_view.h"
#include "doreridoz/diagnostics/residuals.h"
#include "forms/chart.h"
#include "forms/controls.h"
#include "forms/dialogs.h"
#include "forms/file_waits.h"
#include "runtime/clock.h"
#include "runtime/numtext.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>
#include <vector>

namespace doreridoz {

using diagnostics::readOut;
using forms::ChartAxis;

namespace {

// Lets the user correlate two columns of the calibration profile, plot them against each other and
// collect the results in a file. Choosing the columns and accepting them with Command1_Click fills
// vv_, which both PlotCorrData and CalcAllCorrs read, so the plot and statistics menus stay
// disabled until then. The plot menus go through plotMenu, which sets the mode, series count and
// depth before drawing. Calculated correlations stay in shown_ until AddCorrSet stores them in
// sets_, from which MakeCSFile writes the file. Chart group 1 holds the data and group 2 the
// high-lighted site, kept in step by highlight.
constexpr const char* Title = "TAVO-Doreridoz";

QString num(double v) {
    return QString::fromStdString(rt::shortNumber(v));
}

} // namespace

// Creates and connects the controls; the starting values and visibility come from formLoad.
// Controls given a frame as their last argument are placed relative to that frame.
frmSCA::frmSCA(CalState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main) {
    setObjectName("frmSCA");
    // The window holds its own copy of the profile's counts and values.
    holdData(Profile);
    setWindowTitle("Standard Correlation Analysis");

    Label7 = place(new QLabel, "Label7", 240, 120, 7200, 285);
    Label7->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    Chart2D1 = place(new forms::Chart, "Chart2D1", 240, 480, 7200, 5820);

    Frame1 = place(new QGroupBox("Select Plotting Variables"), "Frame1", 7680, 240, 2940, 2700);
    Label8 = place(new QLabel("X-Axis Data"), "Label8", 120, 300, 2640, 255, Frame1);
    Combo1 = place(new forms::ComboBox, "Combo1", 120, 570, 2700, 315, Frame1);
    Check1 = place(new forms::CheckBox("log transform"), "Check1", 120, 930, 2640, 255, Frame1);
    Label9 = place(new QLabel("Y-Axis Data"), "Label9", 120, 1320, 2640, 255, Frame1);
    Combo2 = place(new forms::ComboBox, "Combo2", 120, 1590, 2700, 315, Frame1);
    Check2 = place(new forms::CheckBox("log transform"), "Check2", 120, 1950, 2640, 255, Frame1);
    Command1 = place(new QPushButton("OK"), "Command1", 960, 2280, 975, 300, Frame1);
    forms::setFrameStep(Command1); // Enter on a chosen variable takes the choice

    Frame2 = place(new QGroupBox("Correlation Statistics"), "Frame2", 7680, 3000, 2940, 2820);
    Label10 = place(new QLabel("By Depth:"), "Label10", 120, 300, 2640, 255, Frame2);
    // Six rows fill the space exactly: the last starts at 600 + 270 * 5 = 1950 and ends at 2205,
    // just above the next label at 2220. This is also why the depth count is held to six in
    // formLoad.
    for (int i = 0; i < 6; ++i) {
        const QByteArray d = QString("LblD%1").arg(i).toUtf8();
        const QByteArray c = QString("LblC%1").arg(i).toUtf8();
        LblD[i] = place(new QLabel, d.constData(), 240, 600 + 270 * i, 1200, 255, Frame2);
        LblC[i] = place(new QLabel, c.constData(), 1560, 600 + 270 * i, 1200, 255, Frame2);
    }
    Label11 = place(new QLabel("Simultaneous:"), "Label11", 120, 2220, 1380, 255, Frame2);
    LblJC = place(new QLabel, "LblJC", 1560, 2220, 1200, 255, Frame2);
    Label12 = place(new QLabel("Bulk Average:"), "Label12", 120, 2490, 1380, 255, Frame2);
    LblBAC = place(new QLabel, "LblBAC", 1560, 2490, 1200, 255, Frame2);

    Frame3 = place(new QGroupBox("Legend"), "Frame3", 7680, 5880, 2940, 720);
    Command4 = place(new QPushButton("Show"), "Command4", 960, 300, 975, 300, Frame3);

    Label1 = place(new QLabel("Current high-lighted site:"), "Label1", 240, 6420, 2400, 255);
    Label2 = place(new QLabel("None"), "Label2", 2700, 6420, 840, 255);
    Label6 = place(new QLabel("High light site #:"), "Label6", 240, 6780, 1560, 255);
    Combo3 = place(new forms::ComboBox, "Combo3", 1860, 6720, 1335, 315);
    Label3 = place(new QLabel("Depth:"), "Label3", 3480, 6780, 660, 255);
    Label4 = place(new QLabel, "Label4", 4140, 6780, 900, 255);
    Label5 =
        place(new QLabel("Increment/Decrement Plotting Depth"), "Label5", 3480, 6420, 3960, 255);
    Command2 = place(new QPushButton("<<"), "Command2", 5160, 6720, 1080, 300);
    Command3 = place(new QPushButton(">>"), "Command3", 6360, 6720, 1080, 300);
    // The menu actions must exist before formLoad runs, since it disables several of them.
    buildMenus();

    connect(Combo1, &forms::ComboBox::Click, this, &frmSCA::Combo1_Click);
    connect(Combo2, &forms::ComboBox::Click, this, &frmSCA::Combo2_Click);
    connect(Combo3, &forms::ComboBox::Click, this, &frmSCA::Combo3_Click);
    connect(Check1, &forms::CheckBox::Click, this, &frmSCA::Check1_Click);
    connect(Check2, &forms::CheckBox::Click, this, &frmSCA::Check2_Click);
    connect(Command1, &QPushButton::clicked, this, &frmSCA::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmSCA::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmSCA::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &frmSCA::Command4_Click);
    connect(Chart2D1, &forms::Chart::mousePressed, this, &frmSCA::Chart2D1_MouseDown);
    connect(Chart2D1, &forms::Chart::mouseMoved, this, &frmSCA::Chart2D1_MouseMove);
}

void frmSCA::buildMenus() {
    mnuData = addMenu("mnuData", "Data");
    mnuSpecifyCol = addItem(mnuData, "mnuSpecifyCol", "Specify data columns");
    mnuPlot = addMenu("mnuPlot", "Plot");
    mnuByDepth = addItem(mnuPlot, "mnuByDepth", "By depth");
    mnuAllDepths = addItem(mnuPlot, "mnuAllDepths", "All depths simultaneously");
    mnuByAvg = addItem(mnuPlot, "mnuByAvg", "Bulk average only");
    mnuStat = addMenu("mnuStat", "Statistics");
    mnuCalCorr = addItem(mnuStat, "mnuCalCorr", "Calculate correlations");
    mnuAddCorr = addItem(mnuStat, "mnuAddCorr", "Add correlations to CS-File");
    mnuVPSCorr = addItem(mnuStat, "mnuVPSCorr", "View / Print / Save CS-File");
    mnuOutput = addMenu("mnuOutput", "Output");
    mnuPrint = addItem(mnuOutput, "mnuPrint", "Print");
    mnuSave = addItem(mnuOutput, "mnuSave", "Save as Bitmap");
    mnuHelp = addMenu("mnuHelp", "Help");
    mnuHWhat = addItem(mnuHelp, "mnuHWhat", "What is a Standard Correlation Analysis");
    mnuHNav = addItem(mnuHelp, "mnuHNav", "Navigating the Standard Correlation Analysis Menu");
    mnuHTips = addItem(mnuHelp, "mnuHTips",
                       "General Tips (how to high-light sites, plot a different depth, etc.)");
    mnuE = addMenu("mnuE", "Exit");
    mnuExit = addItem(mnuE, "mnuExit", "Return to Main Menu");

    // One table ties the actions to their handlers. An item added above but left out here would
    // show in the menu and do nothing when chosen.
    const std::pair<QAction*, void (frmSCA::*)()> handlers[] = {
        {mnuSpecifyCol, &frmSCA::mnuSpecifyCol_Click},
        {mnuByDepth, &frmSCA::mnuByDepth_Click},
        {mnuAllDepths, &frmSCA::mnuAllDepths_Click},
        {mnuByAvg, &frmSCA::mnuByAvg_Click},
        {mnuCalCorr, &frmSCA::mnuCalCorr_Click},
        {mnuAddCorr, &frmSCA::mnuAddCorr_Click},
        {mnuVPSCorr, &frmSCA::mnuVPSCorr_Click},
        {mnuPrint, &frmSCA::mnuPrint_Click},
        {mnuSave, &frmSCA::mnuSave_Click},
        {mnuHWhat, &frmSCA::mnuHWhat_Click},
        {mnuHNav, &frmSCA::mnuHNav_Click},
        {mnuHTips, &frmSCA::mnuHTips_Click},
        {mnuExit, &frmSCA::mnuExit_Click}};
    for (const auto& [action, handler] : handlers)
        connect(action, &QAction::triggered, this, handler);
}

// Puts the window in its starting state: no frame or chart in view, the plot and statistics items
// disabled, and the lists filled from the current profile. The Data menu is the way forward from
// here, as it brings up the variable frame.
void frmSCA::formLoad() {
    copyBackColour(main_.openerWidget());
    setClientSizeTwips(10830, 7485);
    for (QWidget* w : std::initializer_list<QWidget*>{Frame1, Frame2, Frame3, Chart2D1, Label1,
                                                      Label2, Label3, Label4, Label5, Label6,
                                                      Label7, Combo3, Command2, Command3})
        w->setVisible(false);
    Command1->setEnabled(false);
    Command2->setEnabled(false);
    for (QAction* a : {mnuByDepth, mnuByAvg, mnuAllDepths, mnuCalCorr, mnuAddCorr, mnuVPSCorr,
                       mnuPrint, mnuSave})
        a->setEnabled(false);
    LegendHidden = NoHighlight = true;
    LogX = LogY = false;
    SiteListClicks = HighlightCount = 0;
    PlotDepth = 1;
    PlotMode = 0;
    SCASites = static_cast<std::int16_t>(st_.profileInfo.sites);
    // The depth labels come in six pairs, so the window's own count is limited to that number.
    SCADepths = static_cast<std::int16_t>(std::clamp(st_.profileInfo.depths, 0, 6));
    SCACols = static_cast<std::int16_t>(st_.profileInfo.columns);
    const auto& p = st_.profile;
    for (forms::ComboBox* c : {Combo1, Combo2, Combo3}) {
        // Blocking the signals keeps the Click handlers from running while the lists are being
        // rebuilt.
        const QSignalBlocker quiet(c);
        c->clear();
        c->addItem("None");
        c->setCurrentIndex(0);
    }
    // Columns 1 and 2 hold the site number and the depth, so the choices start at column 3. List
    // entry 1 is therefore column 3, an offset that combosChanged relies on.
    for (int c = 3; c <= SCACols && c <= p.columns(); ++c)
        for (forms::ComboBox* box : {Combo1, Combo2}) {
            const QSignalBlocker quiet(box);
            box->addItem(QString::fromStdString(p.ProLabel[static_cast<size_t>(c - 1)]));
        }
    {
        const QSignalBlocker quiet(Combo3);
        // A site takes up SCADepths consecutive rows, and its number is read from the last of
        // them: with 5 depths, site 2 is read from row index 9. The list order matches the point
        // order in the chart, which Combo3_Click depends on.
        for (int s = 1; s <= SCASites && s * SCADepths <= p.rows(); ++s)
            Combo3->addItem(num(p.ProData[static_cast<size_t>(s * SCADepths - 1)][0]));
    }
    sets_ = {};
}

// Takes a depth number counted from 1 and reads the depth from the first rows of the profile, so
// the labels show the first site's depths for the whole survey. A number outside the table gives
// 0.
double frmSCA::depthValue(int k) const {
    const auto& d = st_.profile.ProData;
    return k >= 1 && k <= static_cast<int>(d.size()) ? d[static_cast<size_t>(k - 1)][1] : 0.0;
}

// Fills vv_ with the chosen pair of columns. As Command1_Click reads the status, 1 means a bad
// column, 2 a log refused for X and 3 a log refused for Y.
void frmSCA::MakeVV(std::int16_t xCol, std::int16_t yCol, bool xLog, bool yLog,
                    std::int16_t& status) {
    status = static_cast<std::int16_t>(
        exploration::MakeVV(st_.profile.ProData, st_.profileInfo.sites, st_.profileInfo.depths,
                            st_.profileInfo.columns, xCol, yCol, xLog, yLog, vv_));
}

// Works on the pair last placed in vv_, so MakeVV must have succeeded first. The result is kept in
// shown_ as well as displayed, because AddCorrSet later stores that copy.
void frmSCA::CalcAllCorrs() {
    const int d = st_.profileInfo.depths;
    shown_ = exploration::CalcAllCorrs(vv_, st_.profileInfo.sites, d);
    LblBAC->setText(QString::fromStdString(rt::format(shown_.bulk, "0.000")));
    LblJC->setText(QString::fromStdString(rt::format(shown_.pooled, "0.000")));
    for (int i = 0; i < 6; ++i) {
        // A row is shown when the profile has that depth and a correlation came back for it; with
        // 4 depths the last two rows are hidden.
        const bool on = i + 1 <= d && static_cast<size_t>(i) < shown_.byDepth.size();
        LblD[i]->setVisible(on);
        LblC[i]->setVisible(on);
        if (on) {
            LblC[i]->setText(QString::fromStdString(rt::format(shown_.byDepth[i], "0.000")));
            LblD[i]->setText(QString::fromStdString(rt::format(depthValue(i + 1), "0.00")));
        }
    }
}

// Returns to the choice of variables and withdraws whatever depended on the old pair. The sets
// already stored are kept, and the item for viewing the file is left as it is, so earlier results
// remain available.
void frmSCA::mnuSpecifyCol_Click() {
    Frame1->setVisible(true);
    for (QAction* a :
         {mnuByDepth, mnuByAvg, mnuAllDepths, mnuCalCorr, mnuAddCorr, mnuPrint, mnuSave})
        a->setEnabled(false);
    Chart2D1->setVisible(false);
    for (forms::ComboBox* c : {Combo1, Combo2, Combo3}) {
        const QSignalBlocker quiet(c);
        c->setCurrentIndex(0);
    }
    Command1->setEnabled(false);
    // Unlike the lists, the check boxes are not blocked, so a change here reaches their handlers
    // and LogX and LogY follow.
    Check1->setChecked(false);
    Check2->setChecked(false);
    for (QWidget* w :
         std::initializer_list<QWidget*>{Combo3, Command2, Command3, Label1, Label2, Label3, Label4,
                                         Label5, Label6, Label7, Frame2, Frame3})
        w->setVisible(false);
    Command2->setEnabled(false);
}

void frmSCA::combosChanged() {
    const int x = Combo1->currentIndex(), y = Combo2->currentIndex();
    if (x > 0 && y > 0) {
        Command1->setEnabled(true);
        // Entry 0 is None and entry 1 is column 3, hence the offset of 2. With None in either list
        // the old column numbers stay, but the OK button is disabled and they cannot be taken.
        SelXCol = static_cast<std::int16_t>(x + 2);
        SelYCol = static_cast<std::int16_t>(y + 2);
    } else {
        Command1->setEnabled(false);
    }
}

void frmSCA::Combo1_Click() {
    combosChanged();
}

void frmSCA::Combo2_Click() {
    combosChanged();
}

void frmSCA::Check1_Click() {
    LogX = Check1->isChecked();
    forms::markChosen(Check1, LogX);
}

void frmSCA::Check2_Click() {
    LogY = Check2->isChecked();
    forms::markChosen(Check2, LogY);
}

// Accepts the chosen pair. On a refusal the frame stays open with the choices as they were, so the
// user can correct them; on success the frame closes and the plot and statistics items become
// available.
void frmSCA::Command1_Click() {
    std::int16_t status = 0;
    MakeVV(SelXCol, SelYCol, LogX, LogY, status);
    const auto& labels = st_.profile.ProLabel;
    auto name = [&](int col) {
        return col >= 1 && col <= static_cast<int>(labels.size())
                   ? labels[static_cast<size_t>(col - 1)]
                   : std::string();
    };
    if (status == 1) {
        st_.dialogs().msgBox("Error: invalid column location!", forms::Buttons::OK, Title);
        return;
    }
    if (status == 2 || status == 3) {
        // Naming the variable tells the user which log box to untick.
        st_.dialogs().msgBox(exploration::lnRefusedMessage(name(status == 2 ? SelXCol : SelYCol)),
                             forms::Buttons::OK, Title);
        return;
    }
    // With a single depth there is nothing to step through or average, so these two items stay
    // disabled and the plot of all depths serves alone.
    if (SCADepths > 1) {
        mnuByDepth->setEnabled(true);
        mnuByAvg->setEnabled(true);
    }
    mnuAllDepths->setEnabled(true);
    mnuCalCorr->setEnabled(true);
    QFont f = Label7->font();
    f.setBold(true);
    Label7->setFont(f);
    // The title is kept as text because AddCorrSet stores it beside the correlations.
    shownTitle_ = exploration::pairTitle(name(SelXCol), LogX, name(SelYCol), LogY);
    Label7->setText(QString::fromStdString(shownTitle_));
    Frame1->setVisible(false);
}

// Common path of the three plot items: mode 1 draws one depth at a time, 2 the bulk average and 3
// a series for each depth. The mode, series count and depth must be set before PlotCorrData at the
// end, which reads them all.
void frmSCA::plotMenu(std::int16_t mode) {
    PlotMode = mode;
    NumPlotSeries = mode == 3 ? std::max<std::int16_t>(SCADepths, 1) : 1;
    const bool byDepth = mode == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{Combo3, Label1, Label2, Label6, Label7})
        w->setVisible(true);
    for (QWidget* w : std::initializer_list<QWidget*>{Command2, Command3, Label3, Label4, Label5})
        w->setVisible(byDepth);
    Frame3->setVisible(mode == 3);
    if (byDepth) {
        PlotDepth = 1;
        Command2->setEnabled(false);
        Command3->setEnabled(SCADepths > 1);
        Label2->setText("None");
        Label4->setText(num(depthValue(1)));
    }
    if (mode == 3) {
        // The legend is hidden again for each new plot, so the flag and the button caption have to
        // be reset with it or the next click would do the opposite of what the button says.
        LegendHidden = true;
        Command4->setText("Show");
    }
    NoHighlight = true;
    Chart2D1->setLegendVisible(false);
    {
        const QSignalBlocker quiet(Combo3);
        Combo3->setCurrentIndex(0);
    }
    PlotCorrData();
}

void frmSCA::mnuByDepth_Click() {
    plotMenu(1);
}
void frmSCA::mnuAllDepths_Click() {
    plotMenu(3);
}
void frmSCA::mnuByAvg_Click() {
    plotMenu(2);
}

// Builds a title from a column number counted from 1. A logged column EC in dS/m reads ln(EC)
// ln(dS/m), while units of none are dropped whether logged or not. A column beyond the labels or
// units contributes an empty string.
std::string frmSCA::axisTitle(int column, bool logged) const {
    const auto& p = st_.profile;
    const auto i = static_cast<size_t>(column - 1);
    std::string name = i < p.ProLabel.size() ? p.ProLabel[i] : std::string();
    std::string units = i < p.ProUnits.size() ? p.ProUnits[i] : std::string();
    if (units == "none")
        units.clear();
    else if (logged)
        units = "ln(" + units + ")";
    if (logged)
        name = "ln(" + name + ")";
    return name + "  " + units;
}

// Redraws the chart from vv_ for the current mode. Drawing is suspended while the series are
// rebuilt and resumed once the ranges and titles are set.
void frmSCA::PlotCorrData() {
    forms::WaitCursor busy(*this);
    forms::Chart& c = *Chart2D1;
    c.suspend();
    c.setVisible(false);
    // Starting again from 0 makes the next high-light the first one, which is when highlight turns
    // on the marker points hidden below.
    HighlightCount = 0;
    const int n = SCASites, d = SCADepths;
    c.setSeriesCount(1, NumPlotSeries);
    c.setSeriesCount(2, NumPlotSeries);
    forms::SeriesStyle hl;
    hl.line = forms::line::None;
    hl.symbol = forms::symbol::Dot;
    hl.symbolSize = 7;
    hl.symbolColour = hl.lineColour = forms::qbColor(12);
    // Gathers the points of every series drawn, so one pair of axis ranges covers them all.
    std::vector<diagnostics::Point> plotted;
    for (int i = 1; i <= NumPlotSeries; ++i) {
        // Each data series gets a one-point partner in group 2 for the high-lighted site. The
        // point is allocated but not shown until a site is chosen.
        c.setPointCount(2, i, 1);
        c.setShownCount(2, i, 0);
        c.setStyle(2, i, hl);
        forms::SeriesStyle s;
        s.line = forms::line::None;
        s.symbol = forms::symbol::Box;
        s.symbolSize = 4;
        s.symbolColour = s.lineColour = forms::qbColor(i);
        c.setStyle(1, i, s);
        c.setPointCount(1, i, n);
        // The bulk average sits in the column after the depths. With 5 depths, depth 3 is column 2
        // and the average is column 5; in mode 3 series i takes column i - 1.
        const int col = PlotMode == 1 ? PlotDepth - 1 : PlotMode == 2 ? d : i - 1;
        for (int j = 1; j <= n && j <= static_cast<int>(vv_.X.size()); ++j) {
            const double x = vv_.X[static_cast<size_t>(j - 1)][static_cast<size_t>(col)];
            const double y = vv_.Y[static_cast<size_t>(j - 1)][static_cast<size_t>(col)];
            c.setX(1, i, j, x);
            c.setY(1, i, j, y);
            plotted.push_back({x, y});
        }
    }
    // The maxima start at 0, so an axis of negative logs still reaches 0.
    const diagnostics::Bounds b = diagnostics::axisBounds(plotted);
    XAxisMax = b.xMax;
    XAxisMin = b.xMin;
    YAxisMax = b.yMax;
    YAxisMin = b.yMin;
    c.setAxisRange(ChartAxis::X, XAxisMin, XAxisMax);
    c.setAxisRange(ChartAxis::Y, YAxisMin, YAxisMax);
    c.setAxisRange(ChartAxis::Y2, YAxisMin, YAxisMax);
    c.setAxisTitle(ChartAxis::X, axisTitle(SelXCol, Check1->isChecked()));
    c.setAxisTitle(ChartAxis::Y, axisTitle(SelYCol, Check2->isChecked()));
    c.setAxisTitle(ChartAxis::Y2, "");
    c.setVisible(true);
    c.resume();
    // Printing and saving need a drawn chart, so they become available here.
    mnuPrint->setEnabled(true);
    mnuSave->setEnabled(true);
}

// Moves one depth back, stopping at the first. Redrawing wipes the high-light, so the site list
// and its label return to None as well; Command3_Click mirrors this up to the last depth.
void frmSCA::Command2_Click() {
    NoHighlight = true;
    Command3->setEnabled(true);
    PlotDepth = static_cast<std::int16_t>(std::max(1, PlotDepth - 1));
    Label4->setText(num(depthValue(PlotDepth)));
    Command2->setEnabled(PlotDepth > 1);
    PlotCorrData();
    const QSignalBlocker quiet(Combo3);
    Combo3->setCurrentIndex(0);
    Label2->setText("None");
}

void frmSCA::Command3_Click() {
    NoHighlight = true;
    Command2->setEnabled(true);
    PlotDepth = static_cast<std::int16_t>(std::min<int>(SCADepths, PlotDepth + 1));
    Label4->setText(num(depthValue(PlotDepth)));
    Command3->setEnabled(PlotDepth < SCADepths);
    {
        const QSignalBlocker quiet(Combo3);
        Combo3->setCurrentIndex(0);
    }
    Label2->setText("None");
    PlotCorrData();
}

void frmSCA::Command4_Click() {
    forms::Chart& c = *Chart2D1;
    if (!LegendHidden) {
        c.setLegendVisible(false);
        Command4->setText("Show");
        LegendHidden = true;
        return;
    }
    // Labels are appended, so without clearing them first each showing would add the same depths
    // again.
    c.clearLegendLabels(1);
    for (int k = 1; k <= SCADepths; ++k)
        c.appendLegendLabel(1, "Depth: " + rt::shortNumber(depthValue(k)) + "  ");
    c.setLegendBorder(true);
    c.setLegendVisible(true);
    LegendHidden = false;
    Command4->setText("Hide");
}

// Copies the site's point from each data series to its partner in group 2, so in mode 3 the site
// is marked at every plotted depth. Callers must raise HighlightCount first: the value 1 is what
// makes the marker points visible.
void frmSCA::highlight(int site) {
    forms::Chart& c = *Chart2D1;
    for (int i = 1; i <= NumPlotSeries; ++i) {
        if (HighlightCount == 1)
            c.setShownCount(2, i, 1);
        c.setX(2, i, 1, c.x(1, i, site));
        c.setY(2, i, 1, c.y(1, i, site));
        // Choosing None hides the markers by removing their symbol, so it has to be put back here.
        c.setSymbol(2, i, forms::symbol::Dot);
    }
}

// High-lights the site chosen in the list, or hides the markers for None. The entry number serves
// directly as the point number because None takes up entry 0.
void frmSCA::Combo3_Click() {
    const int k = Combo3->currentIndex();
    forms::Chart& c = *Chart2D1;
    if (k == 0) {
        if (SiteListClicks >= 1) {
            NoHighlight = true;
            for (int i = 1; i <= NumPlotSeries; ++i)
                c.setSymbol(2, i, forms::symbol::None);
        }
    } else if (k >= 1 && k <= c.pointCount(1, 1)) {
        ++HighlightCount;
        highlight(k);
        // The footer gives the first series' values, which in mode 3 means the first depth.
        c.setFooter(readOut(c.x(1, 1, k), c.y(1, 1, k)));
        NoHighlight = false;
    }
    ++SiteListClicks;
    Label2->setText(k >= 0 ? Combo3->itemText(k) : QStringLiteral("None"));
}

// High-lights the site under the pointer. Clicks away from a data point are ignored, as are those
// on a point that matches the current marker in some series. The label is updated but the site
// list keeps its selection.
void frmSCA::Chart2D1_MouseDown(const forms::ChartMouse& m) {
    forms::Chart& c = *Chart2D1;
    const std::optional<forms::Chart::Picked> np = c.pick(1, m.x, m.y);
    if (!np)
        return;
    const int p = np->point;
    c.suspend();
    for (int i = 1; i <= NumPlotSeries; ++i)
        if (!NoHighlight && c.x(2, i, 1) == c.x(1, i, p) && c.y(2, i, 1) == c.y(1, i, p)) {
            // The chart was suspended above, so it must be resumed on this early way out too.
            c.resume();
            return;
        }
    ++HighlightCount;
    NoHighlight = false;
    highlight(p);
    c.resume();
    // The same last-row rule as in formLoad: with 5 depths, point 4 takes its site number from row
    // index 19.
    const auto row = static_cast<size_t>(p * SCADepths - 1);
    if (row < st_.profile.ProData.size())
        Label2->setText(num(st_.profile.ProData[row][0]));
}

void frmSCA::Chart2D1_MouseMove(const forms::ChartMouse& m) {
    forms::Chart& c = *Chart2D1;
    const std::optional<PointUnder> at = readOutUnder(c, m);
    // No point under the pointer, or the one already high-lighted, gets the normal cursor; another
    // point gets the cross-hair to show that it can be picked. Testing for a missing point first
    // keeps the later terms from reading an empty result.
    const bool plain =
        !at || (!NoHighlight && c.x(2, at->series, 1) == at->x && c.y(2, at->series, 1) == at->y);
    c.setCrossHair(!plain);
    if (plain)
        unsetCursor();
    else
        setCursor(Qt::CrossCursor);
}

// Calculates before showing the frame, so it opens with the current pair's figures. Adding is
// offered while there is still room for another set.
void frmSCA::mnuCalCorr_Click() {
    CalcAllCorrs();
    Frame2->setVisible(true);
    if (!sets_.full())
        mnuAddCorr->setEnabled(true);
}

// Stores the correlations last calculated under the title of the accepted pair. If the set is not
// taken, nothing else changes. Once stored, adding is disabled until the next calculation, which
// keeps a repeated click from storing the same result twice.
void frmSCA::AddCorrSet() {
    if (!sets_.add(shownTitle_, shown_))
        return;
    st_.dialogs().msgBox(exploration::setAddedMessage(sets_.count()), forms::Buttons::OK, Title);
    mnuVPSCorr->setEnabled(true);
    mnuAddCorr->setEnabled(false);
}

void frmSCA::mnuAddCorr_Click() {
    AddCorrSet();
    // Checked after the attempt to add, so the user learns that the list is full as soon as the
    // last place is taken.
    if (sets_.full())
        st_.dialogs().msgBox(exploration::kSetsFullNote, forms::Buttons::OK, Title);
}

// The file name is fixed within the project's data folder, so successive files for one project
// share the same path.
rt::Path frmSCA::csFile() const {
    return rt::joinPath(st_.appDir, "\\data\\" + st_.profileInfo.project + "\\sca_cstats.tmp");
}

// Writes the stored sets with a header and up to six depth values. The caller gets ok as true when
// the save succeeded; a failure is reported here, so the caller need not add a message.
void frmSCA::MakeCSFile(bool& ok) {
    exploration::CsFileHeader h;
    h.profileFile = st_.profileInfo.file;
    h.stamp = rt::generalDate(st_.platform.clock);
    h.sites = SCASites;
    h.depths = st_.profileInfo.depths;
    std::vector<double> depths;
    for (int k = 1; k <= std::min(h.depths, 6); ++k)
        depths.push_back(depthValue(k));
    const forms::Saved saved = forms::saveFile(
        st_.dialogs(), csFile(), exploration::csFileText(h, sets_, depths), {Title, {}});
    ok = static_cast<bool>(saved);
    if (saved.failed())
        st_.dialogs().msgBox(exploration::kCsFileFailed, forms::Buttons::OK, Title);
}

void frmSCA::mnuVPSCorr_Click() {
    bool ok = false;
    MakeCSFile(ok);
    // The viewer opens after a successful save and is skipped otherwise.
    if (!ok)
        return;
    frmMLRShow::showKind(st_, main_, frmMLRShow::Kind::Correlation);
}

void frmSCA::mnuPrint_Click() {
    common::PrintChart(st_, *this, *Chart2D1);
}

void frmSCA::mnuSave_Click() {
    common::SaveChartBitmap(st_, bitmap_, *Chart2D1);
}

void frmSCA::mnuHWhat_Click() {
    common::ShowHelpDoc(st_, "80");
}
void frmSCA::mnuHNav_Click() {
    common::ShowHelpDoc(st_, "81");
}
void frmSCA::mnuHTips_Click() {
    common::ShowHelpDoc(st_, "40");
}

void frmSCA::mnuExit_Click() {
    close();
}

} // namespace doreridoz
