// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/exploration/frmCoordStats.h"
#include "testing/tempdir.h"

#include "forms/controls.h"
#include "forms/testing/screenshot.h"
#include "forms/testing/textfit.h"
#include "runtime/files.h"
#include "doreridoz/app/testfixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace doreridoz::testing {
namespace {

// Drives the coordinate statistics window through its handlers on a six-site survey and checks the
// report text, the state of the controls and the messages shown. The open helper loads the survey
// and raises the window through the main menu handler, and report reads back the file that a
// calculation wrote. The pointer w is null until open has run, so a test calls that first. Dialog
// answers and write failures are set up just before the handler that meets them.
struct CoordStats : Program {
    frmCoordStats* w = nullptr;

    void SetUp() override {
        // The content does not matter; writing the file brings the Field1 folder into being, where
        // the report is saved.
        dir.write("data/Field1/notes.txt", "notes");
        start();
    }
    rt::Path project() const { return dir.path() / "data" / "Field1"; }

    // Two transects of three sites at x = 0 and x = 30, y 0/10/20: ID, line, status, X, Y, s1.
    void open(const char* type = "Transect") {
        const double line[] = {1, 1, 1, 2, 2, 2}, x[] = {0, 0, 0, 30, 30, 30},
                     y[] = {0, 10, 20, 0, 10, 20};
        st.SvyData.clear();
        for (int i = 0; i < 6; ++i) {
            // Grid rows leave out the line column, so x and y sit in columns 3 and 4 instead of 4
            // and 5, matching the numbers formLoad picks.
            if (std::string(type) == "Transect")
                st.SvyData.push_back({double(i + 1), line[i], 0, x[i], y[i], 50});
            else
                st.SvyData.push_back({double(i + 1), 0, x[i], y[i], 50});
        }
        st.SvyLoaded = true;
        st.surveyInfo.project = "Field1";
        st.surveyInfo.file = "C:\\data\\Field1\\north.svy";
        st.surveyInfo.type = type;
        // Must match the six rows pushed above, because the calculation takes its row count from
        // here.
        st.surveyInfo.sites = 6;
        st.surveyInfo.signalCount = 1;
        main->ShowSurveyInfo();
        main->mnuSLCStats_Click();
        w = st.windows.find<frmCoordStats>();
        ASSERT_NE(w, nullptr);
        // Drops whatever opening the window recorded, so later checks see only the messages of the
        // step under test.
        tp.dialogs.clear();
    }
    std::vector<std::string> report() const {
        // A missing report reads as empty text and gives no lines, so a size check fails instead
        // of the read.
        const std::string text = rt::readFile(project() / "cstats.tmp", tavotest::AnyTestFile).value_or("");
        std::vector<std::string> out;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find("\r\n", at);
            out.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        return out;
    }
    // Asks whether the control would show if its window did, so the answer does not depend on the
    // window being on screen.
    static bool shown(const QWidget* c, const QWidget* in) { return c->isVisibleTo(in); }
};

TEST_F(CoordStats, TransectReportWithAreaAndUtmFactor) {
    open();
    EXPECT_EQ(w->windowTitle(), "X,Y Field Coordinate Statistics");
    EXPECT_TRUE(w->chkLT->isEnabled());
    EXPECT_FALSE(shown(w->lblUTM, w));
    EXPECT_FALSE(w->cmdView->isEnabled());
    w->chkLT->setChecked(true);
    w->chkArea->setChecked(true);
    EXPECT_TRUE(shown(w->optUTMy, w));
    EXPECT_TRUE(w->optUTMy->isChecked());
    EXPECT_EQ(forms::foreColour(w->chkArea), forms::qbColor(9));

    w->cmdCalculate_Click();
    EXPECT_TRUE(tp.dialogs.shown.empty());
    std::vector<std::string> L = report();
    // An assertion that stops the test, since the indexes below reach 35 and would run past a
    // shorter list.
    ASSERT_EQ(L.size(), 36u);
    // Three sites at x = 0 and three at 30 average 15; y values 0, 10 and 20 on both lines average
    // 10.
    EXPECT_EQ(L[12], "    Mean:               15.0                10.0");
    EXPECT_EQ(L[25], "    1                   20.0                3");
    EXPECT_EQ(L[28], "    Average distance between adjacent survey sites:  6.7");
    EXPECT_EQ(L[33], "    Square meters:      1200");
    EXPECT_EQ(L[34], "    Hectors:            0.12");
    EXPECT_EQ(L[35], "    Acres:              0.30");
    EXPECT_TRUE(w->cmdView->isEnabled());
    EXPECT_TRUE(shown(w->frameFS, w));
    EXPECT_EQ(w->cmdDone->text(), "Done");

    w->optUTMn->select();
    EXPECT_EQ(w->txtUTMCF->text(), "1.0000");
    struct Case {
        const char* text;
        // The first text does not parse and the second parses but is not positive, so each reaches
        // a different check.
        const char* message;
    } bad[] = {{"x", "Error!  Please enter a numeric UTM correction factor!"},
               {"0", "Error!  Please enter a valid, positive UTM correction factor!"}};
    for (const Case& c : bad) {
        w->txtUTMCF->setText(c.text);
        tp.dialogs.clear();
        w->cmdCalculate_Click();
        expectOnlyMessage(c.message, true);
    }
    w->txtUTMCF->setText("2");
    w->opt[2]->select();
    w->cmdCalculate_Click();
    L = report();
    EXPECT_EQ(L[12], "    Mean:               15.000              10.000");
    EXPECT_EQ(L[33], "    Square meters:      4800");
}

TEST_F(CoordStats, GridHasSectionOneOnlyAndSavingReportsFailures) {
    open("Grid");
    EXPECT_FALSE(w->chkLT->isEnabled());
    EXPECT_FALSE(w->chkArea->isEnabled());
    w->cmdCalculate_Click();
    const std::vector<std::string> L = report();
    // Without the line and area sections the report is 15 lines shorter than the transect one.
    ASSERT_EQ(L.size(), 21u);
    EXPECT_EQ(L[17], "    # of Transects:     n/a (grid data)");

    // The folder does not exist: picking the name succeeds, and the failure comes only when the
    // copy is written.
    const rt::Path bad = dir.path() / "absent" / "out.txt";
    tp.dialogs.answerFile(bad);
    w->cmdFName_Click();
    EXPECT_EQ(w->focusWidget(), w->cmdFSave) << "a name chosen, saving is the next step";
    tp.dialogs.clear();
    w->cmdFSave_Click();
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    // Only the start is compared, as the rest of the message depends on the failure.
    EXPECT_EQ(tp.dialogs.messages()[0].text.rfind("Error!", 0), 0u);
    EXPECT_TRUE(shown(w->frameFS, w));

    // Stands for a cancelled file dialog, which must withdraw the name picked before.
    tp.dialogs.answerFile(std::nullopt);
    w->cmdFName_Click();
    EXPECT_FALSE(w->cmdFSave->isEnabled());

    const rt::Path out = project() / "xy.txt";
    tp.dialogs.answerFile(out);
    w->cmdFName_Click();
    tp.dialogs.clear();
    w->cmdFSave_Click();
    expectOnlyMessage(out.string() + " coordinate statistics file saved.", false);
    EXPECT_FALSE(shown(w->frameFS, w));

    st.textEditor = "missing-editor ";
    tp.processes.requireExisting = true;
    tp.dialogs.clear();
    w->cmdView_Click();
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_EQ(tp.dialogs.messages()[0].text,
              forms::viewerNotStartedText("File not found", st.textEditor, project() / "cstats.tmp"));

    // A later calculation that cannot write its report withdraws the earlier one from offer.
    rt::failWriteAfter(0, rt::SysError::DiskFull);
    w->cmdCalculate_Click();
    EXPECT_FALSE(w->cmdView->isEnabled());
    EXPECT_FALSE(shown(w->frameFS, w));

    // A change of survey closes the window, so w must not be used after this.
    st.dataChanged(Survey);
    EXPECT_EQ(st.windows.find<frmCoordStats>(), nullptr);
}

TEST_F(CoordStats, Screenshot) {
    open();
    w->chkLT->setChecked(true);
    w->chkArea->setChecked(true);
    // Choosing No brings up the factor row, and the calculation the save frame, so the caption
    // check covers them too.
    w->optUTMn->select();
    w->cmdCalculate_Click();
    forms::testing::saveScreenshot(w, "doreridoz_frmCoordStats", dir.path());
    EXPECT_EQ(forms::testing::unfitCaptions(w), std::vector<std::string>{});
    EXPECT_TRUE(shown(w->frameFS, w));
    EXPECT_EQ(w->cmdDone->text(), "Done");
}

} // namespace
} // namespace doreridoz::testing
