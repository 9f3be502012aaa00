// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/applications/frmMeanShift.h"
#include "doreridoz/app/frmMLRShow.h"
#include "doreridoz/app/mlr_fixture.h"
#include "doreridoz/app/regression/frmMLREst.h"
#include "doreridoz/app/regression/frmMLRFSS.h"
#include "doreridoz/app/regression/frmMLRPara.h"
#include "forms/controls.h"
#include "forms/screen_reader.h"
#include "forms/testing/screenshot.h"
#include "forms/testing/textfit.h"
#include "runtime/numtext.h"
#include "testing/own_file.h"
#include "testing/tempdir.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace doreridoz;

namespace {

// w stays null until estimated() has run, so a test calls that first. It is a plain pointer that
// does not follow a window closed and opened again: a test that reopens the window has to look it
// up afresh.
struct FSS : doreridoz::testing::MergedHub {
    frmMLRFSS* w = nullptr;

    // A merged, identified (b0 + b1(z1) + b2(z2)) and estimated model, then the window.
    void estimated(bool logged, bool bulk = false) {
        // Eight survey sites, the number the progress line reports at the end of a run. logged
        // decides whether the response is logged, and with it the state of the window's two check
        // boxes.
        openMerged(8, 2, 2, logged);
        estimate(3, bulk);
        // The window is opened by the hub's own menu handler and then looked up among the open
        // windows, so the hub's way of opening it is tested too.
        hub->mnusubCalcDR_Click();
        w = st.windows.find<frmMLRFSS>();
        // ASSERT_NE can stand only in a function that returns void, which is why the window is
        // handed over through w and not as a result.
        ASSERT_NE(w, nullptr);
    }
    // Gives the text of each message box since the last clear(), in order, and checks each title
    // on the way. A test that wants one step's messages alone clears tp.dialogs just before it.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& m : tp.dialogs.messages()) {
            out.push_back(m.text);
            EXPECT_EQ(m.title, "TAVO-Doreridoz");
        }
        return out;
    }
    // One digit for each of the four cut-off labels, '1' where the label has the error colour:
    // "0100" means that only the second is marked. Hidden labels count too, so with two levels in
    // use the last two digits must be 0.
    std::string red() const {
        std::string s;
        for (QLabel* l : w->LblCut)
            s += forms::foreColour(l) == forms::qbColor(12) ? '1' : '0';
        return s;
    }
    rt::Path out(const char* name) const { return hub->OutDir / name; }
};

// Goes through the soil variables in a single window, so the order matters: each selection acts on
// what the one before left behind.
TEST_F(FSS, OpensWithTheSalinityDefaults) {
    estimated(false);
    EXPECT_EQ(w->windowTitle(), "Calculate Field Summary Statistics");
    EXPECT_EQ(w->pos() - hub->pos(), QPoint(33, 17));
    EXPECT_EQ(w->Option[0]->text(), "1  ");
    EXPECT_EQ(w->Option[0]->toolTip(), "use 1 cut-off level ");
    EXPECT_EQ(w->Option[1]->toolTip(), " use 2 cut-off levels ");
    EXPECT_EQ(w->TxtCut[2]->toolTip(), " enter the value of the 3rd cut-off level here ");
    EXPECT_TRUE(w->Option[3]->isChecked());
    EXPECT_TRUE(w->optSalinity->isChecked());
    EXPECT_EQ(w->TxtCut[3]->text(), "16.0");
    // A response that is not logged has nothing to back-transform.
    EXPECT_FALSE(w->Check1->isEnabled());
    EXPECT_FALSE(w->Check2->isChecked());
    // View Output, the save group and the progress line belong to a finished run and stay hidden
    // until then.
    EXPECT_FALSE(shown(w->Command3, w));
    EXPECT_FALSE(shown(w->Frame3, w));
    EXPECT_FALSE(shown(w->LblCS, w));
    EXPECT_TRUE(shown(w->frameAddInfo, w));
    // With salinity selected the frame is visible, but its irrigation water option is disabled;
    // choosing the leaching fraction further down is what selects it.
    EXPECT_FALSE(w->optECiw->isEnabled());

    // The other unit brings its own set of cut-off levels: the first is now 200.0, where the
    // fourth stood at 16.0 a moment ago.
    w->optECeU2->select();
    EXPECT_EQ(w->TxtCut[0]->text(), "200.0");
    w->optLF->select();
    EXPECT_EQ(w->TxtCut[0]->text(), "0.05");
    EXPECT_TRUE(w->optECiw->isChecked());
    EXPECT_TRUE(shown(w->txtECiw, w));
    // The two water options share the place for their value: selecting one shows its box and hides
    // the other's.
    w->optCLiw->select();
    EXPECT_FALSE(shown(w->txtECiw, w));
    EXPECT_TRUE(shown(w->txtCLiw, w));
    w->optSP->select();
    EXPECT_FALSE(shown(w->frameAddInfo, w));
    EXPECT_EQ(w->TxtCut[1]->text(), "55");
    // Option counts from zero, so Option[1] means two levels: boxes 0 and 1 stay and box 2 goes.
    w->Option[1]->select();
    EXPECT_TRUE(shown(w->TxtCut[1], w));
    EXPECT_FALSE(shown(w->TxtCut[2], w));
}

// Each case spoils one input of a valid form and expects one message. The response is logged
// because the refusal of a zero cut-off level applies to log-transformed levels.
TEST_F(FSS, RefusedInputsWriteNothing) {
    estimated(true);
    EXPECT_TRUE(w->Check1->isChecked());
    EXPECT_TRUE(w->Check2->isChecked());
    EXPECT_EQ(forms::foreColour(w->Check2), forms::qbColor(9));
    struct Case {
        std::function<void(frmMLRFSS*)> set;
        std::string message;
        std::string red; // empty: the levels are not checked before this message
    };
    // The first two cases rest on GSV having no default levels: all four boxes are empty and
    // marked, or just the first two once two levels are chosen. Equal levels count as out of
    // order, and the mark goes on the later of the pair, so 2 and 2 give "0100".
    const std::vector<Case> cases = {
        {[](frmMLRFSS* f) { f->optGSV->select(); },
         "Error!  One or more cut-off values were not specified.", "1111"},
        {[](frmMLRFSS* f) {
             f->optGSV->select();
             f->Option[1]->select();
         },
         "Error!  One or more cut-off values were not specified.", "1100"},
        {[](frmMLRFSS* f) { f->TxtCut[1]->setText("x"); },
         "Error!  All specified cut-off values must be numeric.", "0100"},
        {[](frmMLRFSS* f) {
             f->TxtCut[0]->setText("2");
             f->TxtCut[1]->setText("2");
         },
         "Error!  Cut-off values must be entered in increasing order.", "0100"},
        {[](frmMLRFSS* f) { f->TxtCut[0]->setText("0"); },
         "Error!  Non-positive cut-off level(s) can not be log-transformed.", "1000"},
        {[](frmMLRFSS* f) {
             // Text that is not a number gets the same message as a missing value. A zero, in the
             // next case, passes that check and is stopped by the one for values above 0.
             f->optLF->select();
             f->optCLiw->select();
             f->txtCLiw->setText("abc");
         },
         "Error! Please enter your ECiw or CLiw value!", ""},
        {[](frmMLRFSS* f) {
             f->optLF->select();
             f->optCLiw->select();
             f->txtCLiw->setText("0");
         },
         "Error! Valid ECiw or CLiw values must be > 0!", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Back to salinity with four levels, so that a case does not inherit the variable or the
        // number of levels chosen by the one before.
        w->optSalinity->select();
        w->Option[3]->select();
        c.set(w);
        tp.dialogs.clear();
        w->Command2_Click();
        EXPECT_EQ(texts(), std::vector<std::string>{c.message});
        if (!c.red.empty()) {
            // This also shows that old marks are taken off: the case expecting "1100" is followed
            // by one expecting "0100".
            EXPECT_EQ(red(), c.red);
        }
        EXPECT_TRUE(shown(w->Command2, w));
    }
    // Looked at once after the loop, which is enough: a file written by any of the cases would
    // still be there.
    EXPECT_FALSE(rt::fileExists(out("sumstats.tmp")));
    EXPECT_FALSE(rt::fileExists(out("regprd.tmp")));
}

TEST_F(FSS, RefusalOfThePassLeavesTheWindowReady) {
    estimated(false);
    // The inputs on the form are valid here. Zeroing this entry of the variance table makes the
    // calculation itself refuse, after the checks on the form have passed.
    st.regression.fit.MLRAovTab(2, 3, 1) = 0;
    w->Command2_Click();
    const std::vector<std::string> t = texts();
    // Stops the test when there is no message, since the next line reads t[0].
    ASSERT_EQ(t.size(), 1u);
    EXPECT_TRUE(t[0].starts_with("Error!  The error mean square")) << t[0];
    EXPECT_TRUE(shown(w->Command2, w));
    EXPECT_EQ(w->Command1->text(), "Cancel");
    EXPECT_FALSE(hub->mnusubPrd->isEnabled());
    EXPECT_NE(hub->LblSumC[2]->text(), "YES");
    EXPECT_FALSE(rt::fileExists(out("sumstats.tmp")));
}

TEST_F(FSS, RunWritesTheReportAndSavesACopy) {
    estimated(false, true);
    // Saturation percentage, not the default salinity, so the hub must enable the SP conversion
    // and leave the EC one off.
    w->optSP->select();
    w->Command2_Click();
    EXPECT_TRUE(texts().empty());
    EXPECT_EQ(w->Command1->text(), "Finished");
    EXPECT_EQ(w->Command1->toolTip(), " return to the Stochastic Calibration Modeling menu ");
    EXPECT_FALSE(shown(w->Command2, w));
    EXPECT_TRUE(shown(w->Command3, w));
    EXPECT_TRUE(shown(w->Frame3, w));
    EXPECT_EQ(w->LblCS->text(), "Finished processing all 8 survey sites...");
    EXPECT_EQ(hub->PrdVarType, "SP");
    EXPECT_TRUE(hub->mnusubPrd->isEnabled());
    EXPECT_TRUE(hub->mnusubConvertSP->isEnabled());
    EXPECT_FALSE(hub->mnusubConvertEC->isEnabled());
    EXPECT_TRUE(hub->mnusubMeanShift->isEnabled());
    EXPECT_EQ(hub->LblSumC[2]->text(), "YES");
    EXPECT_EQ(hub->LblSumC[3]->text(), "YES");
    // An unreadable report becomes an empty string and fails the checks below. The text is kept in
    // r to compare with the saved copy at the end.
    const std::string r = rt::readFile(out("sumstats.tmp"), tavotest::AnyTestFile).value_or("");
    EXPECT_TRUE(r.starts_with("Calibration Modeling Results:  Field Summary Statistics\r\n"));
    EXPECT_NE(r.find("Response Type:       Soil Saturation %\r\n"), std::string::npos);
    EXPECT_NE(r.find(" (1) 24 predictions generated..."), std::string::npos);
    EXPECT_NE(r.find("   average"), std::string::npos);
    // Besides the files, the run fills the table of field means in the shared state, from which
    // the mean-shift window takes its values.
    EXPECT_NE(st.regression.FieldMeanTab[2].variance, 0);

    w->Command3_Click();
    ASSERT_EQ(tp.processes.started.size(), 1u);
    EXPECT_EQ(tp.processes.started[0].args, std::vector<std::string>{out("sumstats.tmp").string()});

    // Save group: a cancelled dialog copies nothing and offers no Save File.
    w->Option6->select();
    EXPECT_TRUE(shown(w->Command4, w));
    tp.dialogs.answerFile(std::nullopt);
    w->Command4_Click();
    EXPECT_FALSE(shown(w->Command5, w));
    // A copy that fails is named and not marked saved.
    tp.dialogs.answerFile(dir.path() / "missing" / "stats.txt");
    // Command4 only takes the name; nothing is copied until Command5. That is why a path in a
    // directory that does not exist is accepted here and fails at the next step.
    w->Command4_Click();
    EXPECT_TRUE(shown(w->Command5, w));
    EXPECT_EQ(w->focusWidget(), w->Command5) << "a name chosen, saving is the next step";
    tp.dialogs.clear();
    w->Command5_Click();
    EXPECT_EQ(texts(), std::vector<std::string>{"Error!  The output file " +
                                                (dir.path() / "missing" / "stats.txt").string() +
                                                " could not be saved."});
    EXPECT_NE(hub->LblSumS[2]->text(), "YES");
    tp.dialogs.answerFile(dir.path() / "stats.txt");
    w->Command4_Click();
    tp.dialogs.clear();
    w->Command5_Click();
    EXPECT_EQ(texts(), std::vector<std::string>{(dir.path() / "stats.txt").string() +
                                                " output file saved."});
    EXPECT_EQ(hub->LblSumS[2]->text(), "YES");
    // The copy must match the report byte for byte, and once it is saved the save group is hidden
    // again.
    EXPECT_EQ(rt::readFile(dir.path() / "stats.txt", tavotest::AnyTestFile).value_or(""), r);
    EXPECT_FALSE(shown(w->Frame3, w));
}

// A run whose report cannot be written leaves the window ready for another run, with View and
// Save off: on, they would serve an earlier run's report and mark it saved.
TEST_F(FSS, UnwritableReportLeavesTheWindowReady) {
    estimated(false);
    // Planted where the run writes its report, so that the last check can tell an untouched file
    // from one emptied or half written.
    tavotest::writeOwn(dir, "data/Field1/sumstats.tmp", "an earlier run");
    // The two prediction files are written; the report after them fails.
    rt::failWriteAfter(2, rt::SysError::DiskFull);
    w->Command2_Click();
    EXPECT_EQ(texts(),
              std::vector<std::string>{"Error!  The report file " + out("sumstats.tmp").string() +
                                       " could not be written: Disk full"});
    EXPECT_TRUE(tp.dialogs.messages()[0].beepBefore);
    EXPECT_TRUE(shown(w->Command2, w));
    EXPECT_EQ(w->Command1->text(), "Cancel");
    EXPECT_FALSE(shown(w->Command3, w));
    EXPECT_FALSE(shown(w->Frame3, w));
    EXPECT_NE(hub->LblSumC[2]->text(), "YES");
    EXPECT_NE(hub->LblSumS[2]->text(), "YES");
    EXPECT_EQ(dir.read("data/Field1/sumstats.tmp"), "an earlier run");
}

// A second run whose report cannot be written leaves the first run whole: its predictions and
// variances must not stand beside the first run's report while the hub keeps the first run's type
// and menus, or Save Output Predictions would save the failed run's saturation percentages and
// the yield-loss window read them as ECe.
TEST_F(FSS, AFailedSecondRunLeavesTheFirstRunWhole) {
    estimated(false);
    w->Command2_Click();
    ASSERT_TRUE(texts().empty());
    ASSERT_EQ(hub->PrdVarType, "ECe");
    // Flattens the hub into a list of strings: the variable type, each label's text, colour and
    // visibility, and whether each action is enabled. One comparison then covers them all.
    // isVisibleTo asks whether a label would show along with the hub, so the hub need not be on
    // screen.
    const auto hubState = [this] {
        std::vector<std::string> out{hub->PrdVarType.toStdString()};
        for (const QLabel* l : hub->findChildren<QLabel*>())
            out.push_back(l->objectName().toStdString() + "=" + l->text().toStdString() + " " +
                          forms::foreColour(l).name().toStdString() +
                          (l->isVisibleTo(hub) ? "" : " hidden"));
        for (const QAction* a : hub->findChildren<QAction*>())
            out.push_back(a->objectName().toStdString() + (a->isEnabled() ? " on" : " off"));
        return out;
    };
    const std::vector<std::string> before = hubState();
    const char* names[] = {"regprd.tmp", "regvar.tmp", "sumstats.tmp"};
    std::vector<std::string> first;
    for (const char* n : names)
        first.push_back(dir.read("data/Field1/" + std::string(n)));

    // A finished run hides its Calculate button, so a second run needs the window opened anew, and
    // w must be set to the new one.
    w->close();
    hub->mnusubCalcDR_Click();
    w = st.windows.find<frmMLRFSS>();
    ASSERT_NE(w, nullptr);
    // Another variable with other, valid levels: the run passes the checks and gets as far as
    // writing, and its results would differ from the first run's.
    w->optSP->select();
    const char* cuts[] = {"20", "40", "60", "80"};
    for (int i = 0; i < 4; ++i)
        w->TxtCut[i]->setText(cuts[i]);
    // Only the report is made read-only. The prediction files could still be overwritten, which is
    // the mixture of two runs that the comparison below would catch.
    std::filesystem::permissions(out("sumstats.tmp"), std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::group_read |
                                                          std::filesystem::perms::others_read);
    tp.dialogs.clear();
    w->Command2_Click();
    EXPECT_EQ(texts(),
              std::vector<std::string>{"Error!  The report file " + out("sumstats.tmp").string() +
                                       " could not be written: Permission denied"});
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(dir.read("data/Field1/" + std::string(names[k])), first[k]) << names[k];
    EXPECT_EQ(hubState(), before);
    EXPECT_TRUE(shown(w->Command2, w));

    // Save Output Predictions saves the first run's pair.
    hub->mnusubPrd_Click();
    frmMLRShow* v = st.windows.find<frmMLRShow>();
    ASSERT_NE(v, nullptr);
    tp.dialogs.answerFile(dir.path() / "north.prd");
    // Command1 asks for the name and Command2 saves. The one name north.prd yields two files, the
    // variances going to north.var beside it.
    v->Command1_Click();
    v->Command2_Click();
    EXPECT_EQ(dir.read("north.prd"), first[0]);
    EXPECT_EQ(dir.read("north.var"), first[1]);
}

// Opened again and left without a run, the window leaves the field means that the mean-shift
// test offers; emptied at the opening, every "current" mean would read 0.00000.
TEST_F(FSS, TheFieldMeansStayUntilARunReplacesThem) {
    estimated(false);
    w->Command2_Click();
    w->close();
    const double mean = st.regression.FieldMeanTab[1].estimate;
    // With a mean of zero, the comparison below could not tell a kept table from an emptied one.
    ASSERT_NE(mean, 0);
    hub->mnusubCalcDR_Click();
    // No run has been made in this window, so Command1 is still Cancel.
    st.windows.find<frmMLRFSS>()->Command1_Click();
    hub->mnusubMeanShift_Click();
    frmMeanShift* m = st.windows.find<frmMeanShift>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->txtmu1[1]->text().toStdString(), rt::format(mean, "0.00000"));

    // A run replaces them all: no row is left from a run of more values.
    st.regression.FieldMeanTab[5] = {9, 9};
    // Row 5 was filled by hand and must be back at zero, while row 1 comes out the same because
    // the model has not changed.
    fieldSummary();
    EXPECT_EQ(st.regression.FieldMeanTab[5].estimate, 0);
    EXPECT_EQ(st.regression.FieldMeanTab[1].estimate, mean);
}

// The window writes through the hub: it must not outlive it.
TEST_F(FSS, ClosesWithTheHub) {
    estimated(false);
    // The summary window is left open on purpose; closing the hub alone has to take it off the
    // list of open windows.
    hub->close();
    EXPECT_EQ(st.windows.find<frmMLRFSS>(), nullptr);
}

TEST_F(FSS, ScreenshotsBeforeAndAfterTheRun) {
    estimated(true, true);
    w->show();
    forms::testing::saveScreenshot(w, "doreridoz_fss_before", dir.path());
    // The list names captions that do not fit their controls. It is checked again after the run,
    // which changes Cancel to Finished and reveals more controls.
    EXPECT_EQ(forms::testing::unfitCaptions(w), std::vector<std::string>{});
    EXPECT_TRUE(shown(w->Command2, w));
    EXPECT_FALSE(shown(w->Frame3, w));
    w->Command2_Click();
    forms::testing::saveScreenshot(w, "doreridoz_fss_after", dir.path());
    EXPECT_EQ(forms::testing::unfitCaptions(w), std::vector<std::string>{});
    EXPECT_EQ(w->Command1->text(), "Finished");
    EXPECT_TRUE(shown(w->Frame3, w));
    EXPECT_EQ(w->LblCS->text(), "Finished processing all 8 survey sites...");
}

} // namespace

// The pass ends with its count in the progress line: a screen reader is told it, Tab reaches it
// again, and the focus waits on View Output, where the road goes on. It was left on "Finished",
// and the count was never heard.
TEST_F(FSS, TheFinishedCountIsHeardAndTheFocusGoesOnToTheReport) {
    estimated(false, true);
    w->show();
    // Calling the handler directly does not move the focus as a click would, so it is put on the
    // button first. The run then hides that button, and the focus has to go somewhere.
    w->Command2->setFocus();
    w->Command2_Click();
    ASSERT_EQ(w->LblCS->text(), "Finished processing all 8 survey sites...");
    EXPECT_EQ(forms::lastAnnouncement(w), w->LblCS->text());
    // focusPolicy is a set of bits, so the Tab bit is tested alone; the label may accept focus in
    // other ways too.
    EXPECT_TRUE(w->LblCS->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(w->focusWidget(), w->Command3);
}
