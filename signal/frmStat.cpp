// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmStat.h"

#include "forms/controls.h"
#include "forms/grid.h"
#include "main_view.h"
#include "rows.h"
#include "runtime/numtext.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenu>

namespace quendle {

namespace {

// Lengths and means go through here, so 15.5 shows as "15.50"; the row number and site count are
// whole and use QString::number instead.
QString number(double v) {
    return QString::fromStdString(rt::format(v, "0.00"));
}

} // namespace

// Only builds and connects the controls. The table gets its size and contents in formLoad, which
// relies on the connections made here when it selects optDSA.
frmStat::frmStat(QuendleState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main) {
    setObjectName("frmStat");
    setWindowTitle("Row Statistics");
    mnuStatD = addMenu("mnuStatD", "Done");
    mnuStatExit = addItem(mnuStatD, "mnuStatExit", "Close Row Statistics window");

    lblInfo = place(new QLabel("Total # of detected rows = XX"), "lblInfo", 240, 120, 6480, 285);
    Stats = place(new forms::FlexGrid, "Stats", 240, 480, 6480, 4320);
    // The count above it changes with the data: the table goes by the window's caption.
    Stats->setAccessibleName(windowTitle());
    Stats->setFixedRows(1);
    Frame1 = place(new QGroupBox("Distance Scale"), "Frame1", 240, 4920, 6480, 660);
    optDSA = place(new forms::OptionButton("absolute (use for UTM's)"), "optDSA", 120, 270, 3000,
                   300, Frame1);
    optDSR = place(new forms::OptionButton("relative (use for Lat/Long)"), "optDSR", 3240, 270,
                   3120, 300, Frame1);

    connect(mnuStatExit, &QAction::triggered, this, &frmStat::mnuStatExit_Click);
    connect(optDSA, &forms::OptionButton::Click, this, &frmStat::optDSA_Click);
    connect(optDSR, &forms::OptionButton::Click, this, &frmStat::optDSR_Click);
    setClientSizeTwips(6960, 5760);
}

void frmStat::formLoad() {
    copyBackColour(main_.openerWidget());
    placeFrom(main_.openerWidget(), 1200, 900);
    SignalStore& s = st_.store;
    // The store's per-row counts are those every other row view counts.
    Calculate_NumPoints(s);
    const RowStatistics stats = rowStatistics(s);
    // Kept after loading so that switching between absolute and relative lengths needs no second
    // pass over the store.
    runs_ = stats.runs;
    const int rows = static_cast<int>(runs_.size());

    // Column 4 exists only with a second signal. The heading loop stops at cols(), which leaves
    // "EC2 Mean" out otherwise, and the EM2 cell below needs the same condition.
    Stats->setCols(s.HasEM2 ? 5 : 4);
    // One extra row for the headings, so run i of runs_ stands in table row i + 1.
    Stats->setRows(rows + 1);
    lblInfo->setText("Total # of detected rows = " + QString::number(rows));
    const char* heads[] = {"Row", "# of Sites", "Row Length", "EC1 Mean", "EC2 Mean"};
    for (int c = 0; c < Stats->cols(); ++c)
        Stats->setTextMatrix(0, c, heads[c]);
    for (int r = 1; r <= rows; ++r) {
        const RowRun& run = runs_[static_cast<std::size_t>(r - 1)];
        Stats->setTextMatrix(r, 0, QString::number(r));
        Stats->setTextMatrix(r, 1, QString::number(run.sites));
        Stats->setTextMatrix(r, 2, number(run.length));
        // Without means the cells stay empty: a single site gives "1", "1", "0.00" and two blanks.
        if (stats.meansShown) {
            Stats->setTextMatrix(r, 3, number(run.em1Mean));
            if (s.HasEM2)
                Stats->setTextMatrix(r, 4, number(run.em2Mean));
        }
    }
    Stats->resizeColumnsToContents();
    // Absolute lengths are chosen on opening.
    optDSA->select();
}

// Each handler sets both markings, because choosing one option must also clear the highlight of
// the other.
void frmStat::optDSA_Click() {
    forms::markChosen(optDSA, true);
    forms::markChosen(optDSR, false);
    ShowRowLength(1);
}

void frmStat::optDSR_Click() {
    forms::markChosen(optDSR, true);
    forms::markChosen(optDSA, false);
    ShowRowLength(2);
}

// Rewrites column 2 alone, from runs_, and leaves the column widths as formLoad fitted them.
// Before formLoad has filled runs_ it changes no cell.
void frmStat::ShowRowLength(int mode) {
    Stats->setUpdatesEnabled(false);
    std::vector<double> lengths;
    if (mode == 1) {
        for (const RowRun& r : runs_)
            lengths.push_back(r.length);
    } else {
        // Percentages of the longest row, in the order of runs_: lengths 50 and 200 become 25.00
        // and 100.00. If no row has a length, they are all 0.
        lengths = relativeLengths(runs_);
    }
    for (std::size_t r = 0; r < lengths.size(); ++r)
        Stats->setTextMatrix(static_cast<int>(r) + 1, 2, number(lengths[r]));
    Stats->setUpdatesEnabled(true);
}

void frmStat::mnuStatExit_Click() {
    close();
}

} // namespace quendle
