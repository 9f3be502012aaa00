// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/applications/frmNetFlux.h"
#include "doreridoz/app/mlr_fixture.h"
#include "doreridoz/app/regression/frmMLREst.h"
#include "doreridoz/app/regression/frmMLRPara.h"
#include "forms/controls.h"
#include "forms/testing/screenshot.h"
#include "forms/testing/textfit.h"
#include "runtime/numtext.h"
#include "testing/tempdir.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace doreridoz;

namespace {

// Drives the NetFlux window from an estimated regression model through the import of monitoring
// data, the test report and the saving of a copy. The fixture opens the window from the hub's
// menu, queues the answers of the file dialog, and calls the click handlers directly, so a test
// reads the outcome from widgets, recorded messages and files in the hub's output folder. The
// order matters: ticks and a site count come first, then the file, the import, the calculation and
// the save. The last test compares one complete report character by character.
struct NF : doreridoz::testing::MergedHub {
    frmNetFlux* w = nullptr;

    // An estimated model of sites 10..17 at depths 15 and 45, then the window from the hub.
    void estimated(bool logged, bool bulk = false) {
        // The model has to be estimated before the menu entry is enabled, and triggering that
        // entry is what puts frmNetFlux into the window list searched below. With bulk set, column
        // 3 of the calibration values holds the fitted depth average.
        openMerged(8, 2, 2, logged);
        estimate(3, bulk);
        ASSERT_TRUE(hub->mnusubNetFlux->isEnabled());
        hub->mnusubNetFlux->trigger();
        w = st.windows.find<frmNetFlux>();
        ASSERT_NE(w, nullptr);
    }
    // Count and ticks, then the file chosen (nullopt: a cancelled dialog).
    void choose(const char* count, std::vector<int> boxes, std::optional<rt::Path> file) {
        // Boxes are only ticked here, not cleared, so a later call with an empty list keeps the
        // depths ticked by an earlier call in the same test.
        w->Text1->setText(count);
        for (int b : boxes)
            w->chkD[b]->setChecked(true);
        // The answer is queued before the click because the file dialog opens and returns inside
        // Command2_Click.
        tp.dialogs.answerFile(std::move(file));
        w->Command2_Click();
    }
    // Each call overwrites the same mon.dat, so a test can import one variant after another under
    // an unchanged path.
    rt::Path monitoring(const std::string& bytes) {
        dir.write("mon.dat", bytes);
        return dir.path() / "mon.dat";
    }
    // Imports the file; the messages it gave.
    std::vector<std::string> import(const char* count, std::vector<int> boxes,
                                    const std::string& bytes) {
        choose(count, std::move(boxes), monitoring(bytes));
        // Drops what choosing the file recorded, so the result holds just the messages of the
        // import itself and a test can compare the entire list.
        tp.dialogs.clear();
        w->Command3_Click();
        return texts();
    }
    // Besides collecting the texts in the order shown, this checks the caption of each message, so
    // a test that calls it also covers the titles.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& m : tp.dialogs.messages()) {
            out.push_back(m.text);
            EXPECT_EQ(m.title, "TAVO-Doreridoz");
        }
        return out;
    }
    rt::Path out(const char* name) const { return hub->OutDir / name; }
    // Site IDs start at 10 and matrix rows at 1, hence the 9: site 12 is row 3. Depth is a 1-based
    // column, where 1 is 15.00, 2 is 45.00 and 3 the bulk average if it was estimated.
    double y(int site, int depth) const { return st.regression.MLRYMat(site - 9, depth); }
};

// Follows the message that names the cause when a file can't be read. It stands alone when no
// depth is ticked, and it is absent when a site ID matches no calibration row.
const std::string notImported =
    "Warning.  The specified input monitoring data file could not imported\n"
    "by the TAVO-Doreridoz program.  Please fix the problems associated with\n"
    "this file before attempting to import it again.";

TEST_F(NF, OpensWithOneBoxPerDepth) {
    estimated(false);
    EXPECT_EQ(w->windowTitle(), "NetFlux Testing Procedure");
    EXPECT_EQ(w->pos() - hub->pos(), QPoint(67, -10));
    EXPECT_EQ(w->chkD[0]->text(), "15.00");
    EXPECT_EQ(w->chkD[1]->text(), "45.00");
    EXPECT_TRUE(shown(w->chkD[1], w));
    // The model has two depths, so the third box must be both hidden and disabled.
    EXPECT_FALSE(shown(w->chkD[2], w));
    EXPECT_FALSE(w->chkD[2]->isEnabled());
    // The response of this model isn't logged, so the log option is neither offered nor set.
    // LogOptionOfALoggedResponse covers the opposite case.
    EXPECT_FALSE(w->Check1->isEnabled());
    EXPECT_FALSE(w->Check1->isChecked());
    EXPECT_FALSE(shown(w->Frame3, w));
    EXPECT_FALSE(shown(w->Frame4, w));
    EXPECT_FALSE(shown(w->Command3, w));
    EXPECT_FALSE(w->Command4->isEnabled());
    EXPECT_TRUE(w->Option1->isChecked());
    // "Specify Input File Name" exactly while a depth is ticked.
    EXPECT_FALSE(w->Command2->isEnabled());
    w->chkD[0]->setChecked(true);
    w->chkD[1]->setChecked(true);
    EXPECT_TRUE(w->Command2->isEnabled());
    EXPECT_EQ(forms::foreColour(w->chkD[1]), forms::qbColor(9));
    // Clearing one of two ticks must leave the button enabled; only when the second goes too, and
    // NumDepthSel is back at 0, is it disabled again.
    w->chkD[0]->setChecked(false);
    EXPECT_TRUE(w->Command2->isEnabled());
    w->chkD[1]->setChecked(false);
    EXPECT_FALSE(w->Command2->isEnabled());
    EXPECT_EQ(w->NumDepthSel, 0);
    EXPECT_EQ(forms::foreColour(w->chkD[1]), forms::qbColor(0));
}

TEST_F(NF, SiteCountsAreCheckedByTheDialogButtonAndTheImport) {
    estimated(false);
    const std::string notDefined = "Error!  The # of monitoring sample sites is not defined.";
    const std::string outOfRange = "Error!  The specified # of monitoring sites is out of range.";
    w->chkD[0]->setChecked(true);
    // Text that isn't a number, and an empty box, count as not defined; numbers outside the range
    // get the other message. The model has 8 calibration sites, so 9 is already refused, as are 0
    // and 101.
    for (auto [count, message] :
         {std::pair{"abc", notDefined}, std::pair{"", notDefined}, std::pair{"0", outOfRange},
          std::pair{"9", outOfRange}, std::pair{"101", outOfRange}}) {
        SCOPED_TRACE(count);
        w->Text1->setText(count);
        tp.dialogs.clear();
        w->Command2_Click();
        EXPECT_EQ(texts(), std::vector<std::string>{message});
        EXPECT_TRUE(tp.dialogs.messages()[0].beepBefore);
        // A refused count must not lead on to the import button.
        EXPECT_FALSE(shown(w->Command3, w));
    }
    // 3.7 counts as 4 sites; the dialog starts in the output folder and wants an existing file.
    w->Text1->setText("3.7");
    tp.dialogs.clear();
    // Four lines, because 3.7 is rounded to 4 sites; a count cut down to 3 would leave site 13 out
    // of MonSiteID at the end of this test.
    tp.dialogs.answerFile(monitoring("10,1\n11,2\n12,3\n13,4\n"));
    w->Command2_Click();
    ASSERT_EQ(tp.dialogs.shown.size(), 1u);
    EXPECT_EQ(tp.dialogs.shown[0].kind, "open");
    EXPECT_EQ(tp.dialogs.shown[0].file.folder, hub->OutDir);
    EXPECT_TRUE(tp.dialogs.shown[0].file.mustExist);
    EXPECT_EQ(tp.dialogs.shown[0].file.filter, "all file types (*.*)|*.*");
    EXPECT_TRUE(shown(w->Command3, w));
    // The box stays editable until an import succeeds: the import checks it again.
    w->Text1->setText("abc");
    tp.dialogs.clear();
    w->Command3_Click();
    EXPECT_EQ(texts(), std::vector<std::string>{notDefined});
    w->Text1->setText("3.7");
    // With the count valid again but no depth ticked there is nothing to read values for, so the
    // import gives only the general warning, without a cause before it.
    w->chkD[0]->setChecked(false);
    tp.dialogs.clear();
    w->Command3_Click();
    EXPECT_EQ(texts(), std::vector<std::string>{notImported});
    w->chkD[0]->setChecked(true);
    tp.dialogs.clear();
    // The file chosen earlier is still remembered: after the two refusals a corrected count and
    // tick are enough, and no second dialog is answered here.
    w->Command3_Click();
    EXPECT_EQ(texts(),
              std::vector<std::string>{"Note: monitoring data was successfully imported..."});
    EXPECT_EQ(w->MonSiteID, (std::vector<int>{10, 11, 12, 13}));
}

TEST_F(NF, FailedImportsLeaveTheFileChosenState) {
    estimated(false);
    // A cancelled dialog still offers the import, which cannot read a file: the cause comes before
    // the warning that nothing was imported.
    choose("2", {0}, std::nullopt);
    EXPECT_TRUE(shown(w->Command3, w));
    tp.dialogs.clear();
    w->Command3_Click();
    EXPECT_EQ(texts(), (std::vector<std::string>{
                           "Error!  No monitoring data file has been specified.", notImported}));
    // The import stopped before any site was looked up, so it must leave no log behind.
    EXPECT_FALSE(rt::fileExists(out("monitor.tmp")));
    const rt::Path gone = dir.path() / "gone.dat";
    // The empty list relies on the tick of depth 0 made by the first call. The file is never
    // created, so choosing it succeeds and the import is what reports it missing.
    choose("2", {}, gone);
    tp.dialogs.clear();
    w->Command3_Click();
    EXPECT_EQ(texts(),
              (std::vector<std::string>{"Error!  The monitoring data file " + gone.string() +
                                            " cannot be read: File not found.",
                                        notImported}));
    EXPECT_TRUE(tp.dialogs.messages()[0].beepBefore);

    struct Case {
        std::string bytes;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"10,3.5\n", "Error!  File-scan (EOF) error encountered."},
        {"x,3.5\n11,2\n", "Error!  Non-numeric site ID data detected in input file.\n"
                          "Line 1 holds \"x\", which is not a number: \"x,3.5\"."},
        {"10,3.5\n11,abc\n", "Error!  Non-numeric monitoring data detected in input file.\n"
                             "Line 2 holds \"abc\", which is not a number: \"11,abc\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(import("2", {}, c.bytes), (std::vector<std::string>{c.message, notImported}));
        // No log was produced, so its view button stays hidden, while the import button remains
        // for another try with a corrected file.
        EXPECT_FALSE(shown(w->Command1, w));
        EXPECT_TRUE(shown(w->Command3, w));
    }

    // An ID of no calibration site: the log lists it and closes with the failure paragraph.
    EXPECT_EQ(import("2", {}, "10,3.5\n99,4\n"),
              std::vector<std::string>{
                  "Warning.  The input monitoring data file can not be processed due to\n"
                  "one or more invalid monitoring site ID codes.  Please view the Log File\n"
                  "to see which monitoring site ID codes were found to be invalid."});
    const std::string log = rt::readFile(out("monitor.tmp"), tavotest::AnyTestFile).value_or("");
    // Site 10 is the first calibration site and so row 1. Matching sites are logged as well as the
    // failing one, which shows that the log covers the sites of the file and not just the bad IDs.
    EXPECT_NE(log.find("\r\n     10            matches calibration data row #  1 \r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\r\n     99            FATAL ERROR:  Monitoring Site ID does NOT match "
                       "any calibration site ID number!\r\n"),
              std::string::npos);
    EXPECT_TRUE(log.ends_with("    Ollam et. all., 1998 is not currently supported.\r\n"));
    // Here the log button appears although the import failed, because the log is where the message
    // sends the user.
    EXPECT_TRUE(shown(w->Command1, w));
    EXPECT_TRUE(shown(w->Command3, w));
    EXPECT_FALSE(w->Command4->isEnabled());
    w->Command1_Click();
    ASSERT_EQ(tp.processes.started.size(), 1u);
    // The log is opened in another program, with its path as the one argument.
    EXPECT_EQ(tp.processes.started[0].args, std::vector<std::string>{out("monitor.tmp").string()});

    // An import whose log cannot be written is not taken: the earlier import's log is not offered,
    // and a matching file is not announced as imported after the log's error.
    const std::string logError =
        "Error!  The log file " + out("monitor.tmp").string() + " could not be written: Disk full";
    for (const char* bytes : {"10,3.5\n98,4\n", "10,3.5\n11,4\n"}) {
        SCOPED_TRACE(bytes);
        // Armed anew for each file, with 0 so that the first write fails. One file has an
        // unmatched ID and the other matches completely, so both ways out of the import are tried
        // with a log that can't be written.
        rt::failWriteAfter(0, rt::SysError::DiskFull);
        EXPECT_EQ(import("2", {}, bytes), std::vector<std::string>{logError});
        // The log button was visible after the case of site 99, so this also proves that a new
        // import takes the old offer away.
        EXPECT_FALSE(shown(w->Command1, w));
        EXPECT_TRUE(shown(w->Command3, w));
        EXPECT_FALSE(shown(w->Frame3, w));
        EXPECT_FALSE(w->Command4->isEnabled());
        EXPECT_FALSE(w->Text1->isReadOnly());
        // The matching file had its IDs looked up, yet nothing of it may remain once the log has
        // failed.
        EXPECT_TRUE(w->MonSiteID.empty());
    }
    // With the log written the same file imports.
    EXPECT_EQ(import("2", {}, "10,3.5\n11,4\n"),
              std::vector<std::string>{"Note: monitoring data was successfully imported..."});
    EXPECT_TRUE(shown(w->Command1, w));
    EXPECT_TRUE(w->Command4->isEnabled());
}

TEST_F(NF, ImportLinesUpTheCalibrationValues) {
    estimated(false, true);
    // Both depths ticked and the bulk averages fitted: the bulk test is offered.
    EXPECT_EQ(import("2", {0, 1}, "12,3.5\n4.1\n15.0,2,6\n"),
              std::vector<std::string>{"Note: monitoring data was successfully imported..."});
    EXPECT_FALSE(tp.dialogs.messages()[0].beepBefore);
    EXPECT_EQ(w->MonSiteID, (std::vector<int>{12, 15}));
    // The last column is the mean over the depths: (3.5 + 4.1) / 2 = 3.8 and (2 + 6) / 2 = 4.
    EXPECT_EQ(w->MonMat, (std::vector<std::vector<double>>{{3.5, 4.1, 3.8}, {2, 6, 4}}));
    // Calibration rows follow the order of the monitoring file, so row 0 is site 12 (matrix row 3)
    // and row 1 is site 15 (matrix row 6). The third column is the fitted bulk value and not a
    // mean worked out here.
    EXPECT_EQ(w->CaliMat, (std::vector<std::vector<double>>{{y(12, 1), y(12, 2), y(12, 3)},
                                                            {y(15, 1), y(15, 2), y(15, 3)}}));
    EXPECT_TRUE(w->Check2->isEnabled());
    EXPECT_TRUE(shown(w->Frame3, w));
    EXPECT_TRUE(w->Command4->isEnabled());
    // A successful import locks the inputs it was read with: both file buttons disappear, the
    // count turns read-only and the depth boxes are disabled. Otherwise the ticks could stop
    // agreeing with the columns of MonMat.
    EXPECT_FALSE(shown(w->Command2, w));
    EXPECT_FALSE(shown(w->Command3, w));
    EXPECT_TRUE(w->Text1->isReadOnly());
    EXPECT_FALSE(w->chkD[0]->isEnabled());
    const std::string log = rt::readFile(out("monitor.tmp"), tavotest::AnyTestFile).value_or("");
    EXPECT_NE(log.find("     15            matches calibration data row #  6 \r\n"),
              std::string::npos);
    EXPECT_EQ(log.find("FATAL"), std::string::npos);

    // Both depths and the average, each against its own fit.
    w->Check2->setChecked(true);
    w->Check3->setChecked(true);
    tp.dialogs.clear();
    w->Command4_Click();
    const std::string r = rt::readFile(out("netflux.tmp"), tavotest::AnyTestFile).value_or("");
    EXPECT_TRUE(r.starts_with("Type 1 Net Flux Test Results"));
    EXPECT_NE(r.find("II.  Tests for Shift in Global Mean Level over Time"), std::string::npos);
    EXPECT_NE(r.find("\r\n     average"), std::string::npos);
    EXPECT_NE(r.find("III. Site Specific NetChange Estimates"), std::string::npos);
    EXPECT_NE(r.find("Monitor Data File:   " + (dir.path() / "mon.dat").string()),
              std::string::npos);
    // The response isn't logged, so the change is a plain difference: monitoring average minus
    // fitted calibration average at each of the two sites, then the mean of both.
    const double change = (3.8 - y(12, 3) + 4 - y(15, 3)) / 2;
    EXPECT_NE(r.find(rt::format(change, "0.000")), std::string::npos);
}

TEST_F(NF, OnlyTheTickedDepthsAreTested) {
    estimated(false, true);
    // One depth of two: no bulk column and no bulk test.
    ASSERT_EQ(import("3", {1}, "10,5\n11,6\n12,7\n").size(), 1u);
    EXPECT_FALSE(w->Check2->isEnabled());
    // The ticked depth is the second, but its values move up to the first column. The column after
    // it holds no average: it is 1 in MonMat and 0 in CaliMat.
    EXPECT_EQ(w->MonMat[0], (std::vector<double>{5, 1.0}));
    EXPECT_EQ(w->CaliMat[2], (std::vector<double>{y(12, 2), 0}));
    w->Command4_Click();
    const std::string r = rt::readFile(out("netflux.tmp"), tavotest::AnyTestFile).value_or("");
    EXPECT_NE(r.find("\r\n     45.00"), std::string::npos);
    // The line start and the padding are part of the search, so the depth is sought as a row of
    // the table and not as any number in the text.
    EXPECT_EQ(r.find("\r\n     15.00"), std::string::npos);
    EXPECT_EQ(r.find("average"), std::string::npos);
}

TEST_F(NF, AReportThatCannotBeWrittenIsNotMarked) {
    estimated(false);
    ASSERT_EQ(import("2", {0}, "10,5\n11,6\n").size(), 1u);
    // Armed after the import, because the import writes monitor.tmp and would meet the failure
    // first.
    rt::failWriteAfter(0, rt::SysError::DiskFull);
    tp.dialogs.clear();
    w->Command4_Click();
    EXPECT_EQ(texts(), std::vector<std::string>{
                           "Error!  The report file " + out("netflux.tmp").string() +
                           " could not be written: " + rt::sysErrorText(rt::SysError::DiskFull)});
    // The calculation can be tried again, the save frame stays away as there is no report to copy,
    // and the hub doesn't show the step as done.
    EXPECT_TRUE(shown(w->Command4, w));
    EXPECT_FALSE(shown(w->Frame4, w));
    EXPECT_NE(hub->LblSumC[4]->text(), "YES");
}

TEST_F(NF, CalculationReportsSavesAndMarksTheHub) {
    estimated(false);
    // One monitoring site: what has no value reads n/a, the rest is tested.
    ASSERT_EQ(import("1", {0}, "13,9\n").size(), 1u);
    tp.dialogs.clear();
    w->Command4_Click();
    EXPECT_TRUE(texts().empty());
    const std::string r = rt::readFile(out("netflux.tmp"), tavotest::AnyTestFile).value_or("");
    EXPECT_NE(r.find("n/a"), std::string::npos);
    EXPECT_EQ(r.find("nan"), std::string::npos);
    EXPECT_EQ(r.find("inf"), std::string::npos);
    // Once the report exists it can be opened, the exit button reads Finished, and the options
    // that shaped it are locked, so the window keeps agreeing with the file.
    EXPECT_TRUE(w->Command5->isEnabled());
    EXPECT_EQ(w->Command6->text(), "Finished");
    EXPECT_EQ(w->Command6->toolTip(), " return to the Stochastic Calibration Modeling menu ");
    EXPECT_TRUE(shown(w->Frame4, w));
    EXPECT_FALSE(shown(w->Command4, w));
    EXPECT_FALSE(w->Check3->isEnabled());
    EXPECT_EQ(hub->LblSumC[4]->text(), "YES");
    EXPECT_EQ(forms::foreColour(hub->LblSumC[4]), forms::qbColor(1));

    w->Command5_Click();
    ASSERT_EQ(tp.processes.started.size(), 1u);
    EXPECT_EQ(tp.processes.started[0].args, std::vector<std::string>{out("netflux.tmp").string()});

    w->Option2->select();
    EXPECT_TRUE(shown(w->Command7, w));
    EXPECT_FALSE(shown(w->Command8, w));
    // A cancelled dialog gives no name, so the save button must not appear.
    tp.dialogs.answerFile(std::nullopt);
    w->Command7_Click();
    EXPECT_FALSE(shown(w->Command8, w));
    EXPECT_EQ(tp.dialogs.shown.back().kind, "save");
    // The folder missing doesn't exist, so the name is accepted here but the copy made by
    // Command8_Click further down has to fail.
    tp.dialogs.answerFile(dir.path() / "missing" / "flux.txt");
    w->Command7_Click();
    ASSERT_TRUE(shown(w->Command8, w));
    EXPECT_EQ(w->focusWidget(), w->Command8) << "a name chosen, saving is the next step";
    // "no" takes the save away, Save File with its name button; "yes" offers the name again.
    w->Option1->select();
    EXPECT_FALSE(shown(w->Command7, w));
    EXPECT_FALSE(shown(w->Command8, w));
    // The name given before the no is forgotten: yes brings back only the name button, and a new
    // name is needed before saving.
    w->Option2->select();
    EXPECT_TRUE(shown(w->Command7, w));
    EXPECT_FALSE(shown(w->Command8, w));
    tp.dialogs.answerFile(dir.path() / "missing" / "flux.txt");
    w->Command7_Click();
    ASSERT_TRUE(shown(w->Command8, w));
    tp.dialogs.clear();
    w->Command8_Click();
    ASSERT_EQ(texts().size(), 1u);
    // A single message that doesn't speak of a saved file. The frame stays open for another name
    // and the hub's saved mark is not set.
    EXPECT_EQ(texts()[0].find("saved"), std::string::npos);
    EXPECT_TRUE(shown(w->Frame4, w));
    EXPECT_NE(hub->LblSumS[4]->text(), "YES");
    w->Option2->select();
    // This time the folder exists, so the same steps succeed, mark the hub and remove the frame.
    tp.dialogs.answerFile(dir.path() / "flux.txt");
    w->Command7_Click();
    tp.dialogs.clear();
    w->Command8_Click();
    EXPECT_EQ(texts(), std::vector<std::string>{(dir.path() / "flux.txt").string() +
                                                " output netflux file saved."});
    EXPECT_EQ(hub->LblSumS[4]->text(), "YES");
    EXPECT_FALSE(shown(w->Frame4, w));
    // The copy must hold exactly what the report file holds.
    EXPECT_EQ(rt::readFile(dir.path() / "flux.txt", tavotest::AnyTestFile),
              rt::readFile(out("netflux.tmp"), tavotest::AnyTestFile));

    w->Command6_Click();
    EXPECT_EQ(st.windows.find<frmNetFlux>(), nullptr);
}

// Enter on "no" saves nothing: Save File stayed when the user declined the save after naming the
// copy, and Enter on "no" pressed it, the frame's one button left. On "yes" Enter names the copy,
// and on the name given saves it.
TEST_F(NF, EnterOnADeclinedSaveWritesNothing) {
    estimated(false);
    ASSERT_EQ(import("1", {0}, "13,9\n").size(), 1u);
    w->Command4_Click();
    w->Option2->select();
    tp.dialogs.answerFile(dir.path() / "flux.txt");
    w->Command7_Click();
    ASSERT_TRUE(shown(w->Command8, w));
    w->Option1->select();
    tp.dialogs.clear();
    // The key goes to the option button itself, so what is tested is which button, if any, the
    // window presses for Return from there.
    w->Option1->setFocus();
    QTest::keyClick(w->Option1, Qt::Key_Return);
    EXPECT_TRUE(tp.dialogs.shown.empty()) << tp.dialogs.last().text;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "flux.txt"));
    EXPECT_NE(hub->LblSumS[4]->text(), "YES");

    w->Option2->select();
    w->Option2->setFocus();
    // Queued before the key press, since Return opens the name dialog within that call.
    tp.dialogs.answerFile(dir.path() / "flux.txt");
    QTest::keyClick(w->Option2, Qt::Key_Return);
    ASSERT_FALSE(tp.dialogs.shown.empty());
    EXPECT_EQ(tp.dialogs.shown.back().kind, "save");
    ASSERT_TRUE(shown(w->Command8, w));
    tp.dialogs.clear();
    w->Option2->setFocus();
    // A name exists now and the save button is visible, yet Return on the option must not write
    // the copy.
    QTest::keyClick(w->Option2, Qt::Key_Return);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "flux.txt"))
        << "Enter saved beside the name button: the user chooses which";
}

// The report the user changed in the editor is the user's: a No to the question saves nothing,
// marks nothing saved and keeps the frame for another try.
TEST_F(NF, AReportChangedInTheEditorIsSavedOnlyWhenTheUserSaysSo) {
    estimated(false);
    ASSERT_EQ(import("1", {0}, "13,9\n").size(), 1u);
    w->Command4_Click();
    w->Command5_Click();
    // Stands in for an edit made in the editor. Appending in binary mode leaves the report's own
    // bytes as they are and adds a line with the same line ending.
    std::ofstream(out("netflux.tmp"), std::ios::binary | std::ios::app) << "a note\r\n";
    const rt::Path copy = dir.path() / "flux.txt";
    w->Option2->select();
    tp.dialogs.answerFile(copy);
    w->Command7_Click();
    tp.dialogs.clear();
    tp.dialogs.answer(forms::Answer::No);
    w->Command8_Click();
    // The single message is the question about the changed report; after No there is neither a
    // success note nor an error.
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_NE(texts()[0].find("changed since this program wrote it"), std::string::npos);
    EXPECT_FALSE(rt::fileExists(copy));
    EXPECT_NE(hub->LblSumS[4]->text(), "YES");
    EXPECT_TRUE(shown(w->Frame4, w));
}

TEST_F(NF, LogOptionOfALoggedResponse) {
    estimated(true);
    EXPECT_TRUE(w->Check1->isEnabled());
    EXPECT_TRUE(w->Check1->isChecked());
    EXPECT_EQ(forms::foreColour(w->Check1), forms::qbColor(9));
    const std::string warning =
        "Warning!  Your calibration data is log transformed.  Hence, your monitoring\n"
        "data must also be log transformed to produce valid NetFlux test results.\n"
        "Therefore, you should NOT de-actify this log transformation option unless\n"
        "the input monitoring data has ALREADY been log transformed.\n"
        "\n"
        "Are you sure that this is the case?";
    // The question appears while the box is being cleared, so its answer has to be waiting. After
    // No the box must end up ticked again.
    tp.dialogs.answer(forms::Answer::No);
    w->Check1->setChecked(false);
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_EQ(tp.dialogs.messages()[0].text, warning);
    EXPECT_EQ(tp.dialogs.messages()[0].buttons, forms::Buttons::YesNo);
    EXPECT_TRUE(tp.dialogs.messages()[0].beepBefore);
    EXPECT_TRUE(w->Check1->isChecked());

    // A value of 0 cannot be logged: no test, the values stay as read.
    ASSERT_EQ(import("2", {0}, "10,0\n11,2\n").size(), 1u);
    tp.dialogs.clear();
    w->Command4_Click();
    EXPECT_EQ(texts(), std::vector<std::string>{
                           "Fatal Error!  The requested log transformation on your monitoring\n"
                           "data can not be performed because 1 or more of the input monitoring\n"
                           "data values are <= 0.  Please double-check your input monitoring\n"
                           "data file and verify that all of the data values are correct.\n"
                           "\n"
                           "Note: no NetFlux tests can be performed on the current data file."});
    EXPECT_FALSE(tp.dialogs.messages()[0].beepBefore);
    // The refusal must come before the stored values are replaced, or a second calculation would
    // start from values partly logged.
    EXPECT_EQ(w->MonMat[0][0], 0);
    EXPECT_FALSE(rt::fileExists(out("netflux.tmp")));
    EXPECT_TRUE(shown(w->Command4, w));
    EXPECT_NE(hub->LblSumC[4]->text(), "YES");

    // Taken as logs already: the flux report of the logged response.
    tp.dialogs.answer(forms::Answer::Yes);
    w->Check1->setChecked(false);
    EXPECT_FALSE(w->Check1->isChecked());
    tp.dialogs.clear();
    w->Command4_Click();
    const std::string r = rt::readFile(out("netflux.tmp"), tavotest::AnyTestFile).value_or("");
    EXPECT_NE(r.find("II.  Tests for Proportional Shift in Global Median Level over Time"),
              std::string::npos);
    // The net flux of the mean log difference.
    const double flux = 100 * (std::exp((0 - y(10, 1) + 2 - y(11, 1)) / 2) - 1);
    EXPECT_NE(r.find(rt::format(flux, "0.0")), std::string::npos) << r;
}

TEST_F(NF, ClosesWithTheHubAndWhenItsEntryGoesOff) {
    estimated(false);
    hub->close();
    EXPECT_EQ(st.windows.find<frmNetFlux>(), nullptr);
    estimated(false);
    // At this stage the model isn't estimated any more, so the menu entry goes off and the window
    // opened from it must close as well.
    hub->setMenus(frmMLR1::Stage::ModelIdentified);
    EXPECT_EQ(st.windows.find<frmNetFlux>(), nullptr);
}

TEST_F(NF, Screenshot) {
    estimated(true, true);
    w->show();
    forms::testing::saveScreenshot(w, "doreridoz_netflux_open", dir.path());
    // Captions are checked twice, on opening and again after a calculation, because the save frame
    // is only visible in the second state.
    EXPECT_EQ(forms::testing::unfitCaptions(w), std::vector<std::string>{});
    import("3", {0, 1}, "10,1,2\n11,2,3\n12,3,4\n");
    w->Command4_Click();
    w->Option2->select();
    forms::testing::saveScreenshot(w, "doreridoz_netflux", dir.path());
    EXPECT_EQ(forms::testing::unfitCaptions(w), std::vector<std::string>{});
}

} // namespace

namespace {

// The whole report of a logged response: three sites whose monitoring values are the
// calibration values times 1.1 (spread by +-0.1 in logs), error mean square 0.2 on 10 degrees
// of freedom. Its statistics were checked against scipy: geometric means 2.990 and 2.718, a
// net flux of 10 %, t 1.651 with probability 0.1298, and no dynamic variation.
TEST_F(NF, GoldenFluxReport) {
    estimated(true);
    // Sets the calibration logs of sites 10, 11 and 12 to 0, 1 and 2, which read 1.00, 2.72 and
    // 7.39 in the report. This has to happen before the import, which copies them into CaliMat.
    for (int r = 1; r <= 3; ++r)
        st.regression.MLRYMat(r, 1) = r - 1;
    // The fit is overwritten with an error mean square of 0.2 on 10 degrees of freedom, so the
    // statistics don't depend on what the fixture happened to estimate.
    st.regression.fit.MLRAovTab(2, 3, 1) = 0.2;
    st.regression.fit.MLRAovTab(2, 1, 1) = 10;
    // The offsets +0.1, -0.1 and 0 cancel, so the mean log rises from 1 to 1 + ln 1.1 = 1.0953.
    // That gives the medians e^1 = 2.718 and e^1.0953 = 2.990. Twelve decimals keep the rounding
    // of the file out of the printed digits.
    const double l = std::log(1.1);
    const std::string bytes = "10," + rt::format(std::exp(l + 0.1), "0.000000000000") + "\r\n" +
                              "11," + rt::format(std::exp(1 + l - 0.1), "0.000000000000") +
                              "\r\n12," + rt::format(std::exp(2 + l), "0.000000000000") + "\r\n";
    ASSERT_EQ(import("3", {0}, bytes).size(), 1u);
    w->Check3->setChecked(true);
    tp.dialogs.clear();
    w->Command4_Click();
    EXPECT_TRUE(texts().empty());
    const std::string mon = (dir.path() / "mon.dat").string();
    // Site 10: 1.1 e^0.1 = 1.22 against 1, a flux of 21.6 %.
    const std::string expected =
        "Type 1 Net Flux Test Results (Calculations based upon a Matched-Pair Sampling Design)\r\n"
        "  \r\n"
        "  \r\n"
        "Profile Data File:   C:\\data\\Farm1\\cores.pro\r\n"
        "Monitor Data File:   " +
        mon +
        "\r\n"
        "Survey Data File:    \r\n"
        "Analysis Date/Time:  2026-12-12 14:30:00\r\n"
        "  \r\n"
        "Field ID Code:       \r\n"
        "Survey File Type:    Grid\r\n"
        "Response Variable:   ECe\r\n"
        "  \r\n"
        "MLR Model Form:\r\n"
        "ln(ECe)  =  b0 + b1(z1) + b2(z2)\r\n"
        "  \r\n"
        "Monitoring Sample Site Locations:\r\n"
        "  \r\n"
        "         10  11  12    \r\n"
        "  \r\n"
        "  \r\n"
        "I.   Tests for Dynamic Spatial Variation over Time\r\n"
        "     Note: DSVC estimate is given in log units\r\n"
        "  \r\n"
        "     depth         DSVC           F-score        Prob >F\r\n"
        "  \r\n"
        "     15.00       0.0000             0.000         1.0000\r\n"
        "  \r\n"
        "II.  Tests for Proportional Shift in Global Median Level over Time\r\n"
        "  \r\n"
        "                Calc-M      Calc-C       Net\r\n"
        "     depth      median      median      Flux        t-score     Prob >|t|\r\n"
        "  \r\n"
        "     15.00       2.990       2.718       10.0         1.651        0.1298\r\n"
        "  \r\n"
        "  \r\n"
        "III. Site Specific NetFlux Estimates\r\n"
        "  \r\n"
        "                           O-Mntr      O-Clbt        Net\r\n"
        "     depth      site_ID     value       value       Flux\r\n"
        "  \r\n"
        "  \r\n"
        "     15.00           10      1.22        1.00       21.6\r\n"
        "                     11      2.71        2.72       -0.5\r\n"
        "                     12      8.13        7.39       10.0\r\n"
        "  \r\n"
        "  \r\n"
        "  \r\n"
        "  \r\n"
        "  \r\n"
        "Definition of Abbreviations:\r\n"
        "  \r\n"
        "1. DSVC:           dynamic spatial variance component\r\n"
        "2. Calc-M median:  calculated monitoring median level\r\n"
        "3. Calc-C median:  calculated calibration median level\r\n"
        "4. Net Flux:       % change in calculated median level over time\r\n"
        "5. O-Mntr value:   observed monitoring sample value\r\n"
        "6. O-Clbt value:   observed calibration sample value\r\n";
    // Compared as one string, so a change in spacing, line ends or wording fails here just as a
    // wrong number does.
    EXPECT_EQ(rt::readFile(out("netflux.tmp"), tavotest::AnyTestFile).value_or(""), expected);
}

} // namespace
