// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/regression/frmMLRMergeSubD.h"
#include "doreridoz/regression/merge.h"
#include "forms/controls.h"
#include "forms/testing/screenshot.h"
#include "doreridoz/app/mlr_fixture.h"
#include "forms/testing/textfit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <filesystem>

using namespace doreridoz;

namespace {

// Exercises the site deletion window against a real pending merge. mergeOpen brings up a merge
// window with a finished merge, openDeletion opens the deletion window from it, and entries reads
// the site list as text. The tests check that a deletion moves the later rows up in the tables,
// that refused or cancelled requests change nothing, and that the window closes along with the
// merge window. mergeOpen has to run before openDeletion, which uses the merge pointer it sets.
struct SiteDeletion : doreridoz::testing::MergedHub {
    frmMLRMerge* merge = nullptr;

    // n sites (IDs 10, 11, ...) and d depths merged again in an open merge window.
    void mergeOpen(int n, int d) {
        openMerged(n, d);
        // The answer has to be ready before the menu click, because a question raised there is
        // answered while the click is still running.
        tp.dialogs.answer(forms::Answer::Yes);
        hub->mnusubSelect_Click();
        merge = st.windows.find<frmMLRMerge>();
        // A fatal assertion leaves this helper alone, not the test that called it.
        ASSERT_NE(merge, nullptr);
        merge->Command1_Click();
        // Command6 appears at the very end of a successful merge, so seeing it shows that the
        // merge went through.
        ASSERT_TRUE(shown(merge->Command6, merge));
    }
    frmMLRMergeSubD* openDeletion() {
        merge->Command6_Click();
        // Opening the window brings up the outlier warning first. Clearing it lets a test expect
        // its own message as the single one.
        tp.dialogs.clear();
        return st.windows.find<frmMLRMergeSubD>();
    }
    static QStringList entries(const frmMLRMergeSubD* w) {
        QStringList s;
        for (int k = 0; k < w->Combo1->count(); ++k)
            s << w->Combo1->itemText(k);
        return s;
    }
};

} // namespace

// Follows a deletion from the choice to the hub: two of seven sites go, one from the middle and
// one from the top, and the remaining rows are compared with copies taken at the start.
TEST_F(SiteDeletion, SelectDeleteAndReopen) {
    mergeOpen(7, 2);
    // Copies are taken because the deletions change the pending tables in place.
    const regression::Matrix cand = merge->pending().MLRCandMat;
    const regression::Matrix y = merge->pending().MLRYMat;
    // The pointer turns null if closing destroys the window, so it can be tested after the
    // deletion.
    QPointer<frmMLRMergeSubD> w = openDeletion();
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->windowTitle(), "Site Deletion ");
    EXPECT_EQ(entries(w), (QStringList{"none", "10", "11", "12", "13", "14", "15", "16"}));
    EXPECT_FALSE(shown(w->Command1, w));
    // Entry 3 is the third site, since "none" holds entry 0: 10, 11, then 12.
    w->Combo1->setListIndex(3);
    EXPECT_EQ(w->SelIndex, 3);
    EXPECT_EQ(w->SelSiteID, 12);
    EXPECT_TRUE(shown(w->Command1, w));
    w->Combo1->setListIndex(0);
    EXPECT_EQ(w->SelSiteID, 0);
    EXPECT_FALSE(shown(w->Command1, w));
    w->Command1_Click(); // hidden: nothing happens
    EXPECT_EQ(merge->pending().MLRSiteTab.rows(), 7);

    w->Combo1->setListIndex(3);
    w->Command1_Click();
    // Two spaces stand before 12 because the formatted number brings a leading space of its own.
    expectOnlyMessage("All data associated with site #  12 have been removed form the "
                      "calibration data set.",
                      false);
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    EXPECT_EQ(merge->SampleCount, 6);
    EXPECT_EQ(merge->pending().MLRInfo[1], 6);
    // Row 3 was deleted, so the former row 4 with site 13 takes its place and the former row 7
    // becomes row 6.
    EXPECT_EQ(merge->pending().MLRSiteTab(3, 1), 13);
    EXPECT_EQ(merge->pending().MLRCandMat(3, 2), cand(4, 2));
    EXPECT_EQ(merge->pending().MLRYMat(6, 3), y(7, 3));

    // Reopened: one site fewer; deleting the first moves every row up.
    w = openDeletion();
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(entries(w), (QStringList{"none", "10", "11", "13", "14", "15", "16"}));
    w->Combo1->setListIndex(1);
    w->Command1_Click();
    EXPECT_EQ(merge->pending().MLRInfo[1], 5);
    ASSERT_EQ(merge->pending().MLRSiteTab.rows(), 5);
    EXPECT_EQ(merge->pending().MLRSiteTab(1, 1), 11);
    EXPECT_EQ(merge->pending().MLRCandMat(1, 2), cand(2, 2));
    // After two deletions the former row 7 has moved up to row 5.
    EXPECT_EQ(merge->pending().MLRYMat(5, 1), y(7, 1));
    // Accepting the merge carries the count to the hub.
    merge->Command4_Click();
    EXPECT_EQ(hub->Lblssn->text(), "5");
}

// Five sites is the smallest set allowed, so even a valid choice is refused. Help and Cancel must
// then leave the tables as they are.
TEST_F(SiteDeletion, FiveSitesStayAndCancelAndHelpDeleteNothing) {
    mergeOpen(5, 1);
    frmMLRMergeSubD* w = openDeletion();
    ASSERT_NE(w, nullptr);
    w->Combo1->setListIndex(5);
    w->Command1_Click();
    expectOnlyMessage("A calibration needs at least 5 sample sites: no further site can be "
                      "deleted.",
                      true);
    EXPECT_EQ(merge->pending().MLRSiteTab.rows(), 5);
    EXPECT_EQ(merge->SampleCount, 5);
    // The refusal is removed so that the help request's message is the one counted.
    tp.dialogs.clear();
    w->CHelp_Click();
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_NE(tp.dialogs.messages()[0].text.find("hdoc67.rtf"), std::string::npos);
    QPointer<frmMLRMergeSubD> guard(w);
    w->Command2_Click();
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());
    EXPECT_EQ(merge->pending().MLRInfo[1], 5);
}

// First changes the tables behind an open list, then closes the merge window under an open
// deletion window.
TEST_F(SiteDeletion, AStaleListDeletesNothingAndTheWindowGoesWithTheMergeWindow) {
    mergeOpen(7, 2);
    QPointer<frmMLRMergeSubD> w = openDeletion();
    ASSERT_FALSE(w.isNull());
    w->Combo1->setListIndex(7);
    // Another site removed meanwhile: the list's row 7 no longer exists.
    regression::deleteCalibrationSite(merge->pending(), 1, 7, 2);
    // The count is lowered by hand, as the window itself does after a deletion. Entry 7 now lies
    // past the 6 sites, which is what triggers the refusal.
    merge->SampleCount = 6;
    w->Command1_Click();
    expectOnlyMessage("Error!  The calibration data set has changed since this list was made.\n"
                      "Please open the site deletion window again.",
                      true);
    EXPECT_EQ(merge->pending().MLRSiteTab.rows(), 6);
    EXPECT_TRUE(w.isNull() || !w->isVisible());

    w = openDeletion();
    ASSERT_FALSE(w.isNull());
    merge->Command2_Click();
    // Qt destroys a window marked for later deletion when this event is delivered. Sending it here
    // lets the destruction happen inside the test, without an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull() || !w->isVisible());
}

// Chooses entry 2, site 11, so that the delete button is in the picture, and checks that the
// captions fit their controls.
TEST_F(SiteDeletion, Screenshot) {
    mergeOpen(7, 2);
    frmMLRMergeSubD* w = openDeletion();
    w->Combo1->setListIndex(2);
    forms::testing::saveScreenshot(w, "doreridoz_frmMLRMergeSubD", dir.path());
    EXPECT_EQ(forms::testing::unfitCaptions(w), std::vector<std::string>{});
    EXPECT_EQ(w->Combo1->currentText(), "11");
    EXPECT_TRUE(shown(w->Command1, w));
}
