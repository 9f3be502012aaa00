// SPDX-License-Identifier: GPL-3.0-or-later
// The program's instances of the shared histogram window and signal correlation chart.
#include "common/frmHistForm.h"
#include "common/frmSigCorrStruct.h"
#include "forms/chart.h"
#include "forms/picturebox.h"
#include "window_fixture.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>

namespace quendle::testing {
namespace {

// Checks the histogram and correlation windows from the menu handler to the drawn result. Each
// test calls start, fills the store through sites, opens its window from the main window and finds
// it again in st.windows. It then calls the window's plot handler and compares labels or chart
// points with figures worked out from those few sites. Store changes made between two plots show
// that a plot reads the current readings.
struct SignalPlots : Program {
    void sites(std::vector<SiteRecord> rows, bool em2) {
        st.store.SiteData = std::move(rows);
        // Keeps SiteNum as long as SiteData, the rule replaceSites keeps, because this helper
        // fills the arrays directly.
        st.store.SiteNum.assign(st.store.SiteData.size(), 0);
        st.store.HasEM2 = em2;
    }
    static QStringList texts(const std::array<QLabel*, 4>& labels) {
        QStringList t;
        for (const QLabel* l : labels)
            t << l->text();
        return t;
    }
};

TEST_F(SignalPlots, HistogramsOfTheStoredReadings) {
    start();
    sites({{0, 0, 10, 1, 1}, {0, 0, 20, 3, 1}, {0, 0, 30, 8, 1}}, false);
    main->mnuHist_Click();
    auto* w = st.windows.find<common::frmHistForm>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->pos(), main->pos() + QPoint(forms::px(1000), forms::px(500)));
    EXPECT_EQ(w->mnuPlot->text(), "Plot histogram(s)");
    EXPECT_EQ(w->mnuPlot2, nullptr);
    EXPECT_EQ(w->mnuHelp->objectName(), "mnuHisthelp");
    EXPECT_EQ(w->mnuHelp->text(), "Creating and printing histogram plots");
    EXPECT_EQ(w->frameHG->title(), "Histogram Stats: ");
    EXPECT_FALSE(w->HG1->isVisible());

    w->mnuPlot_Click();
    EXPECT_TRUE(tp.dialogs.shown.empty());
    // Mean, standard deviation with divisor n - 1, minimum and maximum of 10, 20 and 30.
    EXPECT_EQ(texts(w->lblH1), QStringList({"20.00", "10.00", "10.00", "30.00"}));
    // The sites do carry second readings; HasEM2 being false is what keeps them out.
    EXPECT_EQ(texts(w->lblH2), QStringList({"n/a", "n/a", "n/a", "n/a"}));
    EXPECT_FALSE(w->HG2->isVisible());
    // The design captions stay.
    EXPECT_EQ(w->Label1->text(), "Signal Data: Ec1 Histogram");
    EXPECT_EQ(w->Label3->text(), "Ec1 Data:");

    // The second reading is asked for at each plot.
    st.store.HasEM2 = true;
    w->mnuPlot_Click();
    // For 1, 3 and 8 the mean is 4 and the squared deviations add up to 26, so the deviation is
    // the root of 26 / 2, about 3.61.
    EXPECT_EQ(texts(w->lblH2), QStringList({"4.00", "3.61", "1.00", "8.00"}));
    EXPECT_TRUE(w->HG2->isVisible());

    // A constant reading ends the plot with the program's title.
    for (SiteRecord& r : st.store.SiteData)
        r[ColEM2] = 4;
    tp.dialogs.clear();
    w->mnuPlot_Click();
    const auto msgs = tp.dialogs.messages();
    // Stops the test here on a wrong count, since the lines below index both messages.
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].text, "Unexpected error: request terminated.");
    EXPECT_EQ(msgs[0].title, "TAVO-Quendle");
    EXPECT_EQ(msgs[1].text, "Overflow");
}

TEST_F(SignalPlots, CorrelationAxesSpanTheReadingsExactly) {
    start();
    sites({{0, 0, 10, 0, 1}, {0, 0, 30, 5, 1}, {0, 0, 20, 2, 1}}, true);
    main->mnuSigCorr_Click();
    auto* w = st.windows.find<common::frmSigCorrStruct>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Signal Data Correlation Graph");
    EXPECT_EQ(w->pos(), main->pos() + QPoint(forms::px(700), forms::px(500)));
    EXPECT_EQ(w->mnuSaveB, nullptr);
    EXPECT_FALSE(w->Chart2D1->isVisible());
    w->mnuPlot1_Click();
    forms::Chart& c = *w->Chart2D1;
    EXPECT_TRUE(c.isVisible());
    EXPECT_EQ(c.axisMin(forms::ChartAxis::X), 10);
    EXPECT_EQ(c.axisMax(forms::ChartAxis::X), 30);
    EXPECT_EQ(c.axisMin(forms::ChartAxis::Y), 0);
    EXPECT_EQ(c.axisMax(forms::ChartAxis::Y), 5);
    ASSERT_EQ(c.pointCount(1, 1), 3);
    // Points count from 1 and keep site order: the third is (20, 2), although its X lies between
    // the other two.
    EXPECT_EQ(c.x(1, 1, 3), 20);
    EXPECT_EQ(c.y(1, 1, 3), 2);
    EXPECT_TRUE(tp.dialogs.shown.empty());
}

} // namespace
} // namespace quendle::testing
