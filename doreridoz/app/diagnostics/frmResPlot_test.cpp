// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/diagnostics/frmResPlot.h"
#include "doreridoz/app/testfixture.h"
#include "forms/captionfit.h"
#include "forms/chart.h"
#include "forms/controls.h"
#include "forms/testing/charttext.h"
#include "forms/testing/screenshot.h"
#include "forms/testing/textfit.h"

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <cmath>
#include <filesystem>

using namespace doreridoz;
using forms::ChartAxis;

namespace {

// Four sites (IDs 17, 18, 21.5, 30) at three depths (10, 30, 60 cm) and the bulk average.
// The residuals at depth 1 take both signs, one exactly 0; at depth k they grow by k - 1.
ResPlotFeed feed(bool bulk = true, int sigs = 2, int depths = 3) {
    ResPlotFeed f;
    f.info = {1, double(depths), 4, double(sigs), 10, 30, 60, bulk ? -99.0 : 0, 0, 0, 0};
    const double id[4] = {17, 18, 21.5, 30};
    const double res[4] = {0, -0.5, 1.2, -0.1};
    for (int i = 0; i < 4; ++i) {
        diagnostics::FeedRow r{};
        r[0] = id[i];
        r[1] = i + 1; // scaled X
        r[2] = 5 + i; // scaled Y
        r[3] = 2 * i; // z1
        r[4] = -i;    // z2
        for (int k = 1; k <= 4; ++k) {
            r[4 + k] = 3 + i + 10 * k;
            r[11 + k] = res[i] + (k - 1);
        }
        f.data.push_back(r);
    }
    f.bulkFit = bulk;
    f.depths = depths;
    f.signalCount = sigs;
    return f;
}

struct ResPlot : doreridoz::testing::Program {
    frmResPlot* w = nullptr;
    void SetUp() override { start(); }
    void open(ResPlotFeed f = feed()) {
        w = st.windows.show<frmResPlot>(
            [&] { return new frmResPlot(st, *main, *main, std::move(f)); });
        ASSERT_NE(w, nullptr);
    }
    bool shown(const QWidget* c) const { return c->isVisibleTo(w); }
    static forms::ChartMouse beside(const forms::Chart& c, int series, int point, int distance) {
        return doreridoz::testing::pixelBeside(c, series, point, distance);
    }
    // The highlight point a chart shows, if any.
    static bool highlightAt(const forms::Chart& c, double x, double y) {
        return c.shownCount(2, 1) == 1 && c.style(2, 1).symbol == forms::symbol::Dot &&
               c.x(2, 1, 1) == x && c.y(2, 1, 1) == y;
    }
};

} // namespace

TEST_F(ResPlot, OpensEmptyWithItsSiteList) {
    open();
    EXPECT_EQ(w->windowTitle(), "Residual Diagnostic Plots");
    ASSERT_EQ(w->Combo1->count(), 5);
    EXPECT_EQ(w->Combo1->itemText(0), "None");
    EXPECT_EQ(w->Combo1->itemText(3), "21.5");
    for (const QWidget* c :
         {static_cast<const QWidget*>(w->Chart2D1), static_cast<const QWidget*>(w->Chart2D2),
          static_cast<const QWidget*>(w->Combo1), static_cast<const QWidget*>(w->Command2)})
        EXPECT_FALSE(shown(c));
    EXPECT_EQ(w->curDepth(), 0);
    EXPECT_EQ(w->plotKind(), 0);
}

TEST_F(ResPlot, StepsThroughTheDepthsToTheBulkAverage) {
    open();
    w->mnuSiteLoc_Click();
    EXPECT_EQ(w->Label5->text(), "10");
    EXPECT_FALSE(w->Command1->isEnabled());
    EXPECT_TRUE(w->Command2->isEnabled());
    const char* labels[] = {"30", "60", "Bulk Average"};
    for (int k = 0; k < 3; ++k) {
        w->Command2->click();
        EXPECT_EQ(w->curDepth(), k + 2);
        EXPECT_EQ(w->Label5->text(), labels[k]);
        EXPECT_EQ(w->Command2->isEnabled(), k < 2) << k;
        // The charts show the residuals of the depth reached: site 1's is k + 1.
        EXPECT_EQ(w->Chart2D1->y(1, 1, 1), k + 1);
        // The map's legend carries its two labels once, however often it is drawn.
        ASSERT_EQ(w->Chart2D2->legendLabelCount(1), 2);
        EXPECT_EQ(w->Chart2D2->legendLabel(1, 1), "Residual >= 0  ");
        EXPECT_EQ(w->Chart2D2->legendLabel(1, 2), "Residual < 0   ");
    }
    EXPECT_TRUE(w->Command1->isEnabled());
    // A new view starts again at the first depth.
    w->mnuPrdQQ_Click();
    EXPECT_EQ(w->curDepth(), 1);
    EXPECT_EQ(w->Label5->text(), "10");
    EXPECT_FALSE(w->Command1->isEnabled());
    EXPECT_EQ(w->Chart2D2->header(), "Res QQ");

    // Without the bulk fit ">>" stops at the last depth; one depth hides the stepper.
    w->close();
    open(feed(false));
    w->mnuXY_Click();
    w->Command2->click();
    w->Command2->click();
    EXPECT_EQ(w->Label5->text(), "60");
    EXPECT_FALSE(w->Command2->isEnabled());
    w->close();
    open(feed(false, 2, 1));
    w->mnuXY_Click();
    EXPECT_FALSE(shown(w->Command1));
    EXPECT_FALSE(shown(w->Command2));
    EXPECT_FALSE(shown(w->Label2));
    EXPECT_TRUE(shown(w->Chart2D2));
}

TEST_F(ResPlot, SignalViewOfAOneSignalSurveyDrawsTheLeftChartOnly) {
    open(feed(true, 1));
    // The first "None", from the first build, changes no marker.
    w->mnuZ1Z2_Click();
    EXPECT_EQ(w->Chart2D1->style(2, 1).symbol, forms::symbol::Dot);
    EXPECT_EQ(w->Label7->text(), "None");
    w->mnuXY_Click();
    w->mnuZ1Z2_Click();
    EXPECT_TRUE(w->leftOnly());
    EXPECT_TRUE(shown(w->Chart2D1));
    EXPECT_FALSE(shown(w->Chart2D2));
    EXPECT_EQ(w->Chart2D1->header(), "Res vs. Z1");
    EXPECT_EQ(w->Chart2D2->header(), "Res vs. Y");
    w->Command2->click();
    EXPECT_FALSE(shown(w->Chart2D2));
    EXPECT_EQ(w->Chart2D2->header(), "Res vs. Y");
    w->mnuPrdQQ_Click();
    EXPECT_FALSE(w->leftOnly());
    EXPECT_TRUE(shown(w->Chart2D2));
    EXPECT_EQ(w->Chart2D2->header(), "Res QQ");
}

TEST_F(ResPlot, SiteListHighlightsOnBothCharts) {
    open();
    w->mnuSiteLoc_Click();
    // Each build empties the highlight series and sets the list back to "None".
    EXPECT_EQ(w->Chart2D1->shownCount(2, 1), 0);
    EXPECT_EQ(w->Chart2D2->shownCount(2, 1), 0);
    EXPECT_EQ(w->Label7->text(), "None");
    w->Combo1->setListIndex(2);
    EXPECT_TRUE(highlightAt(*w->Chart2D1, 2, -0.5));
    EXPECT_TRUE(highlightAt(*w->Chart2D2, 2, 6)); // the site's place on the map
    EXPECT_EQ(w->Chart2D1->footer(), "X = 2.00, Y = -0.50");
    EXPECT_EQ(w->Label7->text(), "18");
    // The same site again overwrites: still one point.
    w->Combo1->setListIndex(3);
    w->Combo1->setListIndex(3);
    EXPECT_TRUE(highlightAt(*w->Chart2D1, 3, 1.2));
    w->Combo1->setListIndex(0);
    EXPECT_EQ(w->Chart2D1->style(2, 1).symbol, forms::symbol::None);
    EXPECT_EQ(w->Chart2D2->style(2, 1).symbol, forms::symbol::None);
    EXPECT_TRUE(w->noHighlight());
}

TEST_F(ResPlot, PressOnAMapPointHighlightsItsSiteOnTheIndexPlot) {
    open();
    w->mnuSiteLoc_Click();
    EXPECT_EQ(w->mapPosSites(), (std::vector<int>{1, 3}));
    EXPECT_EQ(w->mapNegSites(), (std::vector<int>{2, 4}));
    forms::Chart& map = *w->Chart2D2;
    // Series 2 point 2 is site 4 (residual -0.1): 4 px away picks nothing, 3 px does.
    w->Chart2D2_MouseDown(beside(map, 2, 2, 4));
    EXPECT_EQ(map.shownCount(2, 1), 0);
    EXPECT_EQ(w->Label7->text(), "None");
    w->Chart2D2_MouseDown(beside(map, 2, 2, 3));
    EXPECT_TRUE(highlightAt(map, 4, 8));
    EXPECT_TRUE(highlightAt(*w->Chart2D1, 4, -0.1));
    EXPECT_EQ(w->Chart2D1->footer(), "X = 4.00, Y = -0.10");
    EXPECT_EQ(w->Label7->text(), "30");
    // A press on the index plot marks the site's place on the map.
    w->Chart2D1_MouseDown(beside(*w->Chart2D1, 1, 3, 0));
    EXPECT_TRUE(highlightAt(map, 3, 7));
    EXPECT_EQ(w->Label7->text(), "21.5");

    // The read-out under the mouse, and nothing away from the points.
    w->Chart2D1_MouseMove(beside(*w->Chart2D1, 1, 2, 1));
    EXPECT_EQ(w->Chart2D1->footer(), "X = 2.00, Y = -0.50");
    EXPECT_EQ(w->cursor().shape(), Qt::CrossCursor);
    w->Chart2D1_MouseMove({Qt::NoButton, Qt::NoModifier, 1, 1});
    EXPECT_EQ(w->Chart2D1->footer(), "No Point Selected");
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
}

// The columns of a label, in the window's pixels, that its text inks.
std::pair<int, int> inkColumns(const QWidget* window, QLabel* label) {
    const QImage img = label->grab().toImage();
    int first = img.width(), last = -1;
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (img.pixelColor(x, y).lightness() < 128) {
                first = std::min(first, x), last = std::max(last, x);
                break;
            }
    const int at = label->mapTo(window, QPoint(0, 0)).x();
    return {at + first, at + last};
}

// The location map and the read-outs can be read: the legend entry "Residual < 0" is drawn whole,
// not as "Residual"; the map's X ticks are not elided; the depth stands clear of its caption (not
// "Current Depth:10"), and the site ID 10001.5 is drawn whole, clear of its caption too.
TEST_F(ResPlot, MapLegendTicksAndReadOutsReadWhole) {
    ResPlotFeed f = feed();
    f.data[2][0] = 10001.5;
    open(std::move(f));
    w->mnuSiteLoc_Click();
    QCoreApplication::processEvents();
    const forms::testing::DrawnTexts t = forms::testing::drawnTexts(*w->Chart2D2);
    ASSERT_EQ(t.legend.size(), 2u);
    EXPECT_EQ(t.legend[0].text.trimmed(), "Residual >= 0");
    EXPECT_EQ(t.legend[1].text.trimmed(), "Residual < 0");
    EXPECT_GE(t.xTicks.size(), 2u);
    for (const forms::testing::DrawnText& d : t.xTicks) {
        bool number = false;
        d.text.toDouble(&number);
        EXPECT_TRUE(number) << d.text.toStdString();
    }

    w->Combo1->setListIndex(3);
    EXPECT_EQ(w->Label7->text(), "10001.5");
    EXPECT_LE(w->Label7->fontMetrics().horizontalAdvance(w->Label7->text()),
              forms::labelTextWidth(w->Label7));
    EXPECT_EQ(w->Label5->text(), "10");
    const int blank = w->Label5->fontMetrics().horizontalAdvance(' ');
    EXPECT_GE(inkColumns(w, w->Label5).first - inkColumns(w, w->Label4).second - 1, blank - 1);
    EXPECT_GE(inkColumns(w, w->Label7).first - inkColumns(w, w->Label6).second - 1, blank - 1);
}

// A fresh feed with fewer depths and sites: the list is refilled and the depth kept within it.
TEST_F(ResPlot, AFreshFeedRefillsTheListAndClampsTheDepth) {
    open();
    w->mnuXY_Click();
    w->Command2->click();
    w->Command2->click();
    w->Command2->click();
    ResPlotFeed f = feed(false, 2, 2);
    f.info[2] = 2;
    f.data.resize(2);
    w->setFeed(f);
    EXPECT_EQ(w->Combo1->count(), 3);
    EXPECT_EQ(w->curDepth(), 2);
    EXPECT_FALSE(w->Command2->isEnabled());
    w->Command1->click();
    EXPECT_EQ(w->Chart2D1->pointCount(1, 1), 2);
}

TEST_F(ResPlot, PrintsBothChartsAndSavesEither) {
    open();
    w->mnuPrdQQ_Click();
    st.dpiFactor = 2;
    w->mnuPC->trigger();
    ASSERT_EQ(tp.printer.layouts.size(), 1u);
    const forms::PrintPage& page = tp.printer.layouts[0].page;
    ASSERT_EQ(page.items.size(), 2u);
    EXPECT_EQ(page.items[0].rect, QRectF(40, 200, 3400, 2400));
    EXPECT_EQ(page.items[1].rect, QRectF(2480, 200, 3400, 2400));

    tp.dialogs.answerFile(std::nullopt);
    w->mnusubS1->trigger();
    EXPECT_TRUE(tp.dialogs.messages().empty());
    tp.dialogs.answerFile(dir.path() / "missing" / "right.bmp");
    w->mnusubS2->trigger();
    expectOnlyMessage("Error!  Specified plot does not exist.", false);
    const rt::Path bmp = dir.path() / "left.bmp";
    tp.dialogs.answerFile(bmp);
    w->mnusubS1->trigger();
    EXPECT_GT(std::filesystem::file_size(bmp), 1000u);

    const struct {
        QAction* entry;
        const char* doc;
    } help[] = {
        {w->mnuRDWhat, "hdoc75.rtf"}, {w->mnuRDNav, "hdoc75.rtf"}, {w->mnuRDTip, "hdoc40.rtf"}};
    for (const auto& h : help) {
        tp.dialogs.clear();
        h.entry->trigger();
        EXPECT_NE(tp.dialogs.last().text.find(h.doc), std::string::npos) << h.doc;
    }
    w->mnuReturn->trigger();
    EXPECT_EQ(st.windows.find<frmResPlot>(), nullptr);
}

TEST_F(ResPlot, Screenshot) {
    open();
    w->mnuSiteLoc_Click();
    w->Chart2D2_MouseDown(beside(*w->Chart2D2, 2, 2, 0));
    QCoreApplication::processEvents();
    forms::testing::saveScreenshot(w, "doreridoz_frmResPlot_map", dir.path());
    // The map draws its sites, and its legend reads whole.
    forms::Chart& c = *w->Chart2D2;
    EXPECT_GT(forms::testing::plottedPixels(c.grab().toImage(), c.plotArea().toAlignedRect()), 0);
    QStringList legend;
    for (const forms::testing::DrawnText& d : forms::testing::drawnTexts(c).legend)
        legend << d.text.trimmed();
    EXPECT_EQ(legend, QStringList({"Residual >= 0", "Residual < 0"}));
    EXPECT_EQ(forms::testing::unfitCaptions(w), std::vector<std::string>{});
}
