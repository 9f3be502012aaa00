// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/exploration/frm1dMain.h"

#include "doreridoz/app/chart_readout.h"
#include "common/helpwindow.h"
#include "doreridoz/data/profile_tools.h"
#include "doreridoz/diagnostics/residuals.h"
#include "doreridoz/exploration/profile_fit.h"
#include "forms/chart.h"
#include "forms/controls.h"
#include "forms/dialogs.h"
#include "doreridoz/app/exploration/frm1dPro.h"
#include "doreridoz/app/main_view.h"
#include "runtime/numtext.h"

#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <cmath>

namespace doreridoz {

using forms::ChartAxis;
namespace fit = exploration;

namespace {

using diagnostics::readOut;

// Why a smoothing was refused, in the words the user reads.
std::string refusal(int status, int sites, int depths) {
    // Covers the FitProfile statuses other than FitDone; the default branch takes whatever status
    // the three cases above don't name, so a new status would be reported as equal site means
    // until it gets its own case.
    switch (status) {
    case fit::FitNotPositive:
        return "Error: Profile data contains values less or equal to zero.\n"
               "You can not employ the log fitting algorithm on this data.";
    case fit::FitSiteCount:
        return "Error: The profile smoothing algorithm needs 3 to 50 sample sites; this file "
               "has " +
               std::to_string(sites) + ".";
    case fit::FitDepthCount:
        return "Error: The profile smoothing algorithm needs 2 to 6 sample depths per site; "
               "this file has " +
               std::to_string(depths) + ".";
    default:
        return "Error: Every sample site has the same mean value.\n"
               "The profile smoothing algorithm can not be applied to this data.";
    }
}

void setAxes(forms::Chart& c, const fit::AxisLimits& l, bool y2) {
    c.setAxisRange(ChartAxis::X, l.xMin, l.xMax);
    c.setAxisRange(ChartAxis::Y, l.yMin, l.yMax);
    // The second depth axis takes the same limits as Y, so a point reads the same depth on either
    // side. Raw_Plot asks for it; Smoothed_Plot does not.
    if (y2)
        c.setAxisRange(ChartAxis::Y2, l.yMin, l.yMax);
}

// Group 1: one line per site, its points the site's depths in order.
void fillSites(forms::Chart& c, int sites, int depths, const std::vector<double>& x,
               const std::vector<double>& y, const forms::SeriesStyle& style) {
    c.setSeriesCount(1, sites);
    // k runs on through all sites, because x and y are flat lists with the depths of site 1 first,
    // then those of site 2. With 4 depths, site 3 at depth 2 is element (3 - 1) * 4 + (2 - 1) = 9.
    // Both lists need at least sites * depths values, as k is not checked against their size.
    std::size_t k = 0;
    for (int i = 1; i <= sites; ++i) {
        c.setPointCount(1, i, depths);
        for (int j = 1; j <= depths; ++j, ++k) {
            c.setX(1, i, j, x[k]);
            c.setY(1, i, j, y[k]);
        }
        c.setStyle(1, i, style);
    }
}

// Depth runs downward on both charts; the header and the axis titles name what is drawn.
void label(forms::Chart& c, const std::string& header, const exploration::ProfilePlot& p) {
    c.setAxisReversed(ChartAxis::Y, true);
    c.setAxisReversed(ChartAxis::Y2, true);
    c.setHeader(header);
    c.setHeaderFont(11, true);
    c.setAxisTitle(ChartAxis::X, p.DataUnits);
    c.setAxisTitle(ChartAxis::Y, p.DepthUnits);
}

} // namespace

frm1dMain::frm1dMain(CalState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main), plot_(state.profilePlot) {
    setObjectName("frm1dMain");
    // The plot counts and vectors describe the profile data as loaded when it opened.
    holdData(Profile);
    setWindowTitle("1D Profile Plot Display");

    Chart2D1 = place(new forms::Chart, "Chart2D1", 120, 720, 5280, 6255);
    Chart2D2 = place(new forms::Chart, "Chart2D2", 5520, 720, 5280, 6255);
    Label1 = place(new QLabel("High-light Site #:"), "Label1", 1920, 270, 2040, 255);
    Combo1 = place(new forms::ComboBox, "Combo1", 4080, 240, 1215, 315);
    Combo1->setToolTip(" high-light a profile core associated with a specific sample site ");
    Label2 = place(new QLabel("Current high-lighted site #:"), "Label2", 120, 7200, 2640, 255);
    Label3 = place(new QLabel("None"), "Label3", 2880, 7200, 2400, 255);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    buildMenus();

    // The mouse handlers are connected to the raw chart alone, so highlighting works there and the
    // smoothed chart does not respond to clicks.
    connect(Combo1, &forms::ComboBox::Click, this, &frm1dMain::Combo1_Click);
    connect(Chart2D1, &forms::Chart::mousePressed, this, &frm1dMain::Chart2D1_MouseDown);
    connect(Chart2D1, &forms::Chart::mouseMoved, this, &frm1dMain::Chart2D1_MouseMove);
}

void frm1dMain::buildMenus() {
    mnuPlot = addMenu("mnuPlot", "Plot");
    mnuNew = addItem(mnuPlot, "mnuNew", "Specify New Plot Variable");
    mnuCNP = addItem(mnuPlot, "mnuCNP", "Create Plot");
    mnuOutput = addMenu("mnuOutput", "Output");
    mnuPrint = addMenu("mnuPrint", "Print", mnuOutput);
    mnuPrintR = addItem(mnuPrint, "mnuPrintR", "Raw Data Plot");
    mnuPrintS = addItem(mnuPrint, "mnuPrintS", "Smoothed Data Plot");
    mnuPrintB = addItem(mnuPrint, "mnuPrintB", "Both Plots");
    mnuSave = addMenu("mnuSave", "Save As Bitmap", mnuOutput);
    mnuSaveR = addItem(mnuSave, "mnuSaveR", "Raw Data Plot");
    mnuSaveS = addItem(mnuSave, "mnuSaveS", "Smoothed Data Plot");
    mnu1DHelp = addMenu("mnu1DHelp", "Help");
    mnu1DHWhat = addItem(mnu1DHelp, "mnu1DHWhat", "What is a 1D Profile Plot");
    mnu1DHNav = addItem(mnu1DHelp, "mnu1DHNav", "Navigating the 1D Profile Menu");
    mnu1DTips = addItem(mnu1DHelp, "mnu1DTips", "General Tips (how to high-light sites, etc.)");
    mnuE = addMenu("mnuE", "Exit");
    mnuExit = addItem(mnuE, "mnuExit", "Return To Main Menu");

    // Ties each menu item to its slot. An item added above without a row here does nothing when
    // chosen; the submenus have no row because they only open.
    const std::pair<QAction*, void (frm1dMain::*)()> handlers[] = {
        {mnuNew, &frm1dMain::mnuNew_Click},       {mnuCNP, &frm1dMain::mnuCNP_Click},
        {mnuPrintR, &frm1dMain::mnuPrintR_Click}, {mnuPrintS, &frm1dMain::mnuPrintS_Click},
        {mnuPrintB, &frm1dMain::mnuPrintB_Click}, {mnuSaveR, &frm1dMain::mnuSaveR_Click},
        {mnuSaveS, &frm1dMain::mnuSaveS_Click},   {mnu1DHWhat, &frm1dMain::mnu1DHWhat_Click},
        {mnu1DHNav, &frm1dMain::mnu1DHNav_Click}, {mnu1DTips, &frm1dMain::mnu1DTips_Click},
        {mnuExit, &frm1dMain::mnuExit_Click}};
    for (const auto& [action, handler] : handlers)
        connect(action, &QAction::triggered, this, handler);
}

void frm1dMain::formLoad() {
    copyBackColour(main_.openerWidget());
    // The width leaves the same margin right of the second chart as left of the first: 5520 + 5280
    // + 120 = 10920.
    setClientSizeTwips(10920, 7635);
    Chart2D1->setVisible(false);
    Chart2D2->setVisible(false);
    // The counts come first, because the site list below is built from them.
    plot_.PlotSites = st_.profileInfo.sites;
    plot_.PlotDepths = st_.profileInfo.depths;
    plot_.size();
    {
        // Filling the list must not run Combo1_Click, which would restyle chart series before
        // there is a plot. The block ends with this scope, ahead of the selection of entry 0.
        const QSignalBlocker quiet(Combo1);
        Combo1->clear();
        // "None" takes index 0 so that the index of each site equals its series number on the
        // chart; Combo1_Click relies on this.
        Combo1->addItem("None");
        for (const std::string& id :
             siteIdTexts(st_.profile.ProData, plot_.PlotSites, plot_.PlotDepths))
            Combo1->addItem(QString::fromStdString(id));
    }
    Combo1->setListIndex(0);
    showSiteControls(false);
    unsetCursor();
    // Printing and saving stay off until mnuCNP_Click has drawn both charts.
    mnuPrint->menuAction()->setEnabled(false);
    mnuSave->menuAction()->setEnabled(false);
    mnuCNP->setEnabled(false);
}

void frm1dMain::showSiteControls(bool shown) {
    // The casts give the braced list one element type; without them the loop would not compile, as
    // the pointers are to different classes.
    for (QWidget* w : {static_cast<QWidget*>(Combo1), static_cast<QWidget*>(Label1),
                       static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label3)})
        w->setVisible(shown);
}

// Reads the profile table with row and column counted from 1. A position outside the table, or
// past the end of a short row, gives 0 instead of an invalid access.
double frm1dMain::proData(int row, int column) const {
    const auto& data = st_.profile.ProData;
    if (row < 1 || row > static_cast<int>(data.size()))
        return 0;
    const auto& r = data[static_cast<std::size_t>(row - 1)];
    return column >= 1 && column <= static_cast<int>(r.size())
               ? r[static_cast<std::size_t>(column - 1)]
               : 0;
}

// Builds one depth for each value in PlotRaw, taken from column 2 of the table. Element k belongs
// to row k + 1, so PlotRaw has to keep the row order of the table.
std::vector<double> frm1dMain::depths() const {
    std::vector<double> y(plot_.PlotRaw.size());
    for (std::size_t k = 0; k < y.size(); ++k)
        y[k] = proData(static_cast<int>(k) + 1, 2);
    return y;
}

void frm1dMain::setSiteStyle(int series, bool hilited) {
    // Starts from the style the series already has, so that only line colour and width change and
    // its symbol is kept.
    forms::SeriesStyle s = Chart2D1->style(1, series);
    s.lineColour = forms::qbColor(hilited ? 4 : 1);
    s.lineWidth = hilited ? 2 : 1;
    Chart2D1->setStyle(1, series, s);
}

// Tells whether a point is the one marked by the last click. Exact comparison works because
// Chart2D1_MouseDown stores the picked coordinates unchanged in group 2. ListPick is -1 after a
// choice from the list, and then no point counts as picked.
bool frm1dMain::pickedAt(double x, double y) const {
    return ListPick == 0 && Chart2D1->x(2, 1, 1) == x && Chart2D1->y(2, 1, 1) == y;
}

// Draws the raw chart but leaves it hidden; Smoothed_Plot shows it once the fit has succeeded.
// Group 2 holds the single marker point for clicks, group 1 the sites.
void frm1dMain::Raw_Plot() {
    forms::Chart& c = *Chart2D1;
    c.setVisible(false);
    PickCount = 0;
    c.suspend();
    c.setSeriesCount(2, 1);
    c.setPointCount(2, 1, 1);
    // The marker exists but is not shown yet. This goes with PickCount = 0 above: the first click
    // raises both to 1.
    c.setShownCount(2, 1, 0);
    forms::SeriesStyle marker;
    marker.symbol = forms::symbol::Dot;
    marker.symbolSize = 5;
    marker.symbolColour = forms::qbColor(9);
    marker.line = forms::line::None;
    c.setStyle(2, 1, marker);

    const std::vector<double> y = depths();
    forms::SeriesStyle site;
    site.symbol = forms::symbol::Box;
    site.symbolSize = 4;
    site.symbolColour = site.lineColour = forms::qbColor(1);
    site.line = forms::line::Solid;
    site.lineWidth = 1;
    fillSites(c, plot_.PlotSites, plot_.PlotDepths, plot_.PlotRaw, y, site);
    const fit::AxisLimits l = fit::ScanRange(plot_, plot_.PlotRaw, y);
    // The limits are kept because Smoothed_Plot reuses them when both charts share a scale, so
    // this method has to run before it.
    plot_.RawXMin = l.xMin, plot_.RawXMax = l.xMax;
    plot_.RawYMin = l.yMin, plot_.RawYMax = l.yMax;
    setAxes(c, l, true);
    label(c, "Raw Profile Data: " + plot_.DataLabel, plot_);
    c.resume();
}

void frm1dMain::Smoothed_Plot() {
    // Works on a copy, stored back only after a completed fit, so a refusal leaves FitR as it was.
    double r = plot_.FitR;
    plot_.FitStatus = fit::FitProfile(plot_.PlotRaw, plot_.PlotFit, plot_.PlotSites,
                                      plot_.PlotDepths, plot_.LogFit, r);
    if (plot_.FitStatus != fit::FitDone) {
        // Whatever the cause, the charts never show the results of an earlier fit.
        Chart2D1->setVisible(false);
        Chart2D2->setVisible(false);
        st_.dialogs().msgBox(refusal(plot_.FitStatus, plot_.PlotSites, plot_.PlotDepths),
                             forms::Buttons::OK, st_.title);
        return; // the caller's hourglass goes with it
    }
    plot_.FitR = r;
    Chart2D1->setVisible(true);
    forms::Chart& c = *Chart2D2;
    c.setVisible(false);
    c.suspend();
    const std::vector<double> y = depths();
    forms::SeriesStyle site;
    site.symbol = forms::symbol::None;
    site.line = forms::line::Solid;
    site.lineWidth = 1;
    site.lineColour = site.symbolColour = forms::qbColor(1);
    fillSites(c, plot_.PlotSites, plot_.PlotDepths, plot_.PlotFit, y, site);
    // -1 means the option is on: the fitted values are drawn within the raw limits, so the two
    // charts can be compared directly. Otherwise the chart gets limits scanned from the fitted
    // values.
    if (plot_.SameScale == -1) {
        setAxes(c, {plot_.RawXMin, plot_.RawXMax, plot_.RawYMin, plot_.RawYMax}, false);
    } else {
        const fit::AxisLimits l = fit::ScanRange(plot_, plot_.PlotFit, y);
        plot_.FitXMin = l.xMin, plot_.FitXMax = l.xMax;
        plot_.FitYMin = l.yMin, plot_.FitYMax = l.yMax;
        setAxes(c, l, false);
    }
    label(c, "Smoothed (Fitted) Data: r = " + rt::format(plot_.FitR, "0.0000"), plot_);
    c.resume();
    c.setVisible(true);
}

void frm1dMain::mnuNew_Click() {
    plot_.LogFit = 0;
    plot_.SameScale = -1;
    // A set-up dialog still open shows options that were just reset: a fresh one shows them
    // as they now are.
    if (auto* open = st_.windows.find<frm1dPro>())
        open->close();
    st_.windows.show<frm1dPro>([this] { return new frm1dPro(st_, main_, *this); });
    Combo1->setListIndex(0);
    showSiteControls(false);
}

void frm1dMain::mnuCNP_Click() {
    forms::WaitCursor busy(*this);
    // The order matters: the second call uses the limits found by the first and decides whether
    // either chart is shown.
    Raw_Plot();
    Smoothed_Plot();
    if (plot_.FitStatus != fit::FitDone)
        return; // refused with its message; the menus stay as they were
    busy.restore();
    showSiteControls(true);
    mnuPrint->menuAction()->setEnabled(true);
    mnuSave->menuAction()->setEnabled(true);
    mnuCNP->setEnabled(false);
}

void frm1dMain::mnuPrintR_Click() {
    common::PrintChart(st_, *this, *Chart2D1);
}

void frm1dMain::mnuPrintS_Click() {
    common::PrintChart(st_, *this, *Chart2D2);
}

void frm1dMain::mnuPrintB_Click() {
    const double w = std::nearbyint(2000 * st_.dpiFactor), h = std::nearbyint(1500 * st_.dpiFactor);
    // Side by side on one page; the raw chart sits nearer the edge than a single chart does.
    common::PrintChartPage(st_, *this,
                           {{Chart2D1, QRectF(40, 200, w, h)},
                            {Chart2D2, QRectF(std::nearbyint(1240 * st_.dpiFactor), 200, w, h)}},
                           "profiles");
}

void frm1dMain::mnuSaveR_Click() {
    common::SaveChartBitmap(st_, bitmap_, *Chart2D1);
}

void frm1dMain::mnuSaveS_Click() {
    common::SaveChartBitmap(st_, bitmap_, *Chart2D2);
}

void frm1dMain::mnu1DHWhat_Click() {
    common::ShowHelpDoc(st_, "44");
}

void frm1dMain::mnu1DHNav_Click() {
    common::ShowHelpDoc(st_, "45");
}

void frm1dMain::mnu1DTips_Click() {
    common::ShowHelpDoc(st_, "40");
}

void frm1dMain::mnuExit_Click() {
    close();
}

void frm1dMain::Combo1_Click() {
    const int k = Combo1->currentIndex();
    if (k < 0)
        return;
    // Moving from site 3 to site 5 sets series 3 back to plain and hides the click marker, then
    // highlights series 5. Choosing "None" does the first part only. HiliteSeries must still hold
    // the old series here, so it is updated last.
    if (HiliteSeries != 0 && HiliteSeries != k) {
        setSiteStyle(HiliteSeries, false);
        Chart2D1->setSymbol(2, 1, forms::symbol::None);
    }
    if (k >= 1)
        setSiteStyle(k, true);
    // Ends the click selection, so a click on the formerly marked point counts as a new pick and
    // brings the marker back.
    ListPick = -1;
    HiliteSeries = static_cast<std::int16_t>(k);
    Label3->setText(Combo1->itemText(k));
}

void frm1dMain::Chart2D1_MouseDown(const forms::ChartMouse& m) {
    forms::Chart& c = *Chart2D1;
    const std::optional<forms::Chart::Picked> np = c.pick(1, m.x, m.y);
    if (!np)
        return;
    const double px = np->x, py = np->y;
    c.suspend();
    // A second click on the marked point writes its values in the footer and moves nothing. This
    // path needs its own resume() to match the suspend() above.
    if (pickedAt(px, py)) {
        c.setFooter(readOut(px, py));
        c.resume();
        return;
    }
    ++PickCount;
    ListPick = 0;
    // Only the first pick after Raw_Plot adds the marker point, taking the shown count from 0 to
    // 1. Later picks overwrite that same point, so one marker at most is seen.
    if (PickCount == 1)
        c.setShownCount(2, 1, c.shownCount(2, 1) + 1);
    const int last = std::max(1, c.shownCount(2, 1));
    c.setX(2, 1, last, px);
    c.setY(2, 1, last, py);
    if (HiliteSeries != 0 && HiliteSeries != np->series)
        setSiteStyle(HiliteSeries, false);
    // Set again at every pick, since Combo1_Click may have turned the symbol off.
    c.setSymbol(2, 1, forms::symbol::Dot);
    setSiteStyle(np->series, true);
    c.resume();
    // Finds the table row from series and point, then reads the site number in column 1. With 5
    // depths, point 2 of series 3 is row (3 - 1) * 5 + 2 = 12. Combo1 keeps its own entry, so this
    // label is what names the site highlighted by a click.
    Label3->setText(QString::fromStdString(
        rt::shortNumber(proData((np->series - 1) * plot_.PlotDepths + np->point, 1))));
    HiliteSeries = static_cast<std::int16_t>(np->series);
}

void frm1dMain::Chart2D1_MouseMove(const forms::ChartMouse& m) {
    forms::Chart& c = *Chart2D1;
    const std::optional<PointUnder> at = readOutUnder(c, m);
    // The cross hair appears over a point that a click would newly pick, and goes off over the
    // marked point or away from the points.
    c.setCrossHair(at && !pickedAt(at->x, at->y));
}

} // namespace doreridoz
