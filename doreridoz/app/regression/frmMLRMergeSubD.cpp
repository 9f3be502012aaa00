// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/regression/frmMLRMergeSubD.h"

#include "common/helpwindow.h"
#include "doreridoz/regression/merge.h"
#include "forms/controls.h"
#include "forms/dialogs.h"
#include "doreridoz/app/regression/frmMLRMerge.h"
#include "doreridoz/app/main_view.h"
#include "runtime/numtext.h"

#include <QLabel>
#include <QPushButton>

namespace doreridoz {

namespace {
// Removes one chosen sample site from the merge window's pending tables. formLoad lists the site
// numbers, a choice stores its row and number, and the delete button compares both with the live
// tables before it changes them. A deletion lowers the merge window's SampleCount along with the
// table rows, and the two must stay equal because acceptance records that count.
constexpr const char* Title = "TAVO-Doreridoz";
} // namespace

frmMLRMergeSubD::frmMLRMergeSubD(CalState& state, MainView& main, frmMLRMerge& merge)
    : forms::FormWindow(merge), st_(state), main_(main), merge_(merge) {
    setObjectName("frmMLRMergeSubD");
    // It deletes sites of the merge window's pending merge.
    closeWith(&merge);
    setWindowTitle("Site Deletion ");

    Label2 = place(new QLabel("Please select the sample site you wish to delete from the sample "
                              "data set."),
                   "Label2", 240, 120, 4680, 495);
    Label2->setWordWrap(true);
    Label1 = place(new QLabel("Sample Site #:"), "Label1", 240, 840, 1500, 255);
    Combo1 = place(new forms::ComboBox, "Combo1", 1800, 780, 1800, 315);
    Combo1->setToolTip(" select the sample site to delete from this list ");
    Command1 = place(new QPushButton("Delete this Site"), "Command1", 240, 1380, 2040, 420);
    Command1->setToolTip(" delete the currently displayed sample site ");
    // The delete button stays hidden until Combo1_Click sees a site chosen.
    Command1->setVisible(false);
    Command2 = place(new QPushButton("Cancel"), "Command2", 2400, 1380, 1560, 420);
    Command2->setToolTip(" exit without deleting any sample sites ");
    CHelp = place(new QPushButton("H"), "CHelp", 4500, 1380, 420, 420);
    CHelp->setToolTip(" OnLine Help... ");
    setClientSizeTwips(5160, 1980);

    connect(Combo1, &forms::ComboBox::Click, this, &frmMLRMergeSubD::Combo1_Click);
    connect(Command1, &QPushButton::clicked, this, &frmMLRMergeSubD::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmMLRMergeSubD::Command2_Click);
    connect(CHelp, &QPushButton::clicked, this, &frmMLRMergeSubD::CHelp_Click);
    // The counts this window lowers belong to the merge window: it cannot outlive it.
    connect(&merge, &QObject::destroyed, this, &QWidget::close);
}

void frmMLRMergeSubD::formLoad() {
    copyBackColour(main_.openerWidget());
    // Column 1 of the site table holds the site numbers, and its rows count from 1.
    const regression::Matrix& sites = merge_.pending().MLRSiteTab;
    Combo1->clear();
    // The entry "none" takes index 0, so the index of a site in the list is also its row in the
    // table.
    Combo1->addItem("none");
    for (int i = 1; i <= merge_.SampleCount && i <= sites.rows(); ++i)
        Combo1->addItem(QString::fromStdString(rt::generalNumber(sites(i, 1))));
    Combo1->setListIndex(0);
}

void frmMLRMergeSubD::Combo1_Click() {
    // An index of -1, when nothing is current, becomes 0 and so counts as "none".
    SelIndex = std::max(Combo1->currentIndex(), 0);
    // The number is read back from the entry's text. Command1_Click compares it with the table to
    // tell whether the row still holds the same site.
    SelSiteID = SelIndex >= 1 ? Combo1->currentText().toInt() : 0;
    Command1->setVisible(SelIndex >= 1);
}

void frmMLRMergeSubD::Command1_Click() {
    if (SelIndex == 0)
        return;
    const int n = merge_.SampleCount;
    // This is a reference to the live table, not a copy from when the list was made. The index
    // bound catches a list longer than the table, and the number check catches rows that have
    // moved: with site 10 gone, row 3 holds 13 where the list said 12.
    const regression::Matrix& sites = merge_.pending().MLRSiteTab;
    // A merge run again while the list was open may have changed the rows it names.
    if (SelIndex > n || sites.rows() != n || sites(SelIndex, 1) != SelSiteID) {
        st_.dialogs().beep();
        st_.dialogs().msgBox("Error!  The calibration data set has changed since this list was "
                             "made.\nPlease open the site deletion window again.",
                             forms::Buttons::OK, Title);
        close();
        return;
    }
    // With six sites one can still go, which leaves five; with five the request is refused and the
    // window stays open.
    if (n <= MinSites) {
        st_.dialogs().beep();
        st_.dialogs().msgBox("A calibration needs at least " + std::to_string(MinSites) +
                                 " sample sites: no further site can be deleted.",
                             forms::Buttons::OK, Title);
        return;
    }
    // The call is given the count from before the deletion, so SampleCount is lowered after it.
    regression::deleteCalibrationSite(merge_.pending(), SelIndex, n, merge_.DepthCount);
    merge_.SampleCount = n - 1;
    st_.dialogs().msgBox("All data associated with site # " + rt::displayNumber(SelSiteID) +
                             " have been removed form the calibration data set.",
                         forms::Buttons::OK, Title);
    // The list still names the deleted site, so the window closes and has to be opened again for
    // another deletion.
    close();
}

void frmMLRMergeSubD::Command2_Click() {
    close();
}

void frmMLRMergeSubD::CHelp_Click() {
    common::ShowHelpDoc(st_, "67");
}

} // namespace doreridoz
