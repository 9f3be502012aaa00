// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/survey_file.h"
#include "forms/chart.h"
#include "forms/controls.h"
#include "forms/testing/charttext.h"
#include "forms/testing/screenshot.h"
#include "forms/testing/textfit.h"
#include "mapper/frm2dLine.h"
#include "mapper/frm2dMain.h"
#include "mapper/testfixture.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <gmock/gmock.h>

namespace {

using mapper::frm2dLine;
using mapper::frm2dMain;

// Runs the plot window, frm2dMain, and its set-up, frm2dLine, against one imported six-site
// survey. SetUp imports the file and opens the plot window into m, and openSetUp opens the set-up
// from that window's menu. The set-up leaves its choices in the shared state st; Command5 finishes
// it and enables mnuCNP, whose click draws the chart from those choices. Windows are found through
// st.windows, so a pointer to one that has closed must be looked up again before use.
struct TransectPlot : mapper::testing::Program {
    frm2dMain* m = nullptr;

    // Six sites on lines 1, 1, 2, 2, 2, 4 (no line 3): X, Y and EMv = 10 * row.
    void SetUp() override {
        Program::SetUp();
        common::SvyFile f;
        f.numSites = 6;
        f.typeLetter = "T";
        f.scaleTag = "none";
        f.labels = {"EMv", "1st-PCS"};
        const int line[6] = {1, 1, 2, 2, 2, 4};
        const double x[6] = {0, 5, 0, 7, 3, 1};
        // Row r counts from 0: EMv runs from 0 to 50, Y from 100 to 105, and 1st-PCS from 0 to -5.
        for (int r = 0; r < 6; ++r)
            f.records.push_back(
                {double(r + 1), double(line[r]), 0, x[r], 100.0 + r, 10.0 * r, -1.0 * r});
        import(projectFile("t.svy", common::svyText(f)));
        // LineCount is 4 although only three line numbers occur, so the row boxes below accept 4
        // while the table has just three blocks.
        ASSERT_EQ(st.data.LineCount, 4);
        main->mnu2DLine_Click();
        m = st.windows.find<frm2dMain>();
        ASSERT_NE(m, nullptr);
    }

    frm2dLine* openSetUp() {
        m->mnuNew_Click();
        frm2dLine* w = st.windows.find<frm2dLine>();
        // EXPECT rather than ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_NE(w, nullptr);
        return w;
    }
};

TEST_F(TransectPlot, SetUpRowsAndValidation) {
    EXPECT_EQ(m->windowTitle(), "1D Line Plot Display");
    EXPECT_FALSE(m->mnuCNP->isEnabled());
    EXPECT_FALSE(m->Chart2D1->isVisibleTo(m));
    frm2dLine* w = openSetUp();
    EXPECT_EQ(w->Combo1[0]->count(), 3);
    EXPECT_EQ(w->Combo1[0]->currentText(), "None");
    EXPECT_FALSE(w->Text1[0]->isVisibleTo(w));
    EXPECT_FALSE(w->Command5->isEnabled());

    // A column and an abscissa, in either order, enable Initialize.
    w->Combo1[0]->setListIndex(1);
    EXPECT_EQ(st.transect.NumSeries, 1);
    EXPECT_FALSE(w->Command5->isEnabled());
    w->Option[6]->select();
    EXPECT_TRUE(w->Command5->isEnabled());
    w->Combo1[2]->setListIndex(2);
    // Row 3 takes a column and gives it up, and row 1 then changes its own, so a count raised at
    // each pick would end above 1.
    w->Combo1[2]->setListIndex(0);
    w->Combo1[0]->setListIndex(2);
    EXPECT_EQ(st.transect.NumSeries, 1);

    struct Case {
        const char* typed;
        const char* shown;
        int beeps;
    };
    // Text that is no number, or is too low, becomes 1, and 9 drops to the last line, 4, each with
    // one beep; 2.5 stays as typed.
    for (const Case& c : {Case{"abc", "1", 1}, Case{"", "1", 1}, Case{"9", "4", 1},
                          Case{"4", "4", 0}, Case{"0", "1", 1}, Case{"2.5", "2.5", 0}}) {
        tp.dialogs.clear();
        // Starting from 3 makes each entry a real change, even "4" after a box just corrected to
        // 4. The clear that follows drops any beep from this reset.
        w->Text1[0]->setText("3");
        tp.dialogs.clear();
        w->Text1[0]->setText(c.typed);
        EXPECT_EQ(w->Text1[0]->text(), c.shown) << c.typed;
        EXPECT_EQ(tp.dialogs.beeps, c.beeps) << c.typed;
    }
    // ">>" at the last line only swaps the buttons; "<<" steps down.
    w->Text1[0]->setText("4");
    // Switched on by hand, so that the disabled state checked after the click is the click's own
    // work.
    w->RowButton[0][1]->setEnabled(true);
    w->Command_Click(0, 1);
    EXPECT_EQ(w->Text1[0]->text(), "4");
    EXPECT_FALSE(w->RowButton[0][1]->isEnabled());
    w->Command_Click(0, 0);
    EXPECT_EQ(w->Text1[0]->text(), "3");
    EXPECT_TRUE(w->RowButton[0][1]->isEnabled());

    // Rows 1 and 3 become series 1 and 2; "2.5" is line 2.
    w->Text1[0]->setText("2.5");
    w->Combo1[2]->setListIndex(1);
    w->Text1[2]->setText("4");
    w->Command5_Click();
    EXPECT_EQ(st.windows.find<frm2dLine>(), nullptr);
    EXPECT_EQ(st.transect.NumSeries, 2);
    // Row 1 was last set to list entry 2, so its series takes the second data column.
    EXPECT_EQ(st.data.SeriesCol[1], 2);
    EXPECT_EQ(st.data.SeriesLine[1], 2);
    EXPECT_EQ(st.data.SeriesLine[2], 4);
    EXPECT_TRUE(st.transect.PlotByY);
    EXPECT_TRUE(m->mnuCNP->isEnabled());

    // Cancel switches Create Plot off again.
    openSetUp()->Command6_Click();
    EXPECT_FALSE(m->mnuCNP->isEnabled());
}

// A set-up left open when its plot window closed works for the plot window opened next.
TEST_F(TransectPlot, SetUpLeftOpenWorksForTheNextPlotWindow) {
    frm2dLine* w = openSetUp();
    m->mnuExit_Click();
    // The closed window is deleted through the event queue, and no event loop runs here, so the
    // deletion is sent by hand. After this m points to a dead window until it is looked up again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(st.windows.find<frm2dMain>(), nullptr);
    ASSERT_EQ(st.windows.find<frm2dLine>(), w);

    main->mnu2DLine_Click();
    m = st.windows.find<frm2dMain>();
    ASSERT_NE(m, nullptr);
    w->Combo1[0]->setListIndex(1);
    w->Option[6]->select();
    w->Command5_Click();
    // The window that opened the set-up is gone, so this shows that the set-up reached the new
    // one.
    EXPECT_TRUE(m->mnuCNP->isEnabled());
}

// One long run in which the later parts lean on the state left by the earlier ones: the legend
// needs the plot, the relabelling needs a legend shown once, and the printed page needs the figure
// title.
TEST_F(TransectPlot, PlotLegendPrintAndSave) {
    frm2dLine* w = openSetUp();
    w->Combo1[0]->setListIndex(1);
    w->Combo1[1]->setListIndex(1);
    w->Text1[1]->setText("2");
    w->Combo1[2]->setListIndex(1);
    w->Text1[2]->setText("3");
    w->Option[5]->select();
    w->Command5_Click();
    m->mnuCNP_Click();
    EXPECT_FALSE(m->mnuCNP->isEnabled());
    EXPECT_TRUE(m->mnuPrint2dLine->isEnabled());
    EXPECT_EQ(st.data.LinePoints, (std::vector<int>{0, 2, 3, 1}));

    forms::Chart& c = *m->Chart2D1;
    ASSERT_EQ(c.seriesCount(1), 3);
    EXPECT_EQ(c.pointCount(1, 2), 3);
    // Row 3 is the third block: line 4's one site.
    ASSERT_EQ(c.pointCount(1, 3), 1);
    EXPECT_EQ(c.y(1, 3, 1), 50);
    EXPECT_EQ(c.x(1, 2, 2), 7); // row order, not sorted
    EXPECT_EQ(c.style(1, 3).symbol, forms::symbol::Circle);
    EXPECT_EQ(c.style(1, 3).symbolSize, 6);
    EXPECT_EQ(c.style(1, 1).symbolSize, 4);
    EXPECT_EQ(c.style(1, 2).lineColour, QColor(0, 128, 0));
    EXPECT_EQ(c.axisMin(forms::ChartAxis::X), 0);
    EXPECT_EQ(c.axisMax(forms::ChartAxis::X), 7);
    EXPECT_EQ(c.axisMax(forms::ChartAxis::Y), 50);

    m->Text1->setText("Field 7, north");
    m->Command1_Click();
    EXPECT_EQ(c.header(), "Field 7, north");
    m->Text1->setText("Figure 1");
    m->Command5_Click();
    EXPECT_EQ(m->Label1->text(), "Figure 1");
    EXPECT_EQ(m->Text1->text(), "");

    m->Command4_Click();
    EXPECT_EQ(m->Command4->text(), "Hide");
    ASSERT_EQ(c.legendLabelCount(1), 3);
    EXPECT_EQ(c.legendLabel(1, 2), "EMv, Row 2");
    EXPECT_EQ(c.legendLabel(1, 3), "EMv, Row 3");
    // Relabelled between two showings: the legend keeps its first labels.
    st.data.ColLabel[0] = "ECa";
    m->Command4_Click();
    m->Command4_Click();
    // Hiding adds nothing and the second showing adds three labels after the first three, so entry
    // 4 is the first with the new name.
    EXPECT_EQ(c.legendLabelCount(1), 6);
    EXPECT_EQ(m->SeriesName[1], "ECa");
    EXPECT_EQ(c.legendLabel(1, 1), "EMv, Row 1");
    EXPECT_EQ(c.legendLabel(1, 4), "ECa, Row 1");
    // A new plot drops the labels and hides the legend.
    m->mnuCNP_Click();
    EXPECT_EQ(c.legendLabelCount(1), 0);
    EXPECT_EQ(m->Command4->text(), "Show");
    EXPECT_TRUE(m->LegendHidden);
    m->Text1->setText("Figure 1");
    m->Command5_Click();

    // DPI factor 2: chart 4000 square at (200, 500), the figure title at (500, 400).
    st.dpiFactor = 2;
    m->mnuPrint2dLine_Click();
    ASSERT_EQ(tp.printer.layouts.size(), 1u);
    const auto& items = tp.printer.layouts[0].page.items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text, "Figure 1");
    EXPECT_EQ(items[0].rect.topLeft(), QPointF(500, 400));
    EXPECT_EQ(items[0].pointSize, 14);
    EXPECT_EQ(items[1].rect, QRectF(200, 500, 4000, 4000));

    // No file chosen stands for a cancelled dialog, which ends without a message.
    tp.dialogs.answerFile(std::nullopt);
    m->mnuSave2dLine_Click();
    EXPECT_TRUE(tp.dialogs.messages().empty());
    // No step here creates the folder "missing", so the write fails and the message must name the
    // full path.
    const rt::Path bad = dir.path() / "missing" / "plot.bmp";
    tp.dialogs.answerFile(bad);
    m->mnuSave2dLine_Click();
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_EQ(tp.dialogs.last().text,
              "Error!  The bitmap file " + bad.string() + " could not be saved.");

    // A new table closes both windows.
    openSetUp();
    st.dataChanged(mapper::kind::All);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(st.windows.find<frm2dLine>(), nullptr);
    EXPECT_EQ(st.windows.find<frm2dMain>(), nullptr);
}

// Writes pictures of the transect windows on every run, for a look, and checks what they draw:
// the titles, whole legend entries, ticks, the figure label and the captions' fit.
TEST_F(TransectPlot, Screenshots) {
    frm2dLine* w = openSetUp();
    for (int i = 0; i < 3; ++i) {
        // The middle row takes 1st-PCS and the others EMv, so the legend must name each series by
        // its own column.
        w->Combo1[static_cast<std::size_t>(i)]->setListIndex(i == 1 ? 2 : 1);
        w->Text1[static_cast<std::size_t>(i)]->setText(QString::number(i + 1));
    }
    w->Option[5]->select();
    forms::testing::saveScreenshot(w, "lorvane_frm2dLine", dir.path());
    EXPECT_THAT(forms::testing::unfitCaptions(w), ::testing::IsEmpty());
    w->Command5_Click();
    m->mnuCNP_Click();
    m->Text1->setText("Transects of field 7");
    m->Command1_Click();
    m->Text1->setText("Figure 1");
    m->Command5_Click();
    m->Text1->setText("Y (m)");
    m->Command2_Click();
    m->Command4_Click();
    // Lets pending layout and paint events run before the picture is taken.
    QCoreApplication::processEvents();
    forms::testing::saveScreenshot(m, "lorvane_frm2dMain", dir.path());

    const forms::Chart& c = *m->Chart2D1;
    const forms::testing::DrawnTexts t = forms::testing::drawnTexts(c);
    std::vector<QString> titles, legend;
    for (const forms::testing::DrawnText& d : t.titles)
        titles.push_back(d.text);
    for (const forms::testing::DrawnText& d : t.legend)
        legend.push_back(d.text.trimmed());
    EXPECT_THAT(titles, ::testing::IsSupersetOf({QString("Transects of field 7"), QString("Y (m)")}));
    // Every series named whole: an elided entry could not be told from its neighbour.
    EXPECT_EQ(legend, (std::vector<QString>{"EMv, Row 1", "1st-PCS, Row 2", "EMv, Row 3"}));
    EXPECT_FALSE(t.xTicks.empty() || t.yTicks.empty());
    EXPECT_EQ(m->Label1->text(), "Figure 1");
    // A plot area left in one flat colour fails here.
    EXPECT_GE(forms::testing::distinctColours(c.image(), c.plotArea().toAlignedRect()), 6);
    EXPECT_THAT(forms::testing::unfitCaptions(m), ::testing::IsEmpty());
}

} // namespace
