// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmSmoothEM.h"

#include "common/helpwindow.h"
#include "forms/controls.h"
#include "mapper/main_view.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace mapper {

namespace {

// Filters one signal column along the survey lines and stores the smoothed and difference columns
// in the shared MapState. formLoad has to run before Apply, because it groups the rows into
// LineTable and sets TableBuilt, without which Command1_Click returns at once. The option and bar
// handlers keep FilterColumn and HalfKernel in step with the controls, and Command1_Click hands
// both to FilterLines. Only an ok result reaches StoreFiltered; after that the change is
// announced, the menu entries are updated and the window closes.
constexpr const char* Title = "TAVO-Lorvane";

// Gives the name of data column k, counted from 0 without the two coordinate columns, so k = 0
// names DataMat column 2. An index past the last label gives an empty string; k must not be
// negative, as only the upper end is tested.
QString label(const MapData& d, int k) {
    return k < static_cast<int>(d.ColLabel.size())
               ? QString::fromStdString(d.ColLabel[static_cast<std::size_t>(k)])
               : QString();
}

} // namespace

// The start values are set before the signals are connected, so none of the handlers below runs
// during construction. Texts that depend on the data wait for formLoad.
frmSmoothEM::frmSmoothEM(MapState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main) {
    setObjectName("frmSmoothEM");
    setWindowTitle("Filter a raw Conductivity Data Column");
    Frame1 = place(new QGroupBox("EM Column to Filter"), "Frame1", 240, 120, 5160, 735);
    optEMv = place(new forms::OptionButton(QString()), "optEMv", 240, 300, 2280, 300, Frame1);
    optEMh = place(new forms::OptionButton(QString()), "optEMh", 2640, 300, 2280, 300, Frame1);
    Label1 = place(new QLabel("New smoothed EM label:"), "Label1", 240, 1050, 2640, 255);
    txtEMn1 = place(new forms::TextBox, "txtEMn1", 2880, 1020, 2520, 315);
    Label2 = place(new QLabel("New differenced EM label:"), "Label2", 240, 1470, 2640, 255);
    txtEMn2 = place(new forms::TextBox, "txtEMn2", 2880, 1440, 2520, 315);
    Label3 = place(new QLabel("1/2 Kernel Size (5 to 25 adjacent survey sites):"), "Label3", 240,
                   1920, 5160, 255);
    HScroll1 = place(new forms::ScrollBar(Qt::Horizontal), "HScroll1", 240, 2280, 4200, 255);
    HScroll1->setRange(5, 25);
    HScroll1->setPageStep(5);
    HScroll1->setSingleStep(1);
    // The bar, txtFilter and HalfKernel each get their 10 separately, so a new start value has to
    // go into all three.
    HScroll1->setValue(10);
    txtFilter = place(new forms::TextBox, "txtFilter", 4620, 2250, 780, 315);
    txtFilter->setText("10");
    txtFilter->setAccessibleName(Label3->text());
    // The bar alone sets the half-width: a number typed here would be shown but would not reach
    // HalfKernel.
    txtFilter->setLocked(true);
    chkReplace = place(new forms::CheckBox("Replace existing filtered EM data columns"),
                       "chkReplace", 240, 2700, 5160, 300);
    Command1 = place(new QPushButton("Apply"), "Command1", 240, 3180, 2040, 375);
    Command1->setToolTip(" create the new data column defined above ");
    Command2 = place(new QPushButton("Cancel"), "Command2", 2400, 3180, 2040, 375);
    Command2->setToolTip(" exit without creating a new data column ");
    CHelp = place(new QPushButton("?"), "CHelp", 4620, 3180, 780, 375);
    CHelp->setToolTip(" OnLine Help... ");
    setClientSizeTwips(5640, 3720);

    connect(optEMv, &forms::OptionButton::Click, this, &frmSmoothEM::optEMv_Click);
    connect(optEMh, &forms::OptionButton::Click, this, &frmSmoothEM::optEMh_Click);
    // Change and Scroll share one handler, so the text and HalfKernel follow whichever of the two
    // the bar raises.
    connect(HScroll1, &forms::ScrollBar::Change, this, &frmSmoothEM::HScroll1_Change);
    connect(HScroll1, &forms::ScrollBar::Scroll, this, &frmSmoothEM::HScroll1_Change);
    connect(chkReplace, &forms::CheckBox::Click, this, &frmSmoothEM::chkReplace_Click);
    connect(Command1, &QPushButton::clicked, this, &frmSmoothEM::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmSmoothEM::Command2_Click);
    connect(CHelp, &QPushButton::clicked, this, &frmSmoothEM::CHelp_Click);
    // A new or reshaped table leaves this window's line table behind.
    holdData(kind::All);
}

void frmSmoothEM::formLoad() {
    placeFrom(main_.openerWidget(), 1000, 500);
    copyBackColour(main_.openerWidget());
    const MapData& d = st_.data;
    optEMv->setText(label(d, 0));
    optEMh->setText(label(d, 1));
    // With a single signal the second label names some other column, which must not be offered for
    // filtering.
    optEMh->setVisible(d.SvySignalCount != 1);
    optEMv->select();
    // Called directly as well, so that FilterColumn and the proposed names do not depend on
    // select() raising Click.
    chooseSignal(2);
    // The limit of 500 counts survey lines, not data rows, although the message says rows. On
    // failure the window stays open, but Apply does nothing.
    TableBuilt = tiles::BuildLineTable(d.LineNum, d.RowCount, LineTable);
    if (!TableBuilt) {
        st_.dialogs().beep();
        st_.dialogs().msgBox("Error!  More than 500 rows have been detected!  This filtering "
                             "procedure can not be invoked!",
                             forms::Buttons::OK, Title);
        return;
    }
    // Overwriting a pair takes a fresh tick at every opening. The test below finds the pair by
    // position: with 6 data columns DataMat has 8, so a difference column in last place has index
    // 7 = 6 + 1.
    chkReplace->setChecked(false);
    // Replacing rewrites the last two columns: only while they are the pair of the last run.
    chkReplace->setEnabled(st_.SmoothedEM && st_.FilterPairDeltaCol == d.ColCount + 1);
}

// Takes a DataMat column, 2 or 3, and subtracts the two coordinate columns to find its label. Both
// options are marked again so that the one left loses its mark. Names typed into the text boxes
// are overwritten.
void frmSmoothEM::chooseSignal(int column) {
    FilterColumn = column;
    forms::markChosen(optEMv, column == 2);
    forms::markChosen(optEMh, column == 3);
    const QString l = label(st_.data, column - 2);
    txtEMn1->setText(l + "smooth");
    txtEMn2->setText(l + "delta");
}

void frmSmoothEM::optEMv_Click() {
    chooseSignal(2);
}

void frmSmoothEM::optEMh_Click() {
    chooseSignal(3);
}

// Writes the bar's value to the text box first and reads HalfKernel back from it, so the number
// shown and the number used agree.
void frmSmoothEM::HScroll1_Change() {
    txtFilter->setText(QString::number(HScroll1->value()));
    forms::repaintNow(txtFilter);
    HalfKernel = txtFilter->text().toInt();
}

void frmSmoothEM::chkReplace_Click() {
    forms::markChosen(chkReplace, chkReplace->isChecked());
}

void frmSmoothEM::Command1_Click() {
    if (!TableBuilt)
        return;
    MapData& d = st_.data;
    auto& dlg = st_.dialogs();
    // Asked before anything is computed or stored, so any answer but Yes leaves the table and this
    // window as they were.
    if (d.LogScale) {
        dlg.beep();
        if (dlg.msgBox(
                "WARNING! You are about to smooth and filter log transformed conductivity data.\n"
                "While this action is allowable, the resulting differenced (Delta) data CAN NOT "
                "be\n"
                "used by any of the tile line mapping procedures.\n"
                "\n"
                "Are you sure that you wish to continue (yes/no)?\n"
                "\n"
                "Note: (if you are filtering your conductivity data in order to use the tile "
                "line\n"
                "mapping procedures) Answer NO, return to the main menu bar, and re-import your\n"
                "survey data file again, this time with the back-transformation option enabled.",
                forms::Buttons::YesNo, Title) != forms::Answer::Yes)
            return;
    }
    // A disabled box can still be ticked from code, so the tick counts only while the box is
    // enabled.
    const bool replace = chkReplace->isEnabled() && chkReplace->isChecked();
    // Ten columns are all the main window can list: a further pair is refused whole.
    if (!replace && !tiles::CanAddPair(d.ColCount)) {
        dlg.msgBox("Maximum column count reached.  No more EM columns can be filtered.",
                   forms::Buttons::OK, Title);
        return;
    }
    forms::WaitCursor busy(*this);
    const tiles::FilterResult r =
        tiles::FilterLines(d.DataMat, FilterColumn, LineTable, HalfKernel);
    // Nothing has been stored at this point, and the window stays open for another choice.
    if (!r.ok) {
        dlg.msgBox(r.message, forms::Buttons::OK, Title);
        return;
    }
    tiles::StoreFiltered(d, r, txtEMn1->text().toStdString(), txtEMn2->text().toStdString(),
                         replace);
    // Windows built on the old columns and classes close, and the finder's tables go.
    st_.dataChanged(kind::Columns, this);
    // Remembered for the next formLoad, which allows Replace only while this column is still the
    // last one. It must be read after StoreFiltered has set DeltaCol.
    st_.FilterPairDeltaCol = d.DeltaCol;
    dlg.msgBox(replace ? "New filtered EM data created and saved."
                       : "Filtered EM data created and saved.",
               forms::Buttons::OK, Title);
    // Tested after storing, so the run that fills the table still succeeds and then turns off both
    // entries that add columns.
    if (d.ColCount >= tiles::MaxDataColumns) {
        main_.enableEntry(Entry::CreateColumn, false);
        main_.enableEntry(Entry::FilterEM, false);
        dlg.msgBox("Maximum column count reached.  No more EM columns can be filtered.",
                   forms::Buttons::OK, Title);
    }
    main_.showColumnLabels();
    // Log data leave the tile finder entry as it was, in keeping with the warning above.
    if (!d.LogScale)
        main_.enableEntry(Entry::TileFinder, true);
    // The wait cursor was set on this window, so it is given back before the window closes.
    busy.restore();
    st_.SmoothedEM = true;
    close();
}

void frmSmoothEM::Command2_Click() {
    close();
}

void frmSmoothEM::CHelp_Click() {
    common::ShowHelpDoc(st_, "35");
}

} // namespace mapper
