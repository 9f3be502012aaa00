// SPDX-License-Identifier: GPL-3.0-or-later
#include "testing/tempdir.h"
#include "doreridoz/app/vuze/frmDPPCGOpts.h"
#include "doreridoz/app/regression/frmMLR1.h"
#include "doreridoz/app/profiles/frmSummarize.h"
#include "doreridoz/app/vuze/frmVUZE.h"
#include "doreridoz/app/vuze/frmVUZEAnalysis.h"
#include "doreridoz/app/vuze/frmVUZEGraphs.h"
#include "doreridoz/app/vuze/frmVUZELog.h"
#include "doreridoz/app/vuze/frmVUZEOptGraph.h"
#include "doreridoz/app/vuze/frmVUZEPara.h"
#include "doreridoz/vuze/vuze_model.h"
#include "forms/controls.h"
#include "forms/testing/screenshot.h"
#include "forms/testing/textfit.h"
#include "runtime/files.h"
#include "doreridoz/app/testfixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <cmath>
#include <filesystem>
#include <fstream>

using namespace doreridoz;
using forms::Answer;

namespace {

// Drives the VUZE analysis window and the option, log and chart windows opened from it by calling
// their click handlers, then checks widget state, the shared program state, the files written and
// the recorded dialogs and processes. Data go in through the load helpers first, then open()
// builds the VUZE data and finds the window, merge() joins the survey when one is loaded, and
// Command1_Click() writes the report that the later steps view, save or plot. Expected values
// follow from the formulas of the small profile and survey, or were worked out separately. The
// window pointer is good only until the window closes, so a test that goes on has to call open()
// again.
constexpr const char* MergeFailure = "FileMerge Error!  1 or more INVALID Profile site ID "
                                     "numbers were detected!  Please view Log File!";

// Sites of `cols` profile columns at depths 15 and 45 (ID, depth, ECe, SP, water, bulk
// density, then secondary variables 1, 2, ...); ECe 2 + i + j.
ProfileData smallProfile(int sites, int cols) {
    // Six columns are always labelled and filled, and cols adds to them only from 7 on. Labels,
    // units and every data row therefore have the same length for cols of 6 or more.
    ProfileData d;
    d.ProLabel = {"Site ID", "Sample Depth", "ECe", "SP", "Vol WC", "Bulk Den"};
    d.ProUnits = {"#", "cm", "dS/m", "%", "ratio", "g/cm3"};
    for (int c = 7; c <= cols; ++c) {
        d.ProLabel.push_back("V" + std::to_string(c));
        d.ProUnits.push_back("u");
    }
    // Site i at depth j lands in row 2 * i + j, so rows 4 and 5 are the two depths of the third
    // site. Tests that alter single cells count on this order.
    for (int i = 0; i < sites; ++i)
        for (int j = 0; j < 2; ++j) {
            std::vector<double> row = {double(10 + i),   15.0 + 30 * j,   2.0 + i + j,
                                       40.0 + 3 * i + j, 0.30 + 0.01 * i, 1.5 - 0.02 * j};
            // V7 of the first site is 7 at 15 cm and 7.5 at 45 cm. All of these values are above
            // 0, so a test that needs a column unfit for logarithms has to plant a zero itself.
            for (int c = 7; c <= cols; ++c)
                row.push_back(c + i + 0.5 * j);
            d.ProData.push_back(row);
        }
    return d;
}

// A Transect survey with two signals (ID, row, status, X, Y, s1, s2, z1, z2) for sites
// 10 .. 10 + sites - 1, z1 = 0.5 i.
std::vector<std::vector<double>> smallSurvey(int sites) {
    // The IDs run exactly as in smallProfile, so with equal site counts each profile site finds
    // its survey record. z1 differs from site to site, which lets a test see whether values ended
    // up at the right site.
    std::vector<std::vector<double>> s;
    for (int i = 0; i < sites; ++i)
        s.push_back({double(10 + i), 1, double(i % 7), 100.0 + i, 200.0 + i, 3, 3.5, 0.5 * i, 0});
    return s;
}

// Serves as the survey's file name. The records that loadSurvey is given come from memory, not
// from this path.
constexpr const char* NorthSurvey = "C:\\data\\north\\NF01data.svy";

// Adds to the program fixture the window under test and the steps that the tests share.
struct Vuze : doreridoz::testing::Program {
    frmVUZEAnalysis* w = nullptr;

    void SetUp() override {
        // Puts the project folder that project() names on disk, since the report and the merge log
        // are written there.
        dir.write("data/Farm1/notes.txt", "notes");
        start();
    }
    // Sets the validated mark directly, so a test need not go through the summary window first.
    // sites * depths has to equal the number of rows in p.
    void loadVuze(const ProfileData& p, int sites, int depths) {
        loadProfile(p, sites, depths, ProfileType::Vuze);
        st.ProValidated = true;
    }
    // This function hides the fixture's own loadSurvey, so the call below has to name Program
    // explicitly.
    void loadSurvey(std::vector<std::vector<double>> records, const char* type = "Transect") {
        Program::loadSurvey(std::move(records), "north", NorthSurvey, type);
    }
    // The example profile and, when asked, the example survey.
    void loadExample(bool withSurvey) {
        // A failed ASSERT returns from this helper only, and the calling test runs on. The helper
        // has to return void for the macro to compile.
        ASSERT_TRUE(loadExampleVuzeProfile());
        if (withSurvey) {
            ASSERT_TRUE(loadExampleSurvey("north", NorthSurvey));
        }
    }
    // Goes through the main window's menu entry, as a user would, and then looks the window up
    // again. A pointer kept from before a close would be dangling.
    void open() {
        main->mnuVUZE_Click();
        w = st.windows.find<frmVUZEAnalysis>();
        ASSERT_NE(w, nullptr);
    }
    // Ticks the box that brings up the merge button, then drops earlier dialogs so that what is
    // recorded afterwards belongs to the merge alone. The survey has to be loaded before open(),
    // as the box is disabled without one.
    void merge() {
        w->Check1->setChecked(true);
        tp.dialogs.clear();
        w->Command4_Click();
    }
    // True when neither the widget nor a parent between it and w is hidden. It does not depend on
    // w itself being on the screen.
    bool shown(const QWidget* c) const { return c->isVisibleTo(w); }
    rt::Path project() const { return dir.path() / "data" / "Farm1"; }
    // A missing report reads as an empty text, in which a search for an unwanted phrase finds
    // nothing. Such a check means something only next to one that proves the report is there.
    std::string report() const { return rt::readFile(project() / "corrtemp.tmp", tavotest::AnyTestFile).value_or(""); }
    // Takes the column over all rows, the bulk-average row of each site included, so two results
    // can be compared exactly before and after a change of model.
    std::vector<double> calcECa() const {
        std::vector<double> out;
        for (int r = 0; r < st.vuze.d_rr; ++r)
            out.push_back(st.vuze.VUZEMat(r, vuzecol::CalcECa));
        return out;
    }
};

TEST_F(Vuze, MergesTheExampleFilesAndOffersTheOptimisation) {
    loadExample(true);
    open();
    EXPECT_EQ(w->windowTitle(), "VUZE Profile Data Correlation Analysis");
    EXPECT_TRUE(w->Check1->isEnabled());
    for (QWidget* c : std::initializer_list<QWidget*>{w->Frame3, w->Command2, w->Command3,
                                                      w->Command4, w->Command5, w->Command6,
                                                      w->Command7, w->Label1, w->cmdOpt})
        EXPECT_FALSE(shown(c)) << c->objectName().toStdString();
    EXPECT_TRUE(w->Option1->isChecked());
    EXPECT_EQ(forms::foreColour(w->Option1), forms::qbColor(9));
    // Each of the 12 sites has four depth rows and one bulk-average row: 12 * 5 = 60.
    EXPECT_EQ(w->d_rr, 60);
    // The columns are the six of the profile plus the calculated conductivity, which sits third,
    // between the depth and ECe.
    EXPECT_EQ(w->d_cc, 7);
    EXPECT_EQ(w->model.optB0, 30);
    EXPECT_FALSE(w->q_sigz1);

    w->Check1->setChecked(true);
    EXPECT_TRUE(shown(w->Command4));
    EXPECT_EQ(forms::foreColour(w->Label1), forms::qbColor(2));
    merge();
    EXPECT_TRUE(tp.dialogs.messages().empty());
    EXPECT_TRUE(w->q_sigz1);
    EXPECT_EQ(w->Label1->text(), "finished merging data files...");
    EXPECT_EQ(forms::foreColour(w->Label1), forms::qbColor(9));
    EXPECT_TRUE(shown(w->cmdOpt));
    // The merge can be made once: its button and box go, and the log and the optimisation take
    // their place.
    EXPECT_TRUE(shown(w->Command5));
    EXPECT_FALSE(shown(w->Command4));
    EXPECT_FALSE(shown(w->Check1));
    const std::string log = rt::readFile(project() / "summary.tmp", tavotest::AnyTestFile).value_or("");
    EXPECT_NE(log.find("Profile / Survey Data File Merging Results"), std::string::npos);
    EXPECT_EQ(log.find("FATAL ERROR"), std::string::npos);

    w->Command5_Click();
    ASSERT_EQ(tp.processes.started.size(), 1u);
    // Viewing starts an outside program, so the check is on the last argument of the recorded
    // start, which is the file to show.
    EXPECT_EQ(tp.processes.started[0].args.back(), (project() / "summary.tmp").string());
    tp.dialogs.clear();
    w->cmdOpt_Click();
    w->mnuSpecMP->trigger();
    // The dialogs were cleared just before, so this shows that both windows open without a
    // question or an error.
    EXPECT_TRUE(tp.dialogs.shown.empty());
    EXPECT_NE(st.windows.find<frmVUZE>(), nullptr);
    EXPECT_NE(st.windows.find<frmVUZEPara>(), nullptr);
}

TEST_F(Vuze, WithoutASurveyOnlyTheStandardAnalysisIsOffered) {
    loadExample(false);
    open();
    EXPECT_FALSE(w->Check1->isEnabled());
    w->Command1_Click();
    const std::string r = report();
    // rfind with position 0 can match only at the very start, so this is a test for a prefix. It
    // also proves that the report exists, which gives the next check its weight.
    EXPECT_EQ(r.rfind(" VUZE Correlation Results:  Standard Analysis\r\n", 0), 0u);
    EXPECT_EQ(r.find("z1-signal"), std::string::npos);
}

TEST_F(Vuze, AProfileSiteMissingFromTheSurveyFailsTheMerge) {
    ProfileData p = smallProfile(5, 6);
    // Both depth rows of the site get the new ID, so they still form one site. Survey IDs run from
    // 10 to 14, so 99 matches none of them.
    p.ProData[4][0] = p.ProData[5][0] = 99; // site 3 has no survey record
    loadVuze(p, 5, 2);
    loadSurvey(smallSurvey(5));
    open();
    merge();
    const auto msgs = tp.dialogs.messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].text, MergeFailure);
    EXPECT_TRUE(msgs[0].beepBefore);
    EXPECT_FALSE(w->q_sigz1);
    EXPECT_EQ(w->Label1->text(), "file merge failure!");
    EXPECT_EQ(forms::foreColour(w->Label1), forms::qbColor(12));
    // Frame1 goes here, unlike after an unknown survey type, where it stays and the standard
    // analysis can still be run.
    for (QWidget* c : std::initializer_list<QWidget*>{w->Frame1, w->Frame3, w->cmdOpt, w->Command4})
        EXPECT_FALSE(shown(c)) << c->objectName().toStdString();
    // The log stays on offer after a failed merge, because the message sends the user to it and it
    // holds the reason.
    EXPECT_TRUE(shown(w->Command5));
    const std::string log = rt::readFile(project() / "summary.tmp", tavotest::AnyTestFile).value_or("");
    EXPECT_NE(log.find("FATAL ERROR:  Profile ID does NOT match any survey site ID number!"),
              std::string::npos);
}

// The records are the same as in a merge that works and only the type differs, so the refusal can
// come from nothing but the type.
TEST_F(Vuze, AnUnknownSurveyTypeLeavesTheStandardAnalysis) {
    loadVuze(smallProfile(5, 6), 5, 2);
    loadSurvey(smallSurvey(5), "Other");
    open();
    merge();
    const auto msgs = tp.dialogs.messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].text, "Error!  Unknown header info!");
    EXPECT_FALSE(w->q_sigz1);
    EXPECT_EQ(w->Label1->text(), "file merge failure!");
    EXPECT_FALSE(shown(w->cmdOpt));
    EXPECT_FALSE(shown(w->Command4));
    ASSERT_TRUE(shown(w->Frame1));
    w->Command1_Click();
    // After the failed merge the report has the heading of an analysis without a survey.
    EXPECT_EQ(report().rfind(" VUZE Correlation Results:  Standard Analysis\r\n", 0), 0u);
}

TEST_F(Vuze, PerformWritesTheReportInTheProjectAndOffersViewPlotAndSave) {
    loadExample(true);
    open();
    merge();
    w->Command1_Click();
    const std::string r = report();
    // The heading depends on the merge: Composite with survey signals merged in, Standard without.
    EXPECT_EQ(r.rfind(" VUZE Correlation Results:  Composite Analysis\r\n", 0), 0u);
    EXPECT_NE(r.find(" Profile Data File:   C:\\data\\Farm1\\cores.pro\r\n"), std::string::npos);
    // The exact time can be expected because the tests run with the clock held at a set time.
    EXPECT_NE(r.find(" Analysis Date/Time:  2026-12-12 14:30:00\r\n"), std::string::npos);
    EXPECT_NE(r.find("VI.      Predicted"), std::string::npos);
    for (QWidget* c : std::initializer_list<QWidget*>{w->Command1, w->Command9, w->cmdOpt})
        EXPECT_FALSE(shown(c)) << c->objectName().toStdString();
    for (QWidget* c : std::initializer_list<QWidget*>{w->Command2, w->Command3, w->Frame3})
        EXPECT_TRUE(shown(c)) << c->objectName().toStdString();
    // The button that cancels before the analysis finishes after it; its caption tells the user
    // which of the two a click will do.
    EXPECT_EQ(w->Command8->text(), "Finished");
    EXPECT_EQ(w->Command8->toolTip(), " return to main program menu ");
    tp.processes.started.clear();
    w->Command2_Click();
    ASSERT_EQ(tp.processes.started.size(), 1u);
    EXPECT_EQ(tp.processes.started[0].args.back(), (project() / "corrtemp.tmp").string());

    // Save: a cancelled dialog forgets the name; a chosen one is copied once.
    w->Option2->select();
    EXPECT_TRUE(shown(w->Command6));
    tp.dialogs.answerFile(std::nullopt);
    w->Command6_Click();
    // An empty name and a hidden Command7 go together here: without a chosen name there is nothing
    // to save to.
    EXPECT_TRUE(w->q_file_save.empty());
    EXPECT_FALSE(shown(w->Command7));
    const rt::Path out = project() / "vuze.txt";
    tp.dialogs.answerFile(out);
    w->Command6_Click();
    EXPECT_EQ(w->focusWidget(), w->Command7) << "a name chosen, saving is the next step";
    // The dialog starts in the profile's project folder, where the report itself lies.
    EXPECT_EQ(tp.dialogs.last().file.folder, project());
    EXPECT_EQ(tp.dialogs.last().file.filter, "ASCII text files (*.txt)|*.txt");
    EXPECT_TRUE(shown(w->Command7));
    // "no" hides both buttons but keeps the name.
    w->Option1->select();
    EXPECT_FALSE(shown(w->Command6));
    EXPECT_FALSE(shown(w->Command7));
    EXPECT_EQ(w->q_file_save, out);
}

TEST_F(Vuze, SaveFileReportsSuccessOnlyAfterTheCopy) {
    loadExample(false);
    open();
    w->Command1_Click();
    w->Option2->select();
    // A folder that does not exist: the copy fails, the save frame stays.
    const rt::Path bad = project() / "missing" / "vuze.txt";
    // The name is taken without a complaint when chosen; the missing folder shows only when
    // Command7_Click() tries to copy.
    tp.dialogs.answerFile(bad);
    w->Command6_Click();
    tp.dialogs.clear();
    w->Command7_Click();
    auto msgs = tp.dialogs.messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].text.rfind("Error!", 0), 0u);
    EXPECT_NE(msgs[0].text.find(bad.string()), std::string::npos);
    EXPECT_TRUE(msgs[0].beepBefore);
    EXPECT_TRUE(shown(w->Frame3));

    const rt::Path out = project() / "vuze.txt";
    // Because the frame is still there, the user can pick another name and save again without
    // repeating the analysis.
    tp.dialogs.answerFile(out);
    w->Command6_Click();
    tp.dialogs.clear();
    w->Command7_Click();
    // The second argument says whether a beep goes with the message: errors beep, this success
    // does not.
    expectOnlyMessage(out.string() + " output correlation file saved.", false);
    // The saved file has to be the same as the working report, byte for byte.
    EXPECT_EQ(rt::readFile(out, tavotest::AnyTestFile),
              rt::readFile(project() / "corrtemp.tmp", tavotest::AnyTestFile));
    EXPECT_FALSE(shown(w->Frame3));
}

// The report the user changed in the editor is the user's: a No to the question saves nothing and
// keeps the save frame for another try.
TEST_F(Vuze, AReportChangedInTheEditorIsSavedOnlyWhenTheUserSaysSo) {
    loadExample(false);
    open();
    w->Command1_Click();
    w->Command2_Click();
    // The unnamed stream closes at the end of this statement, so the note is on disk before the
    // save looks at the file. Binary mode keeps the line ending as written here.
    std::ofstream(project() / "corrtemp.tmp", std::ios::binary | std::ios::app) << "a note\r\n";
    w->Option2->select();
    const rt::Path out = project() / "vuze.txt";
    tp.dialogs.answerFile(out);
    w->Command6_Click();
    tp.dialogs.clear();
    // The answer is queued before the click, because the question is asked and answered inside
    // Command7_Click().
    tp.dialogs.answer(forms::Answer::No);
    w->Command7_Click();
    const auto msgs = tp.dialogs.messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_NE(msgs[0].text.find("changed since this program wrote it"), std::string::npos);
    EXPECT_FALSE(rt::fileExists(out));
    EXPECT_TRUE(shown(w->Frame3));
}

// A report that cannot be written leaves the VUZE data's correlation tables as they were, and
// Perform on offer.
TEST_F(Vuze, AReportThatCannotBeWrittenLeavesPerformOnOffer) {
    loadExample(false);
    open();
    // A full copy taken after open(), so the tables can be compared with what they were just
    // before the attempt.
    const VuzeData before = st.vuze;
    // Set only after open(), so the failure meets the first write of the analysis and nothing
    // earlier.
    rt::failWriteAfter(0, rt::SysError::DiskFull);
    tp.dialogs.clear();
    w->Command1_Click();
    const auto msgs = tp.dialogs.messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].text.rfind("Error!", 0), 0u);
    EXPECT_NE(msgs[0].text.find((project() / "corrtemp.tmp").string()), std::string::npos);
    EXPECT_TRUE(shown(w->Command1));
    EXPECT_FALSE(shown(w->Command2));
    EXPECT_FALSE(shown(w->Frame3));
    EXPECT_EQ(w->Command8->text(), "Cancel");
    // The failed write must not leave a partial file behind that could later be viewed as a
    // report.
    EXPECT_FALSE(rt::fileExists(project() / "corrtemp.tmp"));
    // The tables have to stay in step with the report: with none written, the results of the
    // attempt must not remain in the shared data.
    EXPECT_EQ(st.vuze.ECaCorr, before.ECaCorr);
    EXPECT_EQ(st.vuze.SigDetVec, before.SigDetVec);
    EXPECT_EQ(st.vuze.BulkCorr.rows, before.BulkCorr.rows);
    EXPECT_EQ(st.vuze.VUZELabel, before.VUZELabel);
}

// A merge whose log cannot be written is not taken: View Log File is not offered (it would show
// whatever an earlier merge or the profile summary left under that name), and neither is the
// optimisation.
TEST_F(Vuze, AMergeLogThatCannotBeWrittenIsNotOffered) {
    loadExample(true);
    open();
    // Copied after open() and before the merge, so it holds the matrix without survey values that
    // a refused merge has to leave in place.
    const VuzeMatrix before = st.vuze.VUZEMergeMat;
    rt::failWriteAfter(0, rt::SysError::DiskFull);
    merge();
    const auto msgs = tp.dialogs.messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].text, "Error!  The merge log file could not be written:\n" +
                                (project() / "summary.tmp").string() + "\nDisk full");
    EXPECT_TRUE(msgs[0].beepBefore);
    EXPECT_FALSE(shown(w->Command5));
    EXPECT_FALSE(w->q_sigz1);
    // Row count and values are compared separately, so a matrix of another shape fails as well as
    // one with other numbers.
    EXPECT_EQ(st.vuze.VUZEMergeMat.rows, before.rows);
    EXPECT_EQ(st.vuze.VUZEMergeMat.v, before.v);
    EXPECT_FALSE(shown(w->cmdOpt));
    // The merge stays on offer, and succeeds once its log can be written.
    EXPECT_TRUE(shown(w->Command4));
    // The failure set above strikes once, so the same click now goes through without anything
    // being reset.
    tp.dialogs.clear();
    w->Command4_Click();
    EXPECT_TRUE(tp.dialogs.messages().empty());
    EXPECT_TRUE(w->q_sigz1);
    EXPECT_TRUE(shown(w->Command5));
    EXPECT_TRUE(shown(w->cmdOpt));
}

// The profile summary and the merge log share their file name; each window's View shows its own
// report, the summary's too after a merge.
TEST_F(Vuze, TheProfileSummaryAndTheMergeLogEachShowTheirOwnReport) {
    loadExample(true);
    // The example arrives validated; summarising it again is asked for.
    tp.dialogs.answer(Answer::Yes);
    main->mnuValidatePro_Click();
    frmSummarize* s = st.windows.find<frmSummarize>();
    ASSERT_NE(s, nullptr);
    s->Command1_Click();
    // Kept in memory, because the merge is about to write its own log over this file.
    const std::string summary = rt::readFile(project() / "summary.tmp", tavotest::AnyTestFile).value_or("");
    ASSERT_NE(summary.find("VUZE data validation routines invoked."), std::string::npos);
    open();
    merge();
    const std::string log = rt::readFile(project() / "summary.tmp", tavotest::AnyTestFile).value_or("");
    ASSERT_NE(log.find("Profile / Survey Data File Merging Results"), std::string::npos);

    // The shared file holds the merge log at this point, so the comparison passes only if this
    // View writes the summary back. The View of the analysis window then has to do the same for
    // its log.
    s->Command2_Click();
    EXPECT_EQ(rt::readFile(project() / "summary.tmp", tavotest::AnyTestFile), summary);
    w->Command5_Click();
    EXPECT_EQ(rt::readFile(project() / "summary.tmp", tavotest::AnyTestFile), log);
    ASSERT_EQ(tp.processes.started.size(), 2u);
    EXPECT_EQ(tp.processes.started[0].args.back(), (project() / "summary.tmp").string());
}

TEST_F(Vuze, ParametersHandedOverReplaceTheModelAndAreRoundedByTheReport) {
    loadVuze(smallProfile(3, 6), 3, 2);
    loadSurvey(smallSurvey(3));
    open();
    merge();
    // Taken before any parameters are handed over, as the reference for the return to the ordinary
    // model at the end.
    const std::vector<double> ordinary = calcECa();

    // Three sites of two depths: the bulk rows 3, 6 and 9 (counted from 1).
    std::vector<double> z(3, -7);
    // The filler -7 occurs nowhere in the expected results, so an element that still holds it was
    // not written.
    std::array<std::vector<double>, 4> SV, PM;
    SV.fill(std::vector<double>(3, -7));
    PM.fill(std::vector<double>(3, -7));
    w->LoadOptMats(z, SV, PM, 3, 2);
    // z1 is 0.5 * i in the survey, so the three sites give 0, 0.5 and 1. The scores reach the VUZE
    // data through the merge made above.
    EXPECT_EQ(z, (std::vector<double>{0, 0.5, 1}));
    EXPECT_EQ(PM[0], (std::vector<double>{10, 11, 12}));
    EXPECT_EQ(PM[1], std::vector<double>(3, -7));
    for (int k = 0; k < 3; ++k) {
        // The site's two depths have ECe 2 + k and 3 + k, so their mean is 2.5 + k.
        EXPECT_DOUBLE_EQ(SV[0][k], 2.5 + k) << k; // mean ECe of the two depths
        EXPECT_DOUBLE_EQ(SV[1][k], 40.5 + 3 * k) << k;
        EXPECT_DOUBLE_EQ(SV[2][k], 0.30 + 0.01 * k) << k;
        // Bulk density is 1.5 at 15 cm and 1.48 at 45 cm at every site, hence 1.49 for each k.
        EXPECT_DOUBLE_EQ(SV[3][k], 1.49) << k;
    }

    w->SetOptParas(-2.254, 5.004, 1);
    EXPECT_TRUE(w->model.MdlOpt);
    // Site 10 at 15 cm (ECe 2, SP 40, water 0.30, bulk density 1.5) under the model
    // (-2.254, 5.004) with the salt split: the model's relations written out anew in python3.
    EXPECT_NEAR(st.vuze.VUZEMat(0, vuzecol::CalcECa), 0.6967779930085358, 1e-9);
    // The bulk values are held twice: BulkMat has one row per site, while VUZEMat has them after
    // the site's depth rows, which for the first site of two depths is row 2. A change of model
    // has to update both.
    EXPECT_DOUBLE_EQ(st.vuze.BulkMat(0, vuzecol::CalcECa), st.vuze.VUZEMat(2, vuzecol::CalcECa));
    w->Command1_Click();
    EXPECT_NE(report().find(" VUZE Model Type:     Optimized NonEq-DyH2o-VUZE model: ( -2.25, 5 )"),
              std::string::npos);
    // The rounding reaches the model itself and not just the printed text: -2.254 becomes -2.25
    // and 5.004 becomes 5.
    EXPECT_EQ(w->model.optB0, -2.25);
    EXPECT_EQ(w->model.optB1, 5);

    // The ordinary model chosen in the options gives back the load's values exactly.
    w->SpecifyOptParas(30, 0, false, 0);
    EXPECT_FALSE(w->model.MdlOpt);
    // Exact equality is meant: the values have to be worked out afresh from the profile, with
    // nothing left over from the optimised model.
    EXPECT_EQ(calcECa(), ordinary);
}

TEST_F(Vuze, FinishedAddsTheCurrentModelConductivityAsAProfileColumn) {
    // Eleven columns leave room for just one more, so the first run adds the twelfth and the
    // second meets a full profile.
    loadVuze(smallProfile(2, 11), 2, 2);
    open();
    w->SetOptParas(-1, 4, 2);
    w->Command1_Click();
    tp.dialogs.clear();
    tp.dialogs.answer(Answer::Yes);
    w->Command8_Click();
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_EQ(tp.dialogs.messages()[0].text,
              "Would you like to add the Calc ECa data into your Profile data file?");
    EXPECT_EQ(tp.dialogs.messages()[0].buttons, forms::Buttons::YesNo);
    // The main window has to show the new column count and mark the profile as changed, since the
    // column is so far only in memory.
    EXPECT_EQ(main->LblPDC->text(), "12");
    EXPECT_EQ(main->LblPsave->text(), "<modified>");
    const ProfileData& p = st.profile;
    EXPECT_EQ(p.ProLabel[11], "Calc ECa");
    EXPECT_EQ(p.ProUnits[11], "dS/m");
    // The layers of smallProfile under the model (-1, 4) with the logistic water split: the
    // model's relations written out anew in python3.
    const double expected[] = {0.710362340788677, 0.9245287665547552, 1.0051643062601399,
                               1.2319873747079502};
    // The profile has only the four depth rows, while the VUZE data have six with the averages.
    // Profile rows 0, 1, 2 and 3 therefore match VUZE rows 0, 1, 3 and 4, and the average rows
    // must be left out.
    for (int r = 0; r < 4; ++r) {
        const auto& row = p.ProData[static_cast<std::size_t>(r)];
        ASSERT_EQ(row.size(), 12u);
        EXPECT_NEAR(row[11], expected[r], 1e-9) << r;
    }
    // The exit button closes the window, so w must not be used again until open() sets it anew.
    EXPECT_EQ(st.windows.find<frmVUZEAnalysis>(), nullptr);

    // With twelve columns nothing is asked and nothing changes.
    open();
    w->Command1_Click();
    tp.dialogs.clear();
    w->Command8_Click();
    EXPECT_TRUE(tp.dialogs.messages().empty());
    EXPECT_EQ(st.profile.ProLabel.size(), 12u);
    EXPECT_EQ(st.windows.find<frmVUZEAnalysis>(), nullptr);
}

// A model replaced after the analysis takes the analysis down: the window asks for it again,
// and the model then analysed is the one added. Otherwise the report of model (-1, 4) would
// stay on offer while Finished adds the ordinary model's Calc ECa (site 10 at 15 cm: 0.7104
// reported, 0.7199 added).
TEST_F(Vuze, AModelReplacedAfterTheAnalysisTakesTheAnalysisDown) {
    loadVuze(smallProfile(2, 11), 2, 2);
    open();
    const std::vector<double> ordinary = calcECa();
    w->SetOptParas(-1, 4, 2);
    w->Command1_Click();
    ASSERT_TRUE(shown(w->Command2));
    // Opens the graph options so that the test can see them close together with the analysis they
    // belong to.
    w->Command3_Click();
    ASSERT_NE(st.windows.find<frmDPPCGOpts>(), nullptr);

    // Takes the user's way through the parameter window rather than calling SpecifyOptParas
    // directly, so the hand-over between the two windows is covered too.
    w->mnuSpecMP_Click();
    frmVUZEPara* para = st.windows.find<frmVUZEPara>();
    ASSERT_NE(para, nullptr);
    para->optM1->select();
    para->cmdOK_Click();
    for (QWidget* gone : {static_cast<QWidget*>(w->Command2), static_cast<QWidget*>(w->Command3),
                          static_cast<QWidget*>(w->Frame3)})
        EXPECT_FALSE(shown(gone)) << gone->objectName().toStdString();
    // The window is back where it was before the analysis: Perform and the log options are on
    // offer, and the exit button cancels again.
    EXPECT_TRUE(shown(w->Command1));
    EXPECT_TRUE(shown(w->Command9));
    EXPECT_EQ(w->Command8->text(), "Cancel");
    EXPECT_EQ(st.windows.find<frmDPPCGOpts>(), nullptr);

    // The same model chosen again leaves the analysis of it on offer.
    w->Command1_Click();
    EXPECT_NE(report().find(" VUZE Model Type:     Ordinary VUZE model"), std::string::npos);
    w->SpecifyOptParas(30, 0, false, 0);
    EXPECT_TRUE(shown(w->Command2));
    tp.dialogs.clear();
    tp.dialogs.answer(Answer::Yes);
    w->Command8_Click();
    ASSERT_EQ(st.profile.ProData[0].size(), 12u);
    // The first profile row and the first VUZE row are the same layer, so the added value has to
    // equal the ordinary model's exactly, and not that of the replaced model.
    EXPECT_EQ(st.profile.ProData[0][11], ordinary[0]);
}

TEST_F(Vuze, CancelBeforeTheAnalysisClosesWithoutAsking) {
    loadVuze(smallProfile(2, 6), 2, 2);
    open();
    tp.dialogs.clear();
    w->Command8_Click();
    // Looks at every recorded dialog, not just messages, so no file dialog may appear either.
    EXPECT_TRUE(tp.dialogs.shown.empty());
    EXPECT_EQ(st.profile.ProLabel.size(), 6u);
    EXPECT_EQ(st.windows.find<frmVUZEAnalysis>(), nullptr);
}

TEST_F(Vuze, ChangedDataCloseTheAnalysisAndItsOptionWindows) {
    loadExample(false);
    open();
    // The log window is opened before the analysis runs, because Perform takes its button away.
    // The assertions below also show that it stays open through the analysis.
    w->Command9_Click();
    w->Command1_Click();
    w->Command3_Click();
    ASSERT_NE(st.windows.find<frmVUZELog>(), nullptr);
    ASSERT_NE(st.windows.find<frmDPPCGOpts>(), nullptr);
    // No survey is loaded here; the notice of a survey change alone has to close the windows. w is
    // dangling after this call.
    st.dataChanged(Survey);
    EXPECT_EQ(st.windows.find<frmVUZEAnalysis>(), nullptr);
    EXPECT_EQ(st.windows.find<frmVUZELog>(), nullptr);
    EXPECT_EQ(st.windows.find<frmDPPCGOpts>(), nullptr);
}

TEST_F(Vuze, HelpEntriesOpenTheirDocuments) {
    loadVuze(smallProfile(2, 6), 2, 2);
    open();
    // The last two help entries belong to the log and graph option windows, so both have to be
    // open before the table is run through.
    w->Command9_Click();
    w->Command1_Click();
    w->Command3_Click();
    const std::pair<std::function<void()>, const char*> entries[] = {
        {[this] { w->mnuVUZEWhat->trigger(); }, "hdoc54.rtf"},
        {[this] { w->mnusubVUZEModel->trigger(); }, "hdoc55.rtf"},
        {[this] { w->mnusubVUZEWindow->trigger(); }, "hdoc56.rtf"},
        {[this] { w->mnuPDCAsumrep->trigger(); }, "hdoc57a.rtf"},
        {[this] { w->mnusubVUZEGraphs->trigger(); }, "hdoc57b.rtf"},
        {[this] { st.windows.find<frmDPPCGOpts>()->CHelp_Click(); }, "hdoc58.rtf"},
        {[this] { st.windows.find<frmVUZELog>()->CHelp_Click(); }, "hdoc60.rtf"}};
    // Each entry brings up one message that names its document, and clearing first keeps the
    // message of the entry before from being counted.
    for (const auto& [entry, doc] : entries) {
        tp.dialogs.clear();
        entry();
        ASSERT_EQ(tp.dialogs.messages().size(), 1u) << doc;
        EXPECT_NE(tp.dialogs.messages()[0].text.find(doc), std::string::npos) << doc;
    }
}

TEST_F(Vuze, LogTransformBoxesSetTheFlagsAtOnce) {
    ProfileData p = smallProfile(2, 7); // d_cc 8
    // Row 1 is the first site at 45 cm and index 6 is V7. One value of 0 is enough to rule out the
    // logarithm for the whole column.
    p.ProData[1][6] = 0;                // V7 holds a zero: never logged
    loadVuze(p, 2, 2);
    open();
    w->Command9_Click();
    frmVUZELog* g = st.windows.find<frmVUZELog>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->windowTitle(), "Log Transform Columns");
    // At 15 twips to the pixel, 500 twips are 33.3 and 250 twips are 16.7, rounded to 33 and 17.
    EXPECT_EQ(g->pos() - w->pos(), QPoint(33, 17)); // 500 and 250 twips
    const char* captions[6] = {"Calc ECa", "ECe", "SP", "Vol H2o", "Bulk Den", "V7"};
    // Of the eight VUZE columns the site ID and the depth are not offered, which leaves six boxes
    // in use out of ten. Box i stands for column i + 2.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(g->Check1[i]->isVisibleTo(g), i < 6) << i;
        if (i < 6) {
            EXPECT_EQ(g->Check1[i]->text().toStdString(), captions[i]);
        }
    }
    EXPECT_FALSE(g->Check1[5]->isEnabled());

    g->Check1[0]->setChecked(true);
    // The flag changes with the box itself, before Command1_Click(), so there is no separate step
    // to confirm or discard the choice.
    EXPECT_EQ(st.vuze.VUZELogFlag[2], LogNatural);
    EXPECT_EQ(g->Check1[0]->text(), "ln(Calc ECa)");
    EXPECT_EQ(forms::foreColour(g->Check1[0]), forms::qbColor(9));
    g->Check1[0]->setChecked(false);
    EXPECT_EQ(st.vuze.VUZELogFlag[2], LogNone);
    EXPECT_EQ(g->Check1[0]->text(), "Calc ECa");
    EXPECT_EQ(forms::foreColour(g->Check1[0]), forms::qbColor(0));

    g->Check1[1]->setChecked(true);
    g->Command1_Click();
    w->Command9_Click();
    // The window was closed and opened again, so the old pointer can no longer be used.
    g = st.windows.find<frmVUZELog>();
    ASSERT_NE(g, nullptr);
    // A column flagged in an earlier visit comes back as a disabled, unticked box with its plain
    // name. What counts is the flag in the VUZE data, which is still set.
    EXPECT_FALSE(g->Check1[1]->isEnabled());
    EXPECT_FALSE(g->Check1[1]->isChecked());
    EXPECT_EQ(g->Check1[1]->text(), "ECe");
    EXPECT_EQ(st.vuze.VUZELogFlag[3], LogNatural);
    // The report names the logged column.
    w->Command1_Click();
    EXPECT_NE(report().find("ln(ECe)"), std::string::npos);
    // The ln( ) form is for the report only. If it stayed in the stored label, a later analysis
    // would start from the altered name.
    EXPECT_EQ(st.vuze.VUZELabel[3], "ECe");
}

TEST_F(Vuze, GraphOptionsOfTheExample) {
    loadExample(false);
    open();
    w->Command1_Click();
    w->Command3_Click();
    frmDPPCGOpts* g = st.windows.find<frmDPPCGOpts>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->windowTitle(), "VUZE Graph Options");
    const VuzeData& v = st.vuze;
    EXPECT_EQ(v.NumRecord, 60);
    // The average counts as a depth: 15, 45, 75 and 105 cm and the average make five.
    EXPECT_EQ(v.numDepth, 5);
    EXPECT_EQ(v.format_option, 1);
    EXPECT_FALSE(g->Frame2->isVisibleTo(g));
    EXPECT_EQ(g->Combo2->count(), 4);
    EXPECT_EQ(g->Combo1[0]->currentText(), "ECe");
    const char* depths[5] = {"15", "45", "75", "105", "Average"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(g->Check5[i]->isVisibleTo(g->Frame4), i < 5) << i;
        if (i < 5) {
            EXPECT_EQ(g->Check5[i]->text().toStdString(), depths[i]);
        }
    }
    g->Command1_Click();
    EXPECT_EQ(v.PanelTitle[0], "ln(Calc ECa) vs. ln(Salinity)");

    g->Option3->select();
    EXPECT_EQ(v.format_option, 3);
    EXPECT_TRUE(g->Frame3->isVisibleTo(g));
    // Format 3 needs at least one depth, so plotting is barred until one is ticked.
    EXPECT_FALSE(g->Command1->isEnabled());
    for (int i : {0, 1, 2})
        g->Check5[i]->setChecked(true);
    EXPECT_TRUE(g->Check5[4]->isEnabled());
    g->Check5[3]->setChecked(true);
    EXPECT_EQ(v.NumPlot, 4);
    // Four panels are the limit. At four the boxes still unticked are disabled, while the ticked
    // ones stay enabled, as otherwise the user could not get below the limit again.
    EXPECT_FALSE(g->Check5[4]->isEnabled());
    EXPECT_TRUE(g->Check5[3]->isEnabled());
    g->Check5[3]->setChecked(false);
    EXPECT_TRUE(g->Check5[4]->isEnabled());
    for (int i : {2, 1, 0})
        g->Check5[i]->setChecked(false);
    EXPECT_EQ(v.NumPlot, 0);
    EXPECT_FALSE(g->Command1->isEnabled());

    g->Check5[1]->setChecked(true);
    g->Check5[4]->setChecked(true);
    EXPECT_TRUE(g->Command1->isEnabled());
    g->Command1_Click();
    // Box indexes count from 0 and panel depths from 1, so boxes 1 and 4 become 2 and 5.
    EXPECT_EQ(g->PanelDepth, (std::vector<int>{2, 5}));
    EXPECT_EQ(v.PanelTitle[0], "Calc Ave ECa vs. ECe: 45");
    EXPECT_EQ(v.PanelTitle[1], "Calc Ave ECa vs. ECe: Average");
    // The first site fills rows 0 to 3 with its depths and row 4 with its average. The panel for
    // 45 cm therefore takes ECe from row 1, while the conductivity is the site average from row 4.
    EXPECT_DOUBLE_EQ(v.PanelX(0, 0), v.VUZEMat(1, vuzecol::ECe));
    EXPECT_DOUBLE_EQ(v.PanelY[0], v.VUZEMat(4, vuzecol::CalcECa));

    // Option 3 again clears the depths.
    g->Option2->select();
    g->Option3->select();
    EXPECT_EQ(v.NumPlot, 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(g->Check5[i]->isChecked());
}

// The graphics window draws from the program's panel data: the options window may close
// beneath it, while new panel data or a new analysis close the chart windows.
TEST_F(Vuze, GraphOptionsOpenTheGraphicsWindow) {
    loadExample(true);
    open();
    merge();
    w->Command1_Click();
    w->Command3_Click();
    st.windows.find<frmDPPCGOpts>()->Command1_Click();
    frmVUZEGraphs* gw = st.windows.find<frmVUZEGraphs>();
    ASSERT_NE(gw, nullptr);
    EXPECT_EQ(gw->Combo1->count(), 13); // "None" and the 12 sites
    EXPECT_EQ(gw->Chart2D1->header(), "ln(Calc ECa) vs. ln(Salinity)");

    st.windows.find<frmDPPCGOpts>()->Command2_Click();
    QCoreApplication::processEvents();
    ASSERT_EQ(st.windows.find<frmDPPCGOpts>(), nullptr);
    // Draws the next depth with the options window gone, which works only if the chart keeps no
    // tie to that window.
    gw->Command2->click();
    EXPECT_EQ(gw->Label4->text(), "45");
    // One point for each of the 12 sites.
    EXPECT_EQ(gw->Chart2D1->pointCount(1, 1), 12);
    // ln(ECe) of the first site's second depth row.
    EXPECT_DOUBLE_EQ(gw->Chart2D1->x(1, 1, 1), std::log(st.vuze.VUZEMat(1, vuzecol::ECe)));

    // Opening the options again clears the panel data: the graphics window goes.
    w->Command3_Click();
    EXPECT_EQ(st.windows.find<frmVUZEGraphs>(), nullptr);
    st.windows.find<frmDPPCGOpts>()->Command1_Click();
    ASSERT_NE(st.windows.find<frmVUZEGraphs>(), nullptr);
    // The handler is called directly, because the button itself was withdrawn when the analysis
    // ran.
    w->cmdOpt_Click();
    st.windows.find<frmVUZE>()->cmdPlot_Click();
    ASSERT_NE(st.windows.find<frmVUZEOptGraph>(), nullptr);
    // A new analysis rebuilds the VUZE data: both chart windows go.
    w->close();
    QCoreApplication::processEvents();
    // Closing the analysis window alone leaves the chart up, because the panel data are still
    // there. The next open() rebuilds the data, and only then does the chart have to go.
    EXPECT_NE(st.windows.find<frmVUZEGraphs>(), nullptr);
    open();
    EXPECT_EQ(st.windows.find<frmVUZEGraphs>(), nullptr);
    EXPECT_EQ(st.windows.find<frmVUZEOptGraph>(), nullptr);
}

TEST_F(Vuze, OneDepthHasNoAverageBoxAndALogOfZeroIsRefused) {
    ProfileData p = smallProfile(3, 7);
    // One depth per site: keep the first row of each site.
    ProfileData one = p;
    // Rows 0, 2 and 4 are the 15 cm layers of the three sites. The count of depths passed to
    // loadVuze has to drop to 1 along with them.
    one.ProData = {p.ProData[0], p.ProData[2], p.ProData[4]};
    one.ProData[1][6] = 0;
    loadVuze(one, 3, 1);
    open();
    w->Command1_Click();
    w->Command3_Click();
    frmDPPCGOpts* g = st.windows.find<frmDPPCGOpts>();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->Check5[0]->isVisibleTo(g->Frame4));
    EXPECT_EQ(g->Check5[0]->text(), "15");
    // With one depth the average would repeat it, so no box is shown for it.
    for (int i = 1; i < 7; ++i)
        EXPECT_FALSE(g->Check5[i]->isVisibleTo(g->Frame4)) << i;
    // A first plot that works fills the panels, so the refused one further down has something to
    // leave alone.
    g->Command1_Click();
    const std::vector<double> before = st.vuze.PanelY;

    g->Option2->select();
    // This list starts at ECe, without the calculated conductivity: ECe, SP, water, bulk density,
    // V7 are 0 to 4.
    g->Combo1[2]->setListIndex(4); // V7
    g->Check2[2]->setChecked(true);
    EXPECT_EQ(forms::foreColour(g->Check2[2]), forms::qbColor(9));
    tp.dialogs.clear();
    g->Command1_Click();
    // The site's depth row and its bulk-average row.
    expectOnlyMessage(
        "Error!  The data column V7 holds 2 values of 0 or less: its natural logarithm can not be "
        "plotted.",
        true);
    // The zero has to be found before the panels are touched, so that both the numbers and the
    // title of the last good plot survive.
    EXPECT_EQ(st.vuze.PanelY, before);
    EXPECT_EQ(st.vuze.PanelTitle[0], "ln(Calc ECa) vs. ln(Salinity)");
}

TEST_F(Vuze, ScreenshotsOfTheVuzeWindows) {
    loadExample(true);
    open();
    merge();
    forms::testing::saveScreenshot(w, "doreridoz_frmVUZEAnalysis_merged", dir.path());
    // An empty list means that every caption fits its widget. The check is repeated in each state,
    // because captions and visible widgets change between them.
    EXPECT_EQ(forms::testing::unfitCaptions(w), std::vector<std::string>{});
    EXPECT_EQ(w->Label1->text(), "finished merging data files...");
    w->Command9_Click();
    frmVUZELog* l = st.windows.find<frmVUZELog>();
    // Ticking turns ECe into ln(ECe), so the longer caption is measured as well.
    l->Check1[1]->setChecked(true);
    forms::testing::saveScreenshot(l, "doreridoz_frmVUZELog", dir.path());
    EXPECT_EQ(forms::testing::unfitCaptions(l), std::vector<std::string>{});
    w->Command1_Click();
    // Brings the save button into view, so it is part of the picture and of the caption check.
    w->Option2->select();
    forms::testing::saveScreenshot(w, "doreridoz_frmVUZEAnalysis_done", dir.path());
    EXPECT_EQ(forms::testing::unfitCaptions(w), std::vector<std::string>{});
    w->Command3_Click();
    frmDPPCGOpts* g = st.windows.find<frmDPPCGOpts>();
    forms::testing::saveScreenshot(g, "doreridoz_frmDPPCGOpts_1", dir.path());
    EXPECT_EQ(forms::testing::unfitCaptions(g), std::vector<std::string>{});
    g->Option2->select();
    forms::testing::saveScreenshot(g, "doreridoz_frmDPPCGOpts_2", dir.path());
    EXPECT_EQ(forms::testing::unfitCaptions(g), std::vector<std::string>{});
    g->Option3->select();
    g->Check5[1]->setChecked(true);
    forms::testing::saveScreenshot(g, "doreridoz_frmDPPCGOpts_3", dir.path());
    EXPECT_EQ(forms::testing::unfitCaptions(g), std::vector<std::string>{});
}

} // namespace
