// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/regression/frmMLREst.h"
#include "testing/tempdir.h"
#include "doreridoz/app/regression/frmMLRPara.h"
#include "doreridoz/app/frmMLRShow.h"
#include "doreridoz/app/diagnostics/frmResPlot.h"
#include "doreridoz/app/applications/frmMeanShift.h"
#include "doreridoz/app/applications/frmNetFlux.h"
#include "doreridoz/regression/least_squares.h"
#include "doreridoz/regression/merge.h"
#include "forms/controls.h"
#include "forms/testing/screenshot.h"
#include "forms/testing/textfit.h"
#include "runtime/numtext.h"
#include "doreridoz/app/mlr_fixture.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include <cmath>
#include <filesystem>
#include <string>

using namespace doreridoz;

namespace {

constexpr const char* NotEstimated =
    "The regression model you specified could not be estimated.\n\n"
    "This error, when it occurs, is typically caused by a singular\n"
    "inverse (X'X) matrix.  In turn, this singular matrix is\n"
    "typically caused by redundant trend surface parameters.\n\n"
    "Please note that the estimation process has been aborted...";
constexpr const char* SecondaryError =
    "Warning!  An numerical error occurred in the secondary MLR estimation process.\n"
    "Hence, the requested MLR model can not be estimated...";

struct Est : doreridoz::testing::MergedHub {
    // Accepts standard button k, or the custom signal and trend indices.
    void identify(int standard, int signal = -1, int trend = -1) {
        hub->mnusubID_Click();
        frmMLRPara* p = st.windows.find<frmMLRPara>();
        ASSERT_NE(p, nullptr);
        if (signal >= 0) {
            p->Option6->select();
            p->Option2[signal]->select();
            p->Option3[trend]->select();
        } else {
            p->Option1[standard]->select();
        }
        p->Command3_Click();
    }
    frmMLREst* open() {
        hub->mnusubEst_Click();
        return st.windows.find<frmMLREst>();
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& m : tp.dialogs.messages()) {
            out.push_back(m.text);
            EXPECT_EQ(m.title, "TAVO-Doreridoz") << m.text;
            EXPECT_TRUE(m.beepBefore) << m.text;
        }
        return out;
    }
    static std::vector<double> values(const regression::Table3& t) {
        std::vector<double> v;
        for (int k = 1; k <= t.depths(); ++k)
            for (int i = 1; i <= t.size1(); ++i)
                for (int j = 1; j <= t.size2(); ++j)
                    v.push_back(t(i, j, k));
        return v;
    }
    // Adv, PrdPlots, CalcDR, NetFlux: the entries that read the fit.
    std::string fitMenus() const {
        std::string s;
        for (QAction* a : {hub->mnusubAdv->menuAction(), hub->mnusubPrdPlots, hub->mnusubCalcDR,
                           hub->mnusubNetFlux})
            s += a->isEnabled() ? '1' : '0';
        return s;
    }
};

TEST_F(Est, ThreeDepthsWithTheBulkAverageAndMoran) {
    openMerged(8, 3);
    identify(3); // b0 + b1(z1) + b2(z2)
    frmMLREst* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "MLR Model Estimation");
    EXPECT_EQ(w->pos() - hub->pos(), QPoint(33, 17));
    EXPECT_EQ(w->LblMLRForm->text(), "ECe  =  b0 + b1(z1) + b2(z2)");
    EXPECT_EQ(w->LblProcess->text(),
              "click the Estimate button to begin the model estimation process...");
    EXPECT_EQ(forms::foreColour(w->LblProcess), forms::qbColor(1));
    EXPECT_TRUE(w->Check1->isEnabled());
    EXPECT_EQ(w->Command2->text(), "Estimate ");
    w->Check1->setChecked(true);
    w->Check2->setChecked(true);
    EXPECT_EQ(forms::foreColour(w->Check1), forms::qbColor(9));

    w->Command2_Click();
    EXPECT_EQ(texts(), std::vector<std::string>{"Model estimation process finished."});
    EXPECT_EQ(st.windows.find<frmMLREst>(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(hub->BulkFit, -1);
    EXPECT_EQ(hub->MoranDone, -1);
    EXPECT_EQ(fitMenus(), "1111");
    EXPECT_FALSE(hub->mnusubManipPrd->menuAction()->isEnabled());
    EXPECT_FALSE(hub->mnusubMeanShift->isEnabled());

    // Rows: the three depths, the bulk average, the rest hidden. R-square and root-MSE of
    // plain least squares (numpy) to the places shown.
    EXPECT_TRUE(shown(hub->Frame3, hub));
    EXPECT_EQ(hub->Label9->text(), "Root-MSE");
    const char* depth[4] = {"15.00", "45.00", "75.00", "bulk ave"};
    const char* rsq[4] = {"0.9280", "0.9725", "0.9611", "0.9869"};
    const char* rmse[4] = {"0.245", "0.261", "0.458", "0.181"};
    for (int r = 0; r < 7; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(shown(hub->LblD[r], hub), r < 4);
        EXPECT_EQ(shown(hub->LblM[r], hub), r < 4);
        if (r >= 4)
            continue;
        EXPECT_EQ(hub->LblD[r]->text(), depth[r]);
        EXPECT_EQ(hub->LblR[r]->text(), rsq[r]);
        EXPECT_EQ(hub->LblM[r]->text(), rmse[r]);
    }
    const regression::MoranTable& m = st.regression.MoranTab;
    ASSERT_EQ(m.lastRow(), 4);
    for (int k = 0; k <= 4; ++k)
        for (int c = 1; c <= 3; ++c)
            EXPECT_TRUE(std::isfinite(m(k, c))) << k << "," << c;
    EXPECT_GT(m(4, 3), 0);
    EXPECT_LT(m(4, 3), 1);
}

// The viewer's two regression reports: written on each opening, the Created rows marked
// only for a file that exists, and an unwritable report neither marked nor shown from an
// older copy.
TEST_F(Est, ViewerWritesTheTwoReports) {
    openMerged(8, 3);
    identify(3);
    frmMLREst* w = open();
    ASSERT_NE(w, nullptr);
    w->Check1->setChecked(true);
    w->Check2->setChecked(true);
    w->Command2_Click();
    tp.dialogs.clear();
    const rt::Path regout = hub->OutDir / "regout.tmp", resout = hub->OutDir / "resout.tmp";
    ASSERT_TRUE(rt::replaceFile(regout, "an older estimation") == rt::SysError::None);

    rt::failWriteAfter(0, rt::SysError::DiskFull);
    hub->mnusubMSS_Click();
    EXPECT_EQ(texts(), std::vector<std::string>{"Error!  The report file " + regout.string() +
                                                " could not be written."});
    EXPECT_NE(hub->LblSumC[0]->text(), "YES");
    auto* v = st.windows.find<frmMLRShow>();
    ASSERT_NE(v, nullptr);
    v->Command4_Click();
    EXPECT_TRUE(tp.processes.started.empty());

    tp.dialogs.clear();
    hub->mnusubMSS_Click();
    EXPECT_TRUE(texts().empty());
    EXPECT_EQ(hub->LblSumC[0]->text(), "YES");
    const std::string reg = rt::readFile(regout, tavotest::AnyTestFile).value_or("");
    EXPECT_TRUE(reg.starts_with("Calibration Modeling Results:  MLR Analysis and Statistics\r\n"));
    EXPECT_NE(reg.find("Analysis Date/Time:  2026-12-12 14:30:00\r\n"), std::string::npos);
    EXPECT_NE(reg.find("Response Variable:   ECe\r\n"), std::string::npos);
    EXPECT_NE(reg.find("MLR Model Form:\r\nECe  =  b0 + b1(z1) + b2(z2)\r\n"), std::string::npos);
    EXPECT_NE(reg.find("for depth: 75.00\r\n"), std::string::npos);
    EXPECT_NE(reg.find("for bulk average model\r\n"), std::string::npos);

    EXPECT_NE(hub->LblSumC[1]->text(), "YES");
    hub->mnusubRes1_Click();
    EXPECT_EQ(hub->LblSumC[1]->text(), "YES");
    const std::string res = rt::readFile(resout, tavotest::AnyTestFile).value_or("");
    EXPECT_TRUE(res.starts_with("Calibration Modeling Results:  MLR Residual Diagnostics\r\n"));
    EXPECT_NE(res.find("IV.  Moran residual spatial autocorrelation test results"),
              std::string::npos);
    // Sites 10..17 of the merge, in their order.
    EXPECT_NE(res.find("\r\n        10    0."), std::string::npos);
}

TEST_F(Est, SummaryColumnFollowsTheResponseTransform) {
    openMerged(8, 1);
    identify(3);
    frmMLREst* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->Check1->isEnabled()); // one depth: no bulk average
    regression::MLRTables& fit = st.regression.fit;
    regression::InitMLRArrays(fit, 8, 3, 3);
    for (int k = 1; k <= 4; ++k) {
        fit.MLRAovTab(1, 2, k) = 3;
        fit.MLRAovTab(3, 2, k) = 4;
        fit.MLRAovTab(2, 3, k) = 0.04;
    }
    struct Case {
        int logged;
        const char* header;
        const char* third; // 100 sqrt(exp(0.04) - 1) = 20.2017; sqrt(0.04) = 0.2
    };
    for (const Case& c : {Case{1, "Est-CV", "20.202"}, Case{0, "Root-MSE", "0.200"}}) {
        st.regression.MLRTerms[0] = c.logged;
        ASSERT_TRUE(w->ShowMSumStats(3, -1));
        EXPECT_EQ(hub->Label9->text(), c.header);
        EXPECT_EQ(hub->LblM[0]->text(), c.third);
        EXPECT_EQ(hub->LblR[3]->text(), "0.7500");
    }
    // A later run with fewer depths hides the rows the earlier one showed.
    ASSERT_TRUE(w->ShowMSumStats(1, 0));
    EXPECT_TRUE(shown(hub->LblD[0], hub));
    for (int r = 1; r < 7; ++r)
        EXPECT_FALSE(shown(hub->LblR[r], hub)) << r;
    // A response without spread has no R-square.
    fit.MLRAovTab(3, 2, 1) = 0;
    EXPECT_FALSE(w->ShowMSumStats(1, 0));
}

TEST_F(Est, NoAcceptedMergeShowsOnlyTheMatrixError) {
    openMerged(8, 2);
    st.regression.markUnusable();
    frmMLREst* w = open();
    ASSERT_NE(w, nullptr);
    w->Check2->setChecked(true);
    w->Command2_Click();
    const auto msgs = tp.dialogs.messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].text, "Matrix Definition ERROR");
    EXPECT_EQ(msgs[0].title, "default");
    EXPECT_EQ(hub->MoranDone, 0);
    EXPECT_NE(st.windows.find<frmMLREst>(), nullptr);
}

// A fit that fails leaves the last good one in place with its options and entries; the new
// identification before it has already turned off what reads the fit, but for the prediction
// plots, which it leaves on.
TEST_F(Est, SingularModelAfterAGoodOneLeavesTheGoodFit) {
    openMerged(8, 2);
    identify(0);
    frmMLREst* w = open();
    w->Check2->setChecked(true);
    w->Command2_Click();
    ASSERT_EQ(fitMenus(), "1111");
    ASSERT_EQ(hub->MoranDone, -1);
    const std::vector<double> good = values(st.regression.fit.MLRParTab);
    tp.dialogs.clear();

    // The x column repeats z1: X'X has no inverse.
    for (int i = 1; i <= 8; ++i)
        st.regression.MLRCandMat(i, 5) = st.regression.MLRCandMat(i, 2);
    identify(0, 0, 1);
    w = open();
    w->Check1->setChecked(true);
    w->Command2_Click();
    EXPECT_EQ(texts(), (std::vector<std::string>{"Error!  Cannot Invert Current Matrix",
                                                 "WARNING!  An error occurred in the MLR "
                                                 "estimation routine!",
                                                 NotEstimated}));
    EXPECT_NE(st.windows.find<frmMLREst>(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(fitMenus(), "0100");
    EXPECT_FALSE(shown(hub->Frame3, hub));
    EXPECT_EQ(hub->MoranDone, -1);
    EXPECT_EQ(hub->BulkFit, 0);
    EXPECT_EQ(values(st.regression.fit.MLRParTab), good);
}

// A second estimation that fails in its secondary steps takes none of its options and leaves
// the first one's fit and entries: with its options taken, Mean-shift would offer a "Bulk ave"
// row with a field mean of 0.00000 that no run computed.
TEST_F(Est, AFailedReEstimationLeavesThePreviousFitOptionsAndEntries) {
    openMerged(8, 2);
    estimate(3, false);
    fieldSummary();
    const auto menus = [this] {
        std::string s;
        for (QAction* a : {hub->mnusubID, hub->mnusubEst, hub->mnusubAdv->menuAction(),
                           hub->mnusubPrdPlots, hub->mnusubCalcDR,
                           hub->mnusubManipPrd->menuAction(), hub->mnusubPrd,
                           hub->mnusubConvertEC, hub->mnusubConvertSP, hub->mnusubMeanShift,
                           hub->mnusubNetFlux})
            s += a->isEnabled() ? '1' : '0';
        return s;
    };
    const std::string before = menus();
    const std::vector<double> fit = values(st.regression.fit.MLRAovTab);
    const QString r0 = hub->LblR[0]->text();
    // Site 2 on top of site 1: Moran's test cannot be formed.
    st.regression.MLRCandMat(2, 5) = st.regression.MLRCandMat(1, 5);
    st.regression.MLRCandMat(2, 6) = st.regression.MLRCandMat(1, 6);
    frmMLREst* w = open();
    ASSERT_NE(w, nullptr);
    w->Check1->setChecked(true);
    w->Check2->setChecked(true);
    w->Command2_Click();
    EXPECT_EQ(texts(), std::vector<std::string>{SecondaryError});
    EXPECT_EQ(hub->BulkFit, 0);
    EXPECT_EQ(hub->MoranDone, 0);
    EXPECT_EQ(menus(), before);
    EXPECT_EQ(values(st.regression.fit.MLRAovTab), fit);
    EXPECT_TRUE(shown(hub->Frame3, hub));
    EXPECT_EQ(hub->LblR[0]->text(), r0);
    EXPECT_FALSE(shown(hub->LblD[2], hub));
    EXPECT_EQ(hub->LblSumC[3]->text(), "YES");

    hub->mnusubMeanShift_Click();
    frmMeanShift* m = st.windows.find<frmMeanShift>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->TestRows, 2);
    EXPECT_NE(m->fDpth[1]->title(), "Bulk ave");
    EXPECT_NE(st.regression.FieldMeanTab[0].estimate, 0);
    EXPECT_EQ(m->txtmu1[0]->text().toStdString(),
              rt::format(st.regression.FieldMeanTab[0].estimate, "0.00000"));
}

// A new fit replaces the one the later stages' windows were opened on: the net-flux window
// would test against the depth average of a fit that no longer has one, and the report viewer
// would show and save the old fit's report.
TEST_F(Est, ANewFitClosesTheWindowsOpenOnTheOldOne) {
    openMerged(8, 2);
    estimate(3, true);
    hub->mnusubNetFlux_Click();
    QPointer<frmNetFlux> flux = st.windows.find<frmNetFlux>();
    hub->mnusubMSS_Click();
    QPointer<frmMLRShow> viewer = st.windows.find<frmMLRShow>();
    ASSERT_FALSE(flux.isNull() || viewer.isNull());
    frmMLREst* w = open();
    ASSERT_NE(w, nullptr);
    w->Command2_Click();
    EXPECT_EQ(texts(), std::vector<std::string>{"Model estimation process finished."});
    EXPECT_EQ(hub->BulkFit, 0);
    EXPECT_TRUE(flux.isNull() || flux->isUnloaded());
    EXPECT_TRUE(viewer.isNull() || viewer->isUnloaded());
}

TEST_F(Est, TooFewSitesForACustomModelEndInTheFailureMessages) {
    openMerged(5, 1);
    identify(0, 3, 8); // p = 9 for five sites
    frmMLREst* w = open();
    ASSERT_NE(w, nullptr);
    w->Command2_Click();
    EXPECT_EQ(texts(),
              (std::vector<std::string>{
                  "WARNING!  An error occurred in the MLR estimation routine!", NotEstimated}));
    EXPECT_NE(st.windows.find<frmMLREst>(), nullptr);
    EXPECT_FALSE(shown(hub->Frame3, hub));
}

// A response equal at every site is refused whether its depth averages are equal to the last
// bit or differ in it by the order they were summed in (0.1 to 0.4 averaged to 0.25,
// 0.25000000000000006 or 0.24999999999999997): the estimation ends in its secondary error,
// shows no summary row and keeps no fit. The second once showed an R-square made of rounding.
TEST_F(Est, AResponseEqualAtEverySiteButForRoundingIsRefusedAsOneEqualToTheLastBit) {
    openMerged(8, 4);
    identify(3);
    const double orders[5][4] = {{0.1, 0.2, 0.3, 0.4},
                                 {0.2, 0.4, 0.3, 0.1},
                                 {0.3, 0.4, 0.2, 0.1},
                                 {0.4, 0.2, 0.3, 0.1},
                                 {0.4, 0.3, 0.2, 0.1}};
    frmMLREst* w = open();
    ASSERT_NE(w, nullptr);
    for (bool rounding : {false, true}) {
        SCOPED_TRACE(rounding ? "averages a rounding apart" : "averages equal to the last bit");
        regression::RegressionTables& t = st.regression;
        for (int i = 1; i <= 8; ++i)
            for (int j = 1; j <= 4; ++j)
                t.MLRYMat(i, j) = orders[rounding ? i % 5 : 0][j - 1];
        regression::CalcAveVal(t, 8, 4);
        EXPECT_EQ(rounding, t.MLRYMat(2, 5) != t.MLRYMat(3, 5));
        w->Check1->setChecked(true);
        w->Command2_Click();
        // A t of exactly 0 on the way may add the probability routine's warning before it.
        const std::vector<std::string> said = texts();
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(said.back(), SecondaryError);
        for (const std::string& text : said)
            EXPECT_TRUE(text == SecondaryError || text == regression::FProbWarning) << text;
        EXPECT_NE(st.windows.find<frmMLREst>(), nullptr);
        EXPECT_FALSE(shown(hub->Frame3, hub));
        EXPECT_EQ(fitMenus(), "0000");
        tp.dialogs.clear();
    }
}

TEST_F(Est, MoranOnSitesThatShareCoordinatesTakesTheSecondaryPath) {
    openMerged(8, 2);
    identify(3);
    // Site 2 on top of site 1.
    st.regression.MLRCandMat(2, 5) = st.regression.MLRCandMat(1, 5);
    st.regression.MLRCandMat(2, 6) = st.regression.MLRCandMat(1, 6);
    frmMLREst* w = open();
    w->Check2->setChecked(true);
    w->Command2_Click();
    EXPECT_EQ(texts(), std::vector<std::string>{SecondaryError});
    EXPECT_NE(st.windows.find<frmMLREst>(), nullptr);
    EXPECT_EQ(fitMenus(), "0000");
    EXPECT_EQ(hub->MoranDone, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Without the test the same data estimate.
    tp.dialogs.clear();
    w->Check2->setChecked(false);
    w->Command2_Click();
    EXPECT_EQ(texts(), std::vector<std::string>{"Model estimation process finished."});
}

// Pictures of both windows and the hub, for a look (see forms/testing/screenshot.h).
TEST_F(Est, ScreenshotsOfIdentificationEstimationAndTheHub) {
    openMerged(12, 3, 2, true);
    hub->mnusubID_Click();
    frmMLRPara* p = st.windows.find<frmMLRPara>();
    forms::testing::saveScreenshot(p, "doreridoz_frmMLRPara", dir.path());
    EXPECT_EQ(forms::testing::unfitCaptions(p), std::vector<std::string>{});
    p->Option6->select();
    forms::testing::saveScreenshot(p, "doreridoz_frmMLRPara_custom", dir.path());
    EXPECT_EQ(forms::testing::unfitCaptions(p), std::vector<std::string>{});
    p->Option2[3]->select();
    p->Option3[8]->select();
    p->Command3_Click();
    frmMLREst* w = open();
    w->Check1->setChecked(true);
    w->Check2->setChecked(true);
    forms::testing::saveScreenshot(w, "doreridoz_frmMLREst", dir.path());
    EXPECT_EQ(forms::testing::unfitCaptions(w), std::vector<std::string>{});
    w->Command2_Click();
    forms::testing::saveScreenshot(hub, "doreridoz_frmMLR1_estimated", dir.path());
    EXPECT_EQ(forms::testing::unfitCaptions(hub), std::vector<std::string>{});
    EXPECT_TRUE(shown(hub->Frame3, hub));
}

} // namespace

TEST_F(Est, ChartFeedsFollowTheFitAndRefuseAChangedDataSet) {
    openMerged(8, 2, 1);
    identify(0);
    frmMLREst* w = open();
    ASSERT_NE(w, nullptr);
    w->Check1->setChecked(true);
    w->Command2_Click();
    tp.dialogs.clear();
    const regression::Table3& r = st.regression.fit.MLRResTab;

    hub->mnusubPrdPlots_Click();
    EXPECT_EQ(hub->NSites, 8);
    EXPECT_EQ(hub->NDepths, 2);
    ASSERT_EQ(hub->PrdPlotData.size(), 24u);
    // Site 2, depth average (row 5): observed, prediction, leave-one-out prediction.
    const double obs = r(2, 1, 3) + r(2, 2, 3);
    EXPECT_EQ(hub->PrdPlotData[5][0], obs);
    EXPECT_DOUBLE_EQ(obs, st.regression.MLRYMat(2, 3));
    EXPECT_EQ(hub->PrdPlotData[5][2], obs - r(2, 2, 3) / (1 - r(2, 3, 3)));

    hub->mnusubResPlots_Click();
    EXPECT_EQ(hub->ResPlotInfo[3], 1);
    EXPECT_EQ(hub->ResPlotInfo[6], -99);
    ASSERT_EQ(hub->ResPlotData.size(), 8u);
    // One signal: z2 is a copy of z1.
    EXPECT_EQ(hub->ResPlotData[4][3], hub->ResPlotData[4][4]);
    EXPECT_EQ(hub->ResPlotData[4][7], r(5, 1, 3));
    EXPECT_TRUE(tp.dialogs.messages().empty());
    // The residual window opens with the sites of the fit; choosing the entry again keeps it.
    frmResPlot* plots = st.windows.find<frmResPlot>();
    ASSERT_NE(plots, nullptr);
    EXPECT_EQ(plots->Combo1->count(), 9);
    hub->mnusubResPlots_Click();
    EXPECT_EQ(st.windows.find<frmResPlot>(), plots);

    // A later merge with a site deleted: the fit has one site more than the labels.
    tp.dialogs.answer(forms::Answer::Yes);
    hub->mnusubSelect_Click();
    frmMLRMerge* m = st.windows.find<frmMLRMerge>();
    ASSERT_NE(m, nullptr);
    m->Command1_Click();
    regression::deleteCalibrationSite(m->pending(), 1, 8, 2);
    m->SampleCount = 7;
    m->Command4_Click();
    tp.dialogs.clear();
    hub->PrdPlotData.clear();
    const std::string refusal = "Error!  The calibration data set has changed since the last "
                                "model estimation.\nPlease re-estimate the calibration equation "
                                "first.";
    hub->mnusubPrdPlots_Click();
    expectOnlyMessage(refusal, true);
    tp.dialogs.clear();
    hub->mnusubResPlots_Click();
    expectOnlyMessage(refusal, true);
    EXPECT_TRUE(hub->PrdPlotData.empty());
}
