// SPDX-License-Identifier: GPL-3.0-or-later
// The survey grid plot and the lag distance plots on the main window, through its menus.
#include "forms/chart.h"
#include "forms/testing/screenshot.h"
#include "signal/frmDataEdit.h"
#include "signal/frmStat.h"
#include "window_fixture.h"

#include <QAction>
#include <QGroupBox>
#include <QImage>
#include <cmath>

using namespace quendle;
using forms::ChartAxis;
using quendle::testing::Program;

namespace {

struct SurveyPlots : Program {
    // Sites at the given coordinates in the given rows; rows as the assignment leaves them.
    void load(const std::vector<std::pair<double, double>>& xy, const std::vector<double>& rows,
              int numRows) {
        SignalStore& s = st.store;
        s.SiteData.clear();
        for (std::size_t i = 0; i < xy.size(); ++i)
            s.SiteData.push_back({xy[i].first, xy[i].second, 40, 30, rows[i]});
        s.SiteNum.assign(xy.size(), 0);
        s.NumRows = numRows;
        main->SetMenuStates();
    }
    // Draws what the chart shows, as the screen would.
    static bool paints(const forms::Chart& c) { return !c.image().isNull(); }
};

TEST_F(SurveyPlots, GridTakesTheCoordinateRangesWithMarginsAndOneColourPerRow) {
    start();
    // 16 rows of one site, then two sites in a 17th; X 100 .. 300, Y 50 .. 70.
    std::vector<std::pair<double, double>> xy;
    std::vector<double> rows;
    for (int r = 1; r <= 16; ++r) {
        xy.push_back({100.0 + 10 * r, r == 1 ? 50.0 : 60.0});
        rows.push_back(r);
    }
    xy.push_back({300, 70});
    xy.push_back({100, 65});
    rows.insert(rows.end(), {17, 17});
    load(xy, rows, 17);
    main->Chart2D1->setVisible(true);
    main->RowPanel->Frame1->setVisible(true);
    main->mnuGrid->trigger();

    forms::Chart& c = *main->Chart2D2;
    EXPECT_FALSE(c.isHidden());
    EXPECT_TRUE(main->Chart2D1->isHidden());
    EXPECT_TRUE(main->RowPanel->Frame1->isHidden());
    EXPECT_EQ(c.header(), "Sample Grid Plot");
    EXPECT_DOUBLE_EQ(c.axisMin(ChartAxis::X), 90);
    EXPECT_DOUBLE_EQ(c.axisMax(ChartAxis::X), 310);
    EXPECT_DOUBLE_EQ(c.axisMin(ChartAxis::Y), 49);
    EXPECT_DOUBLE_EQ(c.axisMax(ChartAxis::Y), 71);
    EXPECT_DOUBLE_EQ(main->CoordMargin, 10);
    EXPECT_DOUBLE_EQ(main->EMMargin, 1);
    EXPECT_DOUBLE_EQ(main->AxisXMin, 90);
    EXPECT_DOUBLE_EQ(main->AxisXMax, 310);
    EXPECT_DOUBLE_EQ(main->AxisYMin, 49);
    EXPECT_DOUBLE_EQ(main->AxisYMax, 71);

    ASSERT_EQ(c.seriesCount(1), 17);
    EXPECT_EQ(c.pointCount(1, 1), 1);
    ASSERT_EQ(c.pointCount(1, 17), 2);
    EXPECT_EQ(c.x(1, 17, 2), 100);
    EXPECT_EQ(c.y(1, 17, 2), 65);
    EXPECT_EQ(c.style(1, 1).symbolColour, QColor(0, 0, 128));    // navy
    EXPECT_EQ(c.style(1, 14).symbolColour, QColor(255, 255, 0)); // yellow
    EXPECT_EQ(c.style(1, 15).symbolColour, QColor(0, 0, 0));     // black
    EXPECT_EQ(c.style(1, 16).symbolColour, QColor(0, 0, 128));   // navy again
    EXPECT_EQ(c.style(1, 3).line, forms::line::None);
    EXPECT_EQ(c.style(1, 3).symbol, forms::symbol::Dot);
    EXPECT_EQ(st.store.RowPoints[17], 2);
    EXPECT_TRUE(paints(c));
}

// Counts that do not match NumRows, more runs than the counts hold, and a range of no width:
// the plot takes no more sites than there are and still draws.
TEST_F(SurveyPlots, GridNeverReadsPastTheSitesOrTheCounts) {
    start();
    forms::Chart& c = *main->Chart2D2;
    // NumRows above the runs counted, with old counts left in the upper rows.
    st.store.RowPoints.fill(50);
    load({{5, 5}, {5, 5}, {5, 5}}, {1, 1, 2}, 200);
    main->mnuGrid_Click();
    int shown = 0;
    for (int r = 1; r <= c.seriesCount(1); ++r)
        shown += c.pointCount(1, r);
    EXPECT_EQ(shown, 3);
    EXPECT_DOUBLE_EQ(main->CoordMargin, 0);
    EXPECT_TRUE(paints(c));

    // 400 alternating numbers: 400 runs, and a NumRows beyond the counts.
    std::vector<std::pair<double, double>> xy;
    std::vector<double> rows;
    for (int i = 0; i < 400; ++i) {
        xy.push_back({static_cast<double>(i), 0});
        rows.push_back(1 + i % 2);
    }
    load(xy, rows, 300);
    main->mnuGrid_Click();
    EXPECT_EQ(c.seriesCount(1), MaxRows);
    shown = 0;
    for (int r = 1; r <= c.seriesCount(1); ++r)
        shown += c.pointCount(1, r);
    EXPECT_EQ(shown, 250);

    // No rows yet: no series, the axes still from the coordinates.
    load({{0, 0}, {10, 20}}, {0, 0}, 0);
    main->mnuGrid_Click();
    EXPECT_EQ(c.seriesCount(1), 0);
    EXPECT_DOUBLE_EQ(c.axisMax(ChartAxis::Y), 21);
}

TEST_F(SurveyPlots, LagPlotsOfEachMeasure) {
    start();
    // Steps (3,4), (0,6), (-5,0): true 5, 6, 5; X 3, 0, 5; Y 4, 6, 0.
    load({{0, 0}, {3, 4}, {3, 10}, {-2, 10}}, {1, 1, 1, 1}, 1);
    st.store.MinRowDist = 5.5;
    const struct {
        QAction* entry;
        const char* header;
        std::vector<double> lags;
        double yMax;
    } variants[] = {
        {main->mnuTrue_Dis, "Sample Distance Plot (True Distance)", {5, 6, 5}, 6},
        {main->mnuX_Dis, "Sample Distance Plot (By X)", {3, 0, 5}, 5.5},
        {main->mnuY_Dis, "Sample Distance Plot (By Y)", {4, 6, 0}, 6},
    };
    forms::Chart& c = *main->Chart2D1;
    for (const auto& v : variants) {
        main->Chart2D2->setVisible(true);
        v.entry->trigger();
        EXPECT_FALSE(c.isHidden()) << v.header;
        EXPECT_TRUE(main->Chart2D2->isHidden());
        EXPECT_EQ(c.header(), v.header);
        ASSERT_EQ(c.seriesCount(1), 2);
        ASSERT_EQ(c.pointCount(1, 1), 3);
        ASSERT_EQ(c.pointCount(1, 2), 3);
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(c.x(1, 1, i), i);
            EXPECT_DOUBLE_EQ(c.y(1, 1, i), v.lags[static_cast<std::size_t>(i - 1)]) << v.header;
            EXPECT_EQ(c.y(1, 2, i), 5.5);
        }
        EXPECT_EQ(c.axisMin(ChartAxis::X), 0);
        EXPECT_EQ(c.axisMax(ChartAxis::X), 4);
        EXPECT_EQ(c.axisMin(ChartAxis::Y), 0);
        EXPECT_EQ(c.axisMax(ChartAxis::Y), v.yMax) << v.header;
        EXPECT_EQ(c.style(1, 1).line, forms::line::Solid);
        EXPECT_EQ(c.style(1, 1).lineColour, QColor(0, 0, 255));
        EXPECT_EQ(c.style(1, 2).line, forms::line::Broken);
        EXPECT_EQ(c.style(1, 2).lineColour, QColor(255, 0, 0));
        EXPECT_EQ(c.style(1, 1).symbol, forms::symbol::None);
        EXPECT_EQ(c.style(1, 2).symbol, forms::symbol::None);
    }
    // A lag plot rebuilt its vector for the current sites.
    EXPECT_EQ(st.store.LagDistY, (std::vector<double>{0, 4, 6, 0, 0}));
}

TEST_F(SurveyPlots, LagPlotsOfOneAndTwoSites) {
    start();
    forms::Chart& c = *main->Chart2D1;
    st.store.MinRowDist = 7;
    load({{1, 1}}, {1}, 1);
    main->mnuTrue_Dis_Click();
    EXPECT_EQ(c.pointCount(1, 1), 0);
    EXPECT_EQ(c.pointCount(1, 2), 0);
    EXPECT_EQ(c.axisMax(ChartAxis::X), 1);
    EXPECT_EQ(c.axisMax(ChartAxis::Y), 7);
    EXPECT_TRUE(paints(c));

    // Two sites: one point each, shown as symbols at X 1.
    load({{1, 1}, {1, 4}}, {1, 1}, 1);
    main->mnuTrue_Dis_Click();
    ASSERT_EQ(c.pointCount(1, 1), 1);
    EXPECT_EQ(c.x(1, 1, 1), 1);
    EXPECT_EQ(c.y(1, 1, 1), 3);
    EXPECT_EQ(c.style(1, 1).symbol, forms::symbol::Dot);
    EXPECT_EQ(c.style(1, 1).symbolColour, QColor(0, 0, 255));
    EXPECT_EQ(c.style(1, 2).symbol, forms::symbol::Dot);
    EXPECT_EQ(c.style(1, 2).symbolColour, QColor(255, 0, 0));
    EXPECT_EQ(c.axisMax(ChartAxis::X), 2);
    EXPECT_EQ(c.axisMax(ChartAxis::Y), 7); // the row break lies above every lag

    // Every lag 0 and no row break: a range of no height still draws.
    st.store.MinRowDist = 0;
    load({{1, 1}, {1, 1}, {1, 1}}, {1, 1, 1}, 1);
    main->mnuX_Dis_Click();
    EXPECT_EQ(c.style(1, 1).symbol, forms::symbol::None);
    EXPECT_EQ(c.axisMax(ChartAxis::Y), 0);
    EXPECT_TRUE(paints(c));
}

// Writes offscreen pictures of the plots and the row windows on every run, for a look at their
// layout: 20 passes of 40 sites driven back and forth. Each window must open and each picture be
// written; nothing in them is checked.
TEST_F(SurveyPlots, Screenshots) {
    start();
    std::vector<std::pair<double, double>> xy;
    std::vector<double> rows;
    for (int r = 0; r < 20; ++r)
        for (int j = 0; j < 40; ++j) {
            xy.push_back(
                {634000.0 + (r % 2 ? 39 - j : j) * 3.0, 4078000.0 + 12.0 * r + std::sin(j / 5.0)});
            rows.push_back(r + 1);
        }
    load(xy, rows, 20);
    st.store.HasEM2 = true;
    st.store.MinRowDist = 10;
    main->show();
    main->mnuGrid->trigger();
    forms::testing::saveScreenshot(main.get(), "quendle_grid", dir.path());
    main->mnuTrue_Dis->trigger();
    forms::testing::saveScreenshot(main.get(), "quendle_lag", dir.path());
    main->mnuStat->trigger();
    auto* stat = st.windows.find<frmStat>();
    ASSERT_NE(stat, nullptr);
    forms::testing::saveScreenshot(stat, "quendle_frmStat", dir.path());
    main->mnuData->trigger();
    auto* edit = st.windows.find<frmDataEdit>();
    ASSERT_NE(edit, nullptr);
    forms::testing::saveScreenshot(edit, "quendle_frmDataEdit", dir.path());
    edit->Option1->select();
    forms::testing::saveScreenshot(edit, "quendle_frmDataEdit_join", dir.path());
}

} // namespace
