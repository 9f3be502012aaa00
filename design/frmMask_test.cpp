// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/settings.h"
#include "common/survey_file.h"
#include "design/frmMask.h"
#include "design/window_fixture.h"
#include "forms/controls.h"
#include "forms/screen_reader.h"
#include "forms/testing/scripted.h"
#include "forms/testing/tabwalk.h"
#include "testing/tempdir.h"

#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace design;
using design::testing::startMain;
using design::testing::writeSettings;

namespace {
// Drives the manual selection window and the export window behind Exit through their real
// handlers, with scripted dialogs and a temporary folder. The fixture starts the main window,
// fills a survey of 60 sites directly in the shared state, and opens the selection window from its
// menu entry. The tests then type numbers, click, and check labels, site statuses, menu entries
// and the files written. Timer ticks are called by hand, so no test waits for real time.
struct Manual : ::testing::Test {
    tavotest::TempDir dir;
    forms::testing::TestPlatform tp;
    VediState st{tp.platform};
    std::unique_ptr<frmMain> main;
    frmMask* w = nullptr;

    Manual() {
        writeSettings(dir.path());
        std::filesystem::create_directories(dir / "data" / "farm");
        main = startMain(st);
        st.header = {"farm", "AB12", "", "", false};
        SurveyData& s = st.survey;
        s.NumSites = 60;
        s.NumSignals = 1;
        for (int i = 0; i < 60; ++i) {
            s.SiteID.push_back(i == 30 ? 17 : i + 1); // two sites share number 17
            s.XCoord.push_back(i);
            s.YCoord.push_back(2 * i);
            s.Sig1.push_back(40 + i);
            s.Z1.push_back(-1.5 + i * 0.05);
            // Position 5 is site number 6, the one masked site, which the unselect test relies on.
            s.SiteStatus.push_back(i == 5 ? StatusMasked : StatusActive);
        }
        // The entry is enabled by hand because the survey was put into the state directly, not
        // loaded through the program.
        main->mnuMask->setEnabled(true);
        main->mnuMask_Click();
        w = st.windows.find<frmMask>();
    }
    // The click handler clears the box, so each call has to supply its number again.
    void act(QPushButton* b, const char* number) {
        w->Text1->setText(number);
        b->click();
    }
    // A design of three sites saved, then Exit: the export window it opens (null where none).
    frmOutFD* exitWithADesign() {
        // Selects the single site numbered 3, at position 2; the export test looks for its status
        // in that record.
        act(w->Command1, "3");
        w->Check1->click();
        w->Command3_Click();
        main->mnuVPOF->setEnabled(true);
        main->mnuExit_Click();
        return st.windows.find<frmOutFD>();
    }
};
} // namespace

TEST_F(Manual, SelectAndUnselectByNumber) {
    act(w->Command1, "17");
    // The two spaces before 17 are the one in the message and the one displayNumber puts in front
    // of the number.
    EXPECT_EQ(w->Label2->text(), " Action: Site  17 successfully selected.");
    EXPECT_EQ(st.survey.SiteStatus[16], StatusUserDesign);
    EXPECT_EQ(st.survey.SiteStatus[30], StatusActive); // only the first site numbered 17
    EXPECT_TRUE(w->Text1->text().isEmpty());
    act(w->Command1, "17");
    EXPECT_EQ(w->Label2->text(), " Attention: This site is already selected!");
    // 99999 fills the five characters the box takes and is above every number in this survey.
    act(w->Command1, "99999");
    EXPECT_EQ(w->Label2->text(), " Warning! Site  99999 does not exist.");
    EXPECT_EQ(forms::foreColour(w->Label2), QColor(255, 0, 0));
    act(w->Command2, "9");
    EXPECT_EQ(w->Label2->text(), " Attention: This site is not currently selected!");
    act(w->Command2, "6"); // a masked site becomes active
    EXPECT_EQ(w->Label2->text(), " Action: Site  6 successfully unselected.");
    EXPECT_EQ(st.survey.SiteStatus[5], StatusActive);

    // Site 17 is still selected from above, so the list holds three sites, in storage order and
    // not in the order of the clicks.
    act(w->Command1, "40");
    act(w->Command1, "12");
    w->Command4_Click();
    EXPECT_EQ(w->Text2->toPlainText(), " Selected Sites:   12  17  40");
}

TEST_F(Manual, DoneWithTheSaveBoxWritesTheDesign) {
    w->Check1->click();
    w->Command3_Click(); // nothing selected
    EXPECT_EQ(tp.dialogs.last().text, "Sample count = 0, hence no output file was created...");
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "farm" / "AB12ugsd.txt"));

    // Done closed the window even though nothing was saved, so it is opened afresh and w is looked
    // up again.
    main->mnuMask_Click();
    w = st.windows.find<frmMask>();
    act(w->Command1, "3");
    act(w->Command1, "8");
    w->Check1->click();
    w->Command3_Click();
    EXPECT_EQ(tp.dialogs.last().text,
              "User generated sampling design information has been saved to AB12ugsd.txt");
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "farm" / "AB12ugsd.txt"));
    EXPECT_EQ(st.ManualDesign, 1);
    // Two sites, 3 and 8, were selected; the space again comes from the number format.
    EXPECT_EQ(main->Lblssmdn->text(), " 2");
    EXPECT_FALSE(main->Lblssmdc->isHidden());
    EXPECT_FALSE(main->mnuMask->isEnabled());
    EXPECT_TRUE(main->mnuSHowMap->isEnabled());
}

TEST_F(Manual, AFailedSaveKeepsTheDesignUnrecorded) {
    // With the project folder gone the file cannot be written, which forces the error path.
    std::filesystem::remove_all(dir / "data" / "farm");
    act(w->Command1, "3");
    w->Check1->click();
    w->Command3_Click();
    // Only the start of the message is compared, since a path and a system error text follow it.
    EXPECT_EQ(tp.dialogs.last().text.rfind("Error!  The user design file could not be written", 0),
              0u);
    EXPECT_EQ(st.ManualDesign, 0);
    EXPECT_TRUE(main->mnuMask->isEnabled());
    // Done returns before close() when the save fails, so the window is still there.
    EXPECT_NE(st.windows.find<frmMask>(), nullptr);
}

TEST_F(Manual, ExitWithADesignExportsTheSurveyThenAsks) {
    auto* out = exitWithADesign();
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(out->Frame1->isHidden());
    out->Timer1_Timer();
    EXPECT_FALSE(out->done); // the export waits for the second tick
    out->Timer1_Timer();
    EXPECT_TRUE(out->done);
    EXPECT_EQ(out->Label2->text(), "AB12data.svy output signal data file created");
    EXPECT_EQ(out->Label1->text(), " 60 lines were successfully exported");
    EXPECT_FALSE(out->Frame1->isHidden());
    EXPECT_EQ(out->focusWidget(), out->Command1); // the window showed no control focused
    auto back = common::readSvyFile(dir / "data" / "farm" / "AB12data.svy");
    ASSERT_TRUE(back.ok) << back.message;
    EXPECT_EQ(back.file.numSites, 60);
    // Record 2 is the site numbered 3, and column 1 holds the status.
    EXPECT_EQ(back.file.records[2][1], StatusUserDesign);

    out->Command2_Click(); // No: back to the program
    EXPECT_EQ(tp.ended, 0);
    // Changed in place with no dataChanged call, so the new value can reach the file only through
    // another export.
    st.survey.Sig1[0] = 99;
    // Closed before its timer has written, the window writes nothing: its timer goes with it.
    main->mnuExit_Click();
    out = st.windows.find<frmOutFD>();
    out->close();
    for (int t = 0; t < 2; ++t) { // a tick the timer had queued before the close
        QTimerEvent tick(out->Timer1->timerId());
        QCoreApplication::sendEvent(out->Timer1, &tick);
    }
    back = common::readSvyFile(dir / "data" / "farm" / "AB12data.svy");
    // Column 4 holds Sig1, which was 40 for the first site when the first export ran.
    EXPECT_NE(back.file.records[0][4], 99);
    // Deferred deletions normally wait for the event loop, which is not running here, so they are
    // carried out explicitly; out must not be used until it is assigned again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main->mnuExit_Click();
    out = st.windows.find<frmOutFD>();
    out->Timer1_Timer();
    out->Timer1_Timer();
    back = common::readSvyFile(dir / "data" / "farm" / "AB12data.svy");
    EXPECT_EQ(back.file.records[0][4], 99); // exiting again rewrites the file
    out->Command1_Click();
    EXPECT_EQ(tp.ended, 1);
}

// The export's count comes before the Yes/No that ends the program: it was shown and never
// heard, and the focus went straight to Yes. It is told first and stays in reach of Tab.
TEST_F(Manual, TheExportedCountIsHeardBeforeTheExitQuestion) {
    auto* out = exitWithADesign();
    ASSERT_NE(out, nullptr);
    out->Timer1_Timer();
    out->Timer1_Timer();
    ASSERT_TRUE(out->done);
    EXPECT_EQ(forms::lastAnnouncement(out),
              "AB12data.svy output signal data file created, 60 lines were successfully exported");
    const std::vector<std::string> stops = forms::testing::tabWalk(out);
    // Both result labels come before Yes and No in the Tab order, although the focus starts on
    // Yes.
    EXPECT_EQ(stops, (std::vector<std::string>{"Label2", "Label1", "Command1", "Command2"}));
    EXPECT_EQ(out->focusWidget(), out->Command1);
}
