// SPDX-License-Identifier: GPL-3.0-or-later
#include "rowPlotPanel.h"

#include "common/chartoutput.h"
#include "common/helpwindow.h"
#include "forms/chart.h"
#include "forms/controls.h"
#include "main_view.h"
#include "rows.h"
#include "runtime/convert.h"
#include "runtime/numtext.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace quendle {

using forms::ChartAxis;

namespace {

constexpr const char* NoPoint = "No Point Selected";

// A row of one site is a lone symbol; a longer row is a thin line through small symbols.
forms::SeriesStyle rowLine(int sites, const QColor& colour) {
    forms::SeriesStyle st = forms::markerStyle(forms::symbol::Dot, sites == 1 ? 2 : 1, colour);
    if (sites > 1)
        st.line = forms::line::Solid;
    return st;
}

// Y2 takes the same range as Y, so a value stands at the same height whichever of the two axes its
// series is drawn against.
void applyLimits(forms::Chart& c, const RowLimits& r) {
    c.setAxisRange(ChartAxis::X, r.xMin, r.xMax);
    c.setAxisRange(ChartAxis::Y, r.yMin, r.yMax);
    c.setAxisRange(ChartAxis::Y2, r.yMin, r.yMax);
}

std::string mapHeader(int row, int sites) {
    return "Sample Row Plot:  Row #" + std::to_string(row) + " (" + std::to_string(sites) +
           (sites == 1 ? " point)" : " points)");
}

} // namespace

// The window is passed to QObject as parent, so Qt destroys the panel along with it. The
// references to state, window and main are kept, so all three must outlive the panel's handlers.
RowPlotPanel::RowPlotPanel(QuendleState& state, forms::FormWindow& window, MainView& main)
    : QObject(&window), st_(state), window_(window), main_(main) {
    Frame1 = window.place(new QGroupBox("Plotting Options"), "Frame1", 7440, 720, 3840, 6720);
    Option1 = window.place(new forms::OptionButton("Increment or Decrement Row Number"), "Option1",
                           60, 300, 3720, 300, Frame1);
    Option2 = window.place(new forms::OptionButton("Specify a Row Number"), "Option2", 60, 660,
                           3720, 300, Frame1);
    Command1 = window.place(new QPushButton("<<"), "Command1", 540, 1080, 720, 360, Frame1);
    Text1 = window.place(new forms::TextBox, "Text1", 1560, 1080, 720, 360, Frame1);
    Text1->setAccessibleName("Row Number");
    Command2 = window.place(new QPushButton(">>"), "Command2", 2580, 1080, 720, 360, Frame1);
    Command3 = window.place(new QPushButton("Plot Row"), "Command3", 540, 1680, 2760, 420, Frame1);
    Command4 = window.place(new QPushButton("Finished"), "Command4", 540, 2220, 2760, 420, Frame1);
    Command5 =
        window.place(new QPushButton("Delete Site(s)"), "Command5", 540, 2760, 2760, 420, Frame1);
    Command6 = window.place(new QPushButton("Print"), "Command6", 540, 3300, 2760, 420, Frame1);
    cmdHelp = window.place(new QPushButton("Help"), "cmdHelp", 540, 3840, 2760, 420, Frame1);
    Frame1->setVisible(false);
    // The row charts share the window's plot area with the lag and grid plots, left of the
    // frame.
    auto chart = [&window](const char* name, int top) {
        // Measured in the units of place(), a chart ends at 240 + 7080 = 7320, short of the
        // frame's left edge at 7440. The upper one ends at 720 + 3300 = 4020, above the lower
        // one's top at 4140.
        auto* c = window.place(new forms::Chart, name, 240, top, 7080, 3300);
        c->setVisible(false);
        return c;
    };
    Chart2D3 = chart("Chart2D3", 720);
    Chart2D4 = chart("Chart2D4", 4140);

    const std::pair<QPushButton*, void (RowPlotPanel::*)()> buttons[] = {
        {Command1, &RowPlotPanel::Command1_Click}, {Command2, &RowPlotPanel::Command2_Click},
        {Command3, &RowPlotPanel::Command3_Click}, {Command4, &RowPlotPanel::Command4_Click},
        {Command5, &RowPlotPanel::Command5_Click}, {Command6, &RowPlotPanel::Command6_Click},
        {cmdHelp, &RowPlotPanel::cmdHelp_Click}};
    for (const auto& [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this, handler);
    connect(Option1, &forms::OptionButton::Click, this, &RowPlotPanel::Option1_Click);
    connect(Option2, &forms::OptionButton::Click, this, &RowPlotPanel::Option2_Click);
    connect(Chart2D3, &forms::Chart::mousePressed, this, &RowPlotPanel::Chart2D3_MouseDown);
    connect(Chart2D3, &forms::Chart::mouseMoved, this, &RowPlotPanel::Chart2D3_MouseMove);
    connect(Chart2D4, &forms::Chart::mousePressed, this, &RowPlotPanel::Chart2D4_MouseDown);
    connect(Chart2D4, &forms::Chart::mouseMoved, this, &RowPlotPanel::Chart2D4_MouseMove);
    Option1->setChecked(true);
}

// Gives the number of sites the row on display may read from SiteData, or 0 when the row number or
// its start is out of range. The count is cut to what remains from RowStart on: with 11 sites,
// RowStart 9 and a recorded count of 6, the result is 2. Both drawing methods and press() rely on
// this bound when they index sites or points.
int RowPlotPanel::rowSites() const {
    const SignalStore& s = st_.store;
    if (CurrentRow < 1 || CurrentRow > std::min(MaxRows, s.RowCounter) || RowStart < 0)
        return 0;
    // Counts left from other sites never lead past the end of the store.
    return std::clamp(s.RowPoints[static_cast<std::size_t>(CurrentRow)], 0,
                      std::max(0, s.SiteCount() - RowStart));
}

void RowPlotPanel::mnuX_Click() {
    open(true);
}

void RowPlotPanel::mnuY_Click() {
    open(false);
}

// Starts again at row 1 in the chosen direction, whatever was on display. The row number, RowStart
// and RowOffset have to be reset together before draw(), which reads them. Print is not touched
// here, so it stays as the last step left it.
void RowPlotPanel::open(bool byX) {
    forms::WaitCursor busy(window_);
    main_.HideLagAndGridPlots();
    Chart2D3->setVisible(false);
    Chart2D4->setVisible(false);
    Command1->setEnabled(false);
    Command2->setEnabled(st_.store.NumRows >= 2);
    Command5->setEnabled(false);
    Frame1->setVisible(true);
    Text1->clear();
    Option1->select();
    PlotByX = byX;
    PlotByY = !byX;
    CurrentRow = 1;
    RowStart = 0;
    RowOffset = -1;
    draw();
}

// The recount comes first because Row_Plot() takes the row's length from RowPoints through
// rowSites().
void RowPlotPanel::draw() {
    Calculate_NumPoints(st_.store);
    Row_Plot();
}

void RowPlotPanel::Command1_Click() {
    if (CurrentRow <= 1)
        return;
    forms::WaitCursor busy(window_);
    Chart2D3->setVisible(false);
    Chart2D4->setVisible(false);
    Command2->setEnabled(true);
    Command6->setEnabled(true);
    // The number goes down before the count is read, since the start moves back by the length of
    // the row being entered. With rows of 2, 3 and 2 sites, going from row 3 (RowStart 5) to row 2
    // subtracts 3 and gives RowStart 2, RowOffset 1.
    --CurrentRow;
    if (CurrentRow == 1)
        Command1->setEnabled(false);
    if (CurrentRow == st_.store.NumRows)
        Command2->setEnabled(false);
    RowStart -= st_.store.RowPoints[static_cast<std::size_t>(CurrentRow)];
    RowOffset = RowStart - 1;
    draw();
}

void RowPlotPanel::Command2_Click() {
    const SignalStore& s = st_.store;
    if (CurrentRow >= s.NumRows || CurrentRow < 1 || CurrentRow > MaxRows)
        return;
    forms::WaitCursor busy(window_);
    Chart2D3->setVisible(false);
    Chart2D4->setVisible(false);
    Command1->setEnabled(true);
    Command6->setEnabled(true);
    const int left = CurrentRow;
    // The length of the row being left is taken before the number changes, and before draw()
    // recounts. For a row just emptied it is 0, so neither CurrentRow nor RowStart moves. In five
    // rows of 2 with row 3 emptied, both stay at 3 and 4, and the recount finds there the two
    // sites that were row 4.
    const int count = s.RowPoints[static_cast<std::size_t>(left)];
    // A row emptied by a deletion gave its number to the row after it, which is next.
    if (count > 0)
        ++CurrentRow;
    if (CurrentRow == s.NumRows)
        Command2->setEnabled(false);
    if (CurrentRow == 1)
        Command1->setEnabled(false);
    RowStart += count;
    RowOffset = RowStart - 1;
    draw();
}

// Acts only in "Specify a Row Number" mode. An entry that is refused leaves the row on display as
// it was and puts the panel back into step mode.
void RowPlotPanel::Command3_Click() {
    if (!Option2->isChecked())
        return;
    const std::string text = Text1->text().toStdString();
    const SignalStore& s = st_.store;
    // A fraction is rounded by rowNumberEntry(), halves to the even number: 2.5 gives row 2 and
    // 3.5 gives row 4. The numeric test also selects the message, so "1e9" is reported as out of
    // range and "abc" as not numeric.
    const std::optional<int> n = rowNumberEntry(text);
    if (!rt::isNumeric(text) || !n || *n < 1 || *n > s.NumRows) {
        st_.dialogs().msgBox(rt::isNumeric(text)
                                 ? "Invalid Input: row number out of range"
                                 : "Invalid Input: you have to enter a numeric value",
                             forms::Buttons::OK);
        Frame1->setVisible(false);
        Frame1->setVisible(true);
        Option1->select();
        Text1->clear();
        return;
    }
    Command6->setEnabled(true);
    // The last row is tested before the first. In a survey of one row the entry 1 is both, and
    // this branch then turns both arrows off; the branch for row 1 would turn ">>" on.
    if (*n == s.NumRows) {
        Command2->setEnabled(false);
        Command1->setEnabled(*n > 1);
    } else if (*n == 1) {
        Command1->setEnabled(false);
        Command2->setEnabled(true);
        // Row 1 is drawn through open(), which also clears the entry and returns to step mode, so
        // the steps below are not needed for it.
        if (PlotByX || PlotByY)
            open(PlotByX);
        return;
    } else {
        Command1->setEnabled(true);
        Command2->setEnabled(true);
    }
    Chart2D3->setVisible(false);
    Chart2D4->setVisible(false);
    CurrentRow = *n;
    // The rows as they stand now: a deletion may have emptied one since the last count.
    Calculate_NumPoints(st_.store);
    RowStart = 0;
    // The start is the sum of the lengths of the rows before. With rows of 2, 3, 2, 4 and 2 sites,
    // row 4 gets RowStart 2 + 3 + 2 = 7 and RowOffset 6.
    for (int r = 1; r < CurrentRow; ++r)
        RowStart += s.RowPoints[static_cast<std::size_t>(r)];
    RowOffset = RowStart - 1;
    draw();
    Option1->select();
    Text1->clear();
}

void RowPlotPanel::hide() {
    for (QWidget* w : std::initializer_list<QWidget*>{Frame1, Chart2D3, Chart2D4})
        w->setVisible(false);
}

void RowPlotPanel::close() {
    PickCount = 0;
    hide();
}

void RowPlotPanel::Command4_Click() {
    close();
    st_.menus.rowEditor = true;
    main_.ShowMenus();
}

// close() leaves the delete button as it is, so it is disabled here as well.
void RowPlotPanel::closeForChange() {
    close();
    Command5->setEnabled(false);
}

void RowPlotPanel::Option1_Click() {
    Command3->setEnabled(false);
}

// Disabling the delete button does not drop the marks. The next press that marks or unmarks a
// point sets the button again from PickCount.
void RowPlotPanel::Option2_Click() {
    Command3->setEnabled(true);
    Command5->setEnabled(false);
    forms::focusNextStep(Text1);
}

void RowPlotPanel::Command6_Click() {
    common::PrintChartPair(st_, window_, *Chart2D4, *Chart2D3, common::kSignalRowPairLayout);
}

void RowPlotPanel::cmdHelp_Click() {
    common::ShowHelpDoc(st_, "114");
}

// Group 1 of each chart holds the row and group 2 the marks laid over it. RowPoints must be
// current, since nothing is recounted here; callers that changed the rows go through draw() or
// count first.
void RowPlotPanel::Row_Plot() {
    const SignalStore& s = st_.store;
    forms::Chart& c = *Chart2D3;
    // The picks are point numbers within the row drawn before, so they must not outlast it.
    PickCount = 0;
    Command5->setEnabled(false);
    const int n = rowSites();
    if (n == 0) {
        showEmptiedRow();
        return;
    }
    c.suspend();
    const int series = s.HasEM2 ? 2 : 1;
    c.setSeriesCount(1, series);
    c.setSeriesCount(2, series);
    const QColor line[] = {QColor(0, 0, 255), QColor(0, 255, 0)};
    const QColor mark[] = {QColor(0, 0, 128), QColor(0, 128, 0)};
    for (int sr = 1; sr <= series; ++sr) {
        c.setPointCount(1, sr, n);
        c.setStyle(1, sr, rowLine(n, line[sr - 1]));
        c.setPointCount(2, sr, n);
        // The mark series gets room for n points, as many as the row has, but shows none. press()
        // raises the shown count by one for each mark it adds.
        c.setShownCount(2, sr, 0);
        c.setStyle(2, sr, forms::markerStyle(forms::symbol::Dot, 5, mark[sr - 1]));
    }
    std::vector<double> along(static_cast<std::size_t>(n)), em1(along.size()), em2(along.size());
    for (std::size_t k = 0; k < along.size(); ++k) {
        // RowOffset + 1 is RowStart, and k counts from 0 here: for RowStart 7 the first site read
        // is SiteData[7].
        const SiteRecord& site = s.SiteData[static_cast<std::size_t>(RowOffset + 1) + k];
        along[k] = abscissa(site, PlotByX);
        em1[k] = site[ColEM1];
        em2[k] = site[ColEM2];
    }
    c.setPoints(1, 1, along, em1);
    if (s.HasEM2)
        c.setPoints(1, 2, along, em2);
    applyLimits(c, profileLimits(s, RowOffset, n, PlotByX));
    c.setAxisTitle(ChartAxis::X, PlotByX ? "X (meters)" : "Y (meters)");
    c.setAxisTitle(ChartAxis::Y, "ECa (mS/m)");
    Row_Map_Plot();
    c.resume();
    c.setVisible(true);
}

// Row_Plot() calls this as its last drawing step. It hides the map's marks but leaves PickCount
// and the profile's marks alone, so a call on its own while points are marked would put the two
// charts out of step.
void RowPlotPanel::Row_Map_Plot() {
    const SignalStore& s = st_.store;
    forms::Chart& c = *Chart2D4;
    const int n = rowSites();
    if (n == 0) {
        showEmptiedRow();
        return;
    }
    c.suspend();
    c.setSeriesCount(1, 1);
    c.setPointCount(1, 1, n);
    c.setSeriesCount(2, 1);
    c.setPointCount(2, 1, n);
    c.setShownCount(2, 1, 0);
    c.setStyle(2, 1, forms::markerStyle(forms::symbol::Dot, 5, QColor(0, 0, 255)));
    c.setStyle(1, 1, rowLine(n, QColor(255, 0, 0)));
    std::vector<double> along(static_cast<std::size_t>(n)), across(along.size());
    for (std::size_t k = 0; k < along.size(); ++k) {
        const SiteRecord& site = s.SiteData[static_cast<std::size_t>(RowOffset + 1) + k];
        along[k] = abscissa(site, PlotByX);
        // The negated flag gives the other coordinate, so the map runs along the same axis as the
        // profile above it and both share point numbers.
        across[k] = abscissa(site, !PlotByX);
    }
    c.setPoints(1, 1, along, across);
    applyLimits(c, mapLimits(s, RowOffset, n, PlotByX));
    c.setAxisTitle(ChartAxis::X, PlotByX ? "X (meters)" : "Y (meters)");
    c.setAxisTitle(ChartAxis::Y, PlotByX ? "Y (meters)" : "X (meters)");
    c.setHeader(mapHeader(CurrentRow, n));
    c.setHeaderVisible(true);
    c.setHeaderFont(12, true);
    c.resume();
    c.setVisible(true);
}

// Keeps the series and their stored points and only sets the shown counts to 0, marks included.
// PickCount is not reset here; that falls to the caller.
void RowPlotPanel::showEmptiedRow() {
    for (forms::Chart* c : {Chart2D3, Chart2D4}) {
        c->suspend();
        for (int g = 1; g <= 2; ++g)
            for (int sr = 1; sr <= c->seriesCount(g); ++sr)
                c->setShownCount(g, sr, 0);
        applyLimits(*c, EmptiedRowLimits);
        c->resume();
        c->setVisible(true);
    }
    Chart2D4->setHeader("Sample Row Plot:  Row #" + std::to_string(CurrentRow) + " (0 point)");
    Command5->setEnabled(false);
}

void RowPlotPanel::Command5_Click() {
    SignalStore& s = st_.store;
    forms::WaitCursor busy(window_);
    Chart2D3->setVisible(false);
    Chart2D4->setVisible(false);
    // Only the first PickCount entries are live. They are in marking order, not sorted: marking
    // point 5 and then point 3 passes 5, 3.
    const SiteDeletion d =
        deleteRowSites(s, CurrentRow, std::span<const int>(PickList.data(), PickCount));
    // This has to be tested before any recount. The rows after an emptied one move down a number,
    // so a recount would give CurrentRow the length of the row that followed, and the emptied row
    // would no longer show as empty.
    const bool emptied = CurrentRow >= 1 && CurrentRow <= MaxRows &&
                         s.RowPoints[static_cast<std::size_t>(CurrentRow)] == 0;
    if (emptied) {
        showEmptiedRow();
    } else if (CurrentRow != 1) {
        // RowStart still holds, because the deleted sites belong to this row and the sites before
        // it have not moved.
        Row_Plot();
    } else {
        open(PlotByX);
    }
    busy.restore();
    Chart2D3->setVisible(true);
    Chart2D4->setVisible(true);
    // The emptied branch does not clear the picks, and their numbers refer to the row as it was
    // before the deletion.
    PickCount = 0;

    // NumRows may have fallen below CurrentRow: emptying row 2 of 2 leaves CurrentRow 2 and
    // NumRows 1. Hence the comparison is >= and not ==.
    if (CurrentRow >= s.NumRows) {
        Command1->setEnabled(true);
        Command2->setEnabled(false);
    } else {
        Command1->setEnabled(CurrentRow != 1);
        Command2->setEnabled(true);
    }
    main_.SetMenuStates();
    // Comes after both the arrow settings above and SetMenuStates(), since it overrides them. In
    // the case of CurrentRow 2 and NumRows 1, "<<" has just been enabled and is turned off again
    // here.
    if (s.NumRows <= 1) {
        Command1->setEnabled(false);
        Command2->setEnabled(false);
        // With one row left there is nothing to walk, join or lag between.
        QuendleState::MenuStates& m = st_.menus;
        m.rows = m.distance = m.rowEditor = false;
        main_.ShowMenus();
    }
    Command6->setEnabled(true);
    if (d.deleted > 0) {
        // Windows holding counts or copies of the sites hear of it; this panel, part of the
        // main window, already shows the sites as they now stand.
        st_.dataChanged(kind::Sites | kind::Rows, &window_);
    }
}

// Exact comparison of doubles works because marks are stored with the very coordinates of the
// points they cover, not with values worked out from a pixel.
int RowPlotPanel::findMark(const forms::Chart& c, double x, double y) {
    const int shown = c.shownCount(2, 1);
    for (int i = 1; i <= shown; ++i)
        if (c.x(2, 1, i) == x && c.y(2, 1, i) == y)
            return i;
    return 0;
}

// Moves the later marks down one place and then shortens the series, so the rest keep their
// marking order. With 3 marks and i = 2, mark 3 becomes mark 2 and 2 are shown. Running over every
// mark series keeps the second reading's marks in line with the first's.
void RowPlotPanel::dropMark(forms::Chart& c, int i) {
    for (int sr = 1; sr <= c.seriesCount(2); ++sr) {
        const int shown = c.shownCount(2, sr);
        for (int j = i + 1; j <= shown; ++j) {
            c.setX(2, sr, j - 1, c.x(2, sr, j));
            c.setY(2, sr, j - 1, c.y(2, sr, j));
        }
        c.setShownCount(2, sr, shown - 1);
    }
}

// A press on an unmarked point marks it on both charts; a press on a marked one takes the mark
// away from both. A mark has the same position in both charts' mark series and, less one, in
// PickList, and every change must keep these in step.
void RowPlotPanel::press(forms::Chart& own, forms::Chart& partner, const forms::ChartMouse& m) {
    const SignalStore& s = st_.store;
    // EM1 is the reading that is marked: drawn on the pixel of its EM2 reading it still wins.
    // Only the first reading can be picked on the profile; the map has one series.
    const std::optional<forms::Chart::Picked> np = own.pick(1, m.x, m.y, 1, {2});
    const int n = rowSites();
    if (n == 0 || !np || np->point > n)
        return;
    const int p = np->point;
    const double ownX = np->x, ownY = np->y;
    const double partnerX = partner.x(1, 1, p), partnerY = partner.y(1, 1, p);
    // The second reading and its position come from the profile even when the press was on the
    // map, which carries no readings.
    const double em2 = s.HasEM2 ? Chart2D3->y(1, 2, p) : 0.0;
    const double profileX = Chart2D3->x(1, 1, p);
    const int i = findMark(own, ownX, ownY);
    // The list has room for so many marks; a press for one more is not taken.
    if (i == 0 && PickCount >= MaxPicks)
        return;

    own.suspend();
    partner.suspend();
    if (i > 0) {
        dropMark(own, i);
        dropMark(partner, i);
        // Closes the gap in the list as dropMark() does on the charts. With picks 5, 2, 9 and i =
        // 2, PickList[1] takes the 9, PickCount becomes 2 and the picks are 5, 9.
        for (int j = i; j < PickCount; ++j)
            PickList[static_cast<std::size_t>(j - 1)] = PickList[static_cast<std::size_t>(j)];
        --PickCount;
    } else {
        const auto addMark = [&](forms::Chart& c, double x, double y) {
            const int k = c.shownCount(2, 1) + 1;
            // The shown count is raised first, so that place k is already part of the series when
            // its coordinates are set.
            c.setShownCount(2, 1, k);
            c.setX(2, 1, k, x);
            c.setY(2, 1, k, y);
            if (&c == Chart2D3 && s.HasEM2) {
                c.setShownCount(2, 2, k);
                c.setX(2, 2, k, profileX);
                c.setY(2, 2, k, em2);
            }
        };
        addMark(own, ownX, ownY);
        addMark(partner, partnerX, partnerY);
        // PickCount is still the old count here and so the 0-based index of the new entry, while
        // on the charts the same mark has the 1-based position PickCount + 1.
        PickList[static_cast<std::size_t>(PickCount)] = p;
        ++PickCount;
        own.setFooter(std::to_string(PickCount));
    }
    partner.resume();
    own.resume();
    Command5->setEnabled(PickCount > 0);
    // Marking and unmarking both disable Print. The arrows, "Plot Row" and a deletion enable it
    // again.
    Command6->setEnabled(false);
}

// The first label follows the plot direction; the second is the reading on the profile and the
// other coordinate on the map. Plotted against Y, a map point at (103, 300) reads "UTM Y = 103.00,
// UTM X = 300.00".
std::string RowPlotPanel::readOut(const forms::Chart& c, double h, double v) const {
    const bool profile = &c == Chart2D3;
    const char* across = PlotByX ? "UTM X = " : "UTM Y = ";
    const char* up = profile ? ", ECa = " : PlotByX ? ", UTM Y = " : ", UTM X = ";
    return across + rt::format(h, "0.00") + up + rt::format(v, "0.00");
}

void RowPlotPanel::move(forms::Chart& own, const forms::ChartMouse& m) {
    const auto nothing = [&] {
        own.setFooter(NoPoint);
        own.setCrossHair(false);
        window_.unsetCursor();
    };
    // Picks with the same arguments as press(), so the point read out is the one a press there
    // would act on.
    const std::optional<forms::Chart::Picked> np = own.pick(1, m.x, m.y, 1, {2});
    if (!np)
        return nothing();
    const double x = np->x, y = np->y;
    own.setFooter(readOut(own, x, y));
    const bool marked = findMark(own, x, y) > 0;
    // The crosshair appears only over a point not yet marked; over a marked one the read-out stays
    // but the pointer is the usual one.
    own.setCrossHair(!marked);
    if (marked)
        window_.unsetCursor();
    else
        window_.setCursor(Qt::CrossCursor);
}

void RowPlotPanel::Chart2D3_MouseDown(const forms::ChartMouse& m) {
    press(*Chart2D3, *Chart2D4, m);
}

void RowPlotPanel::Chart2D3_MouseMove(const forms::ChartMouse& m) {
    move(*Chart2D3, m);
}

void RowPlotPanel::Chart2D4_MouseDown(const forms::ChartMouse& m) {
    press(*Chart2D4, *Chart2D3, m);
}

void RowPlotPanel::Chart2D4_MouseMove(const forms::ChartMouse& m) {
    move(*Chart2D4, m);
}

} // namespace quendle
