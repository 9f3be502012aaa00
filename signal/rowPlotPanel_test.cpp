// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/testing/chartmouse.h"
#include "forms/testing/charttext.h"
#include "forms/testing/screenshot.h"
#include "forms/testing/textfit.h"
#include "signal/frmAdjustData.h"
#include "signal/rowPlotPanel.h"
#include "signal/rows.h"
#include "window_fixture.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <filesystem>
#include <gmock/gmock.h>

using namespace quendle;
using forms::Buttons;
using forms::ChartAxis;
using forms::testing::pixelBeside;
using quendle::testing::allData;
using quendle::testing::menuStates;
using quendle::testing::record;

namespace {

struct Point {
    double x, y, em1, em2;
    int row;
};

using Marks = std::vector<std::pair<double, double>>;

struct RowPanel : quendle::testing::Program {
    RowPlotPanel* p = nullptr;
    int changes = 0;

    // Puts the sites in the store as an import with its row assignment leaves them; site
    // numbers count from 1.
    void load(const std::vector<Point>& sites, bool em2 = true) {
        if (!main) {
            start();
            countChanges(changes);
        }
        std::vector<SiteRecord> data;
        std::vector<double> num;
        for (const Point& s : sites) {
            data.push_back({s.x, s.y, s.em1, em2 ? s.em2 : 0, double(s.row)});
            num.push_back(double(data.size()));
        }
        SignalStore& s = st.store;
        s.replaceSites(std::move(data), std::move(num));
        s.HasEM2 = em2;
        s.HasSiteNum = true;
        s.NumRows = sites.empty() ? 0 : sites.back().row;
        s.chooseDistance(DistanceKind::True);
        quendle::Calculate_Distance(s);
        s.OutputSaved = true;
        main->SetMenuStates();
        p = main->RowPanel;
        main->show();
    }

    // Rows of the given sizes along X. Site k of row r lies at (100 k, 100 r + k) with the
    // readings 20 + 10 ((k - 1) mod 4) and 5 less, so every point stands apart on both charts.
    void loadRows(const std::vector<int>& sizes) {
        std::vector<Point> sites;
        for (std::size_t r = 0; r < sizes.size(); ++r)
            for (int k = 1; k <= sizes[r]; ++k)
                sites.push_back({100.0 * k, 100.0 * (r + 1) + k, em1(k), em1(k) - 5, int(r) + 1});
        load(sites);
    }
    static double em1(int k) { return 20.0 + 10 * ((k - 1) % 4); }

    void press(forms::Chart& c, int point, int distance = 1, int series = 1) {
        const forms::ChartMouse m = pixelBeside(c, series, point, distance);
        if (&c == p->Chart2D3)
            p->Chart2D3_MouseDown(m);
        else
            p->Chart2D4_MouseDown(m);
    }
    void hover(forms::Chart& c, int point, int distance = 1, int series = 1) {
        const forms::ChartMouse m = pixelBeside(c, series, point, distance);
        if (&c == p->Chart2D3)
            p->Chart2D3_MouseMove(m);
        else
            p->Chart2D4_MouseMove(m);
    }
    void typeRow(const QString& text) {
        p->Option2->select();
        p->Text1->setText(text);
        p->Command3->click();
    }

    std::vector<int> picks() const {
        return std::vector<int>(p->PickList.begin(), p->PickList.begin() + p->PickCount);
    }
    // The marks a chart shows in a series, as data values.
    static Marks marks(const forms::Chart& c, int series = 1) {
        Marks out;
        for (int i = 1; i <= c.shownCount(2, series); ++i)
            out.emplace_back(c.x(2, series, i), c.y(2, series, i));
        return out;
    }
    static void expectAxes(const forms::Chart& c, double x0, double x1, double y0, double y1,
                           const std::string& label) {
        EXPECT_NEAR(c.axisMin(ChartAxis::X), x0, 1e-9) << label;
        EXPECT_NEAR(c.axisMax(ChartAxis::X), x1, 1e-9) << label;
        EXPECT_NEAR(c.axisMin(ChartAxis::Y), y0, 1e-9) << label;
        EXPECT_NEAR(c.axisMax(ChartAxis::Y), y1, 1e-9) << label;
    }
    bool arrows(bool back, bool next) const {
        return p->Command1->isEnabled() == back && p->Command2->isEnabled() == next;
    }
};

} // namespace

TEST_F(RowPanel, OpenersDrawRowOneOnBothChartsAgainstXOrY) {
    for (const bool em2 : {false, true}) {
        const std::string with = em2 ? "two readings: " : "one reading: ";
        load({{100, 50, 20, 10, 1},
              {200, 100, 60, 30, 1},
              {300, 150, 40, 80, 1},
              {5000, 2000, 12.3, 15, 2}},
             em2);
        main->mnuX->trigger();
        const forms::Chart& prof = *p->Chart2D3;
        const forms::Chart& map = *p->Chart2D4;
        EXPECT_TRUE(p->Frame1->isVisible() && prof.isVisible() && map.isVisible());
        EXPECT_TRUE(p->Option1->isChecked());
        EXPECT_TRUE(arrows(false, true));
        EXPECT_FALSE(p->Command3->isEnabled());
        EXPECT_FALSE(p->Command5->isEnabled());
        ASSERT_EQ(prof.seriesCount(1), em2 ? 2 : 1);
        ASSERT_EQ(prof.pointCount(1, 1), 3);
        EXPECT_EQ(prof.x(1, 1, 2), 200);
        EXPECT_EQ(prof.y(1, 1, 2), 60);
        expectAxes(prof, 90, 310, em2 ? 3 : 16, em2 ? 87 : 64, with + "profile");
        EXPECT_EQ(prof.axisTitle(ChartAxis::X), "X (meters)");
        EXPECT_EQ(prof.axisTitle(ChartAxis::Y), "ECa (mS/m)");
        EXPECT_EQ(prof.style(1, 1).lineColour, QColor(0, 0, 255));
        EXPECT_EQ(prof.style(1, 1).line, forms::line::Solid);
        EXPECT_EQ(prof.style(2, 1).symbolColour, QColor(0, 0, 128));
        if (em2) {
            EXPECT_EQ(prof.y(1, 2, 3), 80);
            EXPECT_EQ(prof.style(1, 2).lineColour, QColor(0, 255, 0));
            EXPECT_EQ(prof.style(2, 2).symbolColour, QColor(0, 128, 0));
        }
        EXPECT_EQ(prof.shownCount(2, 1), 0);
        EXPECT_EQ(map.shownCount(2, 1), 0);
        EXPECT_EQ(map.style(1, 1).lineColour, QColor(255, 0, 0));
        EXPECT_EQ(map.style(2, 1).symbolColour, QColor(0, 0, 255));
        expectAxes(map, 90, 310, 45, 155, with + "map");
        EXPECT_EQ(map.header(), "Sample Row Plot:  Row #1 (3 points)");

        // The second row is one site: a symbol alone, a 400 m window, readings from 0.
        p->Command2->click();
        EXPECT_EQ(p->CurrentRow, 2);
        EXPECT_TRUE(arrows(true, false));
        EXPECT_TRUE(p->Command6->isEnabled());
        EXPECT_EQ(prof.style(1, 1).line, forms::line::None);
        expectAxes(prof, 4800, 5200, 0, em2 ? 15.5 : 12.8, with + "one site");
        expectAxes(map, 4800, 5200, 1800, 2200, with + "one site map");
        EXPECT_EQ(map.header(), "Sample Row Plot:  Row #2 (1 point)");
        p->Command1->click();
        EXPECT_EQ(p->CurrentRow, 1);
        EXPECT_TRUE(arrows(false, true));
    }

    // Against Y the profile runs along Y and the map's axes swap with their titles.
    main->mnuY->trigger();
    EXPECT_TRUE(p->PlotByY && !p->PlotByX);
    EXPECT_EQ(p->Chart2D3->x(1, 1, 3), 150);
    EXPECT_EQ(p->Chart2D3->axisTitle(ChartAxis::X), "Y (meters)");
    expectAxes(*p->Chart2D4, 45, 155, 90, 310, "map by Y");
    EXPECT_EQ(p->Chart2D4->axisTitle(ChartAxis::X), "Y (meters)");
    EXPECT_EQ(p->Chart2D4->axisTitle(ChartAxis::Y), "X (meters)");

    // A survey of one row leaves both arrows off, also after "Plot Row" with 1.
    loadRows({3});
    main->mnuX->trigger();
    EXPECT_TRUE(arrows(false, false));
    typeRow("1");
    EXPECT_TRUE(arrows(false, false));
    EXPECT_TRUE(tp.dialogs.messages().empty());
}

TEST_F(RowPanel, TypedRowNumbersRoundHalvesToEvenAndRefuseTheRest) {
    loadRows({2, 3, 2, 4, 2});
    main->mnuX->trigger();
    // In step mode "Plot Row" does nothing.
    p->Text1->setText("3");
    p->Command3_Click();
    EXPECT_EQ(p->CurrentRow, 1);

    p->Option2->select();
    EXPECT_TRUE(p->Command3->isEnabled());
    const char* const range = "Invalid Input: row number out of range";
    const char* const numeric = "Invalid Input: you have to enter a numeric value";
    const struct {
        const char* text;
        int row;             // the row on display afterwards
        const char* message; // nullptr: none
    } cases[] = {{"2.5", 2, nullptr}, {"3.5", 4, nullptr}, {"0", 4, range},     {"6", 4, range},
                 {"99999", 4, range}, {"-1", 4, range},    {"abc", 4, numeric}, {"", 4, numeric},
                 {" 5 ", 5, nullptr}, {"1e9", 5, range},   {"1", 1, nullptr}};
    for (const auto& c : cases) {
        tp.dialogs.clear();
        typeRow(c.text);
        EXPECT_EQ(p->CurrentRow, c.row) << c.text;
        if (c.message) {
            ASSERT_EQ(tp.dialogs.messages().size(), 1u) << c.text;
            EXPECT_EQ(tp.dialogs.last().text, c.message);
            EXPECT_EQ(tp.dialogs.last().buttons, Buttons::OK);
        } else {
            EXPECT_TRUE(tp.dialogs.messages().empty()) << c.text;
        }
        EXPECT_TRUE(p->Option1->isChecked()) << c.text;
        EXPECT_FALSE(p->Command3->isEnabled()) << c.text;
        EXPECT_TRUE(p->Text1->text().isEmpty()) << c.text;
    }
    // Row 4 starts after the 7 sites of rows 1 to 3; row 5 is the last.
    typeRow("4");
    EXPECT_EQ(p->RowStart, 7);
    EXPECT_EQ(p->Chart2D3->pointCount(1, 1), 4);
    EXPECT_EQ(p->Chart2D4->y(1, 1, 1), 401);
    EXPECT_TRUE(arrows(true, true));
    typeRow("5");
    EXPECT_TRUE(arrows(true, false));
}

TEST_F(RowPanel, PrintPutsTheMapAboveTheProfileAndHelpOpensItsDocument) {
    loadRows({3});
    main->mnuX->trigger();
    st.dpiFactor = 2;
    p->Command6->click();
    ASSERT_EQ(tp.printer.layouts.size(), 1u);
    const forms::PrintPage& page = tp.printer.layouts[0].page;
    ASSERT_EQ(page.items.size(), 2u);
    EXPECT_EQ(page.items[0].drawing, static_cast<const forms::PageDrawing*>(p->Chart2D4));
    EXPECT_EQ(page.items[0].rect, QRectF(200, 200, 4000, 4040));
    EXPECT_EQ(page.items[1].drawing, static_cast<const forms::PageDrawing*>(p->Chart2D3));
    EXPECT_EQ(page.items[1].rect, QRectF(200, 2500, 4000, 4040));

    // Without a printer the page goes to a file and a message says so; the pointer returns.
    tp.printer.failure = "Note: no printer; the page was saved as print/charts.pdf";
    p->Command6->click();
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_EQ(tp.dialogs.last().text, tp.printer.failure);
    EXPECT_EQ(tp.dialogs.last().title, "TAVO-Quendle");
    EXPECT_EQ(main->cursor().shape(), Qt::ArrowCursor);

    tp.dialogs.clear();
    p->cmdHelp->click();
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_EQ(tp.dialogs.last().text,
              "Warning!  File resource error.  TAVO can not find the following file:\n" +
                  (dir / "helpdocs" / "hdoc114.rtf").string());
}

TEST_F(RowPanel, MarksFollowThePressesOnBothChartsInMarkingOrder) {
    loadRows({10, 3});
    main->mnuX->trigger();
    forms::Chart& prof = *p->Chart2D3;
    forms::Chart& map = *p->Chart2D4;

    press(prof, 5, 4);
    EXPECT_EQ(p->PickCount, 0) << "4 pixels away is no press on the point";
    press(prof, 5, 3);
    EXPECT_EQ(picks(), std::vector<int>{5});
    EXPECT_EQ(prof.footer(), "1");
    EXPECT_TRUE(p->Command5->isEnabled());
    EXPECT_FALSE(p->Command6->isEnabled());
    // A second-reading point is neither read out nor marked.
    press(prof, 2, 1, 2);
    hover(prof, 2, 1, 2);
    EXPECT_EQ(p->PickCount, 1);
    EXPECT_EQ(prof.footer(), "No Point Selected");

    press(map, 2);
    EXPECT_EQ(map.footer(), "2");
    press(prof, 9);
    p->Command6->setEnabled(true);
    press(map, 2); // unmarks
    EXPECT_FALSE(p->Command6->isEnabled()) << "an unmark disables Print too";
    EXPECT_EQ(picks(), (std::vector<int>{5, 9}));
    EXPECT_EQ(marks(prof), (Marks{{500, em1(5)}, {900, em1(9)}}));
    EXPECT_EQ(marks(prof, 2), (Marks{{500, em1(5) - 5}, {900, em1(9) - 5}}));
    EXPECT_EQ(marks(map), (Marks{{500, 105}, {900, 109}}));

    // The read-out of the point under the pointer, the crosshair over one not yet marked.
    hover(prof, 1, 2);
    EXPECT_EQ(prof.footer(), "UTM X = 100.00, ECa = 20.00");
    EXPECT_EQ(main->cursor().shape(), Qt::CrossCursor);
    hover(map, 5);
    EXPECT_EQ(map.footer(), "UTM X = 500.00, UTM Y = 105.00");
    EXPECT_EQ(main->cursor().shape(), Qt::ArrowCursor);
    hover(map, 5, 4);
    EXPECT_EQ(map.footer(), "No Point Selected");
    p->Chart2D3_MouseMove({Qt::NoButton, Qt::NoModifier, 1, 1});
    EXPECT_EQ(prof.footer(), "No Point Selected");

    // Unmarking the last mark leaves nothing to delete.
    press(prof, 5);
    press(map, 9);
    EXPECT_EQ(p->PickCount, 0);
    EXPECT_FALSE(p->Command5->isEnabled());

    // Against Y the map reads the Y coordinate first.
    main->mnuY->trigger();
    hover(*p->Chart2D4, 3);
    EXPECT_EQ(p->Chart2D4->footer(), "UTM Y = 103.00, UTM X = 300.00");
}

// An EM1 point drawn on the pixel of the site's EM2 point is marked by a press there, though
// the EM2 point lies a fraction of a pixel nearer: taking that one would mark nothing.
TEST_F(RowPanel, AnEM1PointUnderItsEM2PointIsMarked) {
    loadRows({4});
    main->mnuX->trigger();
    forms::Chart& prof = *p->Chart2D3;
    // The pixel row of a reading, read off the drawn scale.
    const double y0 = prof.dataToPixel(1, 200, 0).y(), y1 = prof.dataToPixel(1, 200, 1).y();
    const QPointF at = prof.dataToPixel(1, 200, em1(2));
    const int px = int(std::lround(at.x())), py = int(std::lround(at.y()));
    const auto reading = [&](double pixelRow) { return (pixelRow - y0) / (y1 - y0); };
    std::vector<Point> sites;
    for (int k = 1; k <= 4; ++k)
        sites.push_back({100.0 * k, 100.0 + k, em1(k), em1(k) - 5, 1});
    sites[1].em1 = reading(py + 0.45);
    sites[1].em2 = reading(py + 0.05);
    load(sites);
    main->mnuX->trigger();
    ASSERT_NEAR(prof.dataToPixel(1, 200, sites[1].em1).y(), py + 0.45, 1e-6);
    p->Chart2D3_MouseDown({Qt::LeftButton, Qt::NoModifier, px, py});
    EXPECT_EQ(picks(), std::vector<int>{2});
    EXPECT_EQ(marks(prof), (Marks{{200, sites[1].em1}}));
}

// A 102nd mark is not taken: it would be written past the end of the list.
TEST_F(RowPanel, TheListTakesNoMoreThan101Marks) {
    loadRows({104});
    main->mnuX->trigger();
    forms::Chart& prof = *p->Chart2D3;
    for (int k = 1; k <= 102; ++k)
        press(prof, k);
    EXPECT_EQ(p->PickCount, 101);
    EXPECT_EQ(p->PickList[100], 101);
    EXPECT_EQ(prof.shownCount(2, 1), 101);
    EXPECT_EQ(p->Chart2D4->shownCount(2, 1), 101);
    EXPECT_EQ(prof.footer(), "101");
    // An unmark makes room again.
    press(prof, 50);
    press(prof, 103);
    EXPECT_EQ(p->PickCount, 101);
    EXPECT_EQ(p->PickList[100], 103);
}

TEST_F(RowPanel, DeleteRemovesTheMarkedSitesAndRedrawsTheRow) {
    loadRows({3, 6, 2});
    main->mnuX->trigger();
    p->Command2->click();
    press(*p->Chart2D3, 5);
    press(*p->Chart2D4, 3);
    p->Command5->click();
    EXPECT_EQ(st.store.SiteNum, (std::vector<double>{1, 2, 3, 4, 5, 7, 9, 10, 11}));
    EXPECT_EQ(p->CurrentRow, 2);
    EXPECT_EQ(p->Chart2D3->pointCount(1, 1), 4);
    EXPECT_EQ(p->Chart2D4->header(), "Sample Row Plot:  Row #2 (4 points)");
    EXPECT_EQ(p->PickCount, 0);
    EXPECT_FALSE(p->Command5->isEnabled());
    EXPECT_TRUE(p->Command6->isEnabled());
    EXPECT_TRUE(arrows(true, true));
    EXPECT_FALSE(st.store.OutputSaved) << "the export no longer matches the sites";
    ASSERT_EQ(st.store.LagDist.size(), 10u);
    EXPECT_DOUBLE_EQ(st.store.LagDist[5], std::hypot(200, 2)); // site 5 to site 7
    // Other holders hear of it; the panel, which did it, stays.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(p->Frame1->isVisible() && p->Chart2D3->isVisible());

    // Some sites of row 1: row 1 is drawn afresh.
    p->Command1->click();
    press(*p->Chart2D3, 2);
    p->Command5->click();
    EXPECT_EQ(p->Chart2D4->header(), "Sample Row Plot:  Row #1 (2 points)");
    EXPECT_TRUE(arrows(false, true));
}

TEST_F(RowPanel, EmptyingARowRenumbersTheRestAndShowsEmptyAxes) {
    loadRows({2, 2, 2, 2, 2});
    main->mnuX->trigger();
    typeRow("3");
    press(*p->Chart2D3, 2);
    press(*p->Chart2D3, 1);
    p->Command5->click();
    const SignalStore& s = st.store;
    EXPECT_EQ(s.NumRows, 4);
    std::vector<double> rowsLeft;
    for (const SiteRecord& r : s.SiteData)
        rowsLeft.push_back(r[ColRow]);
    EXPECT_EQ(rowsLeft, (std::vector<double>{1, 1, 2, 2, 3, 3, 4, 4}));
    EXPECT_EQ(p->Chart2D4->header(), "Sample Row Plot:  Row #3 (0 point)");
    for (const forms::Chart* c : {p->Chart2D3, p->Chart2D4}) {
        expectAxes(*c, 0, 200, 0, 2, c->objectName().toStdString());
        EXPECT_EQ(c->shownCount(1, 1), 0);
        EXPECT_TRUE(c->isVisible());
    }
    EXPECT_FALSE(p->Command5->isEnabled());
    EXPECT_TRUE(arrows(true, true));
    // The row that followed now carries number 3 and is next; the one before is row 2.
    p->Command2->click();
    EXPECT_EQ(p->CurrentRow, 3);
    EXPECT_EQ(p->Chart2D4->y(1, 1, 1), 401);
    p->Command1->click();
    p->Command1->click();
    EXPECT_EQ(p->CurrentRow, 1);
    EXPECT_EQ(p->Chart2D4->y(1, 1, 1), 101);
}

// A deletion that leaves no site switches the export, histogram and other data menus off:
// there is nothing left for them.
TEST_F(RowPanel, DeletionsThatLeaveOneRowOrNoneSwitchTheMenusOff) {
    // One row left: the row views and the arrows go off, the other data menus stay.
    loadRows({2, 1});
    main->mnuX->trigger();
    p->Command2->click();
    press(*p->Chart2D4, 1);
    p->Command5->click();
    EXPECT_EQ(st.store.NumRows, 1);
    auto oneRow = allData(true, false);
    for (const char* n : {"mnuRow", "mnuDistance", "mnuGrid", "mnuData", "mnuStat"})
        oneRow[n] = false;
    EXPECT_EQ(menuStates(*main), oneRow);
    EXPECT_TRUE(arrows(false, false));

    // The only site of a one-row survey: no site, no row, every data menu off.
    loadRows({1});
    main->mnuX->trigger();
    press(*p->Chart2D3, 1);
    p->Command5->click();
    EXPECT_EQ(st.store.SiteCount(), 0);
    EXPECT_EQ(st.store.NumRows, 0);
    EXPECT_EQ(menuStates(*main), allData(false, false));
    EXPECT_TRUE(arrows(false, false));
    EXPECT_TRUE(p->Command6->isEnabled());
    EXPECT_EQ(p->Chart2D4->header(), "Sample Row Plot:  Row #1 (0 point)");
}

// The panel closes when the store changes elsewhere: keeping its row and marks through an
// import, "Delete Site(s)" would remove whichever sites of the new survey stood at the old
// positions.
TEST_F(RowPanel, AStoreChangedElsewhereClosesThePanel) {
    loadRows({3, 4});
    main->mnuX->trigger();
    p->Command2->click();
    press(*p->Chart2D3, 1);
    press(*p->Chart2D3, 2);
    importFile("new.txt", record("1", "100", "200", "45", "30") + "\r\n" +
                              record("2", "105", "200", "46", "31") + "\r\n");
    EXPECT_TRUE(p->Frame1->isHidden());
    EXPECT_TRUE(p->Chart2D3->isHidden() && p->Chart2D4->isHidden());
    EXPECT_EQ(p->PickCount, 0);
    EXPECT_FALSE(p->Command5->isEnabled());
    p->Command5->click();
    EXPECT_EQ(st.store.SiteCount(), 2);

    // A step of another window reaches the panel through the main window: new readings.
    loadRows({3, 4});
    main->mnuX->trigger();
    press(*p->Chart2D3, 1);
    main->mnuAdjust_Click();
    frmAdjustData* adjust = st.windows.find<frmAdjustData>();
    ASSERT_NE(adjust, nullptr);
    adjust->txtAdjEC1->setText("1");
    adjust->cmdCompute_Click();
    EXPECT_TRUE(p->Frame1->isHidden() && p->Chart2D3->isHidden());
    EXPECT_EQ(p->PickCount, 0);
    EXPECT_FALSE(p->Command5->isEnabled());
    adjust->close();

    // "Finished" closes it too, and the next opener starts on row 1 again.
    loadRows({3, 4});
    main->mnuY->trigger();
    p->Command2->click();
    press(*p->Chart2D3, 1);
    main->mnuData->setEnabled(false);
    p->Command4->click();
    EXPECT_EQ(p->PickCount, 0);
    EXPECT_TRUE(main->mnuData->isEnabled());
    EXPECT_TRUE(p->Frame1->isHidden() && p->Chart2D3->isHidden());
    main->mnuX->trigger();
    EXPECT_EQ(p->CurrentRow, 1);
    EXPECT_FALSE(p->Command6->isEnabled()) << "the opener keeps Print as the mark left it";
}

// Writes an offscreen picture of the main window with the panel and marks on every run, and
// checks that both charts draw their titles, ticks and the row's line and marks, with every
// caption fitting.
TEST_F(RowPanel, Screenshot) {
    std::vector<Point> sites;
    for (int k = 0; k < 40; ++k)
        sites.push_back({634000 + 3.0 * k, 4078000 + 0.4 * k + (k % 7) * 0.3,
                         40 + 12 * std::sin(k / 5.0), 28 + 8 * std::cos(k / 6.0), 1});
    for (int k = 0; k < 30; ++k)
        sites.push_back({634000 + 3.0 * k, 4078012 + 0.2 * k, 50, 30, 2});
    load(sites);
    while (main->Timer1->isActive())
        main->Timer1_Timer();
    main->mnuX->trigger();
    QCoreApplication::processEvents();
    press(*p->Chart2D3, 12);
    press(*p->Chart2D4, 25);
    press(*p->Chart2D3, 31);
    hover(*p->Chart2D4, 8);
    QCoreApplication::processEvents();
    forms::testing::saveScreenshot(main.get(), "quendle_rowpanel", dir.path());

    auto titles = [](const forms::Chart& c) {
        std::vector<std::string> t;
        for (const forms::testing::DrawnText& d : forms::testing::drawnTexts(c).titles)
            t.push_back(d.text.toStdString());
        return t;
    };
    using ::testing::IsSupersetOf;
    EXPECT_THAT(titles(*p->Chart2D3), IsSupersetOf({"X (meters)", "ECa (mS/m)"}));
    // Drawn as rich text, the header's two blanks show as one.
    EXPECT_THAT(titles(*p->Chart2D4),
                IsSupersetOf({"Sample Row Plot: Row #1 (40 points)", "X (meters)", "Y (meters)"}));
    for (const forms::Chart* c : {p->Chart2D3, p->Chart2D4}) {
        const forms::testing::DrawnTexts t = forms::testing::drawnTexts(*c);
        EXPECT_FALSE(t.xTicks.empty() || t.yTicks.empty()) << c->objectName().toStdString();
        // The row's line and its marks, not only background, grid and axes.
        EXPECT_GE(forms::testing::distinctColours(c->image(), c->plotArea().toAlignedRect()), 6)
            << c->objectName().toStdString();
    }
    EXPECT_THAT(forms::testing::unfitCaptions(main.get()), ::testing::IsEmpty());
}
