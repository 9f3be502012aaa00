// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/mlr_fixture.h"
#include "doreridoz/app/regression/frmMLRMergeSubD.h"
#include "doreridoz/app/regression/frmRegYPlot.h"
#include "forms/chart.h"
#include "forms/controls.h"
#include "forms/testing/charttext.h"
#include "forms/testing/screenshot.h"
#include "forms/testing/textfit.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <algorithm>
#include <filesystem>

using namespace doreridoz;
using forms::ChartAxis;

namespace {

// Runs the plot window as a user reaches it, through the hub and an open merge window, and checks
// its charts, labels, buttons, printing and help. Each test calls openPlots first, because merge
// and w are null until then. The inherited fixture supplies the program state, the scripted
// dialogs and printer, and the z1 and ece values that the charts are compared with. The merge
// window stays open beside the plots, so a test can change the tables they share.
struct RegYPlot : doreridoz::testing::MergedHub {
    frmMLRMerge* merge = nullptr;
    frmRegYPlot* w = nullptr;

    // n sites at d depths (15, 45, 75 ... cm) merged in an open merge window, whose "Plot
    // Data" opens the plots.
    void openPlots(int n, int d, int signalCount = 2) {
        // The helper returns void because the ASSERT macros leave the enclosing function with a
        // plain return.
        openMerged(n, d, signalCount);
        tp.dialogs.answer(forms::Answer::Yes);
        hub->mnusubSelect_Click();
        merge = st.windows.find<frmMLRMerge>();
        ASSERT_NE(merge, nullptr);
        merge->Command1_Click();
        ASSERT_TRUE(shown(merge->Command5, merge));
        // Messages from the merge are dropped here, so that a later check for a single message
        // counts only those of the test itself.
        tp.dialogs.clear();
        merge->Command5->click();
        w = st.windows.find<frmRegYPlot>();
        ASSERT_NE(w, nullptr);
    }
    // isVisibleTo asks whether the widget would show if w did, so the answer does not depend on w
    // being on screen.
    bool visible(const QWidget* c) const { return c->isVisibleTo(w); }
};

} // namespace

TEST_F(RegYPlot, StepsFromTheFirstDepthToTheAverage) {
    openPlots(5, 3);
    EXPECT_EQ(w->windowTitle(), "Preliminary Response Variable Plots");
    for (const QWidget* c : std::initializer_list<const QWidget*>{
             w->Chart2D1, w->Chart2D4, w->Label1, w->Label2, w->Label3, w->Command2})
        EXPECT_FALSE(visible(c));

    w->mnuXY->trigger();
    // The label gives the depth in cm, not its number: with three depths the steps read 15, 45, 75
    // and then Average.
    EXPECT_EQ(w->Label2->text(), "15");
    EXPECT_FALSE(w->Command1->isEnabled());
    EXPECT_TRUE(visible(w->Command2) && visible(w->Label3) && visible(w->Chart2D2));
    forms::Chart& c1 = *w->Chart2D1;
    EXPECT_EQ(c1.header(), "ECe(15) vs. z1");
    EXPECT_EQ(w->Chart2D3->header(), "ECe(15) vs. scaled X-coord");
    ASSERT_EQ(c1.pointCount(1, 1), 5);
    // Site i: z1 against the response at depth 1; both axes widened by 5 % of their width.
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    // The fixture counts sites and depths from 0 and the chart counts points from 1, hence i + 1.
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(c1.x(1, 1, i + 1), z1(i));
        EXPECT_DOUBLE_EQ(c1.y(1, 1, i + 1), ece(i, 0));
        x0 = std::min(x0, z1(i));
        x1 = std::max(x1, z1(i));
        y0 = std::min(y0, ece(i, 0));
        y1 = std::max(y1, ece(i, 0));
    }
    EXPECT_NEAR(c1.axisMin(ChartAxis::X), x0 - 0.05 * (x1 - x0), 1e-12);
    EXPECT_NEAR(c1.axisMax(ChartAxis::Y), y1 + 0.05 * (y1 - y0), 1e-12);
    EXPECT_EQ(c1.style(1, 1).symbolColour, QColor(255, 0, 0));

    // Two steps from depth 1 reach depth 3, the last sampled one; the third step goes to column 4,
    // the average.
    w->Command2->click();
    w->Command2->click();
    EXPECT_EQ(w->Label2->text(), "75");
    w->Command2->click();
    EXPECT_EQ(w->Label2->text(), "Average");
    EXPECT_EQ(c1.header(), "ECe(average) vs. z1");
    EXPECT_EQ(w->Chart2D2->header(), "ECe(average) vs. z2");
    EXPECT_FALSE(w->Command2->isEnabled());
    // Point 2 is the site with index 1, and its value is the plain mean of its three depths.
    EXPECT_DOUBLE_EQ(c1.y(1, 1, 2), (ece(1, 0) + ece(1, 1) + ece(1, 2)) / 3);
    // Back from the average to depth 3, the one place checked here where both directions are open.
    w->Command1->click();
    EXPECT_EQ(w->Label2->text(), "75");
    EXPECT_TRUE(w->Command1->isEnabled() && w->Command2->isEnabled());
    // The Plot command starts again at depth 1.
    w->mnuXY->trigger();
    EXPECT_EQ(w->curDepth(), 1);
    EXPECT_FALSE(w->Command1->isEnabled());
}

TEST_F(RegYPlot, OneSignalLeavesTheZ2ChartOutOnScreenAndOnPaper) {
    openPlots(5, 1, 1);
    w->mnuXY->trigger();
    EXPECT_FALSE(visible(w->Chart2D2));
    EXPECT_TRUE(visible(w->Chart2D4));
    // One depth: the depth shows, the stepper does not.
    EXPECT_TRUE(visible(w->Label2));
    EXPECT_FALSE(visible(w->Command2) || visible(w->Label3));

    st.dpiFactor = 2;
    w->mnuPrint->trigger();
    ASSERT_EQ(tp.printer.layouts.size(), 1u);
    const auto& items = tp.printer.layouts[0].page.items;
    // Items are packed while places are not: items[1] is Chart2D3, printed at the left of the
    // second row, and the upper right square has no item.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].rect, QRectF(80, 130, 2100, 2100));
    EXPECT_EQ(items[1].rect, QRectF(80, 1880, 2100, 2100));
    EXPECT_EQ(items[2].rect, QRectF(2500, 1880, 2100, 2100));
}

TEST_F(RegYPlot, PrintsFourChartsOnOnePageAndReportsAFailure) {
    openPlots(5, 2);
    st.dpiFactor = 2;
    w->mnuPrint->trigger(); // before any Plot command: the charts as they are
    ASSERT_EQ(tp.printer.layouts.size(), 1u);
    const auto& items = tp.printer.layouts[0].page.items;
    ASSERT_EQ(items.size(), 4u);
    const QRectF squares[] = {{80, 130, 2100, 2100},
                              {2500, 130, 2100, 2100},
                              {80, 1880, 2100, 2100},
                              {2500, 1880, 2100, 2100}};
    // The order is that of the window: left to right, then the lower row.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(items[static_cast<std::size_t>(k)].rect, squares[k]) << k;

    // Without a printer the message comes and the window's own pointer comes back.
    Qt::CursorShape during = Qt::ArrowCursor;
    // The cursor is read in the middle of the print job, since it is restored by the time trigger
    // returns.
    tp.printer.whilePrinting = [&] { during = w->cursor().shape(); };
    tp.printer.failure = "No printer is installed: the page was written to print/response.pdf";
    w->mnuPrint->trigger();
    EXPECT_EQ(during, Qt::WaitCursor);
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
    // The printer's text must reach the user unchanged, and without a beep.
    expectOnlyMessage(tp.printer.failure, false);

    for (const auto& [entry, doc] :
         {std::pair{w->mnuPRVNav, "hdoc74.rtf"}, std::pair{w->mnuPRVTip, "hdoc40.rtf"}}) {
        // Cleared for each entry, so that the last message cannot be one left by the entry before.
        tp.dialogs.clear();
        entry->trigger();
        EXPECT_NE(tp.dialogs.last().text.find(doc), std::string::npos) << doc;
    }
    // Exit closes the plots and must leave the merge window open.
    w->mnuReturn->trigger();
    EXPECT_EQ(st.windows.find<frmRegYPlot>(), nullptr);
    EXPECT_NE(st.windows.find<frmMLRMerge>(), nullptr);
}

// The merge window can change the tables under the open plots: the next redraw follows them.
TEST_F(RegYPlot, FollowsADeletedSiteAndWidensEqualValues) {
    openPlots(6, 2);
    w->mnuXY->trigger();
    // Moves to depth 2 so that Command1 is enabled later and its click causes the redraw.
    w->Command2->click();
    merge->Command6_Click();
    frmMLRMergeSubD* del = st.windows.find<frmMLRMergeSubD>();
    ASSERT_NE(del, nullptr);
    del->Combo1->setListIndex(6);
    del->Command1_Click();
    // The tables have 5 sites now, but the charts were drawn with 6 and stay so until the next
    // redraw.
    ASSERT_EQ(merge->pending().MLRInfo[1], 5);
    w->Command1->click();
    EXPECT_EQ(w->plotSites(), 5);
    EXPECT_EQ(w->Chart2D1->pointCount(1, 1), 5);

    // Every site at the same scaled X: that axis still has a length to draw.
    for (int i = 1; i <= 5; ++i)
        merge->pending().MLRCandMat(i, 5) = 0.5;
    w->mnuXY->trigger();
    // Strict comparisons, because a bound equal to 0.5 would leave the points on the edge of the
    // plot.
    EXPECT_LT(w->Chart2D3->axisMin(ChartAxis::X), 0.5);
    EXPECT_GT(w->Chart2D3->axisMax(ChartAxis::X), 0.5);
}

TEST_F(RegYPlot, Screenshot) {
    openPlots(12, 3);
    w->mnuXY->trigger();
    w->Command2->click();
    // Lets pending layout and paint events run before the window is captured.
    QCoreApplication::processEvents();
    forms::testing::saveScreenshot(w, "doreridoz_frmRegYPlot", dir.path());
    // Each shown chart draws its points, with number ticks and its heading read whole.
    int shownCharts = 0;
    for (forms::Chart* c : {w->Chart2D1, w->Chart2D2, w->Chart2D3, w->Chart2D4}) {
        if (!c->isVisibleTo(w))
            continue;
        ++shownCharts;
        EXPECT_GT(
            forms::testing::plottedPixels(c->grab().toImage(), c->plotArea().toAlignedRect()), 0);
        const forms::testing::DrawnTexts t = forms::testing::drawnTexts(*c);
        EXPECT_GE(t.xTicks.size(), 2u);
        EXPECT_GE(t.yTicks.size(), 2u);
        QStringList titles;
        for (const forms::testing::DrawnText& d : t.titles)
            titles << d.text;
        // The titles found are joined into the failure text, so a cut or missing heading can be
        // read there.
        EXPECT_TRUE(titles.contains(QString::fromStdString(c->header())))
            << c->header() << " in " << titles.join('|').toStdString();
    }
    // Without this the test would pass with no chart shown, as the loop skips hidden ones.
    EXPECT_GT(shownCharts, 0);
    EXPECT_EQ(forms::testing::unfitCaptions(w), std::vector<std::string>{});
}
