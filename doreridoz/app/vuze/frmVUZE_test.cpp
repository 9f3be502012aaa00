// SPDX-License-Identifier: GPL-3.0-or-later
#include "testing/tempdir.h"
#include "doreridoz/app/vuze/frmVUZE.h"
#include "doreridoz/app/vuze/frmVUZEAnalysis.h"
#include "doreridoz/app/vuze/frmVUZEPara.h"
#include "doreridoz/data/example_profile.h"
#include "forms/controls.h"
#include "forms/testing/screenshot.h"
#include "forms/testing/textfit.h"
#include "runtime/files.h"
#include "doreridoz/app/testfixture.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <filesystem>
#include <functional>

using namespace doreridoz;

namespace {

// Drives the optimisation window and the model options window from an analysis window loaded with
// the example data. A test first shapes the z1 scores, which decides whether a run can beat the
// ordinary model, then opens a window and runs it. The result is followed through the copied
// matrix, the report file and the parameters saved in the analysis window's model, which the
// options window reads in turn. Messages and started programs are recorded by the fixture, so
// tests clear old messages before counting new ones.
const int ExampleSites = exampleVuzeFormat().sites;

// The example profile (4 depths) merged with the example survey; the optimisation and options
// windows open from the analysis window.
struct Opt : doreridoz::testing::Program {
    // The analysis window the other two open from; this pointer does not own it.
    frmVUZEAnalysis* a = nullptr;

    void SetUp() override {
        // Puts a Farm1 folder under data, where results() expects the report.
        dir.write("data/Farm1/notes.txt", "notes");
        start();
        a = exampleVuzeMerged("", "C:\\data\\north\\NF01data.svy");
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->q_sigz1);
    }
    // Replaces the sites' z1 scores by f(ordinary model CECa of the site's bulk average).
    void setZ1(const std::function<double(double)>& f) {
        VuzeData& v = st.vuze;
        // VUZEMat has five rows for a site, the bulk average last: site 0 reads row 4 and site 3
        // reads row 19. Call this before a run, since the run works from these scores.
        for (int i = 0; i < ExampleSites; ++i)
            v.VUZEMergeMat(i, mergecol::Z1) = f(v.VUZEMat(i * 5 + 4, vuzecol::CalcECa));
    }
    // The result is null if the window did not open, so callers check it before use.
    frmVUZE* openOpt() {
        a->cmdOpt_Click();
        return st.windows.find<frmVUZE>();
    }
    // Opening through the menu entry loads the window afresh, with its starting choice taken from
    // the present a->model.
    frmVUZEPara* openPara() {
        a->mnuSpecMP->trigger();
        return st.windows.find<frmVUZEPara>();
    }
    rt::Path results() const { return dir.path() / "data" / "Farm1" / "results.txt"; }
    // Light blue text is how these windows mark a chosen option, so the tests check it beside the
    // button's own state.
    static bool lightBlue(const QWidget* w) {
        return forms::foreColour(w) == QColor::fromRgb(forms::LightBlue);
    }
};

} // namespace

TEST_F(Opt, OpensReadyAndHandsOutTheSitesBeforeAnyRun) {
    frmVUZE* w = openOpt();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "VUZE Model Optimization Routine");
    EXPECT_TRUE(w->optNEq->isChecked());
    EXPECT_TRUE(lightBlue(w->optNEq));
    EXPECT_FALSE(lightBlue(w->optDyH2o));
    EXPECT_TRUE(w->chkLT->isChecked());
    EXPECT_TRUE(lightBlue(w->chkLT));
    // View, Plot and Save need a result, so they stay disabled until a run has completed.
    for (QWidget* b : {w->cmdView, w->cmdPlot, w->cmdSavePara})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(w->Label3->text(), "model not optimized");
    EXPECT_EQ(w->cmdDone->text(), "Cancel");
    EXPECT_EQ(w->NumOptSites, ExampleSites);

    std::array<std::vector<double>, 4> out;
    // Filled with -1 so that the zeros checked below must have been written by RetrieveDmat.
    for (auto& row : out)
        row.assign(ExampleSites, -1.0);
    w->RetrieveDmat(out, ExampleSites);
    for (int i = 0; i < ExampleSites; ++i) {
        EXPECT_EQ(out[0][static_cast<std::size_t>(i)], st.vuze.VUZEMergeMat(i, mergecol::ID));
        for (std::size_t k = 1; k < 4; ++k)
            EXPECT_EQ(out[k][static_cast<std::size_t>(i)], 0.0);
    }

    w->optDyH2o->select();
    // Type 2 is the dynamic water model; the default NonEq choice is type 1.
    EXPECT_EQ(w->MT, 2);
    EXPECT_TRUE(lightBlue(w->optDyH2o));
    EXPECT_FALSE(lightBlue(w->optNEq));
    w->chkLT->setChecked(false);
    EXPECT_FALSE(lightBlue(w->chkLT));
    w->cmdHelp_Click();
}

TEST_F(Opt, ARunThatFindsNothingBetterHidesSaveAndAnImprovingOneShowsItAgain) {
    // z1 linear in the ordinary model's CECa: unlogged, nothing can beat it.
    setZ1([](double c) { return 1 + 0.5 * c; });
    frmVUZE* w = openOpt();
    ASSERT_NE(w, nullptr);
    w->chkLT->setChecked(false);
    w->cmdOpt_Click();
    EXPECT_TRUE(tp.dialogs.messages().empty());
    ASSERT_TRUE(w->run);
    EXPECT_FALSE(w->run->improved);
    // Without an improvement the run reports the pair 30 and 0, the one the options window sends
    // for the ordinary model.
    EXPECT_EQ(w->run->b0, 30);
    EXPECT_EQ(w->run->b1, 0);
    EXPECT_EQ(w->Label3->text(), "Optimization Complete");
    EXPECT_TRUE(lightBlue(w->Label3));
    EXPECT_TRUE(w->cmdView->isEnabled());
    EXPECT_TRUE(w->cmdPlot->isEnabled());
    // isVisibleTo tells whether the button would show if its window did, so the check does not
    // depend on the window being on the screen.
    EXPECT_FALSE(w->cmdSavePara->isVisibleTo(w));
    EXPECT_EQ(w->cmdDone->text(), "Done");

    std::array<std::vector<double>, 4> out;
    for (auto& row : out)
        row.assign(ExampleSites, 0.0);
    w->RetrieveDmat(out, ExampleSites);
    EXPECT_EQ(out[1][3], st.vuze.VUZEMergeMat(3, mergecol::Z1));
    // Row 2 holds the ordinary model's value for the site and has to agree with the analysis
    // window's own bulk average, apart from rounding.
    EXPECT_NEAR(out[2][3], st.vuze.VUZEMat(3 * 5 + 4, vuzecol::CalcECa), 1e-12);

    w->cmdView_Click();
    const std::string text = rt::readFile(results(), tavotest::AnyTestFile).value_or("");
    EXPECT_NE(text.find("Ordinary Equivalence VUZE model produces optimal correlation "
                        "estimates..."),
              std::string::npos);
    EXPECT_NE(text.find("Profile Data File:   C:\\data\\Farm1\\cores.pro\r\n"), std::string::npos);
    ASSERT_EQ(tp.processes.started.size(), 1u);
    // The editor gets the report's path as its last argument.
    EXPECT_EQ(tp.processes.started[0].args.back(), results().string());

    // With the log option the ordinary model no longer fits exactly: a grid pair beats it.
    w->chkLT->setChecked(true);
    w->cmdOpt_Click();
    ASSERT_TRUE(w->run->improved);
    // This is the second run in the same window, so a button hidden by the first must be made
    // visible again as well as enabled.
    EXPECT_TRUE(w->cmdSavePara->isVisibleTo(w));
    EXPECT_TRUE(w->cmdSavePara->isEnabled());
}

TEST_F(Opt, SaveHandsTheRunsModelTypeToTheAnalysisWindow) {
    // z1 falls as CECa rises: any pair beats the ordinary model's correlation of -1.
    setZ1([](double c) { return -c; });
    frmVUZE* w = openOpt();
    ASSERT_NE(w, nullptr);
    w->chkLT->setChecked(false);
    w->cmdOpt_Click();
    ASSERT_TRUE(w->run->improved);
    EXPECT_TRUE(w->cmdSavePara->isEnabled());
    // Copied now because saving closes the window, and its run goes with it.
    const double b0 = w->run->b0, b1 = w->run->b1;
    // Choosing the other model after the run changes neither the report nor what is saved.
    w->optDyH2o->select();
    w->cmdView_Click();
    EXPECT_NE(rt::readFile(results(), tavotest::AnyTestFile).value_or("").find("Non-Equivalence Dynamic-H2o"),
              std::string::npos);
    tp.dialogs.clear();
    w->cmdSavePara_Click();
    expectOnlyMessage("Note: Optimized parameters have been saved...", false);
    EXPECT_EQ(a->model.optB0, b0);
    EXPECT_EQ(a->model.optB1, b1);
    // The run was made with type 1, although type 2 is the choice showing when Save is pressed.
    EXPECT_EQ(a->model.MdlType, 1);
    EXPECT_TRUE(a->model.MdlOpt);
    // Once optimised parameters are in use, the analysis window no longer offers the optimisation.
    EXPECT_FALSE(a->cmdOpt->isVisibleTo(a));
    EXPECT_EQ(st.windows.find<frmVUZE>(), nullptr);

    // The options window now offers the optimised model and keeps it on OK.
    frmVUZEPara* p = openPara();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->optM2->isEnabled());
    EXPECT_TRUE(p->optM2->isChecked());
    // OK on the optimised model sends no parameters, so the saved pair has to survive unchanged.
    p->cmdOK_Click();
    EXPECT_TRUE(a->model.MdlOpt);
    EXPECT_EQ(a->model.optB0, b0);
}

TEST_F(Opt, RefusedDataAndAFailingReport) {
    // Every z1 the same: refused with a message, nothing computed.
    setZ1([](double) { return 2.0; });
    frmVUZE* w = openOpt();
    ASSERT_NE(w, nullptr);
    w->cmdOpt_Click();
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    // rfind with position 0 matches only at the start, so this checks that the message begins with
    // the word.
    EXPECT_EQ(tp.dialogs.messages()[0].text.rfind("Error!", 0), 0u);
    EXPECT_FALSE(w->run);
    EXPECT_FALSE(w->cmdView->isEnabled());
    EXPECT_EQ(w->Label3->text(), "model not optimized");
    // Closes the window before the scores change, so that the next openOpt starts with a new one.
    w->cmdDone_Click();

    setZ1([](double c) { return -c; });
    w = openOpt();
    ASSERT_NE(w, nullptr);
    w->cmdOpt_Click();
    // Drops whatever the run reported, leaving only the report's messages to be counted.
    tp.dialogs.clear();
    // Zero means that no write succeeds before the simulated full disk.
    rt::failWriteAfter(0, rt::SysError::DiskFull);
    w->cmdView_Click();
    const auto msgs = tp.dialogs.messages();
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].text, "Error!  Output file error!");
    EXPECT_EQ(msgs[1].text, rt::sysErrorText(rt::SysError::DiskFull));
    // After a failed write the editor must not start, and no partial report may be left behind.
    EXPECT_TRUE(tp.processes.started.empty());
    EXPECT_FALSE(rt::fileExists(results()));

    // Closed while the first message is up (a screen reader reaches Done), the window must not be
    // read again for the second message: both are shown, and nothing of the window is touched.
    QPointer<frmVUZE> window(w);
    tp.dialogs.clear();
    rt::failWriteAfter(0, rt::SysError::DiskFull);
    // Presses Done from inside the message, so the window is closed while cmdView_Click is still
    // running on it.
    tp.dialogs.pressWhileShown(window, &frmVUZE::cmdDone_Click);
    w->cmdView_Click();
    // Removes the hook, so a later message does not try to press a button on a window that is
    // gone.
    tp.dialogs.whileShown = nullptr;
    // Deleted once the handler that asked has finished on it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(tp.dialogs.messages().size(), 2u);
}

TEST_F(Opt, OptionsWindowSendsTheUserModelAndTheSectionSwitch) {
    frmVUZEPara* p = openPara();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->windowTitle(), "Advanced VUZE Model Options");
    EXPECT_TRUE(p->optM1->isChecked());
    EXPECT_TRUE(lightBlue(p->optM1));
    EXPECT_FALSE(p->optM2->isEnabled());
    EXPECT_FALSE(p->frameUserSpec->isVisibleTo(p));
    EXPECT_TRUE(p->optNEq->isChecked());
    EXPECT_TRUE(lightBlue(p->optNEq));
    EXPECT_EQ(p->TextA1->text(), "15.00");
    EXPECT_EQ(p->TextA0->text(), "50.0");

    // The bars' ends; typed text is display only.
    const struct {
        forms::ScrollBar* bar;
        int value;
        forms::TextBox* box;
        const char* text;
    } ends[] = {{p->HScrollSlope, 0, p->TextA1, "2.00"},
                {p->HScrollSlope, 1000, p->TextA1, "25.00"},
                {p->HScrollPivot, 0, p->TextA0, "25.0"},
                {p->HScrollPivot, 1000, p->TextA0, "75.0"}};
    for (const auto& e : ends) {
        // Values beyond the ends are held to the bar's range: 0 becomes 8, shown as 8 / 4 = 2.00,
        // and 1000 becomes 100, shown as 25.00.
        e.bar->setValue(e.value);
        EXPECT_EQ(e.box->text().toStdString(), e.text);
    }
    p->HScrollSlope->setValue(60);
    p->HScrollPivot->setValue(50);
    // Typed without moving the bar, so it must not reach the model.
    p->TextA1->setText("3");
    p->optM3->select();
    EXPECT_TRUE(p->frameUserSpec->isVisibleTo(p));
    EXPECT_TRUE(lightBlue(p->optM3));
    EXPECT_FALSE(lightBlue(p->optM1));
    // Set beforehand so that the false found after OK proves the switch was sent.
    a->PrintSecIII = true;
    p->cmdOK_Click();
    // Comes from the bars at 60 and 50: the slope is 60 / 4 = 15 and the intercept -15 * 50 / 100
    // = -7.5. The typed 3 would have given -1.5.
    EXPECT_EQ(a->model.optB0, -7.5);
    EXPECT_EQ(a->model.optB1, 15);
    EXPECT_TRUE(a->model.SpecNonEq);
    EXPECT_EQ(a->model.MdlType, 1);
    EXPECT_FALSE(a->PrintSecIII);
    EXPECT_EQ(st.windows.find<frmVUZEPara>(), nullptr);

    // Cancel sends nothing; OK with the ordinary model and the box ticked.
    p = openPara();
    p->chkSecIII->setChecked(true);
    p->cmdCancel_Click();
    EXPECT_FALSE(a->PrintSecIII);
    // Still the value from the earlier OK.
    EXPECT_EQ(a->model.optB0, -7.5);
    p = openPara();
    // Picks a model type while the ordinary model stays chosen. The type must then have no effect,
    // and MdlType is sent as 0.
    p->optDyW->select();
    p->chkSecIII->setChecked(true);
    EXPECT_TRUE(lightBlue(p->chkSecIII));
    p->cmdOK_Click();
    EXPECT_TRUE(a->PrintSecIII);
    EXPECT_EQ(a->model.optB0, 30);
    EXPECT_EQ(a->model.optB1, 0);
    EXPECT_EQ(a->model.MdlType, 0);
    EXPECT_FALSE(a->model.SpecNonEq);
}

// Every VUZE window starts the editor in a way that hears of its failure, and reports it with the
// file.
TEST_F(Opt, AnEditorThatFailsIsReportedWithTheFileFromEveryVuzeWindow) {
    const rt::Path project = dir.path() / "data" / "Farm1";
    // An entry gives a name for the failure output, the action that starts the editor, and the
    // file the message has to name.
    expectViewerFailuresReported({
        {"frmVUZE",
         [&] {
             frmVUZE* w = openOpt();
             w->cmdOpt_Click();
             // The run may leave messages of its own; only those about the editor count here.
             tp.dialogs.clear();
             w->cmdView_Click();
         },
         results()},
        {"frmVUZEAnalysis log", [&] { a->Command5_Click(); }, project / "summary.tmp"},
        {"frmVUZEAnalysis results",
         [&] {
             // The first command runs before the second, and its messages are dropped so that they
             // are not taken for the editor's.
             a->Command1_Click();
             tp.dialogs.clear();
             a->Command2_Click();
         },
         project / "corrtemp.tmp"},
    });
}

TEST_F(Opt, Screenshots) {
    // Scores that fall with the conductivity make the run find an improvement, so the picture
    // includes the Save button.
    setZ1([](double c) { return -c; });
    frmVUZE* w = openOpt();
    w->chkLT->setChecked(false);
    w->cmdOpt_Click();
    w->show();
    forms::testing::saveScreenshot(w, "doreridoz_frmVUZE", dir.path());
    EXPECT_EQ(forms::testing::unfitCaptions(w), std::vector<std::string>{});
    EXPECT_EQ(w->Label3->text(), "Optimization Complete");
    frmVUZEPara* p = openPara();
    // Shows the user-specified frame, so its captions are checked for fit too.
    p->optM3->select();
    p->show();
    forms::testing::saveScreenshot(p, "doreridoz_frmVUZEPara", dir.path());
    EXPECT_EQ(forms::testing::unfitCaptions(p), std::vector<std::string>{});
}
