// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/settings.h"
#include "design/frmParse.h"
#include "design/frmSRS.h"
#include "design/window_fixture.h"
#include "forms/controls.h"
#include "forms/grid.h"
#include "forms/picturebox.h"
#include "forms/screen_reader.h"
#include "forms/testing/modal.h"
#include "forms/testing/screenshot.h"
#include "forms/testing/scripted.h"
#include "forms/testing/tabwalk.h"
#include "runtime/files_testing.h"
#include "testing/tempdir.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace design;
using design::testing::startMain;
using design::testing::writeSettings;

namespace {

// n sites on a 10 m grid, 25 to a row, with scores spread over the signal space.
SurveyData gridSurvey(int n, int numSignals = 2) {
    SurveyData s;
    s.NumSites = n;
    s.NumSignals = numSignals;
    for (int i = 0; i < n; ++i) {
        s.SiteID.push_back(i + 1);
        s.XCoord.push_back(10.0 * (i % 25));
        s.YCoord.push_back(10.0 * (i / 25));
        // Two low-discrepancy sequences cover the signal square evenly.
        const double u = std::fmod(0.6180339887 * i, 1.0),
                     v = std::fmod(0.7548776662 * i + 0.3, 1.0);
        s.Z1.push_back(3.0 * (2 * u - 1));
        s.Z2.push_back(3.0 * (2 * v - 1));
        s.Sig1.push_back(1);
        s.Sig2.push_back(1);
        s.SiteStatus.push_back(StatusActive);
    }
    return s;
}

int countStatus(const SurveyData& s, int code) {
    return static_cast<int>(std::count(s.SiteStatus.begin(), s.SiteStatus.end(), code));
}

struct Design : ::testing::Test {
    tavotest::TempDir dir;
    forms::testing::TestPlatform tp;
    VediState st{tp.platform};
    std::unique_ptr<frmMain> main;
    frmSRS* w = nullptr;

    void start(SurveyData s) {
        writeSettings(dir.path());
        main = startMain(st);
        st.header = {"farm", "AB12", "", "", false};
        std::filesystem::create_directories(dir / "data" / "farm");
        st.survey = std::move(s);
        st.DecorrDone = 1;
        main->mnuSRS->setEnabled(true);
        main->mnuMask->setEnabled(true);
    }
    void open() {
        main->mnuSRS_Click();
        w = st.windows.find<frmSRS>();
    }
};
} // namespace

TEST_F(Design, OptionsFollowTheAvailableSites) {
    SurveyData s = gridSurvey(100);
    for (int i = 0; i < 21; ++i)
        s.SiteStatus[i] = StatusMasked; // 79 available
    start(s);
    open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "SRS Sample Site Selection");
    EXPECT_FALSE(w->Option3->isEnabled());
    EXPECT_TRUE(w->Option2->isChecked());
    EXPECT_EQ(w->LblSS->text(), "12");
    EXPECT_EQ(w->LblDN->text(), "1");
    EXPECT_EQ(w->LblMS->text(), "Total Survey size =  100  Active (available) Survey size =  79");
    EXPECT_FALSE(w->Check2->isEnabled()); // no transition analysis
    EXPECT_FALSE(w->Check3->isEnabled()); // fewer than 400 sites
    EXPECT_FALSE(w->mnuSRSReduce->menuAction()->isEnabled());
    w->Option1->click();
    EXPECT_EQ(w->LblSS->text(), "6");
}

TEST_F(Design, TooFewSitesCloseTheWindow) {
    SurveyData s = gridSurvey(100);
    for (int i = 0; i < 77; ++i)
        s.SiteStatus[i] = StatusMasked; // 23 available
    start(s);
    open();
    EXPECT_EQ(w, nullptr);
    EXPECT_EQ(tp.dialogs.last().text,
              "There are not enough avaliable survey sites to generate any more Sampling Designs");
    EXPECT_FALSE(main->mnuSRS->isEnabled());
}

TEST_F(Design, LargeSurveysOfferTheReductions) {
    const std::pair<int, std::array<bool, 4>> cases[] = {
        {5000, {true, false, false, false}},
        {7500, {true, true, false, false}},
        {12500, {true, true, true, true}},
    };
    for (const auto& [n, on] : cases) {
        start(gridSurvey(n, 1));
        open();
        EXPECT_TRUE(w->mnuSRSReduce->menuAction()->isEnabled()) << n;
        EXPECT_TRUE(w->Check3->isEnabled());
        const QAction* items[4] = {w->mnuSRSr50, w->mnuSRSr67, w->mnuSRSr75, w->mnuSRSr80};
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(items[k]->isEnabled(), on[k]) << n << " " << k;
        w->Command3_Click();
        main.reset();
    }
}

TEST_F(Design, SearchThenSaveRecordsTheDesign) {
    start(gridSurvey(200));
    open();
    w->Check1->click();
    w->HScroll1->setValue(110);
    EXPECT_EQ(w->Text1->text(), "1.10");
    w->Command2_Click();
    ASSERT_FALSE(w->Command4->isHidden()) << tp.dialogs.last().text;
    EXPECT_EQ(w->Command4->text(), "Save Current Design");
    EXPECT_EQ(w->Command5->text(), "Generate New Design");
    EXPECT_EQ(w->Command3->text(), "Finished");
    EXPECT_TRUE(w->Command2->isHidden());
    EXPECT_FALSE(w->Frame1->isEnabled());
    EXPECT_EQ(countStatus(st.survey, StatusTarget), 30);
    EXPECT_EQ(w->LblMS->text().left(39), "Algorithm FINISHED:  Final Opt-Criteria");

    w->Command4_Click();
    EXPECT_EQ(tp.dialogs.last().text,
              "SRSD sampling design information has been saved to AB12rsd1.txt");
    for (const char* f : {"AB12rsd1.txt", "AB12gps1.txt", "AB12xrs1.asc"})
        EXPECT_TRUE(std::filesystem::exists(dir / "data" / "farm" / f)) << f;
    EXPECT_EQ(st.NumDesigns, 1);
    EXPECT_EQ(countStatus(st.survey, 1), 12);
    EXPECT_EQ(countStatus(st.survey, StatusTarget), 0);
    EXPECT_FALSE(main->SDFrame->isHidden());
    EXPECT_EQ(main->LblSSn[0]->text(), " 12");
    EXPECT_FALSE(main->LblDsgn[0]->isHidden());
    EXPECT_FALSE(main->mnuMask->isEnabled());
    EXPECT_TRUE(main->mnuSHowMap->isEnabled());
    EXPECT_EQ(w->LblDN->text(), " 2");
    EXPECT_FALSE(w->Command2->isHidden());
}

// A screen reader finds the buttons of a finished search where the user sees them: each one
// showing, inside the window, and reachable from the window through the accessible tree.
TEST_F(Design, TheButtonsOfAFinishedSearchReachAScreenReader) {
    start(gridSurvey(200));
    open();
    w->Command2_Click();
    QApplication::processEvents();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(window, nullptr);
    for (QPushButton* b : {w->Command4, w->Command5, w->Command3}) {
        SCOPED_TRACE(b->text().toStdString());
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
        ASSERT_NE(a, nullptr);
        const QAccessible::State state = a->state();
        EXPECT_FALSE(state.invisible);
        EXPECT_FALSE(state.offscreen);
        EXPECT_EQ(a->text(QAccessible::Name), b->text());
        EXPECT_TRUE(window->rect().contains(a->rect()));
        // The widget a reader meets at the button's centre is the button.
        QAccessibleInterface* hit = window;
        while (QAccessibleInterface* c =
                   hit->childAt(a->rect().center().x(), a->rect().center().y()))
            hit = c;
        EXPECT_EQ(hit->object(), b);
    }
}

// The design is saved with the sample size of the option chosen, whatever its caption reads.
// After a search the next step is keeping the design: the focus waits on "Save Current Design",
// where a Space saves it, never on "Finished", which closes the window and discards it unasked.
TEST_F(Design, AFinishedSearchLeavesTheFocusOnSave) {
    start(gridSurvey(200));
    open();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->Command2->setFocus();
    QTest::keyClick(w->Command2, Qt::Key_Space);
    ASSERT_FALSE(w->Command4->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), w->Command4);
    forms::testing::saveScreenshot(w, "vedi_frmSRS_found", dir.path());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(st.NumDesigns, 1);
    EXPECT_EQ(tp.dialogs.last().text,
              "SRSD sampling design information has been saved to AB12rsd1.txt");
    EXPECT_EQ(st.windows.find<frmSRS>(), w);
}

// "Finished" pressed while the message that the design was saved is up (a screen reader reaches
// it, a timer does) closes the window under the save, which used to go on recording the design in
// the deleted window. The save is recorded whole, as without the close, and the window goes.
TEST_F(Design, FinishedWhileTheSavedMessageIsUpKeepsTheSaveWhole) {
    forms::QtDialogs real;
    for (const bool realBox : {false, true}) {
        SCOPED_TRACE(realBox ? "real box" : "scripted box");
        forms::Dialogs& dialogs = realBox ? static_cast<forms::Dialogs&>(real) : tp.dialogs;
        forms::Platform platform{dialogs, tp.processes, tp.clock, tp.printer, {}};
        VediState state{platform};
        writeSettings(dir.path());
        std::unique_ptr<frmMain> m = startMain(state);
        m->show();
        state.header = {"farm", "AB12", "", "", false};
        std::filesystem::create_directories(dir / "data" / "farm");
        state.survey = gridSurvey(200);
        state.DecorrDone = 1;
        m->mnuSRS->setEnabled(true);
        m->mnuMask->setEnabled(true);
        m->mnuSRS_Click();
        QPointer<frmSRS> window = state.windows.find<frmSRS>();
        ASSERT_FALSE(window.isNull());
        window->Command2_Click();
        ASSERT_FALSE(window->Command4->isHidden());
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        if (realBox) {
            // Finished at once, the box answered a moment later: its own loop runs in between.
            forms::testing::whenModal([window](QWidget* box) {
                window->Command3->click();
                QTimer::singleShot(50, box, [box] { static_cast<QDialog*>(box)->accept(); });
            });
        } else {
            tp.dialogs.pressWhileShown(window, &frmSRS::Command3_Click);
        }
        window->Command4_Click();
        tp.dialogs.whileShown = nullptr;
        EXPECT_EQ(state.NumDesigns, 1);
        EXPECT_EQ(countStatus(state.survey, 1), 12);
        EXPECT_EQ(countStatus(state.survey, StatusTarget), 0);
        EXPECT_EQ(m->LblSSn[0]->text(), " 12");
        EXPECT_FALSE(m->mnuMask->isEnabled());
        for (const char* f : {"AB12rsd1.txt", "AB12gps1.txt", "AB12xrs1.asc"})
            EXPECT_TRUE(std::filesystem::remove(dir / "data" / "farm" / f)) << f;
        EXPECT_EQ(state.windows.find<frmSRS>(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
    }
}

TEST_F(Design, TheSavedDesignHasTheChosenSampleSize) {
    start(gridSurvey(200));
    open();
    w->Option3->click();
    EXPECT_EQ(w->sampleSize(), 20);
    w->LblSS->setText("n/a");
    w->Command2_Click();
    w->Command4_Click();
    EXPECT_EQ(st.designs[0].sites, 20);
    EXPECT_EQ(countStatus(st.survey, 1), 20);
}

TEST_F(Design, RejectAndCloseBoxReleaseTheCandidates) {
    start(gridSurvey(200));
    open();
    const int before = determineAvSites(st.survey);
    w->Command2_Click();
    w->Command5_Click();
    EXPECT_EQ(determineAvSites(st.survey), before);
    EXPECT_EQ(w->Command3->text(), "Finished");
    w->Command2_Click();
    EXPECT_GT(countStatus(st.survey, StatusTarget), 0);
    w->close();
    EXPECT_EQ(countStatus(st.survey, StatusTarget), 0);
}

TEST_F(Design, TheFifthDesignEndsTheDesigning) {
    start(gridSurvey(400));
    st.NumDesigns = 4;
    open();
    w->Option1->click();
    w->Command2_Click();
    w->Command4_Click();
    EXPECT_EQ(tp.dialogs.last().text,
              "Note: This was your 5th sampling design.  No further designs can be generated...");
    EXPECT_FALSE(main->mnuSRS->isEnabled());
    EXPECT_EQ(st.windows.find<frmSRS>(), nullptr);
    EXPECT_EQ(countStatus(st.survey, 5), 6);
}

TEST_F(Design, LevelListingShowsTheCurrentSettings) {
    start(gridSurvey(200));
    open();
    w->Option1->click();
    w->Command1_Click();
    auto* list = st.windows.find<frmDList>();
    ASSERT_NE(list, nullptr);
    const QString text = list->listing();
    EXPECT_TRUE(text.contains("    CC-RSD: Order 1\r\n"));
    EXPECT_TRUE(text.contains("    (2 signal data columns used )\r\n"));
    EXPECT_TRUE(text.contains("    D-Factor Value:     1.00\r\n"));
    EXPECT_TRUE(text.contains("+ 1 spatial support site"));
    list->mnuPrint_Click();
    ASSERT_EQ(tp.printer.pages.size(), 1u);
    EXPECT_EQ(tp.printer.pages[0].image.width(), forms::px(3750));
}

TEST_F(Design, ParsingWindowOffersTheStrataOfTheSurveySize) {
    start(gridSurvey(1001));
    open();
    w->Check3->click();
    auto* p = st.windows.find<frmParse>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Label2->text(), " 4 distinct strata");
    EXPECT_TRUE(p->Option[3]->isEnabled());
    EXPECT_FALSE(p->Option[4]->isEnabled());
    p->Option[2]->click();
    p->Command1_Click();
    EXPECT_EQ(w->ParseStrata, 4);
    EXPECT_EQ(w->ParseStratum, 2);
    EXPECT_EQ(tp.dialogs.last().text,
              "Note: Parsing will be in effect for the next SRS design only.");
    w->SetParseValues(3, 3);
    EXPECT_EQ(tp.dialogs.last().text, "Error!  Invalid Parsing Values!");
    EXPECT_EQ(w->ParseStrata, 4);
    w->Check3->click(); // unticked: no stratification
    EXPECT_EQ(w->ParseStrata, 1);
}

// Cancel in the parsing window switches the parsing off: no stratification, the box unticked
// without the parsing window opening again, and an open level listing without the parsing line.
TEST_F(Design, CancellingTheParsingUnticksTheBoxAndEndsTheStratification) {
    start(gridSurvey(1001));
    open();
    w->Command1_Click();
    auto* list = st.windows.find<frmDList>();
    ASSERT_NE(list, nullptr);
    w->Check3->click();
    QPointer<frmParse> parse = st.windows.find<frmParse>();
    ASSERT_FALSE(parse.isNull());
    EXPECT_TRUE(list->listing().contains("Data Parsing / Stratification Invoked"));
    w->SetParseValues(4, 2);
    parse->Command2_Click();
    EXPECT_EQ(w->ParseStrata, 1);
    EXPECT_EQ(w->ParseStratum, 0);
    EXPECT_FALSE(w->Check3->isChecked());
    EXPECT_TRUE(parse.isNull() || parse->isUnloaded());
    const frmParse* now = st.windows.find<frmParse>();
    EXPECT_TRUE(now == nullptr || now->isUnloaded());
    EXPECT_FALSE(list->listing().contains("Data Parsing / Stratification Invoked"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(Design, DecliningTheAutomaticSelectionLeavesTheStrataAlone) {
    start(gridSurvey(1000));
    open();
    tp.dialogs.answer(forms::Answer::No);
    w->mnuSRSAutoLimited->trigger();
    EXPECT_EQ(
        tp.dialogs.last().text,
        "Note: there are  9 designs to analyze.\nDo you still wish to invoke the ADS algorithm?");
    EXPECT_EQ(w->ParseStrata, 1);
    EXPECT_EQ(w->ParseStratum, 0);
    EXPECT_EQ(st.windows.find<frmSRSOpt>(), nullptr);
}

TEST_F(Design, TheAutomaticSelectionShowsItsScores) {
    start(gridSurvey(400));
    open();
    tp.dialogs.answer(forms::Answer::Yes);
    w->mnuSRSAutoLimited->trigger();
    auto* r = st.windows.find<frmSRSOpt>();
    ASSERT_NE(r, nullptr) << tp.dialogs.last().text;
    EXPECT_EQ(r->FGopt->textMatrix(0, 2), "F= 0.90");
    EXPECT_EQ(r->FGopt->textMatrix(2, 0), "Strata 2");
    EXPECT_FALSE(r->FGopt->textMatrix(1, 2).isEmpty());
    EXPECT_TRUE(r->FGopt->textMatrix(1, 1).isEmpty()); // limited: only 0.90, 1.00, 1.10
    EXPECT_EQ(r->lblBest->text().left(43), "The best design was generated using strata ");
    EXPECT_EQ(w->ParseStrata, 2);
    EXPECT_EQ(w->ParseStratum, 1);
    EXPECT_EQ(w->Text1->text(), "1.00");
    EXPECT_TRUE(w->Check1->isChecked());
    EXPECT_EQ(countStatus(st.survey, StatusTarget), 0);
}

TEST_F(Design, ReduceRecoverAndSupportSiteOptions) {
    SurveyData s = gridSurvey(5000, 1);
    s.SiteStatus[3] = StatusMasked;
    start(s);
    open();
    w->mnuSRSr50->trigger();
    EXPECT_EQ(tp.dialogs.last().text, "The active # of survey sites have been reduced by 50%");
    EXPECT_TRUE(tp.dialogs.last().beepBefore);
    EXPECT_EQ(st.survey.SiteStatus[0], StatusRemoved);
    EXPECT_EQ(st.survey.SiteStatus[1], StatusActive);
    EXPECT_EQ(st.survey.SiteStatus[3], StatusMasked);
    EXPECT_FALSE(w->mnuSRSReduce->menuAction()->isEnabled());
    EXPECT_TRUE(w->mnuSRSRecover->isEnabled());

    // Reopened with reduced sites, the window still offers the recovery.
    w->Command3_Click();
    open();
    EXPECT_TRUE(w->mnuSRSRecover->isEnabled());
    w->mnuSRSRecover->trigger();
    EXPECT_EQ(tp.dialogs.last().text, "All previously removed survey sites have been recovered.");
    EXPECT_EQ(st.survey.SiteStatus[0], StatusActive);
    EXPECT_EQ(st.survey.SiteStatus[3], StatusMasked);

    w->mnuSSexclude->trigger();
    EXPECT_EQ(w->LblSS->text(), "10");
    EXPECT_EQ(w->Option3->text(), "n=18 (full design)");
    EXPECT_EQ(tp.dialogs.last().text, "Support sites will be excluded from all sample designs.");
    w->Option3->click();
    EXPECT_EQ(w->LblSS->text(), "18");
    w->mnuSSinclude->trigger();
    EXPECT_EQ(w->LblSS->text(), "20");
}

TEST_F(Design, AFailedSaveRecordsNothing) {
    start(gridSurvey(200));
    open();
    w->Command2_Click();
    std::filesystem::remove_all(dir / "data" / "farm");
    w->Command4_Click();
    EXPECT_EQ(tp.dialogs.last().text.rfind("Error!  The design file could not be written", 0), 0u);
    EXPECT_EQ(st.NumDesigns, 0);
    EXPECT_EQ(countStatus(st.survey, 1), 0);
    EXPECT_TRUE(main->SDFrame->isHidden());
    EXPECT_FALSE(w->Command4->isHidden()); // still in review: the user can try again
}

// A design whose save waited in vain for another program at work in the project folder was told
// three times: heard as not saved, then a box naming the holder, then "Error!  The design file
// could not be written: ... Another program holds this folder locked ...". One box tells it,
// with the step's sentence, and the design stays in review to be saved again.
TEST_F(Design, AWaitThatRunsOutIsToldInOneBox) {
    start(gridSurvey(200));
    open();
    w->Command2_Click();
    const rt::Path folder = dir / "data" / "farm";
    ASSERT_TRUE(rt::testing::takeLockAs(folder.string(), ::getppid()));
    const long long wait = rt::testing::setLockWait(100);
    tp.dialogs.clear();
    w->Command4_Click();
    rt::testing::setLockWait(wait);
    rt::testing::dropLockAs(folder.string(), ::getppid());
    ASSERT_EQ(tp.dialogs.messages().size(), 1u) << tp.dialogs.last().text;
    EXPECT_EQ(tp.dialogs.last().title, "TAVO-VEDI");
    EXPECT_EQ(tp.dialogs.last().text.rfind("The files of " + folder.string() + " are held by ", 0),
              0u)
        << tp.dialogs.last().text;
    EXPECT_TRUE(tp.dialogs.last().text.ends_with(
        ". Save again once that program is done.\nNothing was saved. The design has not been "
        "saved."))
        << tp.dialogs.last().text;
    EXPECT_EQ(st.NumDesigns, 0);
    EXPECT_FALSE(w->Command4->isHidden());
}

TEST_F(Design, ADesignIsSavedWholeOrNotAtAll) {
    const char* names[] = {"AB12rsd1.txt", "AB12gps1.txt", "AB12xrs1.asc"};
    auto earlier = [](const char* n) { return std::string("earlier ") + n + "\r\n"; };
    start(gridSurvey(200));
    // Files of an earlier design of the same number, which a failed save must not touch.
    for (const char* n : names)
        dir.write(std::string("data/farm/") + n, earlier(n));
    open();
    w->Command2_Click();
    for (int failing : {1, 2, 0}) {
        SCOPED_TRACE(failing);
        rt::failWriteAfter(failing, rt::SysError::DiskFull);
        w->Command4_Click();
        EXPECT_EQ(tp.dialogs.last().text, "Error!  The design file could not be written:\n" +
                                              (dir / "data" / "farm" / names[failing]).string() +
                                              "\nDisk full.\nThe design has not been saved.");
        for (const char* n : names)
            EXPECT_EQ(dir.read(std::string("data/farm/") + n), earlier(n));
        // Nothing but the earlier files.
        std::vector<std::string> left;
        for (const auto& e : std::filesystem::directory_iterator(dir / "data" / "farm"))
            left.push_back(e.path().filename().string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"AB12gps1.txt", "AB12rsd1.txt", "AB12xrs1.asc"}));
        EXPECT_EQ(st.NumDesigns, 0);
        EXPECT_EQ(countStatus(st.survey, 1), 0);
    }
    // Once the disk has room again, the same design is saved in full.
    w->Command4_Click();
    EXPECT_EQ(tp.dialogs.last().text,
              "SRSD sampling design information has been saved to AB12rsd1.txt");
    for (const char* n : names)
        EXPECT_NE(dir.read(std::string("data/farm/") + n), earlier(n)) << n;
    EXPECT_EQ(st.NumDesigns, 1);
}

// Tab enters the sample-size group at the chosen size (n=12 at first), not at its first option,
// n=6.
TEST_F(Design, TabEntersTheSizeGroupAtTheChosenSize) {
    start(gridSurvey(100));
    open();
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // From the stop before the group, as Tab stood when the window opened.
    const std::vector<std::string> walk = forms::testing::tabWalk(w);
    const auto first = std::find_if(walk.begin(), walk.end(),
                                    [](const std::string& n) { return n.rfind("Option", 0) == 0; });
    ASSERT_NE(first, walk.end());
    const std::string before = first == walk.begin() ? walk.back() : *(first - 1);
    auto tabIntoGroup = [&] {
        QWidget* from = w->findChild<QWidget*>(QString::fromStdString(before));
        from->setFocus();
        QTest::keyClick(from, Qt::Key_Tab);
        return QApplication::focusWidget();
    };
    EXPECT_EQ(tabIntoGroup(), w->Option2);
    w->Option3->click();
    EXPECT_EQ(tabIntoGroup(), w->Option3);
    // One stop for the group: the next Tab leaves it.
    QTest::keyClick(w->Option3, Qt::Key_Tab);
    const QWidget* next = QApplication::focusWidget();
    EXPECT_TRUE(next != w->Option1 && next != w->Option2 && next != w->Option3);
}

// The level listing follows its design window: after a search and save at n = 20, D 1.15 it shows
// those, not the "D 1.00 / n 12" it opened on, and it closes with the design window.
TEST_F(Design, TheLevelListingFollowsItsDesignWindow) {
    start(gridSurvey(200));
    open();
    w->Command1_Click();
    QPointer<frmDList> list = st.windows.find<frmDList>();
    ASSERT_FALSE(list.isNull());
    EXPECT_TRUE(list->listing().contains("    Sample Size:        12\r\n"));
    w->Option3->click();
    w->Check1->click();
    w->HScroll1->setValue(115);
    w->Command2_Click();
    w->Command4_Click();
    ASSERT_EQ(st.NumDesigns, 1) << tp.dialogs.last().text;
    ASSERT_FALSE(list.isNull());
    const QString shown = list->listing();
    EXPECT_TRUE(shown.contains("    D-Factor Value:     1.15\r\n"));
    EXPECT_TRUE(shown.contains("    Sample Size:        20\r\n"));
    // What a listing opened now shows.
    w->Command1_Click();
    list = st.windows.find<frmDList>();
    ASSERT_FALSE(list.isNull());
    EXPECT_EQ(list->listing(), shown);

    w->Command3_Click();
    EXPECT_TRUE(list.isNull() || list->isUnloaded());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The report names the stratum the search used: a stratum chosen in the parsing window while a
// design waits is not printed in that design's report, since the search drew from every site.
// Unticking "Invoke Parsing" closes the parsing window, which could otherwise put a stratum in
// force for the next search.
TEST_F(Design, TheReportNamesTheStratumTheSearchUsed) {
    start(gridSurvey(400));
    open();
    w->Check3->click();
    QPointer<frmParse> parse = st.windows.find<frmParse>();
    ASSERT_FALSE(parse.isNull());
    w->Command2_Click();
    ASSERT_FALSE(w->Command4->isHidden()) << tp.dialogs.last().text;
    parse->Option[1]->click();
    parse->Command1_Click();
    w->Command4_Click();
    const std::string report = dir.read("data/farm/AB12rsd1.txt");
    EXPECT_NE(report.find("Target Information for SRS Sampling Design # 1"), std::string::npos);
    EXPECT_EQ(report.find("Parsing Algorithm"), std::string::npos);

    w->Check3->click();
    parse = st.windows.find<frmParse>();
    ASSERT_FALSE(parse.isNull());
    w->Check3->click();
    EXPECT_TRUE(parse.isNull() || parse->isUnloaded());
    EXPECT_EQ(w->ParseStrata, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A search ends with its criteria in the status line while the focus goes on to saving: the
// criteria were shown and never heard. They are told, and Tab reaches the status line.
TEST_F(Design, TheFinishedSearchIsHeardAndItsStatusReachedByTab) {
    start(gridSurvey(200));
    open();
    w->Command2_Click();
    ASSERT_EQ(w->LblMS->text().left(42), "Algorithm FINISHED:  Final Opt-Criteria = ");
    EXPECT_EQ(forms::lastAnnouncement(w), w->LblMS->text().simplified());
    const std::vector<std::string> stops = forms::testing::tabWalk(w);
    EXPECT_NE(std::find(stops.begin(), stops.end(), "LblMS"), stops.end());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w->LblMS)->text(QAccessible::Name),
              w->LblMS->text());
}
