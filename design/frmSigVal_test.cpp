// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/settings.h"
#include "design/frmSigDecorr.h"
#include "design/frmSigVal.h"
#include "design/window_fixture.h"
#include "forms/controls.h"
#include "forms/grid.h"
#include "forms/screen_reader.h"
#include "forms/testing/scripted.h"
#include "forms/testing/tabwalk.h"
#include "testing/tempdir.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace design;
using design::testing::writeSettings;
using design::testing::startMain;
using forms::Answer;

namespace {

// A one-signal transect survey of rows of 20 sites 1 m apart, whose standard scores are the
// given spikes on a flat, slightly noisy background.
SurveyData rowsSurvey(int rows, std::vector<std::pair<int, double>> spikes = {}) {
    // Positions count from 0 and site IDs from 1, so the site at index i has ID i + 1. Index 30,
    // for example, is ID 31, in row 2 at x = 10, y = 20.
    SurveyData s;
    s.NumSignals = 1;
    s.SigLabel[0] = "EMv";
    s.SigUnits = "mS/m";
    int id = 0;
    for (int r = 1; r <= rows; ++r)
        for (int k = 0; k < 20; ++k) {
            ++id;
            s.SiteID.push_back(id);
            s.RowNum.push_back(r);
            s.XCoord.push_back(k);
            s.YCoord.push_back(10.0 * r);
            // Readings alternate between 101 and 99. The spread this gives lets the scores be
            // computed, while each background site stays about one standard deviation from the
            // mean, far below the default levels.
            s.Sig1.push_back(100 + (id % 2 ? 1 : -1));
            s.SiteStatus.push_back(StatusActive);
        }
    // Spikes are given by index, not by site ID: {7, 160} changes the site with ID 8. The index is
    // not checked and must be below 20 times the number of rows.
    for (auto [site, v] : spikes)
        s.Sig1[site] = v;
    s.NumSites = id;
    return s;
}

// Sets up a main window with a survey already in place and drives the dialogs through its menu
// handlers. Member order matters: the state is built on the test platform, and the main window,
// declared last, is destroyed before the state it was started with.
struct Validation : ::testing::Test {
    tavotest::TempDir dir;
    forms::testing::TestPlatform tp;
    VediState st{tp.platform};
    std::unique_ptr<frmMain> main;

    // Puts the survey in directly instead of importing it, so the statistics and the two menu
    // entries have to be set by hand. A test may call it again to replace the main window, header
    // and survey.
    void start(SurveyData s, bool transect) {
        writeSettings(dir.path());
        // The folder name must match the project in the header below, since accepting the data
        // writes its files to data/farm.
        std::filesystem::create_directories(dir / "data" / "farm");
        main = startMain(st);
        st.header = {"farm", "F001", "test field", "svy.txt", transect};
        st.survey = std::move(s);
        main->ComputeSignalStats();
        main->mnuSigD->setEnabled(true);
        main->mnuStats->setEnabled(true);
    }
    // Runs with the levels the window opens with. The window stays open, so a test can go on to
    // look at its results.
    frmSigDecorr* decorrelate() {
        main->mnuSigD_Click();
        auto* w = st.windows.find<frmSigDecorr>();
        w->Command1_Click();
        return w;
    }
    // Call decorrelate() first: the validation window takes its outlier count from that run when
    // it loads.
    frmSigVal* validation() {
        main->mnuSigV_Click();
        return st.windows.find<frmSigVal>();
    }
};
} // namespace

TEST_F(Validation, BarsKeepMaskingAtOrBelowOutlier) {
    start(rowsSurvey(3), true);
    main->mnuSigD_Click();
    auto* w = st.windows.find<frmSigDecorr>();
    EXPECT_EQ(w->windowTitle(), "Signal Decorrelation ");
    // The bars count in hundredths. The outlier bar stands at 450, so a request for 500 is pulled
    // back to 450, shown as 4.50.
    w->HScroll1->setValue(500);
    EXPECT_EQ(w->HScroll1->value(), 450);
    EXPECT_EQ(w->Label11->text(),
              "Attention: Masking STD level can not be set higher than Outlier STD level");
    EXPECT_EQ(w->Text1->text(), "4.50");
    // The masking bar is now at 450 as well, so lowering the outlier bar to 400 is refused in
    // turn.
    w->HScroll2->setValue(400);
    EXPECT_EQ(w->HScroll2->value(), 450);
    EXPECT_EQ(w->Label11->text(),
              "Attention: Outlier STD level can not be set lower than Masking STD level");
    // 525 lies above the masking bar, so it is taken, and the earlier warning goes away.
    w->HScroll2->setValue(525);
    EXPECT_TRUE(w->Label11->text().isEmpty());
    EXPECT_EQ(w->Text2->text(), "5.25");
}

// The levels are kept as numbers: the panel and a reopened window show them as the bars set them.
TEST_F(Validation, TheDecorrelationLevelsAreKeptAsTheBarsSetThem) {
    start(rowsSurvey(5, {{7, 160}}), true);
    main->mnuSigD_Click();
    auto* w = st.windows.find<frmSigDecorr>();
    w->HScroll2->setValue(455);
    w->HScroll1->setValue(355);
    w->Command1_Click();
    // Exact comparison is sound here: 355 divided by 100 rounds to the same double as the literal
    // 3.55, so a level put through other arithmetic would show up.
    EXPECT_EQ(st.decorrelation.maskingSTD, 3.55);
    EXPECT_EQ(st.decorrelation.outlierSTD, 4.55);
    EXPECT_EQ(main->Lblmstd->text(), "3.55");
    EXPECT_EQ(main->Lblostd->text(), "4.55");
    // Closing the window first means that the bars of the next one have to be set from the stored
    // levels.
    w->close();
    main->mnuSigD_Click();
    auto* again = st.windows.find<frmSigDecorr>();
    EXPECT_EQ(again->HScroll1->value(), 355);
    EXPECT_EQ(again->HScroll2->value(), 455);
    EXPECT_EQ(again->Text1->text(), "3.55");
}

TEST_F(Validation, DecorrelationFillsTheResultsAndTheMainPanel) {
    start(rowsSurvey(5, {{7, 160}}), true);
    auto* w = decorrelate();
    EXPECT_FALSE(w->Frame2->isHidden());
    EXPECT_TRUE(w->Command1->isHidden());
    EXPECT_EQ(w->Command2->text(), "Finished");
    EXPECT_EQ(w->Label4->text(), "1");
    EXPECT_FALSE(w->Command3->isHidden());
    EXPECT_EQ(main->Lblmstd->text(), "3.50");
    EXPECT_EQ(main->Lblostdcnt->text(), "1");
    EXPECT_FALSE(main->DCFrame->isHidden());
    EXPECT_FALSE(main->mnuStats->isEnabled());
    EXPECT_TRUE(main->mnuSigV->isEnabled());
    EXPECT_EQ(st.DecorrDone, 1);
    // Decorrelation just marks the outlier; the site is still in the survey until the user chooses
    // to delete or mask it.
    EXPECT_EQ(st.survey.SiteStatus[7], StatusRemoved);

    w->Command3_Click();
    auto* list = st.windows.find<frmList>();
    ASSERT_NE(list, nullptr);
    // One heading row and one outlier. The grid shows the site's ID, 8 for index 7, and its
    // reading as measured, not its score.
    EXPECT_EQ(list->OutGrid->rows(), 2);
    EXPECT_EQ(list->OutGrid->cols(), 5);
    EXPECT_EQ(list->OutGrid->textMatrix(0, 4), "Abs(STD)");
    EXPECT_EQ(list->OutGrid->textMatrix(1, 0), "8");
    EXPECT_EQ(list->OutGrid->textMatrix(1, 3), "160.00");

    // Reopening restores the levels of the last run.
    w->close();
    // Set by hand above the outlier level of 4.50, a pair the bars themselves would not allow.
    st.decorrelation.maskingSTD = 4.75;
    main->mnuSigD_Click();
    auto* again = st.windows.find<frmSigDecorr>();
    EXPECT_EQ(again->Text1->text(), "4.50"); // capped by the outlier bar's default
}

// A stuck sensor is refused whatever it reads: ln 30 and ln 1.87 once gave every site the same
// score of rounding noise, and the site search a design from them.
TEST_F(Validation, ConstantSignalIsRefusedWithoutChange) {
    start(rowsSurvey(6), true);
    main->mnuSigD_Click();
    auto* w = st.windows.find<frmSigDecorr>();
    // 80 and 30 are exact in binary, so their spread comes out as plain zero. The logarithms and
    // 30/35 are not, and averaging 120 equal values can leave a tiny spread that a comparison with
    // zero would let through.
    for (double reading : {80.0, 30.0, std::log(30.0), std::log(1.87), 30.0 / 35}) {
        SCOPED_TRACE(reading);
        for (double& v : st.survey.Sig1)
            v = reading;
        // Emptied for each reading, so the count of one message belongs to this run alone.
        tp.dialogs.clear();
        w->Command1_Click();
        ASSERT_EQ(tp.dialogs.messages().size(), 1u);
        EXPECT_EQ(tp.dialogs.last().text,
                  "Error!  The signal scores can not be computed: a signal has no spread,\n"
                  "or the two signals are perfectly correlated.  Nothing has been changed.");
        EXPECT_TRUE(tp.dialogs.last().beepBefore);
        EXPECT_EQ(st.DecorrDone, 0);
        // The refusal has to come before any score is stored or any of the 120 statuses (6 rows of
        // 20) is touched.
        EXPECT_TRUE(st.survey.Z1.empty());
        EXPECT_EQ(st.survey.SiteStatus, std::vector<int>(120, StatusActive));
        EXPECT_FALSE(w->Command1->isHidden());
        EXPECT_FALSE(main->mnuSigV->isEnabled());
        EXPECT_FALSE(main->mnuSRS->isEnabled());
    }
}

TEST_F(Validation, DeletePathRemovesTheOutliersAndReopensTheDecorrelation) {
    // One spike lies above the background and one below, so both signs must count as outliers.
    // Index 99 is the last site, which tests deletion at the end of the arrays too.
    start(rowsSurvey(5, {{7, 160}, {99, 30}}), true);
    decorrelate();
    auto* v = validation();
    EXPECT_TRUE(v->Option1->isChecked());
    EXPECT_FALSE(v->Check2->isEnabled());
    EXPECT_EQ(main->Lblostdcnt->text(), "2");
    v->Command2_Click();
    // 100 sites less 2. With ID 8 gone, ID 9 moves up to index 7, and with ID 100 gone the last is
    // ID 99.
    EXPECT_EQ(st.survey.NumSites, 98);
    EXPECT_EQ(st.survey.SiteID[7], 9);
    EXPECT_EQ(st.survey.SiteID.back(), 99);
    EXPECT_EQ(st.DeletedSites, 2);
    EXPECT_EQ(st.ValIterations, 1);
    EXPECT_EQ(main->LblDcnt->text(), "2");
    EXPECT_EQ(main->LblSS->text(), "98");
    // Told on the main window, whose figures take no focus, and reached there by Tab.
    const QString masking =
        "Masking STD: Level " + main->Lblmstd->text() + ", # Sites > " + main->Lblmstdcnt->text();
    // The count is still 2 after the deletion, because no new decorrelation has run yet and the
    // panel shows the last one.
    const QString outlier = "Outlier STD: Level " + main->Lblostd->text() + ", # Sites > 2";
    EXPECT_EQ(forms::lastAnnouncement(main.get()),
              "Decorrelation Statistics: " + masking + ", " + outlier +
                  ", Number of Previously Deleted Sites: 2, Number of Validation Iterations: 1. "
                  "# of Survey Sites: 98");
    EXPECT_EQ(main->Lblostd->accessibleName(), outlier);
    main->show();
    const std::vector<std::string> stops = forms::testing::tabWalk(main.get());
    for (const char* name : {"Lblmstd", "Lblostd", "LblDcnt", "LblVcnt"})
        EXPECT_NE(std::find(stops.begin(), stops.end(), name), stops.end()) << name;
    auto* d = st.windows.find<frmSigDecorr>();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->Command1->isHidden()); // a fresh window, ready for a new run
    EXPECT_EQ(st.windows.find<frmSigVal>(), nullptr);
}

TEST_F(Validation, AcceptWithoutOutliersWritesTheInfoFileAndOpensTheDesignMenus) {
    // 12 rows without spikes give 240 sites and no outliers, so the window opens with acceptance
    // as its one choice.
    start(rowsSurvey(12), true);
    decorrelate();
    auto* v = validation();
    EXPECT_FALSE(v->Option1->isEnabled());
    EXPECT_TRUE(v->Option2->isChecked());
    EXPECT_EQ(v->Option2->text(), "no outliers detected:  current signal data configuration can be accepted");
    EXPECT_EQ(v->Command2->text(), "Accept Configuration");
    EXPECT_TRUE(v->ChkEB1->isEnabled());
    // Two blanks are expected: one from the label text and one that the number format puts before
    // a positive number.
    EXPECT_EQ(v->LblRC->text(), "Row Count =  12");

    v->ChkEB1->click();
    EXPECT_TRUE(v->OptEB1->isChecked());
    v->Check2->click();
    EXPECT_FALSE(v->Label1->isHidden());
    // The answer is queued beforehand, as the question about the TA file comes up inside
    // Command2_Click.
    tp.dialogs.answer(Answer::Yes);
    v->Command2_Click();
    auto msgs = tp.dialogs.messages();
    ASSERT_GE(msgs.size(), 4u);
    // Counted from the end, the messages are the saved notice, the question about the file, the
    // note on high variability and, fourth, the edge buffering note.
    EXPECT_EQ(msgs[msgs.size() - 4].text.rfind("Note:  ", 0), 0u);
    EXPECT_EQ(tp.dialogs.last().text, "Data file information & statistics saved to F001info.txt");
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "farm" / "F001tstd.std"));
    std::string info = dir.read("data/farm/F001info.txt");
    EXPECT_NE(info.find("File Type:       Transect  (rowcount = 12)\r\n"), std::string::npos);
    EXPECT_NE(info.find("Edge Buffering:          invoked"), std::string::npos);
    EXPECT_EQ(st.TAFlag, 1);
    // One value for each site: 12 rows of 20.
    EXPECT_EQ(st.survey.TransSTD.size(), 240u);
    EXPECT_EQ(st.survey.SiteStatus[0], StatusMasked); // a row end
    EXPECT_TRUE(main->mnuSRS->isEnabled());
    EXPECT_TRUE(main->mnuVPOF->isEnabled());
    EXPECT_FALSE(main->mnuSigV->isEnabled());
    EXPECT_FALSE(main->mnuSigD->isEnabled());
    EXPECT_FALSE(main->TFrame->isHidden());
}

TEST_F(Validation, AGridSurveyIsNeverOfferedTheRowTreatments) {
    start(rowsSurvey(3, {{30, 170}}), false);
    decorrelate();
    auto* v = validation();
    // With an outlier present the window opens on deletion, so acceptance has to be chosen. On a
    // transect this click would open the row treatments; here they must stay closed.
    v->Option2->click();
    EXPECT_FALSE(v->Check2->isEnabled());
    EXPECT_FALSE(v->ChkEB1->isEnabled());
    v->Command2_Click();
    std::string info = dir.read("data/farm/F001info.txt");
    EXPECT_NE(info.find("Edge Buffering:          n/a"), std::string::npos);
    EXPECT_NE(info.find("Transition Analysis:     n/a"), std::string::npos);
    // The status changes from removed to masked on acceptance, and the site itself is kept.
    EXPECT_EQ(st.survey.SiteStatus[30], StatusMasked);
}

// Accepting the data shows the edge buffering and transition analysis values on the main
// window, which the validation window closes on: they were neither told nor reached by Tab, and
// neither value said which algorithm it stood for. Each is told as it comes and is a Tab stop
// named with what it tells of, whichever way the data were accepted.
TEST_F(Validation, AcceptedAlgorithmsAreToldAndReachedByTab) {
    struct Case {
        const char* how;
        SurveyData survey;
        bool transect;
        bool edgeBuffering; // ticked
        QString eb, ta;
    };
    const Case cases[] = {
        {"outliers masked, a grid", rowsSurvey(3, {{30, 170}}), false, false, "n/a", "n/a"},
        {"no outliers, a transect", rowsSurvey(12), true, false, "none", "none"},
        {"no outliers, edge buffering", rowsSurvey(12), true, true, "invoked", "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        start(c.survey, c.transect);
        decorrelate();
        auto* v = validation();
        // Needed for the grid, which has an outlier. For the other two acceptance is already
        // chosen, and the click lets one sequence serve all three.
        v->Option2->click();
        if (c.edgeBuffering)
            v->ChkEB1->click();
        v->Command2_Click();
        ASSERT_FALSE(main->TFrame->isHidden());
        const QString eb = "Edge Buffering: " + c.eb, ta = "Transition Analysis: " + c.ta;
        EXPECT_EQ(forms::lastAnnouncement(main.get()), "EB / TA Algorithms: " + eb + ", " + ta);
        EXPECT_EQ(main->LblEB->accessibleName(), eb);
        EXPECT_EQ(main->Label21->accessibleName(), ta);
        main->show();
        const std::vector<std::string> stops = forms::testing::tabWalk(main.get());
        for (const char* name : {"LblEB", "Label21"})
            EXPECT_NE(std::find(stops.begin(), stops.end(), name), stops.end()) << name;
    }
}

TEST_F(Validation, AnInfoFileThatCannotBeWrittenChangesNothing) {
    start(rowsSurvey(3, {{30, 170}}), false);
    decorrelate();
    // Taking the folder away makes the write fail for real, after the decorrelation has succeeded.
    std::filesystem::remove_all(dir / "data" / "farm");
    auto* v = validation();
    v->Option2->click();
    v->Command2_Click();
    EXPECT_EQ(tp.dialogs.last().text.rfind("Error!  The survey information file could not be written", 0), 0u);
    // Still removed, not masked: the masking was done on the working copy, which was dropped.
    EXPECT_EQ(st.survey.SiteStatus[30], StatusRemoved);
    EXPECT_FALSE(main->mnuSRS->isEnabled());
    EXPECT_TRUE(main->mnuSigV->isEnabled());
    // The window stays open, so the user can put the cause right and try again.
    EXPECT_NE(st.windows.find<frmSigVal>(), nullptr);
}

// The TA values file and the information file are written together or not at all, and the data
// are accepted only when both are: a failure of either leaves the earlier files and the signal
// data as they were. Written first, a new TA file would stand beside an old information file.
TEST_F(Validation, TheValidationFilesAreWrittenAllOrNone) {
    // The number is how many writes succeed before one fails: 0 stops the TA file, 1 lets it
    // through and stops the information file.
    for (int failing : {0, 1}) {
        SCOPED_TRACE(failing);
        start(rowsSurvey(12), true);
        // One file exists beforehand and the other does not, so the test covers both earlier
        // contents that must be kept and a new file that must not be left behind.
        dir.write("data/farm/F001tstd.std", "earlier TA values\r\n");
        std::filesystem::remove(dir / "data" / "farm" / "F001info.txt");
        decorrelate();
        auto* v = validation();
        v->ChkEB1->click();
        v->Check2->click();
        tp.dialogs.answer(Answer::Yes);
        // Set just before the accepting click, so that counting starts with the first file of this
        // step.
        rt::failWriteAfter(failing, rt::SysError::DiskFull);
        v->Command2_Click();
        const std::string failed = failing == 0 ? "TA data values file" : "survey information file";
        EXPECT_EQ(tp.dialogs.last().text,
                  "Error!  The " + failed + " could not be written:\n" +
                      (dir / "data" / "farm" / (failing == 0 ? "F001tstd.std" : "F001info.txt"))
                          .string() +
                      "\nDisk full.\nThe signal data have not been changed.");
        EXPECT_EQ(dir.read("data/farm/F001tstd.std"), "earlier TA values\r\n");
        EXPECT_FALSE(std::filesystem::exists(dir / "data" / "farm" / "F001info.txt"));
        EXPECT_EQ(st.TAFlag, 0);
        EXPECT_TRUE(st.survey.TransSTD.empty());
        // Site 0 is a row end, which edge buffering masks when acceptance succeeds. Active here
        // means that the result was discarded.
        EXPECT_EQ(st.survey.SiteStatus[0], StatusActive);
        EXPECT_FALSE(main->mnuSRS->isEnabled());
        EXPECT_EQ(st.windows.find<frmSigVal>(), v);
        // Closed windows may await deferred deletion, and no event loop is running to carry it
        // out. Sending those events by hand clears them before the next pass starts a new main
        // window.
        st.windows.closeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
