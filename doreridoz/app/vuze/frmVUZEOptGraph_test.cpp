// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/testfixture.h"
#include "doreridoz/app/vuze/frmVUZE.h"
#include "doreridoz/app/vuze/frmVUZEAnalysis.h"
#include "doreridoz/app/vuze/frmVUZEOptGraph.h"
#include "forms/chart.h"
#include "forms/testing/charttext.h"
#include "forms/testing/screenshot.h"
#include "forms/testing/textfit.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include <filesystem>
#include <memory>

using namespace doreridoz;
using forms::ChartAxis;

namespace {

// Three profile sites; the chart window opens from an optimisation window that has not run,
// and the test gives the window's copy of the matrix its own values.
struct OptGraph : doreridoz::testing::Program {
    // The two owners are declared in this order because members are destroyed in reverse: opt,
    // built with a reference to *analysis, goes first.
    std::unique_ptr<frmVUZEAnalysis> analysis;
    std::unique_ptr<frmVUZE> opt;
    // Found through st.windows and not owned here. It keeps its old value after the window closes,
    // so ask the registry whether the window still exists.
    frmVUZEOptGraph* w = nullptr;

    // The site count is set before the windows are built, because the chart window copies that
    // many sites when it loads. It is opened through the optimisation window's own plot command.
    void SetUp() override {
        start();
        st.profileInfo.sites = 3;
        main->ShowProfileInfo();
        analysis = std::make_unique<frmVUZEAnalysis>(st, *main);
        opt = std::make_unique<frmVUZE>(st, *main, *analysis);
        opt->cmdPlot_Click();
        w = st.windows.find<frmVUZEOptGraph>();
        ASSERT_NE(w, nullptr);
    }
    // Some tests close the window themselves, so w is used only while the registry still lists it.
    // Pending events then run while analysis and opt are still alive.
    void TearDown() override {
        if (st.windows.find<frmVUZEOptGraph>())
            w->close();
        QCoreApplication::processEvents();
    }
    // Row 0 takes made-up site numbers, row 1 the z1 scores, rows 2 and 3 the two models' values.
    // The parameter opt hides the fixture's window of the same name. Dmat is plain data, so
    // MakeChart has to be called before the chart shows new values.
    void give(std::vector<double> z1, std::vector<double> ordinary, std::vector<double> opt) {
        w->Dmat = {std::vector<double>{101, 102, 103}, z1, ordinary, opt};
        w->MakeChart();
    }
};

TEST_F(OptGraph, LoadCopiesTheMatrixAndDrawsNothingYet) {
    EXPECT_EQ(w->windowTitle(), "VUZE Optimization Graphs");
    EXPECT_EQ(w->n, 3);
    for (const auto& row : w->Dmat)
        EXPECT_EQ(row, std::vector<double>(3, 0.0)); // no run yet: zeros
    EXPECT_FALSE(w->Chart2D1->isVisible());
    // Both series already hold a point per site although the chart is hidden; the plot entries
    // decide what becomes visible.
    EXPECT_EQ(w->Chart2D1->pointCount(1, 1), 3);
    EXPECT_EQ(w->Chart2D1->pointCount(1, 2), 3);
    // Choosing the entry again only brings the same window forward.
    opt->cmdPlot_Click();
    // The same pointer means that no second window was made.
    EXPECT_EQ(st.windows.find<frmVUZEOptGraph>(), w);
}

TEST_F(OptGraph, AxesCoverBothSeriesWithATenthMargin) {
    give({2, 4, 6}, {1, 3, 5}, {0, 2, 10});
    forms::Chart& c = *w->Chart2D1;
    // z1 is the X value and the model's result the Y value. Points count from 1: point 3 of series
    // 2 is (6, 10), and point 2 of series 1 has Y = 3.
    EXPECT_DOUBLE_EQ(c.x(1, 2, 3), 6);
    EXPECT_DOUBLE_EQ(c.y(1, 1, 2), 3);
    EXPECT_DOUBLE_EQ(c.y(1, 2, 3), 10);
    const struct {
        QAction* entry;
        const char* title;
        // Which of series 1 and 2 the entry should leave visible.
        bool ordinary, optimised;
    } plots[] = {{w->mnuPlot1, "Eq-VUZE | Z1 signal data Correlation", true, false},
                 {w->mnuPlot2, "NonEq-VUZE | Z1 signal data Correlation", false, true},
                 {w->mnuPlot3, "Eq & NonEq-VUZE | Z1 signal data Correlation", true, true}};
    for (const auto& p : plots) {
        p.entry->trigger();
        EXPECT_EQ(c.header(), p.title);
        EXPECT_TRUE(c.isVisible());
        EXPECT_EQ(c.seriesVisible(1, 1), p.ordinary) << p.title;
        EXPECT_EQ(c.seriesVisible(1, 2), p.optimised) << p.title;
        // X 2..6 widened by 0.4; Y 0..10 (both series) by 1.
        EXPECT_DOUBLE_EQ(c.axisMin(ChartAxis::X), 1.6);
        EXPECT_DOUBLE_EQ(c.axisMax(ChartAxis::X), 6.4);
        // Both series count even when one is hidden, so the plots can be compared by eye. The
        // ordinary values alone, 1 to 5, would have given 0.6 to 5.4 on the first plot.
        EXPECT_DOUBLE_EQ(c.axisMin(ChartAxis::Y), -1);
        EXPECT_DOUBLE_EQ(c.axisMax(ChartAxis::Y), 11);
    }
    EXPECT_EQ(c.style(1, 1).symbolColour, QColor(255, 0, 0));
    EXPECT_EQ(c.style(1, 2).symbolColour, QColor(0, 0, 128));
    // Size and shape differ as well as colour, so the series can still be told apart on a print
    // without colour.
    EXPECT_GT(c.style(1, 2).symbolSize, c.style(1, 1).symbolSize);
    EXPECT_NE(c.style(1, 2).symbol, c.style(1, 1).symbol);
}

TEST_F(OptGraph, EqualValuesStillGiveAnAxisOfSomeWidth) {
    // With no spread a tenth of the range is 0, and minimum and maximum would coincide. Y is
    // tested at 0 because a margin taken as a share of the value would also vanish there.
    give({5, 5, 5}, {0, 0, 0}, {0, 0, 0});
    forms::Chart& c = *w->Chart2D1;
    EXPECT_LT(c.axisMin(ChartAxis::X), 5);
    EXPECT_GT(c.axisMax(ChartAxis::X), 5);
    EXPECT_LT(c.axisMin(ChartAxis::Y), 0);
    EXPECT_GT(c.axisMax(ChartAxis::Y), 0);
}

TEST_F(OptGraph, PrintSaveHelpAndExit) {
    give({2, 4, 6}, {1, 3, 5}, {0, 2, 10});
    // Before any plot the page holds the chart as it was built, without a title.
    w->mnuPrint->trigger();
    ASSERT_EQ(tp.printer.layouts.size(), 1u);
    const forms::PrintPage& page = tp.printer.layouts[0].page;
    ASSERT_EQ(page.items.size(), 1u);
    EXPECT_EQ(page.items[0].drawing, w->Chart2D1);
    EXPECT_EQ(page.items[0].rect, QRectF(200, 200, 2000, 2000));
    EXPECT_EQ(w->Chart2D1->header(), "");

    tp.dialogs.clear();
    // An empty answer stands for a cancelled file dialog, which must end quietly.
    tp.dialogs.answerFile(std::nullopt);
    w->mnuGSave->trigger();
    EXPECT_TRUE(tp.dialogs.messages().empty());
    // The folder does not exist, so the write fails and exactly one message has to tell the user.
    tp.dialogs.answerFile(dir.path() / "missing" / "opt.bmp");
    w->mnuGSave->trigger();
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_EQ(tp.dialogs.last().title, "TAVO-Doreridoz");
    const rt::Path bmp = dir.path() / "opt.bmp";
    tp.dialogs.answerFile(bmp);
    w->mnuGSave->trigger();
    // The size shows that picture data was written and not just a bitmap header.
    EXPECT_GT(std::filesystem::file_size(bmp), 1000u);

    tp.dialogs.clear();
    w->mnuGOHelp->trigger();
    EXPECT_NE(tp.dialogs.last().text.find("hdoc91.rtf"), std::string::npos);
    w->mnuExit->trigger();
    // The window has left the registry, so TearDown will not close it again.
    EXPECT_EQ(st.windows.find<frmVUZEOptGraph>(), nullptr);
}

TEST_F(OptGraph, ClosesWhenTheDataChange) {
    // The chart holds a copy of the sites made at load, which would no longer match a changed
    // profile.
    st.dataChanged(Profile);
    EXPECT_EQ(st.windows.find<frmVUZEOptGraph>(), nullptr);
}

TEST_F(OptGraph, Screenshot) {
    // The z1 scores lie on both sides of zero, as standardised scores do.
    give({-1.2, -0.4, 0.3}, {2.1, 2.6, 3.0}, {2.0, 2.9, 3.6});
    w->mnuPlot3->trigger();
    QCoreApplication::processEvents();
    forms::testing::saveScreenshot(w, "doreridoz_frmVUZEOptGraph", dir.path());
    // Both series are drawn, under the whole heading and axis titles.
    forms::Chart& c = *w->Chart2D1;
    EXPECT_GT(forms::testing::plottedPixels(c.grab().toImage(), c.plotArea().toAlignedRect()), 0);
    QStringList titles;
    for (const forms::testing::DrawnText& d : forms::testing::drawnTexts(c).titles)
        titles << d.text;
    for (const char* title :
         {"Eq & NonEq-VUZE | Z1 signal data Correlation", "Z1 signal data", "VUZE calculations"})
        EXPECT_TRUE(titles.contains(QString(title)))
            << title << " in " << titles.join('|').toStdString();
    EXPECT_EQ(forms::testing::unfitCaptions(w), std::vector<std::string>{});
}

} // namespace
