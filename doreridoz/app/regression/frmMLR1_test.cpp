// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/applications/frmMeanShift.h"
#include "doreridoz/app/applications/frmNetFlux.h"
#include "doreridoz/app/applications/frmYieldLoss.h"
#include "doreridoz/app/diagnostics/frmResPlot.h"
#include "doreridoz/app/diagnostics/frmScatterMain.h"
#include "doreridoz/app/frmMLRShow.h"
#include "doreridoz/app/mlr_fixture.h"
#include "doreridoz/app/regression/frmMLR1.h"
#include "doreridoz/app/regression/frmMLRFSS.h"
#include "doreridoz/app/regression/frmMLRMerge.h"
#include "doreridoz/regression/merge.h"
#include "forms/controls.h"
#include "forms/screen_reader.h"
#include "forms/testing/screenshot.h"
#include "forms/testing/tabwalk.h"
#include "forms/testing/textfit.h"
#include "runtime/files.h"

#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include <cmath>
#include <filesystem>
#include <map>
#include <utility>

using namespace doreridoz;
using forms::Answer;

namespace {

constexpr const char* UnmatchedMessage = "FileMerge Error!  1 or more INVALID Profile site ID "
                                         "numbers were detected!  Please view Log File!";
constexpr const char* Fatal = "FATAL ERROR:  Profile ID does NOT match any survey site ID number!";

// A Grid survey with two signals (ID, status, X, Y, s1, s2, z1, z2): X spans 50, Y 100.
std::vector<std::vector<double>> survey() {
    return {{10, 1, 100, 0, 5, 6, 0.5, -1}, {11, 2, 150, 100, 5, 6, 1.5, 0.25},
            {12, 3, 125, 40, 5, 6, -2, 3},  {13, 5, 110, 60, 5, 6, 0.1, 0.2},
            {14, 6, 140, 20, 5, 6, 1, 1},   {15, 4, 120, 80, 5, 6, 0, 0},
            {16, 1, 130, 50, 5, 6, 2, 2}};
}

// Six sites of two depths; ECe of the first site 2 and 8; SP holds a zero (never logged).
ProfileData profile(std::vector<double> ids = {10, 11, 12.5, 12.4, 13, 14}) {
    ProfileData d;
    d.ProLabel = {"Site ID", "Sample Depth", "ECe", "SP"};
    d.ProUnits = {"#", "cm", "dS/m", "%"};
    const double ece[6][2] = {{2, 8}, {1, 3}, {4, 4}, {5, 7}, {10, 20}, {6, 2}};
    for (std::size_t s = 0; s < ids.size(); ++s)
        for (int j = 0; j < 2; ++j)
            d.ProData.push_back({ids[s], 15.0 + 30 * j, ece[s][j], s == 2 ? 0.0 : 40});
    return d;
}

struct Hub : doreridoz::testing::Program {
    frmMLR1* hub = nullptr;

    void SetUp() override {
        dir.write("data/Farm1/notes.txt", "notes");
        dir.write("data/Field1/notes.txt", "notes");
        start();
    }
    // Both files loaded, the profile validated; then the hub opened from the main window.
    void open(const ProfileData& p = profile(), std::vector<std::vector<double>> svy = survey()) {
        loadProfile(p, p.rows() / 2, 2, ProfileType::Vuze);
        st.ProValidated = true;
        st.SvyData = std::move(svy);
        st.SvyLoaded = true;
        st.surveyInfo.project = "Field1";
        st.surveyInfo.type = "Grid";
        st.surveyInfo.signalCount = 2;
        st.surveyInfo.sites = static_cast<int>(st.SvyData.size());
        main->ShowSurveyInfo();
        main->mnuSMLR_Click();
        hub = st.windows.find<frmMLR1>();
        ASSERT_NE(hub, nullptr);
    }
    // Opens the merge window, answering Yes to the warning once a merge was accepted.
    frmMLRMerge* openMerge() {
        if (hub->mnusubID->isEnabled())
            tp.dialogs.answer(Answer::Yes);
        hub->mnusubSelect_Click();
        return st.windows.find<frmMLRMerge>();
    }
    // Opens the merge window, merges the ECe response (logged or not) and accepts it.
    void acceptMerge(bool logged = false) {
        frmMLRMerge* m = openMerge();
        ASSERT_NE(m, nullptr);
        m->Check1->setChecked(logged);
        m->Command1_Click();
        ASSERT_TRUE(m->Command4->isVisibleTo(m));
        m->Command4_Click();
    }
    static bool shown(const QWidget* w, const QWidget* in) { return w->isVisibleTo(in); }
    std::string log() const {
        return rt::readFile(dir.path() / "data" / "Farm1" / "summary.tmp", tavotest::AnyTestFile)
            .value_or("");
    }
    // The eleven stage menus in the order of the menu-state table.
    std::vector<QAction*> stageMenus() const {
        return {hub->mnusubID,        hub->mnusubEst,       hub->mnusubAdv->menuAction(),
                hub->mnusubPrdPlots,  hub->mnusubCalcDR,    hub->mnusubManipPrd->menuAction(),
                hub->mnusubPrd,       hub->mnusubConvertEC, hub->mnusubConvertSP,
                hub->mnusubMeanShift, hub->mnusubNetFlux};
    }
    std::string menuStates() const {
        std::string s;
        for (QAction* a : stageMenus())
            s += a->isEnabled() ? '1' : '0';
        return s;
    }
};

TEST_F(Hub, OpensFromTheMainWindowWithOnlyTheFirstStageOffered) {
    open();
    EXPECT_EQ(hub->windowTitle(), "Stochastic Calibration Modeling");
    EXPECT_EQ(hub->pos() - main->pos(), QPoint(50, 33)); // 750 and 500 twips
    for (QGroupBox* f : {hub->Frame1, hub->Frame2, hub->Frame3, hub->Frame4})
        EXPECT_FALSE(shown(f, hub)) << f->title().toStdString();
    EXPECT_EQ(menuStates(), "00000000000");
    for (QAction* a : {hub->mnusubSelect, hub->mnusubWhat, hub->mnusubAdvOpt, hub->mnusubNav,
                       hub->mnusubFAQ, hub->mnusubExit})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_EQ(hub->mnusubCalcDR->text(), "Calculate field summary statistics ");
    EXPECT_EQ(hub->mnusubPrd->text(), "Save output predictions ");
    EXPECT_TRUE(hub->OutDir.empty());
    EXPECT_EQ(hub->LblSumC[3]->text(), "no");
    EXPECT_EQ(hub->LblSumS[6]->text(), "no");
}

TEST_F(Hub, MenuStatesFollowEachEvent) {
    open();
    using S = frmMLR1::Stage;
    struct Case {
        S stage;
        const char* prdVarType;
        const char* fromAllOn;  // the eleven menus after the event, all enabled before
        const char* fromAllOff; // the same, all disabled before
    };
    // Menus: ID, Est, Adv, PrdPlots, CalcDR, ManipPrd, Prd, ConvertEC, ConvertSP, MeanShift,
    // NetFlux. An accepted merge disables the prediction plots too.
    const Case cases[] = {
        {S::HubLoaded, "", "00000000000", "00000000000"},
        {S::MergeAccepted, "", "10000000000", "10000000000"},
        {S::ModelIdentified, "", "11010000000", "01000000000"},
        {S::ModelEstimated, "", "11111000001", "00111000001"},
        {S::FieldStatsCalculated, "ECe", "11111111011", "00000111010"},
        {S::FieldStatsCalculated, "SP", "11111110111", "00000110110"},
        {S::FieldStatsCalculated, "%Clay", "11111110111", "00000110110"},
        {S::FieldStatsCalculated, "other", "11111110011", "00000110010"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.stage)) + " " + c.prdVarType);
        hub->PrdVarType = c.prdVarType;
        for (bool on : {true, false}) {
            for (QAction* a : stageMenus())
                a->setEnabled(on);
            hub->setMenus(c.stage);
            EXPECT_EQ(menuStates(), on ? c.fromAllOn : c.fromAllOff);
        }
    }
}

TEST_F(Hub, ResetFrame4KeepsTheSecondaryRows) {
    open();
    for (int k = 0; k < 7; ++k) {
        hub->markCreated(k);
        hub->markSaved(k);
    }
    EXPECT_TRUE(shown(hub->Frame4, hub));
    EXPECT_EQ(forms::foreColour(hub->LblSumC[0]), forms::qbColor(1));
    hub->ResetFrame4();
    EXPECT_FALSE(shown(hub->Frame4, hub));
    for (int k = 0; k < 7; ++k) {
        const char* expected = k < 5 ? "no" : "YES";
        EXPECT_EQ(hub->LblSumC[k]->text(), expected) << k;
        EXPECT_EQ(hub->LblSumS[k]->text(), expected) << k;
    }
    EXPECT_EQ(forms::foreColour(hub->LblSumS[4]), forms::qbColor(0));
}

TEST_F(Hub, ResponseWarningAsksOnlyOnceAMergeWasAccepted) {
    open();
    tp.dialogs.clear();
    frmMLRMerge* m = openMerge();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(tp.dialogs.messages().empty());
    m->Command2_Click();

    acceptMerge();
    tp.dialogs.clear();
    tp.dialogs.answer(Answer::No);
    hub->mnusubSelect_Click();
    const auto msgs = tp.dialogs.messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].text, "Warning: selecting a new response variable will erase all of\n"
                            "the currently displayed estimation & prediction results.\n\n"
                            "Do you still wish to select a new response variable?");
    EXPECT_EQ(msgs[0].buttons, forms::Buttons::YesNo);
    EXPECT_EQ(msgs[0].title, "TAVO-Doreridoz");
    EXPECT_TRUE(msgs[0].beepBefore);
    EXPECT_EQ(st.windows.find<frmMLRMerge>(), nullptr);
    EXPECT_TRUE(shown(hub->Frame1, hub));
    EXPECT_TRUE(st.regression.usable());

    // Yes opens the window; the hub goes on showing and serving the accepted merge.
    tp.dialogs.answer(Answer::Yes);
    hub->mnusubSelect_Click();
    EXPECT_NE(st.windows.find<frmMLRMerge>(), nullptr);
    EXPECT_TRUE(shown(hub->Frame1, hub));
    EXPECT_TRUE(st.regression.usable());
}

TEST_F(Hub, MergeWindowLoadsWithTheFirstColumnAndNothingMerged) {
    open();
    st.regression.MLRInfo[0] = regression::GridTwoSignals;
    frmMLRMerge* m = openMerge();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->windowTitle(), "Response Variable Specification");
    EXPECT_EQ(m->pos() - hub->pos(), QPoint(50, 17)); // 750 and 250 twips
    EXPECT_EQ(m->Label3->text(), "Field1");
    EXPECT_EQ(m->Label4->text(), "Farm1");
    EXPECT_TRUE(m->Option1->isChecked());
    EXPECT_EQ(forms::foreColour(m->Option1), forms::qbColor(9));
    EXPECT_EQ(m->Combo1->count(), 2);
    EXPECT_EQ(m->Combo1->currentText(), "ECe");
    EXPECT_EQ(m->RespCol, 3);
    EXPECT_EQ(m->pending().RespVarName, "ECe");
    EXPECT_EQ(m->LogAllowed, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(m->Check1->isEnabled());
    EXPECT_FALSE(m->Check1->isChecked());
    EXPECT_FALSE(m->pending().usable());
    EXPECT_TRUE(st.regression.usable());
    for (QWidget* w : {static_cast<QWidget*>(m->Frame4), static_cast<QWidget*>(m->Command3),
                       static_cast<QWidget*>(m->Command4), static_cast<QWidget*>(m->Command5),
                       static_cast<QWidget*>(m->Command6)})
        EXPECT_FALSE(shown(w, m)) << w->objectName().toStdString();
    EXPECT_EQ(m->Command6->toolTip(),
              " remove response variable data associated with a specific sample site ");

    // SP holds a zero: no log box. Ticking colours the caption; options swap their colours.
    m->Combo1->setListIndex(1);
    EXPECT_EQ(m->RespCol, 4);
    EXPECT_EQ(m->pending().RespVarName, "SP");
    EXPECT_FALSE(m->Check1->isEnabled());
    m->Combo1->setListIndex(0);
    m->Check1->setChecked(true);
    EXPECT_EQ(forms::foreColour(m->Check1), forms::qbColor(9));
    m->Option2->select();
    EXPECT_EQ(forms::foreColour(m->Option2), forms::qbColor(9));
    EXPECT_EQ(forms::foreColour(m->Option1), forms::qbColor(0));
}

TEST_F(Hub, MergeAndAcceptFillTheHub) {
    open();
    frmMLRMerge* m = openMerge();
    ASSERT_NE(m, nullptr);
    m->Check1->setChecked(true);
    tp.dialogs.clear();
    m->Command1_Click();
    EXPECT_TRUE(tp.dialogs.messages().empty());
    QLabel* counts[8] = {m->Label14, m->Label15, m->Label16, m->Label17,
                         m->Label18, m->Label19, m->Label20, m->Label21};
    const char* expected[8] = {"1", "1", "2", "0", "1", "1", "0", "0"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(counts[i]->text(), expected[i]) << i;
    for (QWidget* w : {static_cast<QWidget*>(m->Frame4), static_cast<QWidget*>(m->Command3),
                       static_cast<QWidget*>(m->Command4), static_cast<QWidget*>(m->Command5),
                       static_cast<QWidget*>(m->Command6)})
        EXPECT_TRUE(shown(w, m)) << w->objectName().toStdString();
    EXPECT_FALSE(m->Check1->isEnabled());
    EXPECT_EQ(m->focusWidget(), m->Command4) << "the merge shown, accepting it is the next step";
    EXPECT_EQ(m->Command2->text(), "Reject Results");
    EXPECT_EQ(m->Command2->toolTip(), " reject the combined survey / profile data file ");
    EXPECT_NE(log().find("     12            matches RSD Design #  3\r\n"), std::string::npos);

    // Logged after the depth average: ln 2, ln 8, ln 5.
    const regression::Matrix& y = m->pending().MLRYMat;
    EXPECT_NEAR(y(1, 1), 0.693147, 5e-7);
    EXPECT_NEAR(y(1, 2), 2.079442, 5e-7);
    EXPECT_NEAR(y(1, 3), 1.609438, 5e-7);

    m->Command3_Click();
    ASSERT_EQ(tp.processes.started.size(), 1u);
    EXPECT_EQ(tp.processes.started[0].program, "ed");
    EXPECT_EQ(tp.processes.started[0].args,
              std::vector<std::string>{(dir.path() / "data" / "Farm1" / "summary.tmp").string()});

    hub->markCreated(0);
    m->Command4_Click();
    EXPECT_EQ(st.windows.find<frmMLRMerge>(), nullptr);
    EXPECT_EQ(hub->LblPJout->text(), "Field1");
    EXPECT_EQ(hub->OutDir, dir.path() / "data" / "Field1");
    EXPECT_EQ(hub->LblRV->text(), "ECe");
    EXPECT_EQ(hub->LblRVtrans->text(), "log");
    EXPECT_EQ(hub->Lblssn->text(), "6");
    EXPECT_EQ(hub->Lblssd->text(), "2");
    EXPECT_EQ(hub->LblNtotal->text(), "7");
    EXPECT_EQ(st.regression.MLRTerms[0], 1);
    EXPECT_EQ(st.regression.layout(), regression::GridTwoSignals);
    EXPECT_TRUE(shown(hub->Frame1, hub));
    EXPECT_FALSE(shown(hub->Frame4, hub));
    EXPECT_EQ(menuStates(), "10000000000");

    // The profile project, unlogged.
    m = openMerge();
    ASSERT_NE(m, nullptr);
    m->Option2->select();
    m->Command1_Click();
    m->Command4_Click();
    EXPECT_EQ(hub->LblPJout->text(), "Farm1");
    EXPECT_EQ(hub->OutDir, dir.path() / "data" / "Farm1");
    EXPECT_EQ(hub->LblRVtrans->text(), "none");
    EXPECT_EQ(st.regression.MLRTerms[0], 0);
    EXPECT_EQ(st.regression.MLRYMat(1, 3), 5);
}

TEST_F(Hub, UnmatchedSiteRefusesTheMerge) {
    open(profile({10, 11, 12, 13, 14, 99}));
    frmMLRMerge* m = openMerge();
    ASSERT_NE(m, nullptr);
    tp.dialogs.clear();
    m->Command1_Click();
    expectOnlyMessage(UnmatchedMessage, true);
    EXPECT_EQ(m->Label21->text(), "1");
    EXPECT_TRUE(shown(m->Command3, m));
    for (QPushButton* b : {m->Command4, m->Command5, m->Command6})
        EXPECT_FALSE(shown(b, m)) << b->objectName().toStdString();
    EXPECT_EQ(m->Command2->text(), "Cancel");
    const std::string text = log();
    EXPECT_NE(text.find(std::string("     99            ") + Fatal + "\r\n"), std::string::npos);
    EXPECT_NE(text.find("    The attempted merging of these two data files has failed\r\n"),
              std::string::npos);
}

TEST_F(Hub, MaskedAndRemovedSitesMergeWithAWarning) {
    auto svy = survey();
    svy[3][1] = 7; // site 13 masked
    svy[4][1] = 8; // site 14 removed
    open(profile(), svy);
    frmMLRMerge* m = openMerge();
    ASSERT_NE(m, nullptr);
    tp.dialogs.clear();
    m->Command1_Click();
    expectOnlyMessage(
        "Warning!  1 calibration site does not correspond to any marked sampling sites!", true);
    EXPECT_EQ(m->Label20->text(), "1");
    EXPECT_EQ(m->Label21->text(), "1");
    EXPECT_TRUE(shown(m->Command4, m));
    const std::string text = log();
    for (const char* id : {"13", "14"})
        EXPECT_NE(text.find(std::string("     ") + id + "            " + Fatal), std::string::npos)
            << id;
    EXPECT_EQ(text.find("The attempted merging"), std::string::npos);

    // Two unmarked sites: the plural sentence.
    svy[0][1] = 0;
    st.SvyData = svy;
    tp.dialogs.clear();
    m->Combo1->setListIndex(0);
    m->Command1_Click();
    expectOnlyMessage(
        "Warning!  2 calibration sites do not correspond to any marked sampling sites!", true);
}

TEST_F(Hub, SurveysThatCannotBeScaledAreRefused) {
    open();
    st.surveyInfo.type = "Spiral";
    main->ShowSurveyInfo();
    frmMLRMerge* m = openMerge();
    ASSERT_NE(m, nullptr);
    tp.dialogs.clear();
    m->Command1_Click();
    expectOnlyMessage("Error!  Unknown x/y loc: Survey data file mis-specified.", false);
    EXPECT_FALSE(shown(m->Command4, m));
    EXPECT_FALSE(m->pending().usable());

    st.surveyInfo.type = "Grid";
    main->ShowSurveyInfo();
    for (auto& r : st.SvyData) {
        r[2] = 3;
        r[3] = 4;
    }
    tp.dialogs.clear();
    m->Command1_Click();
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_EQ(tp.dialogs.messages()[0].text.rfind("Error!", 0), 0u);
    EXPECT_FALSE(shown(m->Command4, m));
    EXPECT_FALSE(m->pending().usable());
    for (double v : m->pending().MLRCandMat.values())
        EXPECT_FALSE(std::isnan(v));
}

TEST_F(Hub, UnwritableLogIsReported) {
    open();
    st.profileInfo.project = "Gone";
    main->ShowProfileInfo();
    frmMLRMerge* m = openMerge();
    ASSERT_NE(m, nullptr);
    const QString count = m->Label14->text();
    tp.dialogs.clear();
    m->Command1_Click();
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    const std::string text = tp.dialogs.messages()[0].text;
    EXPECT_EQ(text.rfind("Error!", 0), 0u);
    EXPECT_NE(text.find((dir.path() / "data" / "Gone" / "summary.tmp").string()),
              std::string::npos);
    // Its View Log File would show whatever another window left under that name.
    EXPECT_FALSE(m->Command3->isVisibleTo(m));
    // A merge whose log fails is not taken, shown or offered for acceptance.
    EXPECT_FALSE(m->pending().usable());
    EXPECT_EQ(m->Label14->text(), count);
    for (QWidget* w : {static_cast<QWidget*>(m->Frame4), static_cast<QWidget*>(m->Command4),
                       static_cast<QWidget*>(m->Command5)})
        EXPECT_FALSE(shown(w, m)) << w->objectName().toStdString();
    EXPECT_EQ(m->Command2->text(), "Cancel");
}

// Left without Accept (Cancel, Reject or the title bar), a merge leaves the accepted calibration
// as it was: its layout code and its stages stay, and the other merge's tables never stand under
// the accepted merge's labels.
TEST_F(Hub, CancelRejectAndTitleBarCloseKeepTheAcceptedMerge) {
    struct Way {
        const char* name;
        bool merge; // Merge Data before leaving
        void (*leave)(frmMLRMerge&);
    };
    const Way ways[] = {
        {"cancel", false, [](frmMLRMerge& m) { m.Command2_Click(); }},
        {"reject", true, [](frmMLRMerge& m) { m.Command2_Click(); }},
        {"title bar", true, [](frmMLRMerge& m) { m.close(); }},
    };
    open();
    acceptMerge();
    const regression::RegressionTables a = st.regression;
    const std::string menus = menuStates();
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        frmMLRMerge* m = openMerge();
        ASSERT_NE(m, nullptr);
        // The other merge: logged, its output to the profile project, one site fewer.
        m->Option2->select();
        m->Check1->setChecked(true);
        if (w.merge) {
            m->Command1_Click();
            ASSERT_TRUE(m->pending().usable());
            regression::deleteCalibrationSite(m->pending(), 1, 6, 2);
            m->SampleCount = 5;
        }
        w.leave(*m);
        EXPECT_EQ(st.windows.find<frmMLRMerge>(), nullptr);
        const regression::RegressionTables& t = st.regression;
        EXPECT_EQ(t.MLRInfo, a.MLRInfo);
        EXPECT_EQ(t.MLRSiteTab.values(), a.MLRSiteTab.values());
        EXPECT_EQ(t.MLRCandMat.values(), a.MLRCandMat.values());
        EXPECT_EQ(t.MLRYMat.values(), a.MLRYMat.values());
        EXPECT_EQ(t.MLRCols, a.MLRCols);
        EXPECT_EQ(t.RespVarName, "ECe");
        EXPECT_EQ(t.MLRTerms, a.MLRTerms);
        EXPECT_EQ(menuStates(), menus);
        EXPECT_TRUE(shown(hub->Frame1, hub));
        EXPECT_EQ(hub->LblRVtrans->text(), "none");
        EXPECT_EQ(hub->Lblssn->text(), "6");
        EXPECT_EQ(hub->LblPJout->text(), "Field1");
        EXPECT_EQ(hub->OutDir, dir.path() / "data" / "Field1");
    }
}

struct PendingMerge : doreridoz::testing::MergedHub {
    // b0 and b1 of depth 1 in the last fit.
    std::pair<double, double> b01() const {
        const regression::Table3& par = st.regression.fit.MLRParTab;
        return {par(1, 1, 1), par(2, 1, 1)};
    }
    // The survey-site predictions of the field summary statistics, from a fresh window.
    std::string fieldStats() {
        std::filesystem::remove(hub->OutDir / "regprd.tmp");
        hub->mnusubCalcDR_Click();
        frmMLRFSS* w = st.windows.find<frmMLRFSS>();
        EXPECT_NE(w, nullptr);
        if (!w)
            return "";
        w->Command2_Click();
        w->close();
        return rt::readFile(hub->OutDir / "regprd.tmp", tavotest::AnyTestFile).value_or("");
    }
    // The merge window of a new merge of ln(ECe), merged and waiting for Accept.
    frmMLRMerge* pendingLogged() {
        tp.dialogs.answer(Answer::Yes);
        hub->mnusubSelect_Click();
        frmMLRMerge* m = st.windows.find<frmMLRMerge>();
        if (!m)
            return nullptr;
        m->Check1->setChecked(true);
        m->Command1_Click();
        EXPECT_TRUE(m->Command4->isVisibleTo(m));
        return m;
    }
};

// The hub's stages work on the accepted merge, not on one still waiting in the merge window:
// otherwise a pending logged merge of an unlogged calibration is estimated, predicted and
// tested in logs under the labels of the accepted one.
TEST_F(PendingMerge, StagesWorkOnTheAcceptedMergeUntilAccept) {
    openMerged(8, 2);
    estimate(3);
    const auto [b0, b1] = b01();
    const std::string predictions = fieldStats();
    ASSERT_FALSE(predictions.empty());
    hub->mnusubNetFlux->trigger();
    QPointer<frmNetFlux> flux = st.windows.find<frmNetFlux>();
    ASSERT_FALSE(flux.isNull());

    frmMLRMerge* m = pendingLogged();
    ASSERT_NE(m, nullptr);
    const double raw = st.regression.MLRYMat(3, 1);
    EXPECT_DOUBLE_EQ(m->pending().MLRYMat(3, 1), std::log(raw));

    tp.dialogs.clear();
    hub->mnusubEst_Click();
    frmMLREst* est = st.windows.find<frmMLREst>();
    ASSERT_NE(est, nullptr);
    est->Check1->setChecked(true);
    est->Command2_Click();
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_EQ(tp.dialogs.messages()[0].text, "Model estimation process finished.");
    EXPECT_EQ(b01(), std::make_pair(b0, b1));
    EXPECT_EQ(fieldStats(), predictions);
    // The test window of the fit this one replaced has closed; one opened now is on it.
    EXPECT_TRUE(flux.isNull() || flux->isUnloaded());
    hub->mnusubNetFlux->trigger();
    flux = st.windows.find<frmNetFlux>();
    ASSERT_FALSE(flux.isNull());
    dir.write("mon.dat", "12,3.5\n15,2\n");
    flux->Text1->setText("2");
    flux->chkD[0]->setChecked(true);
    tp.dialogs.answerFile(dir.path() / "mon.dat");
    flux->Command2_Click();
    flux->Command3_Click();
    ASSERT_EQ(flux->CaliMat.size(), 2u);
    EXPECT_EQ(flux->CaliMat[0][0], raw);
    EXPECT_EQ(hub->LblRVtrans->text(), "none");

    // Accepted, the logged merge is the calibration; the test window of the old fit closes.
    m->Command4_Click();
    EXPECT_DOUBLE_EQ(st.regression.MLRYMat(3, 1), std::log(raw));
    EXPECT_EQ(st.regression.MLRTerms[0], 1);
    EXPECT_EQ(hub->LblRVtrans->text(), "log");
    EXPECT_TRUE(flux.isNull() || flux->isUnloaded());
}

// The windows of the later stages, each opened from its entry of the hub after an estimate
// and a field summary run.
struct StageWindows : PendingMerge {
    struct Opened {
        const char* name;
        QPointer<forms::FormWindow> window;
    };
    std::vector<Opened> opened;

    void openFrom(QAction* entry, const char* name,
                  const std::function<forms::FormWindow*()>& find) {
        ASSERT_TRUE(entry->isEnabled()) << name;
        entry->trigger();
        forms::FormWindow* w = find();
        ASSERT_NE(w, nullptr) << name;
        opened.push_back({name, w});
    }
    // Every window of the calibration's stages but the identification and estimation.
    void openLaterStages() {
        const std::string predictions = fieldStats();
        ASSERT_FALSE(predictions.empty());
        tp.dialogs.clear();
        openFrom(hub->mnusubCalcDR, "field summary",
                 [this] { return st.windows.find<frmMLRFSS>(); });
        openFrom(hub->mnusubMSS, "report viewer", [this] { return st.windows.find<frmMLRShow>(); });
        openFrom(hub->mnusubResPlots, "residual plots",
                 [this] { return st.windows.find<frmResPlot>(); });
        openFrom(hub->mnusubConvertEC, "yield loss",
                 [this] { return st.windows.find<frmYieldLoss>(); });
        openFrom(hub->mnusubMeanShift, "mean shift",
                 [this] { return st.windows.find<frmMeanShift>(); });
        openFrom(hub->mnusubNetFlux, "net flux", [this] { return st.windows.find<frmNetFlux>(); });
    }
    void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

// Windows of the stages left open across Accept of another merge must not go on working on
// the calibration they were opened on: the survey-site predictions window would write
// regprd.tmp under the new (logged) header with the old unlogged values, and the estimation
// window fit ln(ECe) on the model identified for ECe. Each closes when its calibration is
// replaced, before anything can be pressed in it.
TEST_F(StageWindows, CloseWhenAnotherMergeIsAccepted) {
    openMerged(8, 2);
    estimate(3);
    openLaterStages();
    openFrom(hub->mnusubPrdPlots, "prediction plots",
             [this] { return st.windows.find<frmScatterMain>(); });
    openFrom(hub->mnusubID, "identification", [this] { return st.windows.find<frmMLRPara>(); });
    openFrom(hub->mnusubEst, "estimation", [this] { return st.windows.find<frmMLREst>(); });
    QPointer<frmMLRFSS> fss = st.windows.find<frmMLRFSS>();

    frmMLRMerge* m = pendingLogged();
    ASSERT_NE(m, nullptr);
    m->Command4_Click();
    ASSERT_EQ(hub->LblRVtrans->text(), "log");
    for (const Opened& o : opened)
        EXPECT_TRUE(!o.window || o.window->isUnloaded()) << o.name;
    const rt::Path predictions = hub->OutDir / "regprd.tmp";
    std::filesystem::remove(predictions);
    flushDeletes();
    EXPECT_TRUE(fss.isNull());
    if (fss)
        fss->Command2_Click();
    EXPECT_FALSE(std::filesystem::exists(predictions));
    EXPECT_NE(st.windows.find<frmMLR1>(), nullptr);
}

// A window opened from an entry works on what the entry offers: a new identification turns
// off the entries of the last fit and of its predictions, and their windows go with them
// (the field summary window, the report viewer and the residual charts must not stay open on
// a fit the hub no longer offers). The prediction charts' entry stays on, and their window too.
TEST_F(StageWindows, CloseWhenTheirEntriesGoOff) {
    openMerged(8, 2);
    estimate(3);
    openLaterStages();
    hub->mnusubPrdPlots->trigger();
    QPointer<frmScatterMain> charts = st.windows.find<frmScatterMain>();
    ASSERT_FALSE(charts.isNull());

    hub->mnusubID->trigger();
    frmMLRPara* p = st.windows.find<frmMLRPara>();
    ASSERT_NE(p, nullptr);
    p->Option1[2]->select();
    p->Command3_Click();
    ASSERT_FALSE(hub->mnusubCalcDR->isEnabled());
    for (const Opened& o : opened)
        EXPECT_TRUE(!o.window || o.window->isUnloaded()) << o.name;
    EXPECT_TRUE(hub->mnusubPrdPlots->isEnabled());
    EXPECT_FALSE(charts.isNull() || charts->isUnloaded());
}

// Reopened, the hub offers nothing of the calibration before: an entry is on only while what it
// reports exists. Left on with no calibration shown, "View model summary statistics" would write
// a regout.tmp with an empty response and model and the last fit's R-square into the program
// folder, and offer it.
TEST_F(StageWindows, AReopenedHubOffersNothingOfTheCalibrationBefore) {
    openMerged(8, 2);
    estimate(3);
    ASSERT_TRUE(hub->mnusubMSS->isEnabled());
    hub->mnusubExit_Click();
    main->mnuSMLR_Click();
    hub = st.windows.find<frmMLR1>();
    ASSERT_NE(hub, nullptr);
    const std::pair<QAction*, const char*> entries[] = {{hub->mnusubID, "ID"},
                                                        {hub->mnusubEst, "Est"},
                                                        {hub->mnusubMSS, "MSS"},
                                                        {hub->mnusubRes1, "Res1"},
                                                        {hub->mnusubResPlots, "ResPlots"},
                                                        {hub->mnusubPrdPlots, "PrdPlots"},
                                                        {hub->mnusubCalcDR, "CalcDR"},
                                                        {hub->mnusubPrd, "Prd"},
                                                        {hub->mnusubConvertEC, "ConvertEC"},
                                                        {hub->mnusubConvertSP, "ConvertSP"},
                                                        {hub->mnusubMeanShift, "MeanShift"},
                                                        {hub->mnusubNetFlux, "NetFlux"}};
    for (const auto& [entry, name] : entries)
        EXPECT_FALSE(entry->isEnabled()) << name;
    hub->mnusubMSS->trigger();
    EXPECT_EQ(st.windows.find<frmMLRShow>(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "regout.tmp"));
}

TEST_F(Hub, DeleteASiteWarnsAndReturnClosesTheHubWithItsWindows) {
    open();
    acceptMerge();
    frmMLRMerge* m = openMerge();
    m->Command1_Click();
    tp.dialogs.clear();
    m->Command6_Click();
    expectOnlyMessage("Warning!  In general, you should NOT delete a sample site\n"
                      "unless you have confirmed that it is a serious outlier and\n"
                      "you have reason to believe that it's presence in the data\n"
                      "set is significantly corrupting the model fitting process.",
                      false);
    hub->mnusubExit_Click();
    EXPECT_EQ(st.windows.find<frmMLR1>(), nullptr);
    EXPECT_EQ(st.windows.find<frmMLRMerge>(), nullptr);
    // The accepted tables outlive the hub.
    EXPECT_EQ(st.regression.MLRSiteTab.rows(), 6);
    EXPECT_TRUE(st.regression.usable());
}

TEST_F(Hub, ReplacedOrReshapedDataCloseTheHub) {
    struct Cause {
        const char* name;
        std::function<void(Hub&)> act;
    };
    const Cause causes[] = {
        {"profile import", [](Hub& h) { h.st.dataChanged(Profile); }},
        {"site removal or compression", [](Hub& h) { h.st.dataChanged(ProfileSites); }},
        {"survey import", [](Hub& h) { h.st.dataChanged(Survey); }},
    };
    for (const Cause& c : causes) {
        SCOPED_TRACE(c.name);
        open();
        acceptMerge();
        frmMLRMerge* m = openMerge();
        ASSERT_NE(m, nullptr);
        m->Command1_Click();
        c.act(*this);
        EXPECT_EQ(st.windows.find<frmMLR1>(), nullptr);
        EXPECT_EQ(st.windows.find<frmMLRMerge>(), nullptr);
        EXPECT_FALSE(st.regression.usable());
    }
}

TEST_F(Hub, ViewerServesTheHubsReports) {
    open();
    hub->mnusubPrd_Click();
    auto* v = st.windows.find<frmMLRShow>();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->kind(), frmMLRShow::Kind::Predictions);
    EXPECT_EQ(v->windowTitle(), "Save Output Predictions (for TAVO-Lorvane Program)");
    hub->markSaved(3);
    EXPECT_EQ(hub->LblSumS[3]->text(), "YES");
    hub->mnusubExit_Click();
    EXPECT_EQ(st.windows.find<frmMLRShow>(), nullptr);
}

TEST_F(Hub, HelpEntriesOpenTheirDocuments) {
    open();
    const std::pair<QAction*, const char*> entries[] = {{hub->mnusubWhat, "hdoc63.rtf"},
                                                        {hub->mnusubAdvOpt, "hdoc64a.rtf"},
                                                        {hub->mnusubNav, "hdoc64b.rtf"},
                                                        {hub->mnusubFAQ, "hdoc65.rtf"}};
    for (const auto& [entry, doc] : entries) {
        tp.dialogs.clear();
        entry->trigger();
        ASSERT_EQ(tp.dialogs.messages().size(), 1u) << doc;
        EXPECT_NE(tp.dialogs.messages()[0].text.find(doc), std::string::npos) << doc;
    }
    frmMLRMerge* m = openMerge();
    tp.dialogs.clear();
    m->CHelp_Click();
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_NE(tp.dialogs.messages()[0].text.find("hdoc66.rtf"), std::string::npos);
}

TEST_F(Hub, SurveyOfFortyThousandSitesMatchesProfileId40000) {
    std::vector<std::vector<double>> svy;
    for (int id = 1; id <= 40000; ++id)
        svy.push_back({double(id), 1, double(id % 200), double(id / 200), 5, 6, 0, 0});
    open(profile({40000, 39999, 1, 2, 3, 4}), svy);
    frmMLRMerge* m = openMerge();
    tp.dialogs.clear();
    m->Command1_Click();
    EXPECT_TRUE(tp.dialogs.messages().empty());
    EXPECT_EQ(m->Label14->text(), "6");
    m->Command4_Click();
    EXPECT_EQ(hub->LblNtotal->text(), "40000");
    EXPECT_EQ(st.regression.MLRSiteTab(1, 1), 40000);
}

// Pictures of both windows, for a look (see forms/testing/screenshot.h).
TEST_F(Hub, ScreenshotsOfTheHubAndTheMergeWindow) {
    open();
    acceptMerge(true);
    hub->markCreated(0);
    for (int k = 0; k < 7; ++k) {
        hub->LblD[k]->setText(QString::number(15 + 30 * k));
        hub->LblR[k]->setText("0.8123");
        hub->LblM[k]->setText("0.2345");
    }
    hub->LblCMF->setText("ECe = b0 + b1(z1) + b2(z2)");
    hub->LblSDT->setText("note: signal data are log transformed");
    for (QGroupBox* f : {hub->Frame2, hub->Frame3})
        f->setVisible(true);
    forms::testing::saveScreenshot(hub, "doreridoz_frmMLR1", dir.path());
    EXPECT_EQ(forms::testing::unfitCaptions(hub), std::vector<std::string>{});
    frmMLRMerge* m = openMerge();
    m->Command1_Click();
    forms::testing::saveScreenshot(m, "doreridoz_frmMLRMerge", dir.path());
    EXPECT_EQ(forms::testing::unfitCaptions(m), std::vector<std::string>{});
    EXPECT_EQ(m->Label3->text(), "Field1");
    EXPECT_EQ(m->Combo1->currentText(), "ECe");
}

} // namespace

// The hub shows the model and each depth's fit, and has no control of its own: Tab said nothing
// and a screen reader never heard the R-squares. Each result is told as it appears and reached
// by Tab, heard with what it is.
struct HubResults : doreridoz::testing::MergedHub {};

TEST_F(HubResults, TheModelAndTheFitsAreHeardAndReachedByTab) {
    openMerged(8, 2);
    estimate(3);
    hub->show();
    const QString model = hub->LblCMF->text();
    ASSERT_FALSE(model.isEmpty());
    EXPECT_EQ(hub->LblCMF->accessibleName(), ("Calibration Model Form: " + model).simplified());
    // Two depths and their average: three rows, each one stop, the rest of the table hidden.
    QStringList rows;
    for (int r = 0; r < 3; ++r) {
        ASSERT_TRUE(hub->LblD[r]->isVisibleTo(hub)) << r;
        rows << ("Depth " + hub->LblD[r]->text() + ": R-square " + hub->LblR[r]->text() +
                 ", Root-MSE " + hub->LblM[r]->text())
                    .simplified();
        EXPECT_EQ(hub->LblD[r]->accessibleName(), rows.back());
    }
    EXPECT_EQ(forms::lastAnnouncement(hub), "Model Summary Statistics: " + rows.join("; "));
    const std::vector<std::string> stops = forms::testing::tabWalk(hub);
    for (const char* name : {"LblRV", "LblCMF", "LblSDT", "LblD(0)", "LblD(1)", "LblD(2)"})
        EXPECT_NE(std::find(stops.begin(), stops.end(), name), stops.end()) << name;
    EXPECT_EQ(std::find(stops.begin(), stops.end(), "LblD(3)"), stops.end()); // a row not shown
}
