// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/vuze/frmVUZEGraphs.h"

#include "doreridoz/app/chart_readout.h"
#include "common/helpwindow.h"
#include "doreridoz/diagnostics/residuals.h"
#include "forms/chart.h"
#include "forms/controls.h"
#include "doreridoz/app/main_view.h"
#include "runtime/numtext.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>
#include <limits>
#include <vector>

namespace doreridoz {

using forms::ChartAxis;

namespace {

constexpr const char* SaveFailure = "Error!  Specified plot does not exist.";

// The panels' places on the printed page: the first panel's corner stays put at every
// resolution, every other offset and the panels' size grow with the printer's resolution.
constexpr common::PairRect PagePlaces[4] = {{{80, false}, {130, false}, 1050, 1050},
                                            {{1250, true}, {130, false}, 1050, 1050},
                                            {{80, false}, {1240, true}, 1050, 1050},
                                            {{1250, true}, {1240, true}, 1050, 1050}};

// The panels are narrow and a title may name a long variable, a log and a depth: its bold
// font shrinks, down to a floor, until the title fits between the panel's side margins.
int headerPoints(const forms::Chart& c, const std::string& title) {
    // Sizes 9, 8 and 7 are measured in turn and the first that fits is returned. If none of them
    // fits, the loop ends at 6, which is returned without being measured, so a very long title can
    // still be wider than the panel.
    QFont f = c.font();
    f.setBold(true);
    int points = 9;
    for (; points > 6; --points) {
        f.setPointSize(points);
        if (QFontMetrics(f).horizontalAdvance(QString::fromStdString(title)) <= c.width() - 48)
            break;
    }
    return points;
}

// The counters only need to tell "none", "one" and "more": they stop short of overflowing.
void countUp(std::int16_t& n) {
    // At 32767 the counter stays where it is. The tests made on these counters are "above 0" and
    // "below 2", so a stuck counter answers them just as a growing one would.
    if (n < std::numeric_limits<std::int16_t>::max())
        ++n;
}

} // namespace

// Builds the controls and wires their signals, but reads no plot data; formLoad does that. Panels
// are addressed by an index p from 0 to 3 throughout: it picks the chart in charts, the column of
// PanelX, the entry of PanelTitle and PanelBounds, and the place on the printed page. In each
// chart, group 1 holds one point per site and group 2 holds the single highlight marker.
frmVUZEGraphs::frmVUZEGraphs(CalState& state, MainView& main, QWidget& opener)
    : forms::FormWindow(opener), st_(state), main_(main) {
    setObjectName("frmVUZEGraphs");
    // The panels draw from the VUZE data and the options' panel data as they stand at every
    // event: it closes once those are rebuilt, rather than read past their new end.
    holdData(VuzeAnalysis);
    setWindowTitle("VUZE Graphics Window");

    Line1 = place(new QFrame, "Line1", 0, 0, 9045, 15);
    Line1->setFrameShape(QFrame::HLine);
    Chart2D1 = place(new forms::Chart, "Chart2D1", 840, 480, 3615, 3255);
    Chart2D2 = place(new forms::Chart, "Chart2D2", 4680, 480, 3615, 3255);
    Chart2D3 = place(new forms::Chart, "Chart2D3", 840, 3960, 3615, 3255);
    Chart2D4 = place(new forms::Chart, "Chart2D4", 4680, 3960, 3615, 3255);
    // The order is upper left, upper right, lower left, lower right. The save captions, the
    // handlers and PagePlaces follow the same order, so changing it here means changing it there
    // too.
    charts = {Chart2D1, Chart2D2, Chart2D3, Chart2D4};
    Label1 = place(new QLabel("High-light Site #:"), "Label1", 5640, 120, 1335, 255);
    Combo1 = place(new forms::ComboBox, "Combo1", 7080, 80, 1215, 315);
    Combo1->setToolTip(" high-light the data associated with a specific sample site ");
    Combo1->setAccessibleName(Label1->text());
    Label3 = place(new QLabel("Current High-lighted Site:"), "Label3", 840, 7440, 1815, 255);
    Label5 = place(new QLabel, "Label5", 2880, 7440, 855, 255);
    Label2 = place(new QLabel("Current Depth:"), "Label2", 840, 7800, 1815, 255);
    Label4 = place(new QLabel, "Label4", 2880, 7800, 855, 255);
    Label6 =
        place(new QLabel("Increment / Decrement Plotting Depth"), "Label6", 5040, 7440, 2895, 255);
    Command1 = place(new QPushButton("<<"), "Command1", 5160, 7800, 1215, 300);
    Command1->setToolTip(" decrement the plotting depth ");
    Command2 = place(new QPushButton(">>"), "Command2", 6600, 7800, 1215, 300);
    Command2->setToolTip(" increment the plotting depth ");
    // The captions end at the value they name, so they grow to the left where fonts are wider.
    for (QLabel* l : {Label1, Label2, Label3})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label6->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    buildMenus();

    connect(Combo1, &forms::ComboBox::Click, this, &frmVUZEGraphs::Combo1_Click);
    connect(Command1, &QPushButton::clicked, this, &frmVUZEGraphs::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmVUZEGraphs::Command2_Click);
    using Mouse = void (frmVUZEGraphs::*)(const forms::ChartMouse&);
    const Mouse moves[4] = {&frmVUZEGraphs::Chart2D1_MouseMove, &frmVUZEGraphs::Chart2D2_MouseMove,
                            &frmVUZEGraphs::Chart2D3_MouseMove, &frmVUZEGraphs::Chart2D4_MouseMove};
    const Mouse downs[4] = {&frmVUZEGraphs::Chart2D1_MouseDown, &frmVUZEGraphs::Chart2D2_MouseDown,
                            &frmVUZEGraphs::Chart2D3_MouseDown, &frmVUZEGraphs::Chart2D4_MouseDown};
    // Entry p of both handler tables must belong to charts[p], because each handler passes its own
    // fixed panel index on to move or press.
    for (std::size_t p = 0; p < 4; ++p) {
        connect(charts[p], &forms::Chart::mouseMoved, this, moves[p]);
        connect(charts[p], &forms::Chart::mousePressed, this, downs[p]);
    }
}

void frmVUZEGraphs::buildMenus() {
    mnuP = addMenu("mnuP", "Output");
    mnuPrint = addItem(mnuP, "mnuPrint", "Print Current Graph(s)");
    mnu1DS = addMenu("mnu1DS", "Save as Bitmap", mnuP);
    mnu1DS01 = addItem(mnu1DS, "mnu1DS01", "Save 1st (upper left) Plot");
    mnu1DS02 = addItem(mnu1DS, "mnu1DS02", "Save 2nd (upper right) Plot");
    mnu1DS03 = addItem(mnu1DS, "mnu1DS03", "Save 3rd (lower left) Plot");
    mnu1DS04 = addItem(mnu1DS, "mnu1DS04", "Save 4th (lower right) Plot");
    mnuDGHelp = addMenu("mnuDGHelp", "Help");
    mnuDGUse = addItem(mnuDGHelp, "mnuDGUse", "Navigating the VUZE Graphics Menu");
    mnuDGTips = addItem(mnuDGHelp, "mnuDGTips",
                        "General Tips (how to high-light sites, plot a different depth, etc.)");
    mnuF = addMenu("mnuF", "Exit");
    mnuExit = addItem(mnuF, "mnuExit", "Return to VUZE Graph Options Menu");

    // The handlers take no argument; Qt drops the checked flag that triggered carries. An item
    // added above needs an entry here as well, or choosing it does nothing.
    const std::pair<QAction*, void (frmVUZEGraphs::*)()> handlers[] = {
        {mnuPrint, &frmVUZEGraphs::mnuPrint_Click},   {mnu1DS01, &frmVUZEGraphs::mnu1DS01_Click},
        {mnu1DS02, &frmVUZEGraphs::mnu1DS02_Click},   {mnu1DS03, &frmVUZEGraphs::mnu1DS03_Click},
        {mnu1DS04, &frmVUZEGraphs::mnu1DS04_Click},   {mnuDGUse, &frmVUZEGraphs::mnuDGUse_Click},
        {mnuDGTips, &frmVUZEGraphs::mnuDGTips_Click}, {mnuExit, &frmVUZEGraphs::mnuExit_Click}};
    for (const auto& [action, handler] : handlers)
        connect(action, &QAction::triggered, this, handler);
}

// Resets the depth and highlight state, fills the site list, plots the panels while they are
// hidden, and then shows those in use. CurDepth has to be set before plotAll and depthText, since
// both read it.
void frmVUZEGraphs::formLoad() {
    const VuzeData& v = st_.vuze;
    copyBackColour(main_.openerWidget());
    // Room for the depth row under the lower panels below the menu bar.
    setClientSizeTwips(8925, 8280);
    // Depths count from 1, and plot subtracts 1 to get a row. Depth 1 is also the lower limit,
    // which is why the decrement button starts out disabled.
    CurDepth = 1;
    HLCleared = true;
    for (forms::Chart* c : charts)
        c->setVisible(false);
    Command1->setEnabled(false);

    {
        // Clearing and filling the list changes its current index. With signals blocked,
        // Combo1_Click cannot run at that time and read chart points that have not been plotted
        // yet.
        const QSignalBlocker quiet(Combo1);
        Combo1->clear();
        Combo1->addItem("None");
        const int n = static_cast<int>(v.VUZEDims[2]);
        for (int k = 0; k < n; ++k) {
            // Each site takes numDepth consecutive rows, and its ID is read from the first of
            // them. With numDepth 4, the third site (k = 2) is read from row 8. It becomes list
            // entry 3, because "None" holds entry 0, and it is also chart point 3. Combo1_Click
            // relies on this match between list index and point number.
            const int row = k * v.numDepth;
            if (row >= v.VUZEMat.rows)
                break;
            Combo1->addItem(QString::fromStdString(rt::shortNumber(v.VUZEMat(row, vuzecol::ID))));
        }
    }
    // Zeroed before the list index is set, so that choosing "None" for the first time does not
    // count as clearing a highlight.
    ListClicks = 0;
    Combo1->setListIndex(0);

    forms::WaitCursor busy(*this);
    plotAll();
    for (int p = 0; p < 4; ++p)
        setAxes(p);

    // In this layout a site has a single row, so there is no depth to name or step through, and
    // the depth labels and buttons are hidden.
    const bool average = v.format_option == 3;
    Label6->setVisible(!average);
    for (int p = 0; p < 4; ++p) {
        charts[static_cast<std::size_t>(p)]->setVisible(inUse(p));
        // The first save item is left alone because panel 0 is in use in every layout.
        if (p > 0)
            (p == 1 ? mnu1DS02 : p == 2 ? mnu1DS03 : mnu1DS04)->setEnabled(inUse(p));
    }
    busy.restore();

    Label4->setText(depthText());
    Label5->setText(Combo1->currentText());
    for (QWidget* w : {static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label4),
                       static_cast<QWidget*>(Command1), static_cast<QWidget*>(Command2)})
        w->setVisible(!average);
    // With a single depth there is nothing to step to, so the buttons are hidden and disabled. The
    // depth caption and its value keep the visibility set just above.
    if (st_.profileInfo.depths == 1) {
        Label6->setVisible(false);
        for (QPushButton* b : {Command1, Command2}) {
            b->setVisible(false);
            b->setEnabled(false);
        }
    }
}

// Only format option 3 can leave panels unused, and then NumPlot decides: with NumPlot 2, panels 0
// and 1 are in use. Panel 0 counts as used even if NumPlot is 0. The used panels therefore form an
// unbroken run from 0, which press and mnuPrint_Click depend on.
bool frmVUZEGraphs::inUse(int p) const {
    return st_.vuze.format_option != 3 || p == 0 || st_.vuze.NumPlot >= p + 1;
}

// numDepth counts the bulk average as the last step. With numDepth 4, depths 1 to 3 read elements
// 4 to 6 of VUZEDims, and depth 4 gives "Average". An index outside the array gives an empty text.
QString frmVUZEGraphs::depthText() const {
    const VuzeData& v = st_.vuze;
    if (CurDepth == v.numDepth)
        return "Average";
    const int at = CurDepth + 3;
    if (at < 4 || at >= static_cast<int>(v.VUZEDims.size()))
        return {};
    return QString::fromStdString(rt::shortNumber(v.VUZEDims[static_cast<std::size_t>(at)]));
}

// Redraws panel p for the current depth and drops any highlight: the list goes back to "None",
// HLCount to 0, and the marker group to no shown points. The chart is suspended while it is
// refilled, so each way out, including the early return for an unused panel, has to resume it.
void frmVUZEGraphs::plot(int p) {
    const VuzeData& v = st_.vuze;
    forms::Chart& c = *charts[static_cast<std::size_t>(p)];
    Combo1->setListIndex(0);
    Label5->setText("None");
    HLCount = 0;

    const int n = std::max(static_cast<int>(v.VUZEDims[2]), 0);
    c.suspend();
    c.setSeriesCount(1, 1);
    c.setPointCount(1, 1, n);
    if (!inUse(p)) {
        c.resume();
        return;
    }
    std::vector<double> xs(static_cast<std::size_t>(n)), ys(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // The average layout has one row per site; the others one per site and depth, the
        // site's rows in depth order with the bulk average last.
        const int r = v.format_option == 3 ? i : i * v.numDepth + CurDepth - 1;
        if (r < 0 || r >= v.PanelX.rows || r >= static_cast<int>(v.PanelY.size()))
            break;
        // Each panel has its own column of x values, while PanelY is shared, so a site has the
        // same y in every panel in use.
        xs[static_cast<std::size_t>(i)] = v.PanelX(r, p);
        ys[static_cast<std::size_t>(i)] = v.PanelY[static_cast<std::size_t>(r)];
        c.setX(1, 1, i + 1, xs[static_cast<std::size_t>(i)]);
        c.setY(1, 1, i + 1, ys[static_cast<std::size_t>(i)]);
    }
    c.setSeriesCount(2, 1);
    c.setPointCount(2, 1, 1);
    // The marker's one point exists but is not shown until placeMarker raises this count. Its
    // larger blue dot then stands out against the small red ones of the sites.
    c.setShownCount(2, 1, 0);
    c.setStyle(2, 1, forms::markerStyle(forms::symbol::Dot, 5, QColor(0, 0, 255)));

    // The bounds must be stored before setAxes is called, as it takes the range from PanelBounds
    // and not from the points.
    PanelBounds[static_cast<std::size_t>(p)] = panelRange(xs, ys);
    setAxes(p);
    c.setStyle(1, 1, forms::markerStyle(forms::symbol::Dot, 3, QColor(255, 0, 0)));
    const std::string& title = v.PanelTitle[static_cast<std::size_t>(p)];
    c.setHeader(title);
    c.setHeaderVisible(true);
    c.setHeaderFont(headerPoints(c, title), true);
    c.resume();
}

// The axes span the panel's bounds; a span of nothing (one site, or equal values) is opened
// around its value so that the axis keeps a scale, while the bounds keep the values computed.
void frmVUZEGraphs::setAxes(int p) {
    const PanelRange& b = PanelBounds[static_cast<std::size_t>(p)];
    forms::Chart& c = *charts[static_cast<std::size_t>(p)];
    const auto x = diagnostics::drawnRange(b.XMin, b.XMax);
    const auto y = diagnostics::drawnRange(b.YMin, b.YMax);
    c.setAxisRange(ChartAxis::X, x[0], x[1]);
    c.setAxisRange(ChartAxis::Y, y[0], y[1]);
    // Y2 gets the same span as Y, so a value sits at the same height whichever of the two axes it
    // is drawn against.
    c.setAxisRange(ChartAxis::Y2, y[0], y[1]);
}

void frmVUZEGraphs::plotAll() {
    for (int p = 0; p < 4; ++p)
        plot(p);
}

void frmVUZEGraphs::Plot1() {
    plot(0);
}
void frmVUZEGraphs::Plot2() {
    plot(1);
}
void frmVUZEGraphs::Plot3() {
    plot(2);
}
void frmVUZEGraphs::Plot4() {
    plot(3);
}

// The marker group holds one point. A panel that was out of use at the first highlight since
// the last redraw shows none yet when later highlights come; it gets its point shown then,
// where a write to the point past the shown ones would leave it without a marker.
void frmVUZEGraphs::placeMarker(forms::Chart& c, double x, double y) {
    const int shown = c.shownCount(2, 1);
    if ((HLCount < 2 || shown == 0) && shown < c.pointCount(2, 1))
        c.setShownCount(2, 1, shown + 1);
    const int last = std::max(1, c.shownCount(2, 1));
    c.setX(2, 1, last, x);
    c.setY(2, 1, last, y);
}

// Highlights the chosen site in the panels in use, or hides the markers when "None" is chosen. An
// index of -1, meaning no selection, leaves the charts as they are and just sets the label.
void frmVUZEGraphs::Combo1_Click() {
    const int i = Combo1->currentIndex();
    if (i > 0) {
        countUp(HLCount);
        for (int p = 0; p < 4; ++p)
            if (inUse(p)) {
                forms::Chart& c = *charts[static_cast<std::size_t>(p)];
                // The list index serves directly as the point number, since entry 0 is "None" and
                // points count from 1.
                placeMarker(c, c.x(1, 1, i), c.y(1, 1, i));
            }
        for (int p = 0; p < 4; ++p)
            if (inUse(p)) {
                forms::Chart& c = *charts[static_cast<std::size_t>(p)];
                c.setFooter(diagnostics::readOut(c.x(1, 1, i), c.y(1, 1, i)));
            }
        for (int p = 0; p < 4; ++p)
            if (inUse(p))
                charts[static_cast<std::size_t>(p)]->setSymbol(2, 1, forms::symbol::Dot);
        HLCleared = false;
    } else if (i == 0 && ListClicks > 0) {
        // Hiding changes the symbol but leaves the marker's coordinates in the chart. HLCleared
        // records that they no longer stand for a highlight, and press and move check it before
        // comparing against them.
        HLCleared = true;
        for (int p = 0; p < 4; ++p)
            if (inUse(p))
                charts[static_cast<std::size_t>(p)]->setSymbol(2, 1, forms::symbol::None);
    }
    // Counted after the branches, so the first event since loading still sees 0.
    countUp(ListClicks);
    Label5->setText(i >= 0 ? Combo1->itemText(i) : QStringLiteral("None"));
}

// Highlights the site picked in panel n in the other used panels too, by taking the same series
// and point number from each of them. A press that picks no point changes nothing. The list keeps
// its selection; Label5 names the pressed site.
void frmVUZEGraphs::press(int n, const forms::ChartMouse& m) {
    forms::Chart& pressed = *charts[static_cast<std::size_t>(n)];
    const std::optional<forms::Chart::Picked> np = pressed.pick(1, m.x, m.y);
    if (!np)
        return;
    // A chart that can be pressed is in use, and so are the ones before it.
    std::array<bool, 4> used{};
    std::array<double, 4> xs{}, ys{};
    for (int p = 0; p < 4; ++p) {
        const std::size_t k = static_cast<std::size_t>(p);
        used[k] = p <= n || inUse(p);
        if (used[k]) {
            xs[k] = charts[k]->x(1, np->series, np->point);
            ys[k] = charts[k]->y(1, np->series, np->point);
        }
    }
    const std::size_t pn = static_cast<std::size_t>(n);
    for (forms::Chart* c : charts)
        c->suspend();
    // Exact comparison works here because the marker's coordinates were copied from the site's own
    // point, with no arithmetic in between.
    if (!HLCleared && pressed.x(2, 1, 1) == xs[pn] && pressed.y(2, 1, 1) == ys[pn]) {
        // The site is highlighted already: only the read-outs are refreshed.
        for (std::size_t k = 0; k < 4; ++k)
            if (used[k])
                charts[k]->setFooter(diagnostics::readOut(xs[k], ys[k]));
        for (forms::Chart* c : charts)
            c->resume();
        return;
    }
    // Has to come before placeMarker, which reads the count to decide whether a marker point must
    // first be shown.
    countUp(HLCount);
    HLCleared = false;
    placeMarker(pressed, xs[pn], ys[pn]);
    for (std::size_t k = 0; k < 4; ++k)
        if (used[k] && k != pn) {
            placeMarker(*charts[k], xs[k], ys[k]);
            charts[k]->setFooter(diagnostics::readOut(xs[k], ys[k]));
        }
    for (std::size_t k = 0; k < 4; ++k)
        if (used[k])
            charts[k]->setSymbol(2, 1, forms::symbol::Dot);
    for (forms::Chart* c : charts)
        c->resume();

    // The bulk-average row of the site carries its ID as well.
    const VuzeData& v = st_.vuze;
    // The last row of the site's block: with numDepth 4, point 3 gives row 11, in the block of
    // rows 8 to 11. The range check leaves the label unchanged if there is no such row.
    const int row = v.numDepth * np->point - 1;
    if (row >= 0 && row < v.VUZEMat.rows)
        Label5->setText(QString::fromStdString(rt::shortNumber(v.VUZEMat(row, vuzecol::ID))));
}

// Shows a cross hair and cross cursor over a point that can be highlighted, and the plain pointer
// elsewhere. HLCleared is tested first, so coordinates left over from a hidden marker are not
// taken for the current highlight.
void frmVUZEGraphs::move(int p, const forms::ChartMouse& m) {
    forms::Chart& c = *charts[static_cast<std::size_t>(p)];
    const std::optional<PointUnder> at = readOutUnder(c, m);
    // Over the highlighted site the pointer stays plain: pressing there changes nothing.
    const bool plain = !at || (!HLCleared && c.x(2, 1, 1) == at->x && c.y(2, 1, 1) == at->y);
    c.setCrossHair(!plain);
    if (plain)
        unsetCursor();
    else
        setCursor(Qt::CrossCursor);
}

void frmVUZEGraphs::Chart2D1_MouseMove(const forms::ChartMouse& m) {
    move(0, m);
}
void frmVUZEGraphs::Chart2D2_MouseMove(const forms::ChartMouse& m) {
    move(1, m);
}
void frmVUZEGraphs::Chart2D3_MouseMove(const forms::ChartMouse& m) {
    move(2, m);
}
void frmVUZEGraphs::Chart2D4_MouseMove(const forms::ChartMouse& m) {
    move(3, m);
}
void frmVUZEGraphs::Chart2D1_MouseDown(const forms::ChartMouse& m) {
    press(0, m);
}
void frmVUZEGraphs::Chart2D2_MouseDown(const forms::ChartMouse& m) {
    press(1, m);
}
void frmVUZEGraphs::Chart2D3_MouseDown(const forms::ChartMouse& m) {
    press(2, m);
}
void frmVUZEGraphs::Chart2D4_MouseDown(const forms::ChartMouse& m) {
    press(3, m);
}

// Moves one depth down or up and redraws all panels. The panels stay hidden until the new depth is
// plotted, and then those in use are shown again.
void frmVUZEGraphs::step(int by) {
    const int last = st_.vuze.numDepth;
    HLCleared = true;
    for (forms::Chart* c : charts)
        c->setVisible(false);
    (by < 0 ? Command2 : Command1)->setEnabled(true);
    // The depth stays between 1 and numDepth, or at 1 if numDepth is smaller. With numDepth 4,
    // stepping up from 3 gives 4, shows "Average" and disables the increment button. The label and
    // plotAll both read CurDepth, so it must change before them.
    CurDepth = static_cast<std::int16_t>(std::clamp(CurDepth + by, 1, std::max(last, 1)));
    Label4->setText(depthText());
    if (by < 0 && CurDepth == 1)
        Command1->setEnabled(false);
    if (by > 0 && CurDepth == last)
        Command2->setEnabled(false);
    {
        // The inner block ends the wait cursor's lifetime before the panels are shown again.
        forms::WaitCursor busy(*this);
        plotAll();
    }
    for (int p = 0; p < 4; ++p)
        charts[static_cast<std::size_t>(p)]->setVisible(inUse(p));
}

void frmVUZEGraphs::Command1_Click() {
    step(-1);
}

void frmVUZEGraphs::Command2_Click() {
    step(1);
}

void frmVUZEGraphs::mnuPrint_Click() {
    std::vector<common::PlacedChart> page;
    // The loop can stop at the first unused panel because no used one follows it. Each panel keeps
    // its own place on the page, however many are printed.
    for (int p = 0; p < 4 && inUse(p); ++p)
        page.push_back({charts[static_cast<std::size_t>(p)],
                        common::pairRect(PagePlaces[p], st_.dpiFactor)});
    common::PrintChartPage(st_, *this, page, "charts");
}

// Items 2 to 4 of the save menu are disabled in formLoad for panels that are not in use, so p
// normally names a plotted panel. SaveFailure is the message handed over for a failed save.
void frmVUZEGraphs::save(int p) {
    common::SaveChartBitmap(st_, CommonDialog1, *charts[static_cast<std::size_t>(p)], SaveFailure);
}

void frmVUZEGraphs::mnu1DS01_Click() {
    save(0);
}
void frmVUZEGraphs::mnu1DS02_Click() {
    save(1);
}
void frmVUZEGraphs::mnu1DS03_Click() {
    save(2);
}
void frmVUZEGraphs::mnu1DS04_Click() {
    save(3);
}

void frmVUZEGraphs::mnuDGUse_Click() {
    common::ShowHelpDoc(st_, "59");
}

void frmVUZEGraphs::mnuDGTips_Click() {
    common::ShowHelpDoc(st_, "40");
}

void frmVUZEGraphs::mnuExit_Click() {
    close();
}

} // namespace doreridoz
