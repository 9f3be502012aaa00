// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/exploration/frmSCA.h"
#include "doreridoz/app/frmMLRShow.h"
#include "doreridoz/app/testfixture.h"
#include "forms/chart.h"
#include "forms/controls.h"
#include "forms/testing/charttext.h"
#include "forms/testing/screenshot.h"
#include "forms/testing/textfit.h"
#include "runtime/files.h"
#include "testing/tempdir.h"

#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <cmath>
#include <filesystem>

namespace doreridoz::testing {
namespace {

// Three sites (7, 8, 9) at depths 15 and 45; ECe and SP. ECe of site 2, depth 2 is `ece22`.
ProfileData profile(int depths = 2, double ece22 = 4) {
    // Each row is a site and each column a depth, so profile(1) uses only the first column.
    // Passing 0 as `ece22` gives ECe one value that has no logarithm, which is how a test provokes
    // the refusal.
    const double ece[3][2] = {{1, 100}, {2, ece22}, {3, 9}};
    const double sp[3][2] = {{2, 3}, {5, 1}, {4, 8}};
    ProfileData d;
    d.ProLabel = {"Site ID", "Sample Depth", "ECe", "SP"};
    d.ProUnits = {"#", "cm", "dS/m", "none"};
    // Rows run site by site with the depths inside each site: the fourth row is {8, 45, 4, 1}.
    for (int s = 0; s < 3; ++s)
        for (int k = 0; k < depths; ++k)
            d.ProData.push_back({7.0 + s, 15.0 + 30 * k, ece[s][k], sp[s][k]});
    return d;
}

// The fixture drives the real window through the main menu. `w` stays null until open() has run,
// so choose() and the tests' own steps come after it.
struct SCA : Program {
    frmSCA* w = nullptr;
    void SetUp() override { start(); }
    // `depths` must agree with the number of depths `d` was built with: profile(1) goes with 1.
    void open(const ProfileData& d = profile(), int depths = 2) {
        loadProfile(d, 3, depths, ProfileType::Generic);
        st.ProSummarized = true;
        main->mnuSCA_Click();
        w = st.windows.find<frmSCA>();
        ASSERT_NE(w, nullptr);
        // Drops what loading and opening may have said, so that a test sees only the messages of
        // its own steps.
        tp.dialogs.clear();
    }
    // ECe against SP, each logged when asked, then OK.
    void choose(bool lnX = false, bool lnY = false) {
        // Entry 0 of both lists is no variable: ECe is entry 1 and SP entry 2.
        w->mnuSpecifyCol_Click();
        w->Combo1->setListIndex(1);
        w->Combo2->setListIndex(2);
        w->Check1->setChecked(lnX);
        w->Check2->setChecked(lnY);
        // A click on a disabled button does nothing in Qt, so this works only because both lists
        // now hold a variable.
        w->Command1->click();
    }
    // Only the path. The folder does not exist until a test creates it, and
    // SetsFillTheCsFileUpTo26 relies on that for its warning.
    rt::Path project() const { return dir.path() / "data" / "Farm1"; }
};

TEST_F(SCA, OneDepthOffersOnlyAllDepthsAndCorrelations) {
    open(profile(1), 1);
    EXPECT_TRUE(w->mnuSpecifyCol->isEnabled());
    EXPECT_FALSE(w->Frame1->isVisibleTo(w));
    EXPECT_FALSE(w->mnuAllDepths->isEnabled());
    choose();
    EXPECT_TRUE(tp.dialogs.messages().empty());
    EXPECT_FALSE(w->Frame1->isVisibleTo(w));
    EXPECT_EQ(w->Label7->text(), "ECe v.s. SP");
    // The choice alone opens neither the plots by depth or average nor printing. Adding a set and
    // viewing the report are off too, as no correlation has been calculated yet.
    for (QAction* a : {w->mnuByDepth, w->mnuByAvg, w->mnuAddCorr, w->mnuVPSCorr, w->mnuPrint})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(w->mnuAllDepths->isEnabled());
    EXPECT_TRUE(w->mnuCalCorr->isEnabled());
    w->mnuCalCorr_Click();
    // numpy: corrcoef([1, 2, 3], [2, 5, 4]) = 0.654654
    EXPECT_EQ(w->LblC[0]->text(), "0.655");
    // With one depth the pooled and the averaged pairs are the same three pairs as those of the
    // depth, so all three figures agree.
    EXPECT_EQ(w->LblJC->text(), "0.655");
    EXPECT_EQ(w->LblBAC->text(), "0.655");
    EXPECT_EQ(w->LblD[0]->text(), "15.00");
    EXPECT_TRUE(w->LblD[0]->isVisibleTo(w));
    // isVisibleTo() asks whether the label would show if the window did; the window itself is not
    // shown in this test.
    EXPECT_FALSE(w->LblD[1]->isVisibleTo(w));
    EXPECT_FALSE(w->LblC[1]->isVisibleTo(w));
}

TEST_F(SCA, RefusedChoicesNameTheirFault) {
    open(profile(2, 0));
    w->mnuSpecifyCol_Click();
    w->Combo1->setListIndex(1);
    EXPECT_FALSE(w->Command1->isEnabled());
    // The same variable on both axes is accepted: OK asks only that neither list stands on entry
    // 0.
    w->Combo2->setListIndex(1);
    EXPECT_TRUE(w->Command1->isEnabled());
    w->Combo2->setListIndex(0);
    EXPECT_FALSE(w->Command1->isEnabled());
    // The zero in ECe refuses the whole choice. The selection frame stays open for another try,
    // and the plot and correlation entries stay off.
    choose(true, true);
    expectOnlyMessage("Error: ln transform refused: ECe holds values <= 0.", false);
    EXPECT_TRUE(w->Frame1->isVisibleTo(w));
    EXPECT_FALSE(w->mnuAllDepths->isEnabled());
    EXPECT_FALSE(w->mnuCalCorr->isEnabled());
    tp.dialogs.clear();
    // ECe is now taken as measured, so its zero does no harm, and SP has no value below 1.
    choose(false, true);
    EXPECT_TRUE(tp.dialogs.messages().empty());
    EXPECT_EQ(w->Label7->text(), "ECe v.s. ln(SP)");
}

TEST_F(SCA, DepthSteppingAndPicking) {
    open();
    choose();
    w->mnuByDepth_Click();
    forms::Chart& c = *w->Chart2D1;
    // The view starts at the first depth, so there is nothing to step back to; after one step to
    // the second and last depth the two buttons swap states.
    EXPECT_FALSE(w->Command2->isEnabled());
    EXPECT_TRUE(w->Command3->isEnabled());
    EXPECT_EQ(w->Label4->text(), "15");
    // The chart is read as group, series, point, counted from 1: SP of the second site at 15 cm is
    // 5.
    EXPECT_EQ(c.y(1, 1, 2), 5);
    w->Command3->click();
    EXPECT_EQ(w->plotDepth(), 2);
    EXPECT_FALSE(w->Command3->isEnabled());
    EXPECT_TRUE(w->Command2->isEnabled());
    EXPECT_EQ(w->Label4->text(), "45");
    // After the step the same series holds the 45 cm values, beginning with the 100 of site 7.
    EXPECT_EQ(c.x(1, 1, 1), 100);
    // Axes: maxima from 0, 5 % margins: X 4 .. 100, Y 1 .. 8.
    EXPECT_NEAR(c.axisMin(forms::ChartAxis::X), 4 - 4.8, 1e-9);
    EXPECT_NEAR(c.axisMax(forms::ChartAxis::Y2), 8 + 0.35, 1e-9);
    EXPECT_EQ(w->Label2->text(), "None");

    // A fixed size gives the chart a known pixel area before distances from its points are
    // measured.
    c.resize(600, 500);
    // The last number is the distance in pixels. A press four pixels from the point misses and one
    // three pixels away picks it.
    w->Chart2D1_MouseDown(pixelBeside(c, 1, 3, 4));
    EXPECT_TRUE(w->noHighlight());
    w->Chart2D1_MouseDown(pixelBeside(c, 1, 3, 3));
    EXPECT_FALSE(w->noHighlight());
    EXPECT_EQ(w->Label2->text(), "9");
    EXPECT_EQ(c.shownCount(2, 1), 1);
    // The highlight is a point of its own in group 2, laid over the data: site 9 has ECe 9 at 45
    // cm.
    EXPECT_EQ(c.x(2, 1, 1), 9);
    w->Chart2D1_MouseMove(pixelBeside(c, 1, 2, 2));
    EXPECT_EQ(c.footer(), "X = 4.00, Y = 1.00");
    w->Chart2D1_MouseMove(pixelBeside(c, 1, 2, 5));
    EXPECT_EQ(c.footer(), "No Point Selected");

    // Changing the depth drops the highlight, since its point belonged to the other depth.
    w->Command2->click();
    EXPECT_EQ(w->plotDepth(), 1);
    EXPECT_FALSE(w->Command2->isEnabled());
    EXPECT_EQ(c.shownCount(2, 1), 0);
}

TEST_F(SCA, AllDepthsLegendAndSiteList) {
    open();
    choose(true, false);
    w->mnuAllDepths_Click();
    forms::Chart& c = *w->Chart2D1;
    // Each depth is a series of its own here, so the two depths give two series.
    ASSERT_EQ(c.seriesCount(1), 2);
    EXPECT_TRUE(w->Frame3->isVisibleTo(w));
    EXPECT_FALSE(w->Command2->isVisibleTo(w));
    EXPECT_EQ(w->Command4->text(), "Show");
    w->Command4->click();
    EXPECT_EQ(c.legendLabel(1, 2), "Depth: 45  ");
    EXPECT_EQ(w->Command4->text(), "Hide");
    // The first "None" of the list right after loading leaves the chart alone.
    w->Combo3->setListIndex(0);
    EXPECT_TRUE(w->noHighlight());
    // Entry 0 is "None", so entry 2 is the second site, whose ID is 8.
    w->Combo3->setListIndex(2);
    EXPECT_FALSE(w->noHighlight());
    EXPECT_EQ(w->Label2->text(), "8");
    // The highlight has one series for each depth. Series 2 is 45 cm, where ECe of site 8 is 4,
    // while the footer below gives the 15 cm point: ln 2 = 0.69 and SP 5.
    EXPECT_NEAR(c.x(2, 2, 1), std::log(4.0), 1e-12);
    EXPECT_EQ(c.footer(), "X = 0.69, Y = 5.00");
    w->Combo3->setListIndex(0);
    EXPECT_TRUE(w->noHighlight());
    EXPECT_EQ(c.style(2, 1).symbol, forms::symbol::None);
    w->mnuByAvg_Click();
    EXPECT_FALSE(w->Frame3->isVisibleTo(w));
    // The average is taken first and logged afterwards: ln 50.5 is 3.92, whereas the mean of ln 1
    // and ln 100 would be 2.30.
    EXPECT_NEAR(c.x(1, 1, 1), std::log(50.5), 1e-12); // ln of the mean of 1 and 100
}

TEST_F(SCA, SetsFillTheCsFileUpTo26) {
    open();
    choose();
    w->mnuCalCorr_Click();
    // numpy: pooled -0.114893, bulk -0.564340, depths 0.654654, -0.195027
    EXPECT_EQ(w->LblJC->text(), "-0.115");
    EXPECT_EQ(w->LblBAC->text(), "-0.564");
    EXPECT_EQ(w->LblC[1]->text(), "-0.195");
    ASSERT_TRUE(w->mnuAddCorr->isEnabled());
    w->mnuAddCorr_Click();
    expectOnlyMessage(" 1th set of correlation information added to CS_File", false);
    // One calculation can be added once; the entry comes back on only after the next calculation.
    EXPECT_FALSE(w->mnuAddCorr->isEnabled());
    EXPECT_TRUE(w->mnuVPSCorr->isEnabled());

    // No project folder: the warning and no viewer.
    tp.dialogs.clear();
    w->mnuVPSCorr_Click();
    expectOnlyMessage(
        "Warning! A data processing error occurred... correlation file could not be created!",
        false);
    EXPECT_EQ(st.windows.find<frmMLRShow>(), nullptr);

    std::filesystem::create_directories(project());
    // The first set is already in, so the loop starts at 2. Each pass calculates again before it
    // adds.
    for (int s = 2; s <= 26; ++s) {
        w->mnuCalCorr_Click();
        w->mnuAddCorr_Click();
    }
    EXPECT_EQ(w->sets().count(), 26);
    const auto msgs = tp.dialogs.messages();
    ASSERT_GE(msgs.size(), 2u);
    // The last set brings two messages, its confirmation and then the note that the list is full.
    EXPECT_EQ(msgs[msgs.size() - 2].text, " 26th set of correlation information added to CS_File");
    EXPECT_EQ(msgs.back().text,
              "Note: no further correlation statistics can be added to the CS-File.");
    // With 26 sets held, even a fresh calculation does not turn the entry on again.
    w->mnuCalCorr_Click();
    EXPECT_FALSE(w->mnuAddCorr->isEnabled());

    // A new column choice keeps the sets and the report menu.
    choose(true, false);
    EXPECT_TRUE(w->mnuVPSCorr->isEnabled());
    EXPECT_FALSE(w->mnuCalCorr->isEnabled() && w->Frame2->isVisibleTo(w));
    w->mnuVPSCorr_Click();
    ASSERT_NE(st.windows.find<frmMLRShow>(), nullptr);
    EXPECT_EQ(st.windows.find<frmMLRShow>()->kind(), frmMLRShow::Kind::Correlation);
    const std::string text =
        rt::readFile(project() / "sca_cstats.tmp", tavotest::AnyTestFile).value_or("");
    // The columns now chosen are ln(ECe) and SP, yet the set keeps the title it was added under.
    EXPECT_NE(text.find("\r\n 26   ECe v.s. SP\r\n"), std::string::npos);
    // A row holds the set number, the pooled and the bulk figure, then one figure for each depth.
    EXPECT_NE(text.find("\r\n 1  -0.115  -0.564   0.655  -0.195 \r\n"), std::string::npos);
}

// A failed bitmap save gives the system's reason, not "Specified plot does not exist." whatever
// went wrong.
TEST_F(SCA, FailedBitmapSaveGivesTheSystemsReason) {
    open();
    choose();
    w->mnuByDepth_Click();
    const rt::Path locked = dir.path() / "locked.bmp";
    ASSERT_EQ(rt::replaceFile(locked, "old"), rt::SysError::None);
    // Read permission alone lets the file be opened for the comparison below but not written.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
    const struct {
        rt::Path target;
        const char* reason;
    } cases[] = {{dir.path() / "missing" / "sca.bmp", "Path not found"},
                 {locked, "Permission denied"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.string());
        tp.dialogs.clear();
        // The answer is queued before the action runs, as the file dialog takes it during the
        // save.
        tp.dialogs.answerFile(c.target);
        w->mnuSave->trigger();
        expectOnlyMessage(c.reason, false);
    }
    EXPECT_EQ(rt::readFile(locked, tavotest::AnyTestFile), "old");
    // A failed save does not create the folder that was lacking.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

TEST_F(SCA, AProfileChangeClosesTheWindow) {
    open();
    st.dataChanged(Profile);
    EXPECT_EQ(st.windows.find<frmSCA>(), nullptr);
}

TEST_F(SCA, Screenshot) {
    open();
    choose();
    w->mnuAllDepths_Click();
    w->Command4->click();
    w->mnuCalCorr_Click();
    w->show();
    // Lets Qt handle the pending show and paint events before the picture is taken.
    QCoreApplication::processEvents();
    forms::testing::saveScreenshot(w, "doreridoz_frmSCA", dir.path());
    // The points are drawn, and the legend names every depth in full.
    const auto drawn = [&] {
        forms::Chart& c = *w->Chart2D1;
        EXPECT_GT(forms::testing::plottedPixels(c.grab().toImage(), c.plotArea().toAlignedRect()),
                  0);
        const forms::testing::DrawnTexts t = forms::testing::drawnTexts(c);
        EXPECT_GE(t.xTicks.size(), 2u);
        EXPECT_GE(t.yTicks.size(), 2u);
        QStringList legend;
        // simplified() strips the padding of labels such as "Depth: 45  ", so both lists compare
        // by their words.
        for (const forms::testing::DrawnText& d : t.legend)
            legend << d.text.simplified();
        QStringList labels;
        for (int k = 1; k <= c.legendLabelCount(1); ++k)
            labels << QString::fromStdString(c.legendLabel(1, k)).simplified();
        if (c.legendVisible()) {
            EXPECT_FALSE(labels.isEmpty());
            EXPECT_EQ(legend, labels);
        } else {
            EXPECT_TRUE(legend.isEmpty());
        }
    };
    // Checked first, so that the comparison of legend texts is really made and not the branch for
    // a hidden legend.
    EXPECT_TRUE(w->Chart2D1->legendVisible());
    drawn();
    EXPECT_EQ(forms::testing::unfitCaptions(w), std::vector<std::string>{});
    w->mnuByDepth_Click();
    QCoreApplication::processEvents();
    forms::testing::saveScreenshot(w, "doreridoz_frmSCA-depth", dir.path());
    drawn();
}

} // namespace
} // namespace doreridoz::testing
