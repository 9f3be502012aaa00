// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/regression/frmMLRPara.h"
#include "doreridoz/regression/model_form.h"
#include "forms/controls.h"
#include "forms/testing/screenshot.h"
#include "doreridoz/app/mlr_fixture.h"
#include "forms/testing/textfit.h"
#include "runtime/files.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <filesystem>

#include <string>

using namespace doreridoz;

namespace {

// Drives the model identification window through its own click handlers and checks what reaches
// the screen, the regression tables and the hub. Every test first merges a small survey with
// openMerged, opens the window from the hub's menu handler, and compares button states, captions,
// matrix columns or the search report with fixed expectations. A model number is the signal set
// times ten plus the trend set, so 48 is signal set 4 with trend set 8. The search tests first
// accept a standard model and keep a copy of the tables, which shows whether a later search wrote
// to them.
struct Para : doreridoz::testing::MergedHub {
    // Looks the window up in the state's registry after the menu handler has run, and gives
    // nullptr when none is registered. OK and Cancel unregister the window, so call this again
    // afterwards instead of keeping the earlier pointer.
    frmMLRPara* open() {
        hub->mnusubID_Click();
        return st.windows.find<frmMLRPara>();
    }
    // Enabled standard buttons as a string of 12 '1'/'0'.
    static std::string enabled(const frmMLRPara* w) {
        // The characters follow the button index in groups of three: each group is one signal set
        // with trend sets 0, 3 and 8. Index 3 is therefore model 20 and index 11 is model 48.
        std::string s;
        for (const forms::OptionButton* o : w->Option1)
            s += o->isEnabled() ? '1' : '0';
        return s;
    }
};

TEST_F(Para, LoadsStandardModeWithTheDefaultAndRestrictsBySampleSize) {
    openMerged(8, 2);
    frmMLRPara* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "MLR (Calibration) Model Identification");
    // At 15 twips to the pixel, 500 twips is 33.3 and 250 twips is 16.7, which round to 33 and 17.
    EXPECT_EQ(w->pos() - hub->pos(), QPoint(33, 17)); // 500 and 250 twips
    EXPECT_TRUE(w->Option5->isChecked());
    EXPECT_TRUE(shown(w->Frame1, w));
    EXPECT_FALSE(shown(w->Frame2, w));
    EXPECT_FALSE(shown(w->Frame6, w));
    EXPECT_TRUE(w->Command3->isEnabled());
    // Two signals, n = 8: "(z1,  z2)"; models 18, 28, 38, 43 and 48 need more sites, 23 and
    // 33 (p = 5) just enough.
    EXPECT_TRUE(w->Option1[3]->isChecked());
    EXPECT_EQ(forms::foreColour(w->Option1[3]), forms::qbColor(9));
    EXPECT_EQ(forms::foreColour(w->Option1[0]), forms::qbColor(0));
    // A model stays enabled while the sites number at least its parameters plus three. With 8
    // sites, model 23 has 1 + 2 + 2 = 5 parameters and just fits, while model 43 has 6 and would
    // need 9 sites.
    EXPECT_EQ(enabled(w), "110110110100");
    EXPECT_TRUE(w->Option2[0]->isChecked());
    EXPECT_TRUE(w->Option3[0]->isChecked());
    EXPECT_EQ(w->Option1[11]->text(), "(z1,  z2,  z1^2)  +  2nd OT");
    EXPECT_EQ(w->Option3[8]->text(), "x,  y,  xy,  x^2,  y^2");

    // The automatic mode hides both panels and leaves nothing to accept.
    w->Option4->select();
    EXPECT_FALSE(shown(w->Frame1, w));
    EXPECT_FALSE(shown(w->Frame2, w));
    EXPECT_FALSE(w->Command3->isEnabled());
    EXPECT_EQ(forms::foreColour(w->Option4), forms::qbColor(9));
    EXPECT_EQ(forms::foreColour(w->Option5), forms::qbColor(0));
    w->Option6->select();
    EXPECT_TRUE(shown(w->Frame2, w));
    EXPECT_FALSE(shown(w->Frame1, w));
    EXPECT_TRUE(w->Command3->isEnabled());
}

TEST_F(Para, OneSignalDisablesEveryModelWithZ2) {
    openMerged(11, 1, 1);
    frmMLRPara* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Option1[1]->isChecked()); // "(z1)  +  1st OT"
    // Signal sets 2 and 4 contain z2, so their groups are all zeros whatever the sample size.
    // Eleven sites are just enough for model 38, whose 1 + 2 + 5 = 8 parameters need 8 + 3.
    EXPECT_EQ(enabled(w), "111000111000");
    EXPECT_TRUE(w->Option2[0]->isEnabled());
    EXPECT_FALSE(w->Option2[1]->isEnabled());
    EXPECT_TRUE(w->Option2[2]->isEnabled());
    EXPECT_FALSE(w->Option2[3]->isEnabled());
}

// Disabling a button does not move the choice elsewhere, and OK still builds the checked model.
// Model 20 then yields its three columns, 1, z1 and z2, although its button is greyed out.
TEST_F(Para, DefaultStaysChosenWhereItsButtonIsDisabled) {
    openMerged(5, 1);
    frmMLRPara* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Option1[3]->isChecked());
    EXPECT_FALSE(w->Option1[3]->isEnabled()); // model 20 wants 6 sites
    EXPECT_EQ(enabled(w), "100000000000");
    w->Command3_Click();
    EXPECT_EQ(st.regression.MLRXMat.cols(), 3);
}

TEST_F(Para, CustomModelBuildsTheModelMatrixAndTheHubCaption) {
    openMerged(8, 2);
    frmMLRPara* w = open();
    ASSERT_NE(w, nullptr);
    w->Option6->select();
    w->Option2[3]->select();
    w->Option3[8]->select();
    // The fourth signal button and the ninth trend button have indexes 3 and 8, and the signal
    // index counts from zero: (3 + 1) * 10 + 8 = 48.
    EXPECT_EQ(w->CurModelNum, 48);
    EXPECT_EQ(w->TermCode, "11111111");
    w->Command3_Click();
    EXPECT_EQ(st.windows.find<frmMLRPara>(), nullptr);
    const auto& t = st.regression;
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(t.MLRTerms[static_cast<std::size_t>(k)], 1) << k;
    // Eight switched terms plus the intercept make nine columns, so term k sits in column k + 1.
    ASSERT_EQ(t.MLRXMat.cols(), 9);
    ASSERT_EQ(t.MLRXMat.rows(), 8);
    // Columns 1, z1, z2, z1^2, x, y, xy, x^2, y^2 with the merge's scaling (range 70).
    for (int i = 1; i <= 8; ++i) {
        // The matrix counts sites from 1 and the fixture's functions from 0, hence i - 1
        // throughout.
        const double z1 = MergedHub::z1(i - 1), z2 = MergedHub::z2(i - 1);
        // Both coordinates are divided by the same 70, so their proportions are kept. Site 2 has x
        // = 10 / 70 = 0.143 and y = (37 % 23) / 70 = 14 / 70 = 0.2.
        const double xs = 10.0 * (i - 1) / 70, ys = ((37 * (i - 1)) % 23) / 70.0;
        const double expected[9] = {1, z1, z2, z1 * z1, xs, ys, xs * ys, xs * xs, ys * ys};
        for (int c = 1; c <= 9; ++c)
            EXPECT_NEAR(t.MLRXMat(i, c), expected[c - 1], 1e-12) << i << "," << c;
    }
    EXPECT_EQ(hub->LblCMF->text().toStdString(),
              "ECe  =  b0 + b1(z1) + b2(z2) + b3(z1^2) + b4(x) + b5(y) + b6(xy) + b7(x^2) + "
              "b8(y^2)");
    EXPECT_EQ(hub->LblSDT->text(), "note: signal data is not log transformed");
    EXPECT_TRUE(shown(hub->Frame2, hub));
    EXPECT_FALSE(shown(hub->Frame3, hub));
    EXPECT_TRUE(hub->mnusubEst->isEnabled());
    EXPECT_FALSE(hub->mnusubCalcDR->isEnabled());
}

TEST_F(Para, StandardModelFortyWithALoggedResponse) {
    openMerged(8, 2, 2, true);
    st.surveyInfo.transform = "log";
    main->ShowSurveyInfo();
    frmMLRPara* w = open();
    ASSERT_NE(w, nullptr);
    // Index 9 is model 40, that is z1, z2 and z1^2 without a trend, which gives the four columns
    // expected below.
    w->Option1[9]->select();
    // A later custom click does not matter in standard mode: OK reads the standard buttons.
    w->Option3[4]->select();
    w->Command3_Click();
    EXPECT_EQ(hub->LblCMF->text().toStdString(), "ln(ECe)  =  b0 + b1(z1) + b2(z2) + b3(z1^2) ");
    EXPECT_EQ(hub->LblSDT->text(), "note: signal data has been log transformed");
    EXPECT_EQ(st.regression.MLRXMat.cols(), 4);
}

TEST_F(Para, CancelWritesNothingAndDataChangesCloseTheWindow) {
    openMerged(8, 2);
    frmMLRPara* w = open();
    w->Command3_Click(); // model 20
    const std::vector<double> x = st.regression.MLRXMat.values();
    const QString form = hub->LblCMF->text();
    w = open();
    w->Option6->select();
    w->Option2[3]->select();
    w->Option3[8]->select();
    w->Command2_Click();
    EXPECT_EQ(st.windows.find<frmMLRPara>(), nullptr);
    EXPECT_EQ(st.regression.MLRXMat.values(), x);
    // Term 3 is z1^2, which model 20 leaves out and the cancelled model 48 would have switched on.
    EXPECT_EQ(st.regression.MLRTerms[3], 0);
    EXPECT_EQ(hub->LblCMF->text(), form);

    ASSERT_NE(open(), nullptr);
    // A change to the survey data must close the open window as well as frmMLR1, since both rest
    // on the merged data.
    st.dataChanged(Survey);
    EXPECT_EQ(st.windows.find<frmMLRPara>(), nullptr);
    EXPECT_EQ(st.windows.find<frmMLR1>(), nullptr);
}

} // namespace

namespace {

// Adds an already identified model to the fixture, so that a test can tell a search that leaves
// the tables alone from one that overwrites them.
struct Search : Para {
    frmMLRPara* w = nullptr;
    regression::RegressionTables identified;

    // n sites and d depths, the default standard model accepted, then the window reopened in
    // the automatic mode.
    void openSearch(int n, int d) {
        openMerged(n, d);
        frmMLRPara* first = open();
        ASSERT_NE(first, nullptr);
        first->Command3_Click();
        // The copy is taken after OK has written the model and before the search starts. Taken
        // later, it could hide a write made by the search.
        identified = st.regression;
        w = open();
        ASSERT_NE(w, nullptr);
        w->Option4->select();
        // Messages recorded during the setup are dropped, so the counts in the tests cover the
        // search alone.
        tp.dialogs.clear();
    }
    rt::Path press() const { return dir.path() / "data" / "Field1" / "press.tmp"; }
    std::string pressText() const { return dir.read("data/Field1/press.tmp"); }
    void expectIdentifiedModelKept() const {
        EXPECT_EQ(st.regression.MLRTerms, identified.MLRTerms);
        EXPECT_EQ(st.regression.MLRXMat.values(), identified.MLRXMat.values());
    }
};

} // namespace

TEST_F(Search, PanelRunsTheSearchAndNoKeepsTheIdentifiedModel) {
    openSearch(12, 2);
    EXPECT_TRUE(shown(w->Frame6, w));
    EXPECT_TRUE(w->OptionID[3]->isChecked());
    EXPECT_EQ(forms::foreColour(w->OptionID[3]), forms::qbColor(9));
    EXPECT_TRUE(shown(w->Command1, w));
    for (QWidget* c : {static_cast<QWidget*>(w->Command4), static_cast<QWidget*>(w->LblAM),
                       static_cast<QWidget*>(w->Frame7)})
        EXPECT_FALSE(shown(c, w));
    w->OptionID[4]->select();
    EXPECT_EQ(forms::foreColour(w->OptionID[4]), forms::qbColor(9));
    EXPECT_EQ(forms::foreColour(w->OptionID[3]), forms::qbColor(0));
    // Restriction 3: trend sets 0 to 3 of all four signal sets.
    w->OptionID[3]->select();
    // The loop below also passes 19, 29 and 39, which name no trend set because those end at 8.
    // They must add nothing for the sum to be 4 signal sets times 4 trend sets.
    int candidates = 0;
    for (int m = 10; m <= 48; ++m)
        candidates += w->ValidModelTab.candidate(m);
    EXPECT_EQ(candidates, 16);

    w->Command1_Click();
    EXPECT_TRUE(tp.dialogs.messages().empty());
    EXPECT_EQ(w->LblAM->text(), "Finished with Auto-Selection Analysis");
    EXPECT_FALSE(shown(w->Command1, w));
    EXPECT_TRUE(shown(w->Command4, w));
    EXPECT_TRUE(shown(w->Frame7, w));
    const std::string report = pressText();
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // report begins with its heading.
    EXPECT_EQ(report.rfind("   \r\n    Auto-Model Selection Results\r\n", 0), 0u);
    // The preselected custom model is the report's optimum, and its row reads 1.000.
    int signal = 0, trend = 0;
    for (int k = 0; k < 4; ++k)
        if (w->Option2[k]->isChecked())
            signal = k;
    for (int k = 0; k < 9; ++k)
        if (w->Option3[k]->isChecked())
            trend = k;
    const std::string label =
        w->Option2[signal]->text().toStdString() + " / " + w->Option3[trend]->text().toStdString();
    EXPECT_NE(report.find("Optimal Model Form:   " + label + "\r\n"), std::string::npos);
    // The leading line break and four spaces keep the search off the optimum line, which carries
    // the same label later in its text. The trailing space stops "z1 / x" from matching the longer
    // "z1 / x,  y".
    const std::size_t row = report.find("\r\n    " + label + " ");
    ASSERT_NE(row, std::string::npos);
    // The 2 skips the line break that the search matched. The relative score then starts at column
    // 49 and the rank is at column 60, inside the three characters read from 59.
    EXPECT_EQ(report.substr(row + 2 + 49, 5), "1.000");
    EXPECT_EQ(report.substr(row + 2 + 59, 3), " 1 ");
    EXPECT_EQ(forms::foreColour(w->Option2[signal]), forms::qbColor(9));
    expectIdentifiedModelKept();

    // View Results opens the report in the editor.
    w->Command4_Click();
    ASSERT_EQ(tp.processes.started.size(), 1u);
    EXPECT_EQ(tp.processes.started[0].args, std::vector<std::string>{press().string()});

    const QString form = hub->LblCMF->text();
    // Declining the optimum goes back to the standard panel but leaves the window open, so Cancel
    // is still needed to close it.
    w->Command6_Click();
    EXPECT_TRUE(w->Option5->isChecked());
    EXPECT_TRUE(shown(w->Frame1, w));
    EXPECT_FALSE(shown(w->Frame6, w));
    w->Command2_Click();
    expectIdentifiedModelKept();
    EXPECT_EQ(hub->LblCMF->text(), form);
}

TEST_F(Search, YesAcceptsTheOptimalModel) {
    openSearch(12, 2);
    w->OptionID[4]->select();
    w->Command1_Click();
    const std::string code = w->TermCode;
    const std::string text = w->ModelFormText;
    // QPointer becomes null when the window is destroyed, so the check after accepting holds for a
    // window that is deleted and for one that is only hidden.
    QPointer<frmMLRPara> guard(w);
    w->Command5_Click();
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());
    EXPECT_EQ(hub->LblCMF->text().toStdString(), "ECe  =  " + text);
    EXPECT_EQ(regression::SetStructureForm(w->CurModelNum).termCode, code);
    // The term code is a string indexed from 0 while the switches are indexed from 1, and
    // subtracting '0' turns each character into a switch value.
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(st.regression.MLRTerms[static_cast<std::size_t>(k)], code[k - 1] - '0');
    EXPECT_EQ(st.regression.MLRXMat.cols(), regression::parameterCount(code));
}

TEST_F(Search, SingularCandidateStopsTheSearch) {
    openSearch(12, 2);
    // Equal x and y at every site: models 13 (x, y) and after it cannot be fitted.
    for (int i = 1; i <= 12; ++i)
        st.regression.MLRCandMat(i, 6) = st.regression.MLRCandMat(i, 5);
    identified = st.regression;
    w->Command1_Click();
    const auto msgs = tp.dialogs.messages();
    ASSERT_EQ(msgs.size(), 3u);
    EXPECT_EQ(msgs[0].text, "Error!  Cannot Invert Current Matrix");
    EXPECT_EQ(msgs[1].text, "WARNING!  An error occurred in the MLR estimation routine!");
    EXPECT_EQ(msgs[2].text, "The regression model you specified could not be estimated.\n\n"
                            "This error, when it occurs, is typically caused by a singular\n"
                            "inverse (X'X) matrix.  In turn, this singular matrix is\n"
                            "typically caused by redundant trend surface parameters.\n\n"
                            "Please note that the estimation process has been aborted...");
    // Each says itself with a beep, as the estimation window's do.
    for (const auto& m : msgs) {
        EXPECT_TRUE(m.beepBefore) << m.text;
        EXPECT_EQ(m.title, "TAVO-Doreridoz");
    }
    // Candidates are fitted in rising order, so the number stays at the model that failed. Model
    // 12, fitted just before it, already has its PRESS in column 2.
    EXPECT_EQ(w->CurModelNum, 13);
    EXPECT_GT(w->ValidModelTab(12, 2), 0);
    EXPECT_FALSE(std::filesystem::exists(press()));
    EXPECT_TRUE(shown(w->Command1, w));
    EXPECT_FALSE(shown(w->Frame7, w));
    EXPECT_FALSE(shown(w->Command4, w));
    expectIdentifiedModelKept();
}

TEST_F(Search, UnwritableReportOffersNoAcceptance) {
    openSearch(12, 2);
    rt::failWriteAfter(0, rt::SysError::DiskFull);
    w->Command1_Click();
    expectOnlyMessage("Error!  The model selection report " + press().string() +
                          " could not be written: Disk full",
                      true);
    EXPECT_FALSE(shown(w->Frame7, w));
    EXPECT_FALSE(shown(w->Command4, w));
    // Nothing claims a finished search, and it can be run again.
    EXPECT_FALSE(shown(w->LblAM, w) && w->LblAM->text() == "Finished with Auto-Selection Analysis");
    EXPECT_TRUE(shown(w->Command1, w));

    // The optimum (model 21 here) is not preselected in the custom model panel when its report
    // fails: OK there would identify a model the user has no report for.
    for (int m = 10; m <= 48; ++m)
        w->ValidModelTab(m, 1) = -1;
    // Only model 21 remains a candidate, with column 1 as the flag and column 2 as the PRESS. Its
    // buttons would be index 1 in both groups, so finding index 0 still checked proves that
    // nothing was preselected.
    w->ValidModelTab(21, 1) = 1;
    w->ValidModelTab(21, 2) = 1;
    const std::int16_t model = w->CurModelNum;
    rt::failWriteAfter(0, rt::SysError::DiskFull);
    EXPECT_FALSE(w->ChooseVM());
    EXPECT_TRUE(w->Option2[0]->isChecked());
    EXPECT_TRUE(w->Option3[0]->isChecked());
    EXPECT_EQ(w->CurModelNum, model);
}

TEST_F(Search, ScreenshotOfTheSearchPanel) {
    openSearch(12, 2);
    w->Command1_Click();
    forms::testing::saveScreenshot(w, "doreridoz_frmMLRPara_search", dir.path());
    EXPECT_EQ(forms::testing::unfitCaptions(w), std::vector<std::string>{});
    EXPECT_EQ(w->LblAM->text(), "Finished with Auto-Selection Analysis");
    EXPECT_TRUE(shown(w->Frame7, w));
}

// Models 11 and 21 tie at a PRESS of 1, and the higher number wins the preselection. Both keep
// rank 1, and model 31 gets rank 3, not 2.
TEST_F(Search, TiedBestModelsPreselectTheLaterOne) {
    openSearch(12, 2);
    for (int m = 10; m <= 48; ++m)
        w->ValidModelTab(m, 1) = -1;
    const std::pair<int, double> press[] = {{11, 1}, {21, 1}, {31, 3}};
    for (const auto& [m, p] : press) {
        w->ValidModelTab(m, 1) = 1;
        w->ValidModelTab(m, 2) = p;
    }
    // Called directly on the filled table, so the ranking is tested without any fitting.
    w->ChooseVM();
    EXPECT_EQ(w->CurModelNum, 21);
    EXPECT_TRUE(w->Option2[1]->isChecked());
    EXPECT_TRUE(w->Option3[1]->isChecked());
    EXPECT_EQ(forms::foreColour(w->Option2[1]), forms::qbColor(9));
    EXPECT_EQ(forms::foreColour(w->Option2[0]), forms::qbColor(0));
    const std::string report = pressText();
    // sqrt(3 / 1) = 1.732 for the third; the two tied share rank 1.
    for (const char* row :
         {"    z1 / x                                       1.000      1 \r\n",
          "    z1,  z2 / x                                  1.000      1 \r\n",
          "    z1,  z1^2 / x                                1.732      3 \r\n",
          "    Optimal Model Form:   z1,  z2 / x\r\n", "    Model PRESS Score:    1.00000\r\n"})
        EXPECT_NE(report.find(row), std::string::npos) << row;
    expectIdentifiedModelKept();
}
