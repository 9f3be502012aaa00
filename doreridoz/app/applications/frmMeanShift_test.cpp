// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/applications/frmMeanShift.h"
#include "doreridoz/app/mlr_fixture.h"
#include "forms/controls.h"
#include "forms/testing/screenshot.h"
#include "forms/testing/textfit.h"
#include "runtime/files.h"
#include "testing/tempdir.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

using namespace doreridoz;

namespace {

// Drives the mean-shift window through its public handlers and checks both its own controls and
// the summary labels on the hub. Each test calls open() first, since that prepares the data and
// the fit, opens the window through the hub's menu handler and sets w, which the other helpers
// use. prior() then types the estimates of one column, and a calculation either leaves the window
// in loadedState() or moves it on to viewing and saving. Dialogs, file choices and started editors
// are recorded or answered in advance through tp, so the tests can read back exactly what the user
// would have been shown.
struct Shift : doreridoz::testing::MergedHub {
    frmMeanShift* w = nullptr;

    // 40 sample sites at depths 15 and 45 with the depth average, a model of p = 3 terms and
    // the field means of the last survey-site pass.
    void open() {
        // With 40 sites and p = 3 the expected free dfs are 40 - 3 = 37, the figure every current
        // column shows below.
        openMerged(40, 2);
        st.regression.MLRTerms = {0, 1, 0, 0, 1, 0, 0, 0, 0};
        // Each pair is a field mean and its variance: row 0 appears in the boxes as 2.50000 and
        // 0.04000. Row 2 belongs to the bulk average, not to a third depth.
        st.regression.FieldMeanTab[0] = {2.5, 0.04};
        st.regression.FieldMeanTab[1] = {1.8, 0.02};
        st.regression.FieldMeanTab[2] = {2.1, 0.0005};
        hub->BulkFit = -1;
        // Opening through the menu handler also registers the window, which is how the next line
        // can find it.
        hub->mnusubMeanShift_Click();
        w = st.windows.find<frmMeanShift>();
        // An ASSERT needs a function returning void, so open() hands the window over through w
        // instead of returning it.
        ASSERT_NE(w, nullptr);
    }
    // The defaults form a complete valid set, so a test names only the estimates it is about. For
    // column 0 the default variance gives 0.04 + 0.05 = 0.09, a standard error of 0.3.
    void prior(int i, const char* mean, const char* var = "0.05", const char* sites = "21",
               const char* dfs = "18") {
        w->txtmu2[i]->setText(mean);
        w->txtv2[i]->setText(var);
        w->txtss2[i]->setText(sites);
        w->txtfdf2[i]->setText(dfs);
    }
    rt::Path out(const char* name) const { return hub->OutDir / name; }
    std::vector<std::string> texts() const { return messageTexts(); }
    // True while no calculation has succeeded: Calculate is still offered, View and the save frame
    // are hidden, and the hub does not count the tests as created.
    bool loadedState() const {
        return shown(w->cmdCalculate, w) && !shown(w->cmdView, w) && !shown(w->frameSave, w) &&
               hub->LblSumC[4]->text() == "no";
    }
};

// Covers the first state of the columns, their reaction to being cleared and ticked, and the
// events that close the window.
TEST_F(Shift, OpensWithTheCurrentCalibration) {
    open();
    EXPECT_EQ(w->windowTitle(), "Mean-shift Testing Procedure");
    EXPECT_EQ(w->TestRows, 3);
    EXPECT_EQ(w->fDpth[0]->title(), "Depth 15");
    EXPECT_EQ(w->fDpth[1]->title(), "Depth 45");
    EXPECT_EQ(w->fDpth[2]->title(), "Bulk ave");
    // Expected texts per row: mean, variance, sites and free dfs. The first two are shown with
    // five decimals, so 0.0005 must read 0.00050.
    const char* current[3][4] = {{"2.50000", "0.04000", "40", "37"},
                                 {"1.80000", "0.02000", "40", "37"},
                                 {"2.10000", "0.00050", "40", "37"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(w->Check1[i]->isChecked());
        EXPECT_EQ(forms::foreColour(w->Check1[i]), forms::qbColor(9));
        forms::TextBox* cur[4] = {w->txtmu1[i], w->txtv1[i], w->txtss1[i], w->txtfdf1[i]};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(cur[k]->text(), current[i][k]) << i << " " << k;
            EXPECT_TRUE(cur[k]->isReadOnly());
            EXPECT_EQ(forms::foreColour(cur[k]), forms::qbColor(4));
        }
        EXPECT_EQ(w->txtmu2[i]->text(), "");
        EXPECT_FALSE(w->txtv2[i]->isReadOnly());
        EXPECT_EQ(forms::foreColour(w->txtss2[i]), forms::qbColor(9));
    }
    // The form has seven columns whatever the data; two depths and the average use the first
    // three, and the other four must be blank and closed to input.
    for (int i = 3; i < 7; ++i) {
        EXPECT_EQ(w->fDpth[i]->title(), "");
        EXPECT_FALSE(shown(w->Check1[i], w));
        EXPECT_EQ(w->txtmu1[i]->text(), "");
        EXPECT_FALSE(w->txtfdf2[i]->isEnabled());
    }
    EXPECT_TRUE(loadedState());
    EXPECT_EQ(w->cmdDone->text(), "Cancel");

    // Cleared, a column greys; ticked again, its current boxes open too.
    w->Check1[1]->setChecked(false);
    EXPECT_EQ(forms::foreColour(w->Check1[1]), forms::qbColor(0));
    EXPECT_TRUE(w->txtmu2[1]->isReadOnly());
    EXPECT_EQ(w->txtv1[1]->palette().color(QPalette::Base), forms::qbColor(7));
    // setChecked runs the same handler as a click by the user, so no mouse event is needed here.
    w->Check1[1]->setChecked(true);
    EXPECT_FALSE(w->txtmu1[1]->isReadOnly());
    EXPECT_EQ(w->txtv1[1]->palette().color(QPalette::Base), forms::qbColor(15));

    // The current values belong to the fit: a new model or new data close the window.
    hub->setMenus(frmMLR1::Stage::ModelEstimated);
    EXPECT_EQ(st.windows.find<frmMeanShift>(), nullptr);
    // The window is opened again so that the data change below is tested as a cause of its own,
    // apart from the new model.
    hub->mnusubMeanShift_Click();
    ASSERT_NE(st.windows.find<frmMeanShift>(), nullptr);
    st.dataChanged(Survey);
    EXPECT_EQ(st.windows.find<frmMeanShift>(), nullptr);
}

// Each refusal is provoked alone and undone before the next one, so the single message returned
// can have only one cause.
TEST_F(Shift, RefusalsAndWarningsLeaveTheWindowLoaded) {
    open();
    // Earlier dialogs are cleared first, so the texts returned belong to this call. The window
    // state and the absence of a report are checked here for every refusal at once.
    const auto calculate = [&] {
        tp.dialogs.clear();
        w->cmdCalculate_Click();
        EXPECT_TRUE(loadedState());
        EXPECT_FALSE(rt::fileExists(out("mtstats.tmp")));
        return texts();
    };
    // Column 0 is checked completely before column 1's empty box.
    prior(0, "abc");
    EXPECT_EQ(calculate(), std::vector<std::string>{"Error! Invalid (non-numeric) data detected!"});
    prior(0, "2.0");
    // Column 0 is now valid, so the check gets as far as column 1, whose prior boxes are still
    // empty.
    EXPECT_EQ(calculate(),
              std::vector<std::string>{"Error! 1 or more required inputs are missing!"});
    for (int i = 0; i < 3; ++i)
        w->Check1[i]->setChecked(false);
    EXPECT_EQ(calculate(),
              std::vector<std::string>{
                  "Error! You must enable at least one test to compute any test statistics!"});

    // A re-enabled column's edited current boxes are checked too.
    w->Check1[0]->setChecked(true);
    w->txtfdf1[0]->setText("x");
    EXPECT_EQ(calculate(), std::vector<std::string>{"Error! Invalid (non-numeric) data detected!"});
    w->txtfdf1[0]->setText("37");
    // The prior variance is still 0.05, so the sum is -0.05 + 0.05 = 0: the boundary case, which
    // must be refused because the sum has to exceed 0.
    w->txtv1[0]->setText("-0.05");
    EXPECT_EQ(calculate(), std::vector<std::string>{"Error! The current and prior variance "
                                                    "estimates must add up to more than 0!"});
    w->txtv1[0]->setText("0.04");
    // 32760 + 18 = 32778, just above 32767, the largest signed 16-bit integer, although each
    // number alone would fit.
    w->txtfdf1[0]->setText("32760");
    EXPECT_EQ(calculate(),
              std::vector<std::string>{
                  "Error! The sum of the current and prior #_free_dfs is out of range!"});
    w->txtfdf1[0]->setText("37");

    // Equal means: one warning per column, no report.
    w->Check1[2]->setChecked(true);
    // The prior mean equals the current 2.5, so the difference is 0. Column 2 gets the same
    // treatment with 2.1, and column 1 stays cleared, hence two warnings.
    prior(0, "2.50000");
    prior(2, "2.1");
    EXPECT_EQ(calculate(),
              (std::vector<std::string>{"Warning!  Possible F-Prob calculation error!",
                                        "Warning!  Possible F-Prob calculation error!"}));
    EXPECT_EQ(tp.dialogs.messages()[1].beepBefore, true);

    // A report that cannot be written: the warning, then the system's text.
    prior(0, "2.0");
    prior(2, "2.0");
    // The fault is injected at the first write, so the tests themselves succeed and only the
    // report fails.
    rt::failWriteAfter(0, rt::SysError::DiskFull);
    EXPECT_EQ(calculate(),
              (std::vector<std::string>{"Warning! File Creation error encountered!", "Disk full"}));
}

// Follows one successful run to its end: report text, viewer, a cancelled name, a failed copy and
// a good one.
TEST_F(Shift, CalculateWritesTheReportAndSavesACopy) {
    open();
    prior(0, "2.0");
    w->Check1[1]->setChecked(false);
    // The prior sites are given as 24.6 on purpose: the report must show them rounded to 25. The
    // variances add up to 0.0005 + 0.001 = 0.0015.
    prior(2, "2.0", "0.001", "24.6", "22");
    w->cmdCalculate_Click();
    EXPECT_TRUE(texts().empty());
    ASSERT_FALSE(shown(w->cmdCalculate, w));
    EXPECT_TRUE(shown(w->cmdView, w));
    EXPECT_TRUE(shown(w->frameSave, w));
    EXPECT_EQ(w->cmdDone->text(), "Done");
    EXPECT_TRUE(w->optNo->isChecked());
    EXPECT_EQ(forms::foreColour(w->optNo), forms::qbColor(9));
    EXPECT_EQ(forms::foreColour(w->optYes), forms::qbColor(0));
    EXPECT_FALSE(shown(w->cmdSpecify, w));
    EXPECT_FALSE(shown(w->cmdSave, w));
    EXPECT_TRUE(shown(hub->Frame4, hub));
    EXPECT_EQ(hub->LblSumC[4]->text(), "YES");
    EXPECT_EQ(forms::foreColour(hub->LblSumC[4]), forms::qbColor(1));

    // Depth 15: t = 0.5 / 0.3 with 37 + 18 free dfs; the average: 0.1 / sqrt(0.0015).
    const std::string r = rt::readFile(out("mtstats.tmp"), tavotest::AnyTestFile).value_or("");
    EXPECT_TRUE(r.starts_with("Calibration Modeling Results:  Mean-shift Test Results\r\n"));
    EXPECT_NE(r.find("Response Variable:   ECe\r\nResponse Scale:      none\r\n"),
              std::string::npos);
    // The last column is the two-sided probability of t, with 37 + 18 = 55 free dfs for the depth
    // and 37 + 22 = 59 for the average.
    EXPECT_NE(r.find("\r\n     15.00           0.5000            1.667           0.1013\r\n"
                     "       ave           0.1000            2.582           0.0123\r\n"),
              std::string::npos)
        << r;
    // Column 1 was cleared, so its depth must not occur anywhere in the report, neither among the
    // tests nor among the inputs.
    EXPECT_EQ(r.find("45.00"), std::string::npos);
    // A variance of 0.0005 switches to exponent form, while the prior 0.001 further down still
    // prints as 0.00100.
    EXPECT_NE(r.find("\r\n       ave           2.10000          5.00E-04        40        37\r\n"),
              std::string::npos);
    EXPECT_NE(r.find("\r\n       ave           2.00000           0.00100        25        22\r\n"),
              std::string::npos);

    w->cmdView_Click();
    // The count is asserted before element 0 is read, since the test must stop here if no editor
    // was started.
    ASSERT_EQ(tp.processes.started.size(), 1u);
    EXPECT_EQ(tp.processes.started[0].args, std::vector<std::string>{out("mtstats.tmp").string()});

    w->optYes->select();
    EXPECT_TRUE(shown(w->cmdSpecify, w));
    // An empty answer stands for a cancelled dialog: without a name, Save File must stay hidden.
    tp.dialogs.answerFile(std::nullopt);
    w->cmdSpecify_Click();
    EXPECT_EQ(tp.dialogs.shown.back().file.filter, "ASCII text files (*.txt)|*.txt");
    EXPECT_FALSE(shown(w->cmdSave, w));
    // A copy that fails shows the system's text and marks nothing.
    tp.dialogs.answerFile(dir.path() / "missing" / "tests.txt");
    // The folder in the chosen name does not exist, so naming the copy succeeds and only the save
    // itself can fail.
    w->cmdSpecify_Click();
    ASSERT_TRUE(shown(w->cmdSave, w));
    EXPECT_EQ(w->focusWidget(), w->cmdSave) << "a name chosen, saving is the next step";
    tp.dialogs.clear();
    w->cmdSave_Click();
    EXPECT_EQ(texts(), std::vector<std::string>{"Path not found"});
    EXPECT_TRUE(tp.dialogs.messages()[0].beepBefore);
    EXPECT_EQ(hub->LblSumS[4]->text(), "no");
    // The frame stays after the failure, which lets the user choose another name and try again, as
    // the next lines do.
    EXPECT_TRUE(shown(w->frameSave, w));
    tp.dialogs.answerFile(dir.path() / "tests.txt");
    w->cmdSpecify_Click();
    tp.dialogs.clear();
    w->cmdSave_Click();
    EXPECT_EQ(texts(), std::vector<std::string>{(dir.path() / "tests.txt").string() +
                                                " output file saved."});
    EXPECT_EQ(hub->LblSumS[4]->text(), "YES");
    // The copy is compared with the whole report text read earlier, not just searched for a few
    // lines.
    EXPECT_EQ(rt::readFile(dir.path() / "tests.txt", tavotest::AnyTestFile).value_or(""), r);
    EXPECT_FALSE(shown(w->frameSave, w));
}

// Enter on "no" saves nothing: Save File stayed when the user declined the save after naming the
// copy, and Enter on "no" wrote the file the user had just declined.
TEST_F(Shift, EnterOnADeclinedSaveWritesNothing) {
    open();
    prior(0, "2.0");
    w->Check1[1]->setChecked(false);
    prior(2, "2.0", "0.001", "24.6", "22");
    w->cmdCalculate_Click();
    ASSERT_TRUE(shown(w->frameSave, w));
    // The copy is named first, so a Save File button really exists to be withdrawn when the user
    // turns to "no".
    w->optYes->select();
    tp.dialogs.answerFile(dir.path() / "tests.txt");
    w->cmdSpecify_Click();
    ASSERT_TRUE(shown(w->cmdSave, w));
    w->optNo->select();
    EXPECT_FALSE(shown(w->cmdSpecify, w));
    EXPECT_FALSE(shown(w->cmdSave, w));
    tp.dialogs.clear();
    w->optNo->setFocus();
    QTest::keyClick(w->optNo, Qt::Key_Return);
    // Neither a message nor a file dialog may appear: Enter must trigger no step of the frame at
    // all.
    EXPECT_TRUE(tp.dialogs.shown.empty()) << tp.dialogs.last().text;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "tests.txt"));
    EXPECT_NE(hub->LblSumS[4]->text(), "YES");
    // "yes" offers the name again, not the Save File of the name given before.
    w->optYes->select();
    EXPECT_TRUE(shown(w->cmdSpecify, w));
    EXPECT_FALSE(shown(w->cmdSave, w));
}

// Captures the window before and after a calculation and checks in both states that no caption is
// too long for its control.
TEST_F(Shift, Screenshots) {
    open();
    w->show();
    prior(0, "2.0");
    prior(1, "1.7", "0.03", "30", "27");
    prior(2, "2.0", "0.001", "24", "22");
    forms::testing::saveScreenshot(w, "doreridoz_meanshift_loaded", dir.path());
    EXPECT_EQ(forms::testing::unfitCaptions(w), std::vector<std::string>{});
    EXPECT_TRUE(loadedState());
    w->cmdCalculate_Click();
    w->optYes->select();
    forms::testing::saveScreenshot(w, "doreridoz_meanshift_calculated", dir.path());
    EXPECT_EQ(forms::testing::unfitCaptions(w), std::vector<std::string>{});
    EXPECT_FALSE(shown(w->cmdCalculate, w));
    EXPECT_TRUE(shown(w->cmdView, w));
}

} // namespace
