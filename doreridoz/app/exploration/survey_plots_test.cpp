// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/exploration/survey_plots.h"

#include "forms/chart.h"
#include "forms/controls.h"
#include "forms/picturebox.h"
#include "doreridoz/app/exploration/frmReCalc.h"
#include "doreridoz/app/testfixture.h"

#include <QGroupBox>
#include <QLabel>
#include <cmath>

namespace doreridoz::testing {
namespace {

// Drives the histogram and correlation windows through their menu handlers on small surveys typed
// in by hand, and checks labels, bar colours, printed layout, messages and axis limits. The
// fixture's load puts the rows straight into the program state in place of an import and refreshes
// the main window, so it has to run after start and before a window is opened. The hist helper
// opens the histogram window through the main menu and looks it up among the open windows.
struct SurveyPlots : Program {
    // Rows of a survey given whole; counts and type as the import would set them.
    void load(const char* type, int signalCount, std::vector<std::vector<double>> rows) {
        st.SvyData = std::move(rows);
        st.SvyLoaded = true;
        st.surveyInfo.type = type;
        // Counted from st.SvyData, since rows has already been moved from.
        st.surveyInfo.sites = static_cast<int>(st.SvyData.size());
        st.surveyInfo.signalCount = signalCount;
        st.surveyInfo.transform = "none";
        main->ShowSurveyInfo();
    }
    common::frmHistForm* hist() {
        main->mnusigHistShow_Click();
        return st.windows.find<common::frmHistForm>();
    }
    static QStringList texts(const std::array<QLabel*, 4>& labels) {
        QStringList t;
        for (const QLabel* l : labels)
            t << l->text();
        return t;
    }
};

TEST_F(SurveyPlots, ScoreHistogramsAfterTheTransform) {
    start();
    // The signals are powers of e, so their natural logs are 1, 2, 3, 4 and 2, 1, 4, 3, which
    // makes the expected statistics easy to work out by hand.
    const double e = std::exp(1.0);
    const double s1[] = {e, e * e, e * e * e, e * e * e * e},
                 s2[] = {e * e, e, e * e * e * e, e * e * e};
    std::vector<std::vector<double>> rows;
    // A Grid row holds the ID, three further fields, the two signals in columns 5 and 6, and then
    // two places for the scores, which the calculation fills.
    for (int i = 0; i < 4; ++i)
        rows.push_back({double(i + 1), 0, 0, 0, s1[i], s2[i], 0, 0});
    load("Grid", 2, rows);
    main->mnuChangeSDScale_Click();
    st.windows.find<frmReCalc>()->cmdCalc_Click();

    common::frmHistForm* w = hist();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Signal Histogram Plot(s)");
    // Nothing is drawn until a plot menu is used, so the chart and its frame start hidden.
    EXPECT_FALSE(w->HG1->isVisible());
    EXPECT_FALSE(w->frameHG->isVisible());
    EXPECT_EQ(w->pos(), main->pos() + QPoint(forms::px(1000), forms::px(500)));
    w->mnuPlot2_Click();
    EXPECT_TRUE(tp.dialogs.shown.empty());
    // Both log columns have the same spread and a correlation of 0.6. The first component is their
    // scaled sum and the second their scaled difference, and each takes just two values, two sites
    // on either side of zero. Scaled to a deviation of 1 over four sites, those values are -0.87
    // and 0.87.
    EXPECT_EQ(texts(w->lblH1), QStringList({"0.00", "1.00", "-0.87", "0.87"}));
    EXPECT_EQ(texts(w->lblH2), QStringList({"0.00", "1.00", "-0.87", "0.87"}));
    EXPECT_EQ(w->Label1->text(), "PC1 Histogram (Z1)");
    EXPECT_EQ(w->Label4->text(), "PC2 Stats");
    EXPECT_TRUE(w->HG2->isVisible());
    w->mnuPlot_Click();
    // The plain signal plot now shows the logs, as the transform has replaced the raw signals: 1
    // to 4 has mean 2.5 and deviation sqrt(5/3) = 1.29.
    EXPECT_EQ(texts(w->lblH1), QStringList({"2.50", "1.29", "1.00", "4.00"}));
    EXPECT_EQ(w->Label2->text(), "S2 Signal Histogram");
}

TEST_F(SurveyPlots, OneSignalDrawsOnePlotAndPrintsBothBlocks) {
    start();
    // Transect rows: ID, row, status, X, Y, s1, z1; the mean (50) halfway up the range.
    load("Transect", 1, {{1, 1, 0, 0, 0, 0, 0}, {2, 1, 0, 0, 0, 50, 0}, {3, 1, 0, 0, 0, 100, 0}});
    common::frmHistForm* w = hist();
    ASSERT_NE(w, nullptr);
    w->mnuPlot_Click();
    // For 0, 50 and 100 the deviation is sqrt((2500 + 2500) / 2) = 50, the same as the mean.
    EXPECT_EQ(texts(w->lblH1), QStringList({"50.00", "50.00", "0.00", "100.00"}));
    EXPECT_EQ(texts(w->lblH2), QStringList({"n/a", "n/a", "n/a", "n/a"}));
    EXPECT_TRUE(w->HG1->isVisible());
    EXPECT_FALSE(w->HG2->isVisible());
    EXPECT_FALSE(w->Label2->isVisible());
    EXPECT_EQ(w->Label4->text(), "S2 Stats");

    // Bars before the mean's class (25) are dark blue, the others light blue.
    const QImage img = w->HG1->image();
    auto barColour = [&img](int i) {
        // Samples bar i at i/51 of the image width, in the second row from the bottom so that low
        // bars are met too. In an image 510 pixels wide, bar 25 is read at x = 250.
        const int x = static_cast<int>(std::lround(i / 51.0 * img.width()));
        return QColor(img.pixel(x, img.height() - 2));
    };
    EXPECT_EQ(barColour(1), forms::qbColor(1));
    EXPECT_EQ(barColour(24), forms::qbColor(1));
    EXPECT_EQ(barColour(25), forms::qbColor(9));
    EXPECT_EQ(barColour(50), forms::qbColor(9));

    w->mnuPrint_Click();
    ASSERT_EQ(tp.printer.layouts.size(), 1u);
    const forms::PrintPage& page = tp.printer.layouts[0].page;
    std::vector<double> imageTops, textTops;
    // Splits the page's items into images and texts and keeps their order, so the positions of
    // each kind can be compared as one list.
    for (const forms::PrintPage::Item& item : page.items) {
        if (item.kind == forms::PrintPage::Kind::Image)
            imageTops.push_back(item.rect.top());
        else
            textTops.push_back(item.rect.top());
    }
    EXPECT_EQ(imageTops, (std::vector<double>{500, 5500}));
    // The second block repeats the first one 5000 lower: a heading at 200 and two labels at 4600
    // become 5200 and 9600.
    EXPECT_EQ(textTops, (std::vector<double>{200, 4600, 4600, 5200, 9600, 9600}));
    // Items 2 and 3 are the ends of the first block's range. Item 6 belongs to the second block,
    // which is printed without data and so reads "n/a".
    EXPECT_EQ(page.items[2].text, "0.00");
    EXPECT_EQ(page.items[3].text, "100.00");
    EXPECT_EQ(page.items[6].text, "n/a");
    EXPECT_EQ(page.items[0].pointSize, 12);
    EXPECT_TRUE(page.items[0].bold);
}

TEST_F(SurveyPlots, ConstantColumnEndsThePlotWithTwoMessages) {
    start();
    // Both sites have the signal 7, so the range and the deviation are zero and no classes can be
    // formed.
    load("Grid", 1, {{1, 0, 0, 0, 7, 0}, {2, 0, 0, 0, 7, 0}});
    common::frmHistForm* w = hist();
    ASSERT_NE(w, nullptr);
    w->mnuPlot_Click();
    const auto msgs = tp.dialogs.messages();
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].text, "Unexpected error: request terminated.");
    EXPECT_EQ(msgs[1].text, "Overflow");
    EXPECT_EQ(msgs[1].title, "TAVO-Doreridoz");
    EXPECT_FALSE(w->HG1->isVisible());
    // The pointer must be back to the arrow although the plot ended early.
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(SurveyPlots, CorrelationAxesGetATenthOfTheRangeEachSide) {
    start();
    // Transect: s1 in column 6, s2 in column 7.
    load(
        "Transect", 2,
        {{1, 1, 0, 0, 0, 10, 0, 9, 9}, {2, 1, 0, 0, 0, 30, 5, 9, 9}, {3, 1, 0, 0, 0, 20, 2, 9, 9}});
    main->mnuCSDCorr_Click();
    auto* w = st.windows.find<frmCalSigCorrStruct>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(tp.dialogs.shown.empty());
    EXPECT_FALSE(w->Chart2D1->isVisible());
    ASSERT_NE(w->mnuSaveB, nullptr);
    w->mnuPlot1_Click();
    forms::Chart& c = *w->Chart2D1;
    EXPECT_TRUE(c.isVisible());
    // x runs from 10 to 30, and a tenth of 20 on each side gives 8 to 32. y runs from 0 to 5 and
    // gives -0.5 to 5.5. The score columns hold 9, which would show up in these limits if the
    // wrong column were read.
    EXPECT_DOUBLE_EQ(c.axisMin(forms::ChartAxis::X), 8);
    EXPECT_DOUBLE_EQ(c.axisMax(forms::ChartAxis::X), 32);
    EXPECT_DOUBLE_EQ(c.axisMin(forms::ChartAxis::Y), -0.5);
    EXPECT_DOUBLE_EQ(c.axisMax(forms::ChartAxis::Y), 5.5);
    ASSERT_EQ(c.pointCount(1, 1), 3);
    // Chart points count from 1, so point 2 is the second row, with signals 30 and 5.
    EXPECT_EQ(c.x(1, 1, 2), 30);
    EXPECT_EQ(c.y(1, 1, 2), 5);
    EXPECT_EQ(c.header(), "Conductivity Signal Data Correlation Plot");
    EXPECT_EQ(c.style(1, 1).line, forms::line::None);
    EXPECT_EQ(w->pos(), main->pos() + QPoint(forms::px(700), forms::px(500)));

    // A second plot reads the data again.
    st.SvyData[1][5] = 50;
    w->mnuPlot1_Click();
    // With 50 in place of 30 the range becomes 10 to 50, and a tenth of 40 puts the upper limit at
    // 54.
    EXPECT_DOUBLE_EQ(c.axisMax(forms::ChartAxis::X), 54);
}

TEST_F(SurveyPlots, OneSignalCorrelationWarnsOnceAndNeverDraws) {
    start();
    load("Grid", 2, {{1, 0, 0, 0, 10, 5}, {2, 0, 0, 0, 20, 6}});
    // The main window's refusal is passed by a count the window reads as one signal.
    auto* w = st.windows.show<frmCalSigCorrStruct>([&] {
        // The count has to change before the window loads, because formLoad takes the columns from
        // it.
        st.surveyInfo.signalCount = 1;
        main->ShowSurveyInfo();
        return new frmCalSigCorrStruct(st, *main);
    });
    // The warning does not close the window; it stays open with nothing to plot.
    ASSERT_NE(w, nullptr);
    expectOnlyMessage("Error!  Only 1 signal column detected!  Plotting routine aborted!", false);
    // Emptying the record lets the next check show that the plot menu adds no second message.
    tp.dialogs.clear();
    w->mnuPlot1_Click();
    EXPECT_TRUE(tp.dialogs.shown.empty());
    EXPECT_FALSE(w->Chart2D1->isVisible());
    EXPECT_EQ(w->Chart2D1->pointCount(1, 1), 0);
}

} // namespace
} // namespace doreridoz::testing
