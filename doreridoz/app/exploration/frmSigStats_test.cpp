// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/exploration/frmSigStats.h"
#include "testing/tempdir.h"

#include "doreridoz/app/testfixture.h"
#include "forms/controls.h"
#include "forms/testing/screenshot.h"
#include "forms/testing/textfit.h"
#include "runtime/files.h"

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <fstream>

#include <cmath>

namespace doreridoz::testing {
namespace {

// The fixture opens the statistics window from the main menu on a small survey of one signal. `w`
// is null until open() has run, and report() has lines to give only after a successful
// calculation.
struct SigStats : Program {
    frmSigStats* w = nullptr;

    void SetUp() override {
        // Writing any file here creates the project folder, which the report needs to be saved in.
        dir.write("data/Field1/notes.txt", "notes");
        start();
    }
    rt::Path project() const { return dir.path() / "data" / "Field1"; }

    // A grid survey of one signal: ID, status, X, Y, s1, z1.
    void open(const std::vector<double>& s1, const char* transform = "none") {
        st.SvyData.clear();
        // The signal is the fifth value of a row: for {10, 20, 30} the last row is {3, 0, 2, 0,
        // 30, 0}.
        for (std::size_t i = 0; i < s1.size(); ++i)
            st.SvyData.push_back({double(i + 1), 0, double(i), 0, s1[i], 0});
        st.SvyLoaded = true;
        st.surveyInfo.project = "Field1";
        // Only text for the report's heading; the survey itself comes from the rows above.
        st.surveyInfo.file = "C:\\data\\Field1\\north.svy";
        st.surveyInfo.type = "Grid";
        st.surveyInfo.sites = static_cast<int>(s1.size());
        st.surveyInfo.signalCount = 1;
        st.surveyInfo.transform = transform;
        main->ShowSurveyInfo();
        main->mnuCSDStats_Click();
        w = st.windows.find<frmSigStats>();
        ASSERT_NE(w, nullptr);
        // Messages from opening the window must not count among those a test expects.
        tp.dialogs.clear();
    }
    QStringList levels() const {
        QStringList out;
        for (const forms::TextBox* t : w->txtCU)
            out << t->text();
        return out;
    }
    std::vector<std::string> report() const {
        // A report that was not written reads as empty text and gives no lines, so a test fails on
        // its line count.
        const std::string text = rt::readFile(project() / "emstats.tmp", tavotest::AnyTestFile).value_or("");
        std::vector<std::string> out;
        // Cuts the text at CR LF pairs and counts on the last line ending in one too. Lines are
        // numbered from 0, so L[18] is the nineteenth.
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find("\r\n", at);
            out.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        return out;
    }
    // Tells whether a control would show if the window did, so the window need not be on screen.
    static bool shown(const QWidget* c, const QWidget* in) { return c->isVisibleTo(in); }
};

TEST_F(SigStats, OpensOnModeratePresetAndSwitchesUnits) {
    open({10, 20, 30, 40, 50});
    EXPECT_EQ(w->windowTitle(), "Basic Signal Data Statistics");
    EXPECT_EQ(levels().join(","), "20,40,60,80,100,150,200,250,300,400");
    // The chosen preset stands out by colour 9 while the others keep colour 0.
    EXPECT_EQ(forms::foreColour(w->optMed), forms::qbColor(9));
    EXPECT_EQ(forms::foreColour(w->optLow), forms::qbColor(0));
    EXPECT_FALSE(shown(w->cmdView, w));
    EXPECT_FALSE(shown(w->frameFS, w));
    EXPECT_EQ(w->cmdDone->text(), "Cancel");

    w->optdSm->select();
    // The same moderate levels in the other unit, each divided by 100: 150 mS/m becomes 1.5 dS/m.
    EXPECT_EQ(levels().join(","), "0.2,0.4,0.6,0.8,1,1.5,2,2.5,3,4");
    w->optHigh->select();
    // A new preset keeps the unit: the sixth high level is 225 mS/m, shown as 2.25.
    EXPECT_EQ(levels()[5], "2.25");
    w->optmSm->select();
    EXPECT_EQ(levels()[0], "30");

    // Custom levels are blanked, then left alone by a unit change.
    w->optCustom->select();
    EXPECT_EQ(levels()[0], " ");
    w->txtCU[0]->setText("7");
    w->optdSm->select();
    EXPECT_EQ(levels()[0], "7");
    // Only the first box holds a number; the blanks in the other nine are refused and no report is
    // written.
    w->cmdCalculate_Click();
    expectOnlyMessage("Error!  One or more non-numeric distribution cut-off levels detected!",
                      true);
    EXPECT_FALSE(rt::fileExists(project() / "emstats.tmp"));
}

TEST_F(SigStats, Screenshot) {
    open({10, 20, 30, 40, 50});
    // Calculated first, so that the picture and the check for cut captions include the buttons
    // that appear only with a report.
    w->cmdCalculate_Click();
    forms::testing::saveScreenshot(w, "doreridoz_frmSigStats", dir.path());
    EXPECT_EQ(forms::testing::unfitCaptions(w), std::vector<std::string>{});
    EXPECT_TRUE(shown(w->cmdView, w));
    EXPECT_TRUE(shown(w->frameFS, w));
    EXPECT_EQ(w->cmdDone->text(), "Done");
}

TEST_F(SigStats, BadLevelsStopBeforeAnythingIsWritten) {
    open({10, 20, 30});
    // One box of the moderate preset is spoilt in each case. 40 in the third box equals the
    // second, so the levels no longer rise; 0 in the first still rises but is not positive.
    struct Case {
        int box;
        const char* text;
        const char* message;
    } cases[] = {
        {2, "40", "Error!  All cut-off values must be strictly increasing!"},
        {0, "0", "Error!  One or more non-positive distribution cut-off levels detected!"},
        {9, "abc", "Error!  One or more non-numeric distribution cut-off levels detected!"},
    };
    for (const Case& c : cases) {
        w->optMed->select();
        w->txtCU[c.box]->setText(c.text);
        tp.dialogs.clear();
        w->cmdCalculate_Click();
        expectOnlyMessage(c.message, true);
    }
    EXPECT_FALSE(rt::fileExists(project() / "emstats.tmp"));
    EXPECT_EQ(w->cmdDone->text(), "Cancel");
}

TEST_F(SigStats, CalculateWritesTheReportThenViewAndSave) {
    open({10, 20, 30, 40, 50});
    w->cmdCalculate_Click();
    EXPECT_TRUE(tp.dialogs.shown.empty());
    const std::vector<std::string> L = report();
    ASSERT_EQ(L.size(), 46u);
    EXPECT_EQ(L[2], " Survey Data File:   C:\\data\\Field1\\north.svy");
    // The mean is 150 / 5 = 30. The deviations square to 1000, and divided by n - 1 = 4 that gives
    // a spread of 15.81.
    EXPECT_EQ(L[18], "    Mean:               30.00");
    EXPECT_EQ(L[19], "    Std.Dev:            15.81");
    // Only values above the level count: 30, 40 and 50 exceed 20 while 20 itself does not, so it
    // is 3 of 5, or 60 %.
    EXPECT_EQ(L[30], "     20            3         60.0");
    EXPECT_TRUE(shown(w->cmdView, w));
    EXPECT_TRUE(shown(w->frameFS, w));
    EXPECT_FALSE(w->cmdFSave->isEnabled());
    EXPECT_EQ(w->cmdDone->text(), "Done");

    w->cmdView_Click();
    ASSERT_EQ(tp.processes.started.size(), 1u);
    EXPECT_EQ(tp.processes.started[0].program, "ed");
    EXPECT_EQ(tp.processes.started[0].args.back(), (project() / "emstats.tmp").string());

    // A cancelled dialog leaves Save off.
    tp.dialogs.answerFile(std::nullopt);
    w->cmdFName_Click();
    EXPECT_FALSE(w->cmdFSave->isEnabled());

    // A copy that cannot be made names the file and keeps the frame.
    const rt::Path bad = dir.path() / "absent" / "out.txt";
    tp.dialogs.answerFile(bad);
    w->cmdFName_Click();
    EXPECT_TRUE(w->cmdFSave->isEnabled());
    EXPECT_EQ(w->focusWidget(), w->cmdFSave) << "a name chosen, saving is the next step";
    tp.dialogs.clear();
    w->cmdFSave_Click();
    const auto msgs = tp.dialogs.messages();
    ASSERT_EQ(msgs.size(), 1u);
    // rfind() from position 0 finds the word only at the very start of the message.
    EXPECT_EQ(msgs[0].text.rfind("Error!", 0), 0u);
    EXPECT_NE(msgs[0].text.find(bad.string()), std::string::npos);
    EXPECT_FALSE(rt::fileExists(bad));
    EXPECT_TRUE(shown(w->frameFS, w));

    const rt::Path out = project() / "stats.txt";
    tp.dialogs.answerFile(out);
    w->cmdFName_Click();
    tp.dialogs.clear();
    w->cmdFSave_Click();
    expectOnlyMessage(out.string() + " signal statistics file saved.", false);
    // The copy must match the report byte for byte.
    EXPECT_EQ(rt::readFile(out, tavotest::AnyTestFile),
              rt::readFile(project() / "emstats.tmp", tavotest::AnyTestFile));
    EXPECT_FALSE(shown(w->frameFS, w));
}

// The report the user changed in the editor is the user's: a No to the question saves nothing and
// says nothing was saved, and the frame stays for another try.
TEST_F(SigStats, AReportChangedInTheEditorIsSavedOnlyWhenTheUserSaysSo) {
    open({10, 20, 30, 40, 50});
    w->cmdCalculate_Click();
    w->cmdView_Click();
    // Adds to the file behind the program's back, so it no longer holds what the program wrote.
    std::ofstream(project() / "emstats.tmp", std::ios::binary | std::ios::app) << "a note\r\n";
    const rt::Path out = project() / "stats.txt";
    tp.dialogs.answerFile(out);
    w->cmdFName_Click();
    tp.dialogs.clear();
    tp.dialogs.answer(forms::Answer::No);
    w->cmdFSave_Click();
    const auto msgs = tp.dialogs.messages();
    // The question is the only message: after a No there is neither an error nor a word of
    // success.
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_NE(msgs[0].text.find("changed since this program wrote it"), std::string::npos);
    EXPECT_FALSE(rt::fileExists(out));
    EXPECT_TRUE(shown(w->frameFS, w));
}

TEST_F(SigStats, LogSurveyIsCountedInMeasuredScale) {
    // The survey holds logarithms, yet the report works with 10, 25 and 45. Their mean is 80 / 3 =
    // 26.67, and two of the three lie above 20, which is 66.7 %.
    open({std::log(10.0), std::log(25.0), std::log(45.0)}, "log");
    w->cmdCalculate_Click();
    const std::vector<std::string> L = report();
    ASSERT_EQ(L.size(), 46u);
    EXPECT_EQ(L[18], "    Mean:               26.67");
    EXPECT_EQ(L[30], "     20            2         66.7");
    EXPECT_EQ(L[31], "     40            1         33.3");
    EXPECT_EQ(L[44], " Note: The conductivity signal data is log transformed; all principal");
}

TEST_F(SigStats, FailuresAreReported) {
    open({10, 20});
    // Makes the next write fail as if the disk were full. It holds for one write, so the
    // calculation after it succeeds.
    rt::failWriteAfter(0, rt::SysError::DiskFull);
    w->cmdCalculate_Click();
    const auto msgs = tp.dialogs.messages();
    // First the path with the system's reason, then the window's general warning.
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_NE(msgs[0].text.find("emstats.tmp"), std::string::npos);
    EXPECT_EQ(msgs[1].text, "Warning!  Signal statistics text file cound not be created!");
    EXPECT_FALSE(shown(w->cmdView, w));
    EXPECT_EQ(w->cmdDone->text(), "Cancel");

    // A later calculation that cannot write its report withdraws the earlier report from offer.
    w->cmdCalculate_Click();
    ASSERT_TRUE(shown(w->cmdView, w));
    rt::failWriteAfter(0, rt::SysError::DiskFull);
    w->cmdCalculate_Click();
    EXPECT_FALSE(shown(w->cmdView, w));
    EXPECT_FALSE(shown(w->frameFS, w));

    // Writes a good report again, so that the view below fails because of the editor and not for
    // want of a file.
    w->cmdCalculate_Click();
    st.textEditor = "missing-editor ";
    tp.processes.requireExisting = true;
    tp.dialogs.clear();
    w->cmdView_Click();
    const auto view = tp.dialogs.messages();
    ASSERT_EQ(view.size(), 1u);
    EXPECT_EQ(view[0].text,
              forms::viewerNotStartedText("File not found", st.textEditor, project() / "emstats.tmp"));
    EXPECT_EQ(view[0].title, "TAVO-Doreridoz");
}

TEST_F(SigStats, ANewSurveyClosesTheWindow) {
    open({10, 20});
    // The statistics come from the survey alone, so a changed profile leaves the window open; only
    // a changed survey closes it.
    st.dataChanged(Profile);
    EXPECT_NE(st.windows.find<frmSigStats>(), nullptr);
    st.dataChanged(Survey);
    EXPECT_EQ(st.windows.find<frmSigStats>(), nullptr);
}

} // namespace
} // namespace doreridoz::testing
