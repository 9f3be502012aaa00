// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/testfixture.h"
#include "doreridoz/app/vuze/frmVUZEGraphs.h"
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
#include <filesystem>

using namespace doreridoz;
using forms::ChartAxis;

namespace {

// The panel data as the graph options leave them, for n sites (IDs 101, 102, ...) at d depths
// (15, 45, 75, ... cm). By depth: site i (from 0) at level j (from 0, d the bulk average) has
// X = 2 (i + 1) + 0.5 j in panel 1, i - 3 - j in panel 2, 5 in panel 3, i + j in panel 4, and
// Y = 2 i + 1 + 6 j. Bulk average against depths: site i has X = (p + 1)(i + 1) in panel p
// (from 0) and Y = 10 + i.
struct Graphs : doreridoz::testing::Program {
    // Null until open() has run. The tests that loop over several layouts look at it to choose
    // between open() and reopen().
    frmVUZEGraphs* w = nullptr;

    void SetUp() override { start(); }
    // Fills the shared state with n sites of d + 1 rows each, the last row of a site being its
    // bulk average. Call it before open() or reopen(), whose window loads from this state. Layouts
    // other than 3 fill every row of PanelX and PanelY; layout 3 fills the first n rows, one per
    // site. numPlot counts the panels in use and matters for layout 3.
    void give(int n, int d, int layout, int numPlot = 0) {
        VuzeData& v = st.vuze;
        // Entries 1 and 2 are the counts of depths and sites, and 7 equals the columns of VUZEMat
        // below. Six depths follow whatever d is, so d can go up to 6.
        v.VUZEDims = {1, double(d), double(n), 7, 15, 45, 75, 105, 135, 165};
        v.numDepth = d + 1;
        v.NumRecord = n * v.numDepth;
        v.VUZEMat = VuzeMatrix(v.NumRecord, 7);
        v.PanelX = VuzeMatrix(v.NumRecord, 4);
        v.PanelY.assign(static_cast<std::size_t>(v.NumRecord), 0.0);
        v.format_option = layout;
        v.NumPlot = numPlot;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j <= d; ++j) {
                // Rows run site by site, the levels of one site together. With d = 4 a site takes
                // 5 rows, so site 1 at level 2 is row 7.
                const int r = i * v.numDepth + j;
                v.VUZEMat(r, vuzecol::ID) = 101 + i;
                if (layout != 3) {
                    v.PanelX(r, 0) = 2 * (i + 1) + 0.5 * j;
                    v.PanelX(r, 1) = i - 3 - j;
                    v.PanelX(r, 2) = 5;
                    v.PanelX(r, 3) = i + j;
                    v.PanelY[static_cast<std::size_t>(r)] = 2 * i + 1 + 6 * j;
                }
            }
        if (layout == 3)
            for (int i = 0; i < n; ++i) {
                // Here the row is the site index itself, not i * numDepth as above, because the
                // averages have one point per site.
                for (int p = 0; p < 4; ++p)
                    v.PanelX(i, p) = (p + 1) * (i + 1);
                v.PanelY[static_cast<std::size_t>(i)] = 10 + i;
            }
        v.PanelTitle = {"ln(Calc ECa) vs. ln(Salinity)", "ln(Calc ECa) vs. SP",
                        "ln(Calc ECa) vs. Vol H2O", "ln(Calc ECa) vs. Bulk Den"};
        // The profile's depth count has to agree with the d given to VUZEDims.
        st.profileInfo.depths = d;
        main->ShowProfileInfo();
    }
    void open() {
        // Made through the window registry, so that find() and dataChanged() can reach it later in
        // the tests.
        w = st.windows.show<frmVUZEGraphs>([&] { return new frmVUZEGraphs(st, *main, *main); });
        ASSERT_NE(w, nullptr);
    }
    // A change of layout by give() is tested on a freshly loaded window. Events are processed in
    // between so that work queued by the close is done before the next window is made.
    void reopen() {
        w->close();
        QCoreApplication::processEvents();
        open();
    }
    // isVisibleTo() tells whether the control would show along with the window, so the answer does
    // not depend on the window being on screen.
    bool shown(const QWidget* c) const { return c->isVisibleTo(w); }
    forms::Chart& chart(int p) const { return *w->charts[static_cast<std::size_t>(p)]; }
    // Mouse data for a pixel the given distance away from a data point; points count from 1, so
    // point 5 is site 105.
    static forms::ChartMouse beside(const forms::Chart& c, int point, int distance) {
        return doreridoz::testing::pixelBeside(c, 1, point, distance);
    }
    // The marker a chart shows: one point at (x, y), drawn.
    static bool markerAt(const forms::Chart& c, double x, double y) {
        // The count alone would not prove a visible marker: "None" in the list keeps the point and
        // sets its symbol to None, while a depth step removes the point. The coordinates can be
        // compared exactly because the sample values are halves and whole numbers.
        return c.shownCount(2, 1) == 1 && c.style(2, 1).symbol == forms::symbol::Dot &&
               c.x(2, 1, 1) == x && c.y(2, 1, 1) == y;
    }
};

} // namespace

// Layouts 1 and 2 must load alike, so both run through the same checks. The axis checks after the
// loop look at the window of layout 2.
TEST_F(Graphs, LoadShowsFourPanelsAtTheFirstDepth) {
    for (int layout : {1, 2}) {
        give(3, 4, layout);
        if (w)
            reopen();
        else
            open();
        EXPECT_EQ(w->windowTitle(), "VUZE Graphics Window");
        ASSERT_EQ(w->Combo1->count(), 4);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(w->Combo1->itemText(k), QStringList({"None", "101", "102", "103"})[k]);
        for (int p = 0; p < 4; ++p) {
            EXPECT_TRUE(shown(&chart(p))) << p;
            // One point per site at the current depth, 3 out of the 15 rows that give() filled.
            EXPECT_EQ(chart(p).pointCount(1, 1), 3);
            EXPECT_EQ(chart(p).shownCount(2, 1), 0);
        }
        for (const QWidget* c :
             {static_cast<const QWidget*>(w->Label2), static_cast<const QWidget*>(w->Label4),
              static_cast<const QWidget*>(w->Label6), static_cast<const QWidget*>(w->Command1),
              static_cast<const QWidget*>(w->Command2)})
            EXPECT_TRUE(shown(c)) << c->objectName().toStdString();
        // At the first depth there is nothing to step back to, so just the button for deeper
        // levels is enabled.
        EXPECT_FALSE(w->Command1->isEnabled());
        EXPECT_TRUE(w->Command2->isEnabled());
        EXPECT_EQ(w->Label4->text(), "15");
        EXPECT_EQ(w->Label5->text(), "None");
        // Depths count from 1, so 1 is the 15 cm level.
        EXPECT_EQ(w->curDepth(), 1);
        EXPECT_TRUE(w->hlCleared());
        EXPECT_EQ(chart(1).header(), "ln(Calc ECa) vs. SP");
    }

    // X 2, 4, 6 and Y 1, 3, 5: margins of 0.2 on each side.
    const forms::Chart& c1 = chart(0);
    // The margin is a twentieth of the span: X spans 4, which gives 0.2. Positive data are not
    // stretched down to 0; that would give -0.3 to 6.3 here.
    EXPECT_DOUBLE_EQ(c1.axisMin(ChartAxis::X), 1.8);
    EXPECT_DOUBLE_EQ(c1.axisMax(ChartAxis::X), 6.2);
    for (ChartAxis a : {ChartAxis::Y, ChartAxis::Y2}) {
        EXPECT_DOUBLE_EQ(c1.axisMin(a), 0.8);
        EXPECT_DOUBLE_EQ(c1.axisMax(a), 5.2);
    }
    // X -3, -2, -1: the upper end stays at 0, margins 0.15.
    EXPECT_DOUBLE_EQ(chart(1).axisMin(ChartAxis::X), -3.15);
    // With the upper end held at 0 the span is 3 and a twentieth of it 0.15. Taken from the data
    // alone, the span would be 2 and the upper end -0.9.
    EXPECT_DOUBLE_EQ(chart(1).axisMax(ChartAxis::X), 0.15);
    // Every X 5: the bounds keep the span of nothing, the drawn axis is opened around it.
    EXPECT_EQ(w->panelBounds(2).XMin, 5);
    EXPECT_EQ(w->panelBounds(2).XMax, 5);
    // The bounds and the drawn axis differ on purpose here, so the test asks just that 5 lies
    // strictly inside the axis, not how far it was opened.
    EXPECT_LT(chart(2).axisMin(ChartAxis::X), 5);
    EXPECT_GT(chart(2).axisMax(ChartAxis::X), 5);
}

// The rows still include a bulk average for each site, yet with a single depth the buttons are
// both hidden and disabled, and the depth label stays.
TEST_F(Graphs, OneDepthHidesTheStepper) {
    give(3, 1, 1);
    open();
    for (QPushButton* b : {w->Command1, w->Command2}) {
        EXPECT_FALSE(shown(b));
        EXPECT_FALSE(b->isEnabled());
    }
    EXPECT_FALSE(shown(w->Label6));
    EXPECT_TRUE(shown(w->Label2));
    EXPECT_TRUE(shown(w->Label4));
    EXPECT_EQ(w->Label4->text(), "15");
}

// In layout 3 NumPlot decides how many panels are shown, can be saved and are printed. There are
// no depths to step through, so the depth labels and both buttons are hidden.
TEST_F(Graphs, AverageLayoutShowsAndPrintsThePanelsInUse) {
    const struct {
        int numPlot;
        int panels;
    } cases[] = {{1, 1}, {3, 3}};
    for (const auto& c : cases) {
        give(4, 3, 3, c.numPlot);
        if (w)
            reopen();
        else
            open();
        QAction* entries[4] = {w->mnu1DS01, w->mnu1DS02, w->mnu1DS03, w->mnu1DS04};
        for (int p = 0; p < 4; ++p) {
            EXPECT_EQ(shown(&chart(p)), p < c.panels) << c.numPlot << " " << p;
            EXPECT_EQ(entries[p]->isEnabled(), p < c.panels) << c.numPlot << " " << p;
        }
        for (const QWidget* x :
             {static_cast<const QWidget*>(w->Label2), static_cast<const QWidget*>(w->Label4),
              static_cast<const QWidget*>(w->Label6), static_cast<const QWidget*>(w->Command1),
              static_cast<const QWidget*>(w->Command2)})
            EXPECT_FALSE(shown(x)) << x->objectName().toStdString();
        // One point per site: panel 1's X of site 2 is 2, its Y 11.
        EXPECT_EQ(chart(0).x(1, 1, 2), 2);
        EXPECT_EQ(chart(0).y(1, 1, 2), 11);
        // An undrawn panel keeps its bounds of nothing.
        EXPECT_EQ(w->panelBounds(3).XMax, 0);
        EXPECT_EQ(w->panelBounds(3).YMin, 0);

        // The test printer collects its pages, so those of the previous case are dropped before
        // counting.
        tp.printer.layouts.clear();
        w->mnuPrint->trigger();
        ASSERT_EQ(tp.printer.layouts.size(), 1u);
        const forms::PrintPage& page = tp.printer.layouts[0].page;
        ASSERT_EQ(page.items.size(), static_cast<std::size_t>(c.panels));
        for (int p = 0; p < c.panels; ++p)
            EXPECT_EQ(page.items[static_cast<std::size_t>(p)].drawing, &chart(p));
    }
}

TEST_F(Graphs, PrintsFourPanelsAtTheirPlaces) {
    give(3, 2, 1);
    open();
    const struct {
        double dpi;
        QRectF at[4];
    } cases[] = {{1,
                  {QRectF(80, 130, 1050, 1050), QRectF(1250, 130, 1050, 1050),
                   QRectF(80, 1240, 1050, 1050), QRectF(1250, 1240, 1050, 1050)}},
                 {4,
                  {QRectF(80, 130, 4200, 4200), QRectF(5000, 130, 4200, 4200),
                   QRectF(80, 4960, 4200, 4200), QRectF(5000, 4960, 4200, 4200)}}};
    for (const auto& c : cases) {
        // The factor scales the panel size and the start of the second column and row: 1050
        // becomes 4200, 1250 becomes 5000 and 1240 becomes 4960. The margins of 80 and 130 stay as
        // they are.
        st.dpiFactor = c.dpi;
        tp.printer.layouts.clear();
        w->mnuPrint->trigger();
        ASSERT_EQ(tp.printer.layouts.size(), 1u);
        const forms::PrintPage& page = tp.printer.layouts[0].page;
        ASSERT_EQ(page.items.size(), 4u);
        for (std::size_t p = 0; p < 4; ++p) {
            EXPECT_EQ(page.items[p].rect, c.at[p]) << c.dpi << " " << p;
            EXPECT_EQ(page.items[p].drawing, &chart(static_cast<int>(p)));
        }
    }

    // Without a printer the page goes to a file and a message says where; the hourglass shows
    // while printing and goes afterwards.
    Qt::CursorShape during = Qt::ArrowCursor;
    // The cursor is back to normal once printing returns, so it has to be recorded from inside the
    // print call.
    tp.printer.whilePrinting = [&] { during = w->cursor().shape(); };
    tp.printer.failure = "The page was written to print/charts.pdf";
    tp.dialogs.clear();
    w->mnuPrint->trigger();
    EXPECT_EQ(during, Qt::WaitCursor);
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
    expectOnlyMessage("The page was written to print/charts.pdf", false);
}

TEST_F(Graphs, ReadOutUnderThePointer) {
    give(3, 4, 1);
    open();
    w->Command2->click(); // depth 2: site 1 of panel 1 at (2.5, 7)
    forms::Chart& c = chart(0);
    // Three pixels away still counts as on the point, and four, tried next, does not.
    w->Chart2D1_MouseMove(beside(c, 1, 3));
    EXPECT_EQ(c.footer(), "X = 2.50, Y = 7.00");
    EXPECT_EQ(w->cursor().shape(), Qt::CrossCursor);
    w->Chart2D1_MouseMove(beside(c, 1, 4));
    EXPECT_EQ(c.footer(), "No Point Selected");
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
    // A pixel in the corner of the chart, far from the points, gives the same text as a near miss.
    w->Chart2D1_MouseMove({Qt::NoButton, Qt::NoModifier, 1, 1});
    EXPECT_EQ(c.footer(), "No Point Selected");

    // Over the highlighted site the pointer stays plain, until the highlight is hidden.
    w->Combo1->setListIndex(1);
    w->Chart2D1_MouseMove(beside(c, 1, 1));
    EXPECT_EQ(c.footer(), "X = 2.50, Y = 7.00");
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
    w->Combo1->setListIndex(0);
    w->Chart2D1_MouseMove(beside(c, 1, 1));
    EXPECT_EQ(w->cursor().shape(), Qt::CrossCursor);
}

TEST_F(Graphs, DepthStepsReachTheAverageAndClearTheHighlight) {
    // Four depths and the average make five positions, so four steps lead from the first to the
    // last.
    give(3, 4, 1);
    open();
    const char* depths[] = {"45", "75", "105", "Average"};
    for (int k = 0; k < 4; ++k) {
        // A site is highlighted before each step, so that each step has something to clear.
        w->Combo1->setListIndex(2);
        // The marker must lie on the site's own point at the depth now shown, so it is compared
        // with point 2 of the data series rather than with fixed numbers.
        ASSERT_TRUE(markerAt(chart(3), chart(3).x(1, 1, 2), chart(3).y(1, 1, 2)));
        w->Command2->click();
        EXPECT_EQ(w->Label4->text(), depths[k]);
        // Stepping deeper ends at the average, the fourth step, where k is 3.
        EXPECT_EQ(w->Command2->isEnabled(), k < 3) << k;
        EXPECT_TRUE(w->Command1->isEnabled());
        // The step cleared the highlight.
        EXPECT_EQ(w->Combo1->currentIndex(), 0);
        EXPECT_EQ(w->Label5->text(), "None");
        // The count starts again at 0 after a redraw, so the next highlight is treated as the
        // first one.
        EXPECT_EQ(w->hlCount(), 0);
        for (int p = 0; p < 4; ++p) {
            EXPECT_EQ(chart(p).shownCount(2, 1), 0) << p;
            EXPECT_TRUE(shown(&chart(p)));
        }
    }
    // The bulk-average rows: site 1 at X 4, Y 25.
    EXPECT_EQ(chart(0).x(1, 1, 1), 4);
    // Level 4 is the average here: X = 2 * 1 + 0.5 * 4 = 4 and Y = 1 + 6 * 4 = 25.
    EXPECT_EQ(chart(0).y(1, 1, 1), 25);
    for (int k = 0; k < 4; ++k)
        w->Command1->click();
    EXPECT_EQ(w->Label4->text(), "15");
    EXPECT_FALSE(w->Command1->isEnabled());
    EXPECT_TRUE(w->Command2->isEnabled());
    EXPECT_EQ(chart(0).y(1, 1, 1), 1);
}

TEST_F(Graphs, PressHighlightsTheSiteInEveryPanelInUse) {
    // Nine sites with averages and two panels in use, so that a press in one panel can be followed
    // into the other and panels 3 and 4 can be seen to stay out of it.
    give(9, 2, 3, 2);
    open();
    forms::Chart &c1 = chart(0), &c2 = chart(1);
    // Point 5 has site index 4: X = 2 * 5 = 10 in panel 2 and Y = 10 + 4 = 14. In panel 1 the same
    // site lies at X = 5.
    w->Chart2D2_MouseMove(beside(c2, 5, 1));
    EXPECT_EQ(c2.footer(), "X = 10.00, Y = 14.00");
    w->Chart2D2_MouseDown(beside(c2, 5, 1));
    EXPECT_TRUE(markerAt(c1, 5, 14));
    EXPECT_TRUE(markerAt(c2, 10, 14));
    EXPECT_EQ(c1.footer(), "X = 5.00, Y = 14.00");
    EXPECT_EQ(c2.footer(), "X = 10.00, Y = 14.00");
    // Panels out of use get neither a marker nor a read-out.
    for (int p : {2, 3}) {
        EXPECT_EQ(chart(p).shownCount(2, 1), 0);
        EXPECT_EQ(chart(p).footer(), "");
    }
    EXPECT_EQ(w->Label5->text(), "105");
    // A press names the site in Label5 but does not move the list, which still stands at "None".
    EXPECT_EQ(w->Combo1->currentIndex(), 0);
    EXPECT_EQ(w->hlCount(), 1);

    // The same site again only writes the read-outs.
    c1.setFooter("");
    w->Chart2D1_MouseDown(beside(c1, 5, 1));
    EXPECT_EQ(c1.footer(), "X = 5.00, Y = 14.00");
    EXPECT_EQ(w->hlCount(), 1);

    // Another site moves the one marker.
    w->Chart2D1_MouseDown(beside(c1, 9, 1));
    EXPECT_TRUE(markerAt(c1, 9, 18));
    EXPECT_TRUE(markerAt(c2, 18, 18));
    EXPECT_EQ(w->Label5->text(), "109");
    // Away from every point a press does nothing.
    w->Chart2D1_MouseDown(beside(c1, 2, 4));
    EXPECT_TRUE(markerAt(c1, 9, 18));

    // "None" hides the marker; a press on the same point shows it again.
    w->Combo1->setListIndex(0);
    EXPECT_TRUE(w->hlCleared());
    EXPECT_EQ(c1.style(2, 1).symbol, forms::symbol::None);
    EXPECT_EQ(c2.style(2, 1).symbol, forms::symbol::None);
    // This is the site highlighted last, but the marker is hidden, so the press must not be passed
    // over as a repeat.
    w->Chart2D2_MouseDown(beside(c2, 9, 1));
    EXPECT_TRUE(markerAt(c1, 9, 18));
    EXPECT_TRUE(markerAt(c2, 18, 18));
}

// A panel out of use at the first highlights since the redraw and brought into use by the options
// shows its marker at the next one; written to a point that is not shown, the marker would not
// appear.
TEST_F(Graphs, APanelComingIntoUseGetsItsMarker) {
    give(3, 2, 1);
    open();
    // The options change under the open window without a redraw, so the charts keep the points of
    // layout 1.
    st.vuze.format_option = 3;
    st.vuze.NumPlot = 1;
    // Two highlights pass while panel 2 is out of use, so the one that finally reaches it is not
    // the first since the redraw.
    w->Combo1->setListIndex(2);
    w->Combo1->setListIndex(3);
    EXPECT_EQ(chart(1).shownCount(2, 1), 0);
    st.vuze.NumPlot = 2;
    w->Combo1->setListIndex(1);
    // Site index 0 at level 0 of the layout 1 data: X = 0 - 3 - 0 = -3 and Y = 1 in panel 2, X = 2
    // in panel 1.
    EXPECT_TRUE(markerAt(chart(1), -3, 1));
    EXPECT_TRUE(markerAt(chart(0), 2, 1));
}

TEST_F(Graphs, SavesHelpExitAndDataChanges) {
    give(3, 2, 1);
    open();
    tp.dialogs.clear();
    // No file name stands for a cancelled dialog, which must end quietly without a message.
    tp.dialogs.answerFile(std::nullopt);
    w->mnu1DS01->trigger();
    EXPECT_TRUE(tp.dialogs.messages().empty());
    // The folder does not exist, so the bitmap cannot be written and the failure has to be
    // reported.
    tp.dialogs.answerFile(dir.path() / "missing" / "p2.bmp");
    w->mnu1DS02->trigger();
    expectOnlyMessage("Error!  Specified plot does not exist.", false);
    const rt::Path bmp = dir.path() / "p4.bmp";
    tp.dialogs.answerFile(bmp);
    w->mnu1DS04->trigger();
    // The size limit rules out an empty file or a bare header.
    EXPECT_GT(std::filesystem::file_size(bmp), 1000u);

    for (const auto& [entry, doc] :
         {std::pair{w->mnuDGUse, "hdoc59.rtf"}, std::pair{w->mnuDGTips, "hdoc40.rtf"}}) {
        tp.dialogs.clear();
        entry->trigger();
        // The document name is looked for in the text of the last dialog, which tells the two help
        // entries apart.
        EXPECT_NE(tp.dialogs.last().text.find(doc), std::string::npos) << doc;
    }
    w->mnuExit->trigger();
    EXPECT_EQ(st.windows.find<frmVUZEGraphs>(), nullptr);

    // New survey or profile data close the window.
    open();
    // The window shows points taken from the data, so it must not outlive a change of them.
    st.dataChanged(Profile);
    EXPECT_EQ(st.windows.find<frmVUZEGraphs>(), nullptr);
}

// Every X tick of a water-content panel, 0.18 to 0.39, reads as its number, not as "0....".
TEST_F(Graphs, PanelTicksReadAsNumbers) {
    give(8, 2, 1);
    for (int r = 0; r < st.vuze.NumRecord; ++r)
        st.vuze.PanelX(r, 2) = 0.183 + 0.0297 * (r / st.vuze.numDepth);
    open();
    for (int p = 0; p < 4; ++p) {
        const forms::testing::DrawnTexts t = forms::testing::drawnTexts(chart(p));
        for (const auto* ticks : {&t.xTicks, &t.yTicks}) {
            // Without a least count, an axis that drew no ticks at all would pass the loop below.
            EXPECT_GE(ticks->size(), 2u) << p;
            for (const forms::testing::DrawnText& d : *ticks) {
                bool number = false;
                d.text.toDouble(&number);
                EXPECT_TRUE(number) << p << ": " << d.text.toStdString();
            }
        }
    }
}

TEST_F(Graphs, Screenshot) {
    give(6, 3, 1);
    open();
    w->Command2->click();
    forms::testing::saveScreenshot(w, "doreridoz_frmVUZEGraphs", dir.path());
    // Every panel draws its points, under its own heading read whole.
    const auto drawn = [&](int p) {
        forms::Chart& c = chart(p);
        // Counted inside the plot area alone, so that headings and axis texts cannot pass for
        // points.
        EXPECT_GT(forms::testing::plottedPixels(c.grab().toImage(), c.plotArea().toAlignedRect()),
                  0)
            << p;
        QStringList titles;
        for (const forms::testing::DrawnText& d : forms::testing::drawnTexts(c).titles)
            titles << d.text;
        const std::string& title = st.vuze.PanelTitle[static_cast<std::size_t>(p)];
        // The heading is compared as a whole string, so a shortened one fails.
        EXPECT_TRUE(titles.contains(QString::fromStdString(title)))
            << p << ": " << title << " in " << titles.join('|').toStdString();
    };
    for (int p = 0; p < 4; ++p)
        drawn(p);
    EXPECT_EQ(forms::testing::unfitCaptions(w), std::vector<std::string>{});
    // Moved and then pressed on the same pixel, as a user would. At the second depth point 4 of
    // panel 2 lies at X = 3 - 3 - 1 = -1 and Y = 7 + 6 = 13.
    w->Chart2D2_MouseMove(beside(chart(1), 4, 1));
    w->Chart2D2_MouseDown(beside(chart(1), 4, 1));
    QCoreApplication::processEvents();
    forms::testing::saveScreenshot(w, "doreridoz_frmVUZEGraphs_highlight", dir.path());
    give(6, 3, 3, 3);
    // Panel 2 gets small values on both sides of zero, -0.31 to 0.09, in place of the whole
    // numbers from give().
    for (int i = 0; i < 6; ++i)
        st.vuze.PanelX(i, 1) = 0.08 * i - 0.31;
    st.vuze.PanelTitle = {"ln(Calc Ave ECa) vs. ln(Vol WC): 15", "Calc Ave ECa vs. SP: 45",
                          "Calc Ave ECa vs. SP: Average", ""};
    reopen();
    QCoreApplication::processEvents();
    forms::testing::saveScreenshot(w, "doreridoz_frmVUZEGraphs_average", dir.path());
    // The loop stops at the three panels in use, since the fourth is hidden in this layout.
    for (int p = 0; p < 3; ++p)
        drawn(p);
    EXPECT_FALSE(shown(&chart(3)));
}
