// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/exploration/frmReCalc.h"

#include <QCoreApplication>

#include "common/frmHistForm.h"
#include "forms/controls.h"
#include "doreridoz/app/exploration/survey_plots.h"
#include "doreridoz/app/testfixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <cmath>

namespace doreridoz::testing {
namespace {

// Drives the signal transform window through its click handlers and checks what it leaves in the
// survey rows, the main window's labels and the dialogs. A test loads a small survey into the
// shared program state with loadGrid, opens the window through the main menu handler with open,
// then fills its fields and clicks. The tests cover taking and undoing logs, shifting low minima,
// refused input, signals without spread, and which windows close when data changes. Each test
// calls start first, and loadGrid comes before open because the window takes its starting state
// from the loaded survey.
const double e = std::exp(1.0);

struct ReCalc : Program {
    // A grid survey of two signals: ID, status, X, Y, s1, s2, z1, z2.
    void loadGrid(const std::vector<double>& s1, const std::vector<double>& s2,
                  const char* transform = "none") {
        st.SvyData.clear();
        // The signals sit at indices 4 and 5 and the scores at 6 and 7, where the tests read them
        // back. The loop runs over s1, so s2 needs at least as many values.
        for (std::size_t i = 0; i < s1.size(); ++i)
            st.SvyData.push_back({double(i + 1), 0, double(i), 0, s1[i], s2[i], 0, 0});
        st.SvyLoaded = true;
        st.surveyInfo.type = "Grid";
        st.surveyInfo.sites = static_cast<int>(s1.size());
        st.surveyInfo.signalCount = 2;
        st.surveyInfo.transform = transform;
        st.surveyInfo.signalLabels = "EMv, EMh";
        // Brings the main window's transform and label texts into line with the survey just
        // loaded, so a later comparison shows what the click changed.
        main->ShowSurveyInfo();
    }
    frmReCalc* open() {
        // Clearing here means a later message check sees just what was raised from this opening
        // on.
        tp.dialogs.clear();
        main->mnuChangeSDScale_Click();
        return st.windows.find<frmReCalc>();
    }
};

TEST_F(ReCalc, LogOfRawSignalsThenReopenedUndoesIt) {
    start();
    // Powers of e make the expected logs whole numbers: s1 becomes 1, 2, 3, 4 and s2 becomes 2, 1,
    // 4, 3.
    loadGrid({e, e * e, e * e * e, e * e * e * e}, {e * e, e, e * e * e * e, e * e * e});
    const auto raw = st.SvyData;
    frmReCalc* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Signal Transformation / PC Recalculation");
    EXPECT_EQ(w->loadState(), 2);
    EXPECT_TRUE(
        w->lblMssg->text().startsWith("Your signal data is currently not log transformed.  If"));
    // Both columns hold the same four values, so each mean is 21.198. The products of the
    // deviations sum to about 436.1 and the squares to 1649.0, giving a slope of 0.264 and an
    // intercept of 21.198 * (1 - 0.2645) = 15.592.
    EXPECT_EQ(w->txtb0->text(), "15.592");
    EXPECT_EQ(w->txtb1->text(), "0.264");
    EXPECT_FALSE(w->frameShift->isVisible());
    EXPECT_EQ(w->txts1->text(), "lnEMv");
    EXPECT_EQ(w->txts2->text(), "lnEMh");
    EXPECT_EQ(w->pos(), main->pos() + QPoint(forms::px(500), forms::px(1000)));

    w->cmdCalc_Click();
    EXPECT_TRUE(tp.dialogs.shown.empty());
    // The logs have mean 2.5 and sample variance 5/3, and correlate at 0.6. For row one the
    // standardised values are -1.1619 and -0.3873; their sum times 0.7071 is -1.0954, and dividing
    // by sqrt(1 + 0.6) gives -0.8660. The difference, divided by sqrt(1 - 0.6), gives the same
    // size for z2.
    const double z = 0.8660256717750924; // 0.707107 sqrt(1.5), numpy
    const double s1[] = {1, 2, 3, 4}, s2[] = {2, 1, 4, 3};
    const double z1[] = {-z, -z, z, z}, z2[] = {-z, z, -z, z};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(st.SvyData[i][4], s1[i], 1e-12);
        EXPECT_NEAR(st.SvyData[i][5], s2[i], 1e-12);
        EXPECT_NEAR(st.SvyData[i][6], z1[i], 1e-6);
        EXPECT_NEAR(st.SvyData[i][7], z2[i], 1e-6);
    }
    EXPECT_EQ(main->LblStrans->text(), "log");
    EXPECT_EQ(main->LblSSL->text(), "lnEMv, lnEMh");
    EXPECT_EQ(w->lblMssg->text(), "PC Vector re-calculation FINISHED.");
    EXPECT_FALSE(w->cmdCalc->isVisible());
    EXPECT_FALSE(w->frameReg->isVisible());
    EXPECT_EQ(w->cmdDone->text(), "Done");

    w->cmdDone_Click();
    frmReCalc* again = open();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->loadState(), 1);
    EXPECT_EQ(again->txts1->text(), "EMv");
    again->cmdCalc_Click();
    EXPECT_EQ(main->LblStrans->text(), "none");
    EXPECT_EQ(main->LblSSL->text(), "EMv, EMh");
    // The tolerance scales with the reading because the error of a log followed by its inverse is
    // relative: e^4 is about 54.6, so it may differ by about 5e-11.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(st.SvyData[i][4], raw[i][4], 1e-12 * raw[i][4]);
}

TEST_F(ReCalc, LowMinimumNeedsValidNewLevels) {
    start();
    // A minimum of exactly 1e-9 tests the boundary: it must count as too low to log, giving load
    // state 3 although the reading is above zero.
    loadGrid({1e-9, 2, 3}, {4, 6, 5});
    const auto before = st.SvyData;
    frmReCalc* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->loadState(), 3);
    EXPECT_TRUE(w->frameShift->isVisible());
    EXPECT_FALSE(w->cmdCalc->isVisible());
    EXPECT_EQ(w->txtms1old->text(), "0.000");
    EXPECT_EQ(w->txtms2old->text(), "4.000");
    // Ticking the box is what brings the calculate button into view, and unticking it at the end
    // of the test must hide it again.
    w->chk_Newmin->setChecked(true);
    EXPECT_TRUE(w->cmdCalc->isVisible());

    struct Case {
        const char *s1, *s2, *message;
    } cases[] = {
        {"abc", "1", "Error!  Please enter a numeric new minimum conductivity value."},
        {"0", "1", "Error!  Please enter a positive new minimum conductivity value."},
        {"-2", "1", "Error!  Please enter a positive new minimum conductivity value."},
        {"1", " ", "Error!  Please enter a numeric new minimum conductivity value."},
    };
    // The last case has a good s1 and a blank s2, so it shows that the second box is checked too
    // and that a blank counts as not numeric. After each refusal the survey rows and the transform
    // label must be as before.
    for (const Case& c : cases) {
        tp.dialogs.clear();
        w->txtms1new->setText(c.s1);
        w->txtms2new->setText(c.s2);
        w->cmdCalc_Click();
        expectOnlyMessage(c.message, true);
        EXPECT_EQ(st.SvyData, before);
        EXPECT_EQ(main->LblStrans->text(), "none");
    }
    w->chk_Newmin->setChecked(false);
    EXPECT_FALSE(w->cmdCalc->isVisible());
}

TEST_F(ReCalc, MinimumJustBelowZeroShowsZeroAndShiftsByTheTypedLevel) {
    start();
    // The minimum rounds to 0.000 on display, which separates shifting by the shown level from
    // shifting by the true one.
    loadGrid({-0.0004, 1, 2}, {3, 5, 4});
    frmReCalc* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txtms1old->text(), "0.000");
    w->chk_Newmin->setChecked(true);
    w->txtms1new->setText("0.1");
    w->txtms2new->setText("3");
    w->cmdCalc_Click();
    expectOnlyMessage("Data shifting completed.  Press OK to continue with log transform...",
                      false);
    const double s1[] = {-0.0004, 1, 2};
    // The shift is the typed level less the shown one, 0.1 - 0.000, so the lowest reading becomes
    // 0.0996. Working from the exact minimum would give 0.1 instead and fail the tolerance.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(st.SvyData[i][4], std::log(s1[i] + 0.1), 1e-12);
    EXPECT_NEAR(st.SvyData[1][5], std::log(5.0), 1e-12); // s2 shifted by 3 - 3.000
    EXPECT_EQ(main->LblStrans->text(), "log");
}

// Every s1 (or s2) the same, whatever the reading and the transform: no regression line, no
// score, and the survey keeps its data and its label. Logging 12 readings of 1.87 once wrote
// scores of rounding noise and labelled the survey "log".
TEST_F(ReCalc, DegenerateSignalsChangeNothing) {
    start();
    std::vector<double> ramp;
    // Cycles through 2 to 11 and then 1, so this signal has spread and the constant one alone
    // causes the refusal.
    for (int i = 1; i <= 120; ++i)
        ramp.push_back(i % 11 + 1);
    const struct {
        std::vector<double> s1, s2;
        const char* transform;
        const char* names;
    } cases[] = {
        {{5, 5, 5}, {1, 2, 3}, "none", "All s1 readings"},
        {std::vector<double>(12, 1.87), {ramp.begin(), ramp.begin() + 12}, "none",
         "All s1 readings"},
        {ramp, std::vector<double>(120, 30.0 / 35), "log", "All s2 readings"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names);
        loadGrid(c.s1, c.s2, c.transform);
        const auto before = st.SvyData;
        frmReCalc* w = open();
        ASSERT_NE(w, nullptr);
        // A constant s1 leaves no slope to compute, so both coefficients read n/a. The ramp starts
        // 2, 3 and skips this check.
        if (c.s1[0] == c.s1[1]) {
            EXPECT_EQ(w->txtb0->text(), "n/a");
            EXPECT_EQ(w->txtb1->text(), "n/a");
        }
        w->cmdCalc_Click();
        ASSERT_EQ(tp.dialogs.messages().size(), 1u);
        EXPECT_EQ(tp.dialogs.messages()[0].text,
                  std::string("Error!  ") + c.names +
                      " are equal, so its standard deviation is zero.  The PC vectors have not "
                      "been re-calculated.");
        EXPECT_EQ(st.SvyData, before);
        EXPECT_EQ(main->LblStrans->text(), c.transform);
        EXPECT_EQ(main->LblSSL->text(), "EMv, EMh");
        EXPECT_TRUE(w->cmdCalc->isVisible());
        // The next case loads other data, so it must start from a newly opened window.
        st.windows.closeAll();
    }
}

TEST_F(ReCalc, NewSurveyClosesTheSurveyWindowsButATransformOrAProfileKeepsThem) {
    start();
    loadGrid({1, 2, 3}, {3, 1, 2});
    frmReCalc* w = open();
    main->mnusigHistShow_Click();
    main->mnuCSDCorr_Click();
    ASSERT_NE(st.windows.find<common::frmHistForm>(), nullptr);
    ASSERT_NE(st.windows.find<frmCalSigCorrStruct>(), nullptr);
    // A QPointer becomes null when its window is destroyed, so it can still be tested after the
    // close.
    QPointer<forms::FormWindow> copy = holder(SurveySignals); // a window holding signal copies
    w->cmdCalc_Click();
    EXPECT_TRUE(closed(copy));
    EXPECT_NE(st.windows.find<frmReCalc>(), nullptr);
    EXPECT_NE(st.windows.find<common::frmHistForm>(), nullptr);
    // The calculation closed the first holder, so a fresh one is needed to show that a profile
    // change leaves it open.
    copy = holder(SurveySignals);
    st.dataChanged(Profile); // a profile import leaves the survey as it was
    EXPECT_FALSE(closed(copy));
    EXPECT_NE(st.windows.find<frmReCalc>(), nullptr);
    EXPECT_NE(st.windows.find<frmCalSigCorrStruct>(), nullptr);

    st.dataChanged(Survey); // as a new survey import raises it
    EXPECT_TRUE(closed(copy));
    EXPECT_EQ(st.windows.find<frmReCalc>(), nullptr);
    EXPECT_EQ(st.windows.find<common::frmHistForm>(), nullptr);
    EXPECT_EQ(st.windows.find<frmCalSigCorrStruct>(), nullptr);
}

} // namespace
} // namespace doreridoz::testing
