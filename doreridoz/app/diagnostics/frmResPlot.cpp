// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/diagnostics/frmResPlot.h"

#include "doreridoz/app/chart_readout.h"
#include "doreridoz/app/chart_series.h"
#include "common/helpwindow.h"
#include "forms/chart.h"
#include "forms/controls.h"
#include "forms/dialogs.h"
#include "doreridoz/app/main_view.h"
#include "runtime/numtext.h"

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

namespace doreridoz {

using diagnostics::ChartView;
using Kind = diagnostics::PlotKind;
using forms::ChartAxis;

namespace {

// Runs a window of two charts that show residuals for one depth at a time and mark one chosen site
// on both. A menu entry calls view, which sets PlotKind and CurDepth and has Plot_Residual1 and
// Plot_Residual2 rebuild the charts from feed_; step does the same for a neighbouring depth. In
// both charts group 1 holds the data and group 2 a single highlight point, which Combo1_Click and
// press move. HighlightCount, NoHighlight and LeftOnly tie these paths together, so a build must
// reset the highlight before a site can be marked again.
constexpr const char* NoPoint = "No Point Selected";

} // namespace

frmResPlot::frmResPlot(CalState& state, MainView& main, QWidget& opener, ResPlotFeed feed)
    : forms::FormWindow(opener), st_(state), main_(main), feed_(std::move(feed)) {
    setObjectName("frmResPlot");
    // The feed copies the calibration as it was fitted.
    holdData(Calibration);
    setWindowTitle("Residual Diagnostic Plots");

    Chart2D1 = place(new forms::Chart, "Chart2D1", 360, 840, 4815, 5295);
    Chart2D2 = place(new forms::Chart, "Chart2D2", 5760, 840, 4815, 5295);
    Label1 = place(new QLabel("High-light Site #:"), "Label1", 7800, 420, 1455, 255);
    Combo1 = place(new forms::ComboBox, "Combo1", 9360, 360, 1215, 315);
    Combo1->setToolTip(" high-light the data associated with a specific sample site ");
    Label4 = place(new QLabel("Current Depth:"), "Label4", 360, 6480, 1215, 255);
    Label5 = place(new QLabel, "Label5", 1560, 6480, 1335, 255);
    Label2 =
        place(new QLabel("Increment / Decrement Plotting Depth"), "Label2", 3960, 6360, 3015, 255);
    Command1 = place(new QPushButton("<<"), "Command1", 4080, 6660, 1215, 300);
    Command1->setToolTip(" decrement the plotting depth ");
    Command2 = place(new QPushButton(">>"), "Command2", 5640, 6660, 1215, 300);
    Command2->setToolTip(" increment the plotting depth ");
    Label6 = place(new QLabel("Current High-lighted Site:"), "Label6", 7560, 6480, 2400, 255);
    Label7 = place(new QLabel("None"), "Label7", 9975, 6480, 600, 255);
    Line1 = place(new QFrame, "Line1", 0, 0, 10920, 15);
    Line1->setFrameShape(QFrame::HLine);
    // The captions end at the value they name, so they grow to the left where fonts are wider.
    for (QLabel* l : {Label1, Label4, Label6})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // A value stands one blank after its caption, which ends where the value's label starts.
    for (QLabel* value : {Label5, Label7})
        value->setIndent(value->fontMetrics().horizontalAdvance(' '));
    // Room for the widest site ID a survey holds: a 16-bit whole number, or a profile's ID
    // with a decimal.
    const int widestId = Label7->fontMetrics().horizontalAdvance("-32768.5");
    // The indent set above is part of the width needed, so this has to follow it; the 4 is spare
    // pixels. The label only ever grows here, as the larger of the two widths is taken.
    Label7->resize(std::max(Label7->width(), Label7->indent() + widestId + 4), Label7->height());
    buildMenus();

    connect(Command1, &QPushButton::clicked, this, &frmResPlot::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmResPlot::Command2_Click);
    connect(Combo1, &forms::ComboBox::Click, this, &frmResPlot::Combo1_Click);
    connect(Chart2D1, &forms::Chart::mousePressed, this, &frmResPlot::Chart2D1_MouseDown);
    connect(Chart2D2, &forms::Chart::mousePressed, this, &frmResPlot::Chart2D2_MouseDown);
    connect(Chart2D1, &forms::Chart::mouseMoved, this, &frmResPlot::Chart2D1_MouseMove);
    connect(Chart2D2, &forms::Chart::mouseMoved, this, &frmResPlot::Chart2D2_MouseMove);
}

void frmResPlot::buildMenus() {
    mnuRes = addMenu("mnuRes", "Plot");
    mnuPrdQQ = addItem(mnuRes, "mnuPrdQQ", "Res vs. Prd and Res QQ");
    mnuXY = addItem(mnuRes, "mnuXY", "Res vs. scaled X and Res vs. scaled Y");
    mnuZ1Z2 = addItem(mnuRes, "mnuZ1Z2", "Res vs. z1 and Res vs. z2 ");
    mnuSiteLoc = addItem(mnuRes, "mnuSiteLoc", "Res Index plot and Res Location map");
    mnuP = addMenu("mnuP", "Output");
    mnuPC = addItem(mnuP, "mnuPC", "Print Current Plots");
    mnusubS = addMenu("mnusubS", "Save as Bitmap", mnuP);
    mnusubS1 = addItem(mnusubS, "mnusubS1", "Save 1st (left) Plot");
    mnusubS2 = addItem(mnusubS, "mnusubS2", "Save 2nd (right) Plot");
    mnuRDHelp = addMenu("mnuRDHelp", "Help");
    mnuRDWhat = addItem(mnuRDHelp, "mnuRDWhat", "What are Residual Diagnostic Plots");
    mnuRDNav = addItem(mnuRDHelp, "mnuRDNav", "Navigating the Residual Diagnostic Menu");
    mnuRDTip = addItem(mnuRDHelp, "mnuRDTip",
                       "General Tips (how to high-light sites, plot a different depth, etc.)");
    mnuR = addMenu("mnuR", "Exit");
    mnuReturn = addItem(mnuR, "mnuReturn", "Return to Stochastic Calibration Modeling Menu");

    // Pairs each action with its slot so that one loop connects them all. An entry added to the
    // menus above needs a row here, or choosing it does nothing.
    const std::pair<QAction*, void (frmResPlot::*)()> handlers[] = {
        {mnuPrdQQ, &frmResPlot::mnuPrdQQ_Click},  {mnuXY, &frmResPlot::mnuXY_Click},
        {mnuZ1Z2, &frmResPlot::mnuZ1Z2_Click},    {mnuSiteLoc, &frmResPlot::mnuSiteLoc_Click},
        {mnuPC, &frmResPlot::mnuPC_Click},        {mnusubS1, &frmResPlot::mnusubS1_Click},
        {mnusubS2, &frmResPlot::mnusubS2_Click},  {mnuRDWhat, &frmResPlot::mnuRDWhat_Click},
        {mnuRDNav, &frmResPlot::mnuRDNav_Click},  {mnuRDTip, &frmResPlot::mnuRDTip_Click},
        {mnuReturn, &frmResPlot::mnuReturn_Click}};
    for (const auto& [action, handler] : handlers)
        connect(action, &QAction::triggered, this, handler);
}

// Hides the charts and their controls until a menu entry calls view, so the window opens with
// little more than its menus. CurDepth and PlotKind stay 0 until then, which is no valid depth to
// draw.
void frmResPlot::formLoad() {
    copyBackColour(main_.openerWidget());
    setClientSizeTwips(10950, 7230);
    NoHighlight = true;
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2),
                       static_cast<QWidget*>(Label4), static_cast<QWidget*>(Label5),
                       static_cast<QWidget*>(Label6), static_cast<QWidget*>(Label7),
                       static_cast<QWidget*>(Combo1), static_cast<QWidget*>(Command1),
                       static_cast<QWidget*>(Command2), static_cast<QWidget*>(Chart2D1),
                       static_cast<QWidget*>(Chart2D2)})
        w->setVisible(false);
    // A count of 0 lets Combo1_Click tell the "None" set by the very first build from a later one,
    // so that first call leaves the markers alone.
    SiteChoiceCount = 0;
    fillSiteList();
    LeftOnly = false;
}

// The count arrives as a double, so it is rounded, then held to the rows really present. A count
// of 4 with only 2 rows gives 2, and loops up to this number stay inside feed_.data.
int frmResPlot::sites() const {
    const int n = static_cast<int>(std::lround(feed_.info[2]));
    return std::clamp(n, 0, static_cast<int>(feed_.data.size()));
}

// The bulk average counts as one more depth after the sampled ones: 3 depths with a bulk fit give
// 4, without it 3. The upper limit of 7 also keeps showDepth inside info, since 7 + 3 = 10 is the
// last index of its 11 entries.
int frmResPlot::lastDepth() const {
    const int d = static_cast<int>(std::lround(feed_.info[1]));
    return std::clamp(d + (feed_.bulkFit ? 1 : 0), 1, 7);
}

// "None" takes index 0, so a site's index in the list equals its number counted from 1, and
// Combo1_Click uses it directly as a point number. Signals are held back so that refilling does
// not count as a choice.
void frmResPlot::fillSiteList() {
    const QSignalBlocker quiet(Combo1);
    Combo1->clear();
    Combo1->addItem("None");
    for (int i = 0; i < sites(); ++i)
        Combo1->addItem(QString::fromStdString(rt::shortNumber(feed_.data[i][0])));
    Combo1->setCurrentIndex(0);
}

void frmResPlot::setFeed(ResPlotFeed feed) {
    feed_ = std::move(feed);
    fillSiteList();
    // Only a depth beyond the new range is moved. At depth 4, a feed of 2 depths without a bulk
    // fit brings CurDepth to 2, with "<<" usable and ">>" off because the last depth is reached.
    if (CurDepth > lastDepth()) {
        CurDepth = static_cast<std::int16_t>(lastDepth());
        Command1->setEnabled(CurDepth > 1);
        Command2->setEnabled(false);
    }
}

// The depth values start at info[4], hence the offset of 3 for a CurDepth counted from 1. With 10,
// 30, 60 and -99 there, CurDepth 2 shows 30 and CurDepth 4 reads the -99 that stands for the bulk
// average.
void frmResPlot::showDepth() {
    const double v = feed_.info[static_cast<size_t>(CurDepth + 3)];
    Label5->setText(v == -99 ? QStringLiteral("Bulk Average")
                             : QString::fromStdString(rt::shortNumber(v)));
}

// Empties the highlight before new data goes in: group 2 keeps room for one point but shows none,
// and HighlightCount 0 makes the next highlight call reveal it. The style is set after the list
// goes back to "None", because Combo1_Click may turn the marker symbols off on that change.
void frmResPlot::startBuild(forms::Chart& c) {
    HighlightCount = 0;
    Combo1->setListIndex(0);
    Label7->setText("None");
    c.setSeriesCount(2, 1);
    c.setPointCount(2, 1, 1);
    c.setShownCount(2, 1, 0);
    c.setStyle(2, 1, forms::markerStyle(forms::symbol::Dot, 5, QColor(0, 0, 255)));
}

// Drawing is held back between suspend and resume, so the chart is not repainted half changed.
void frmResPlot::draw(forms::Chart& c, const ChartView& v, bool left) {
    c.suspend();
    c.setSeriesCount(1, v.map ? 3 : 1);
    setSeriesPoints(c, 1, v.data);
    c.setStyle(1, 1, forms::markerStyle(forms::symbol::Dot, 3, QColor(255, 0, 0)));
    if (v.map) {
        setSeriesPoints(c, 2, v.negative);
        // The map splits its sites by sign into series 1 and 2, so a point number there is not a
        // site number. Series 3 repeats all sites in site order with no symbol, which lets press
        // and Combo1_Click look up a place by site number.
        setSeriesPoints(c, 3, v.allSites);
        c.setStyle(1, 2, forms::markerStyle(forms::symbol::Dot, 3, QColor(0, 128, 0)));
        c.setStyle(1, 3, forms::markerStyle(forms::symbol::None, 3, Qt::black));
        // Labels are appended, not replaced, so view and step clear the old ones before a map is
        // drawn again. Series 3 gets none, as it has nothing visible to name.
        c.appendLegendLabel(1, "Residual >= 0  ");
        c.appendLegendLabel(1, "Residual < 0   ");
    }
    const auto xr = diagnostics::drawnRange(v.bounds.xMin, v.bounds.xMax);
    const auto yr = diagnostics::drawnRange(v.bounds.yMin, v.bounds.yMax);
    c.setAxisRange(ChartAxis::X, xr[0], xr[1]);
    c.setAxisRange(ChartAxis::Y, yr[0], yr[1]);
    c.setAxisRange(ChartAxis::Y2, yr[0], yr[1]);
    c.setHeader(v.header);
    c.setHeaderVisible(true);
    c.setHeaderFont(11, true);
    if (!left)
        c.setLegendVisible(v.map);
    c.resume();
}

void frmResPlot::Plot_Residual1() {
    forms::WaitCursor busy(*this);
    startBuild(*Chart2D1);
    const ChartView v =
        diagnostics::buildLeft(feed_.data, sites(), static_cast<Kind>(PlotKind), CurDepth);
    Left = v.bounds;
    draw(*Chart2D1, v, true);
}

void frmResPlot::Plot_Residual2() {
    forms::WaitCursor busy(*this);
    startBuild(*Chart2D2);
    ChartView v;
    // When there is nothing to build, the chart keeps its former data and bounds, though
    // startBuild has already emptied its highlight.
    if (!diagnostics::buildRight(v, feed_.data, sites(), static_cast<Kind>(PlotKind), CurDepth,
                                 feed_.signalCount))
        return;
    Right = v.bounds;
    // The tables turn a point of the positive or negative series back into a site number. Views
    // other than the map leave them as they were, and press reads them only while PlotKind is 4.
    if (v.map) {
        MapPosSites = v.posSites;
        MapNegSites = v.negSites;
    }
    if (static_cast<Kind>(PlotKind) == Kind::Fitted) {
        NormalScore = v.normalScore;
        SortedRes = v.sortedRes;
    }
    draw(*Chart2D2, v, false);
}

// Starts a kind of plot afresh at the first depth. PlotKind and CurDepth have to be set before the
// two plot calls, which take no arguments and read them from the window.
void frmResPlot::view(std::int16_t kind) {
    for (QWidget* w : {static_cast<QWidget*>(Combo1), static_cast<QWidget*>(Label1),
                       static_cast<QWidget*>(Label4), static_cast<QWidget*>(Label5),
                       static_cast<QWidget*>(Chart2D1), static_cast<QWidget*>(Chart2D2),
                       static_cast<QWidget*>(Label6), static_cast<QWidget*>(Label7)})
        w->setVisible(true);
    // The stepper goes by the sample depths alone, so with one depth it is hidden even if a bulk
    // average was fitted.
    const bool oneDepth = feed_.depths == 1;
    Label2->setVisible(!oneDepth);
    Command1->setVisible(!oneDepth);
    Command2->setVisible(!oneDepth);
    Command1->setEnabled(false);
    Command2->setEnabled(!oneDepth && lastDepth() > 1);
    PlotKind = kind;
    CurDepth = 1;
    showDepth();
    // Only kind 4 appends legend labels, so only it has to clear those left by an earlier map; in
    // other views draw hides the legend.
    if (kind == 4 && Chart2D2->legendLabelCount(1) > 0)
        Chart2D2->clearLegendLabels(1);
    Chart2D1->setVisible(false);
    Chart2D2->setVisible(false);
    NoHighlight = true;
    if (kind == 3) {
        // The right chart of this view needs a second signal. With any other count than 2 it is
        // neither rebuilt nor shown, and LeftOnly tells step, press and Combo1_Click to leave it
        // alone.
        LeftOnly = feed_.signalCount != 2;
        Plot_Residual1();
        if (!LeftOnly)
            Plot_Residual2();
        Chart2D1->setVisible(true);
        Chart2D2->setVisible(!LeftOnly);
        return;
    }
    Plot_Residual1();
    Plot_Residual2();
    Chart2D1->setVisible(true);
    Chart2D2->setVisible(true);
    LeftOnly = false;
}

// Moves one depth and redraws the same kind of plot. The button for the opposite direction is
// enabled first and the limits are tested afterwards: going from 3 to a last depth of 4 turns "<<"
// on and ">>" off.
void frmResPlot::step(int by) {
    NoHighlight = true;
    Chart2D1->setVisible(false);
    Chart2D2->setVisible(false);
    (by < 0 ? Command2 : Command1)->setEnabled(true);
    CurDepth = static_cast<std::int16_t>(std::clamp(CurDepth + by, 1, lastDepth()));
    showDepth();
    if (CurDepth == 1)
        Command1->setEnabled(false);
    if (CurDepth == lastDepth())
        Command2->setEnabled(false);
    // Without this, every step on the map would add two more labels, so three draws would list six
    // entries.
    if (Chart2D2->legendLabelCount(1) > 0)
        Chart2D2->clearLegendLabels(1);
    Plot_Residual1();
    if (!LeftOnly)
        Plot_Residual2();
    Chart2D1->setVisible(true);
    Chart2D2->setVisible(!LeftOnly);
}

void frmResPlot::Command1_Click() {
    step(-1);
}

void frmResPlot::Command2_Click() {
    step(1);
}

// Callers raise HighlightCount first. At 1 the chart's hidden point becomes shown, taking its
// count from 0 to 1; at 2 and above the same point is overwritten, so a chart never carries more
// than one highlight.
void frmResPlot::highlight(forms::Chart& c, double x, double y) {
    if (HighlightCount == 1)
        c.setShownCount(2, 1, c.shownCount(2, 1) + 1);
    const int last = std::max(1, c.shownCount(2, 1));
    c.setX(2, 1, last, x);
    c.setY(2, 1, last, y);
}

// Serves both a site picked from the list and a return to "None", which also covers an index below
// 0. An index beyond the points drawn marks nothing.
void frmResPlot::Combo1_Click() {
    const int k = Combo1->currentIndex();
    // The hidden right chart of the one-signal z view holds another view: it is left alone.
    const bool both = !LeftOnly;
    if (k >= 1 && k <= Chart2D1->pointCount(1, 1)) {
        ++HighlightCount;
        // On the map the site is looked up in series 3, where the point number is the site number.
        const int rightSeries = PlotKind == 4 ? 3 : 1;
        forms::Chart& l = *Chart2D1;
        forms::Chart& r = *Chart2D2;
        highlight(l, l.x(1, 1, k), l.y(1, 1, k));
        // An earlier "None" may have turned the symbol off, so it is switched on again with each
        // highlight.
        l.setSymbol(2, 1, forms::symbol::Dot);
        l.setFooter(diagnostics::readOut(l.x(1, 1, k), l.y(1, 1, k)));
        if (both && k <= r.pointCount(1, rightSeries)) {
            highlight(r, r.x(1, rightSeries, k), r.y(1, rightSeries, k));
            r.setSymbol(2, 1, forms::symbol::Dot);
            r.setFooter(diagnostics::readOut(r.x(1, rightSeries, k), r.y(1, rightSeries, k)));
        }
        NoHighlight = false;
    } else if (k <= 0 && SiteChoiceCount > 0) {
        Chart2D1->setSymbol(2, 1, forms::symbol::None);
        Chart2D2->setSymbol(2, 1, forms::symbol::None);
        NoHighlight = true;
    }
    ++SiteChoiceCount;
    Label7->setText(k >= 0 ? Combo1->itemText(k) : QStringLiteral("None"));
}

// Turns a pressed point into a site number, then marks that site on the pressed chart and on the
// other one. A press that picks no point changes nothing. The site list keeps its entry; only
// Label7 names the new site.
void frmResPlot::press(forms::Chart& c, const forms::ChartMouse& m, bool left) {
    const std::optional<forms::Chart::Picked> np = c.pick(1, m.x, m.y);
    if (!np)
        return;
    forms::Chart& other = left ? *Chart2D2 : *Chart2D1;
    int site = np->point;
    int thisSeries = np->series, otherSeries = 1;
    if (left) {
        otherSeries = PlotKind == 4 ? 3 : np->series;
    } else if (PlotKind == 4) {
        // With negative sites {2, 4}, a press on point 2 of series 2 gives site 4. A hit on series
        // 3 needs no table, because its points are already in site order.
        const std::vector<int>* table = np->series == 1   ? &MapPosSites
                                        : np->series == 2 ? &MapNegSites
                                                         : nullptr;
        if (table) {
            if (site > static_cast<int>(table->size()))
                return;
            site = (*table)[static_cast<size_t>(site - 1)];
        }
        thisSeries = 3;
    }
    const double x = c.x(1, thisSeries, site), y = c.y(1, thisSeries, site);
    // Both charts are suspended from here on, so each way out below has to resume both.
    c.suspend();
    other.suspend();
    // A press on the point already marked only renews the footer. The exact comparison works
    // because highlight stored these same coordinates, and NoHighlight rules out a stale point
    // left in group 2.
    if (!NoHighlight && c.x(2, 1, 1) == x && c.y(2, 1, 1) == y) {
        c.setFooter(diagnostics::readOut(x, y));
        other.resume();
        c.resume();
        return;
    }
    ++HighlightCount;
    NoHighlight = false;
    highlight(c, x, y);
    c.setSymbol(2, 1, forms::symbol::Dot);
    // The hidden right chart of the one-signal z view holds another view: it is left alone.
    if (!LeftOnly) {
        const double ox = other.x(1, otherSeries, site), oy = other.y(1, otherSeries, site);
        highlight(other, ox, oy);
        other.setFooter(diagnostics::readOut(ox, oy));
        other.setSymbol(2, 1, forms::symbol::Dot);
    }
    other.resume();
    c.resume();
    if (site >= 1 && site <= sites())
        Label7->setText(
            QString::fromStdString(rt::shortNumber(feed_.data[static_cast<size_t>(site - 1)][0])));
}

void frmResPlot::Chart2D1_MouseDown(const forms::ChartMouse& m) {
    press(*Chart2D1, m, true);
}

void frmResPlot::Chart2D2_MouseDown(const forms::ChartMouse& m) {
    press(*Chart2D2, m, false);
}

// The cross hair and cross cursor appear only over a point that could newly be marked; over empty
// space or the site already marked, the plain cursor returns.
void frmResPlot::move(forms::Chart& c, const forms::ChartMouse& m) {
    const std::optional<PointUnder> at = readOutUnder(c, m);
    const bool plain = !at || (!NoHighlight && c.y(2, 1, 1) == at->y && c.x(2, 1, 1) == at->x);
    c.setCrossHair(!plain);
    if (plain)
        unsetCursor();
    else
        setCursor(Qt::CrossCursor);
}

void frmResPlot::Chart2D1_MouseMove(const forms::ChartMouse& m) {
    move(*Chart2D1, m);
}

void frmResPlot::Chart2D2_MouseMove(const forms::ChartMouse& m) {
    move(*Chart2D2, m);
}

// The number given to view is later cast to the plot kind enumeration, so the four entries must
// keep to its values. 3 and 4 are also tested directly, for the view that may have one chart and
// for the map.
void frmResPlot::mnuPrdQQ_Click() {
    view(1);
}
void frmResPlot::mnuXY_Click() {
    view(2);
}
void frmResPlot::mnuZ1Z2_Click() {
    view(3);
}
void frmResPlot::mnuSiteLoc_Click() {
    view(4);
}

void frmResPlot::mnuPC_Click() {
    common::PrintChartPair(st_, *this, *Chart2D1, *Chart2D2, common::kResidualPairLayout);
}

// Both save entries share bitmap_. Cancelling the file choice brings no message; the text given
// here appears when the bitmap cannot be written to the chosen path.
void frmResPlot::mnusubS1_Click() {
    common::SaveChartBitmap(st_, bitmap_, *Chart2D1, "Error!  Specified plot does not exist.");
}

void frmResPlot::mnusubS2_Click() {
    common::SaveChartBitmap(st_, bitmap_, *Chart2D2, "Error!  Specified plot does not exist.");
}

void frmResPlot::mnuRDWhat_Click() {
    common::ShowHelpDoc(st_, "75");
}

// Opens the same help document as mnuRDWhat_Click, so a change to one entry does not carry over to
// the other.
void frmResPlot::mnuRDNav_Click() {
    common::ShowHelpDoc(st_, "75");
}

void frmResPlot::mnuRDTip_Click() {
    common::ShowHelpDoc(st_, "40");
}

void frmResPlot::mnuReturn_Click() {
    close();
}

} // namespace doreridoz
