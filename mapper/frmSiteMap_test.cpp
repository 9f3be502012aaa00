// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapper/frmSiteMap.h"

#include "forms/controls.h"
#include "forms/picturebox.h"
#include "forms/testing/screenshot.h"
#include "forms/testing/textfit.h"
#include "mapper/frmSmoothEM.h"
#include "mapper/testfixture.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <cmath>
#include <gmock/gmock.h>

namespace {

using mapper::frmSiteMap;

struct Site {
    double x, y;
    int cls;
    double delta;
};

struct Finder : mapper::testing::Program {
    frmSiteMap* w = nullptr;

    // A filtered table of the given sites (delta in column 3) and the finder opened on it.
    void open(const std::vector<Site>& sites) {
        mapper::MapData& d = st.data;
        d.RowCount = static_cast<int>(sites.size());
        d.ColCount = 2;
        d.ColLabel = {"EMsmooth", "EMdelta"};
        d.DataMat.reset(d.RowCount, 4);
        d.DDClass.clear();
        for (int i = 0; i < d.RowCount; ++i) {
            const Site& s = sites[static_cast<std::size_t>(i)];
            d.DataMat(i, 0) = s.x;
            d.DataMat(i, 1) = s.y;
            d.DataMat(i, 3) = s.delta;
            d.DDClass.push_back(s.cls);
        }
        d.DeltaCol = 3;
        main->mnuTile_Click();
        w = st.windows.find<frmSiteMap>();
        ASSERT_NE(w, nullptr);
    }

    QPointF mapPos(double x, double y) const {
        const auto& b = st.finder.Box;
        return {(x - b.xmin) / (b.xmax - b.xmin), 1 - (y - b.ymin) / (b.ymax - b.ymin)};
    }
    // Colour of the map at a survey position, optionally a few pixels beside it.
    QColor colourAt(double x, double y, QPoint beside = {}) const {
        const QPointF p = w->MGrid->toPixel(mapPos(x, y).x(), mapPos(x, y).y());
        return w->MGrid->image().pixelColor(p.toPoint() + beside);
    }
    // Some pixel of the 5 by 5 square around a survey position has the colour.
    bool around(double x, double y, const QColor& c) const {
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                if (colourAt(x, y, {dx, dy}) == c)
                    return true;
        return false;
    }
    void pick(double x, double y) {
        const QPointF p = mapPos(x, y);
        w->MGrid_MouseMove(p.x(), p.y());
        w->MGrid_MouseDown(p.x(), p.y());
    }
    void threadLine(QPointF a, QPointF b) {
        w->cmdDefine_Click();
        pick(a.x(), a.y());
        pick(b.x(), b.y());
        w->cmdThread_Click();
    }

    // Draw-down points on two steep and three flat places; the last lies 1 from both flat
    // lines Y = 50 and Y = 51, farther from the others.
    static std::vector<Site> threadSites() {
        return {{0, 0, 0, -1},    {10, 10, 0, -2}, {0, 50, -1, -1},
                {100, 50, 0, -1}, {0, 52, 0, -1},  {100, 52, 0, -3},
                {40, 51, 0, -1},  {50, 25, 2, 1},  {60, 30, 1, -0.5}};
    }
};

TEST_F(Finder, GridFiltersPrecisionAndCursor) {
    // Sites over X 0..10, Y 0..4; a class -2 point at (4, 1).
    open({{0, 0, 2, 1},
          {10, 4, 2, 1},
          {2, 1, 0, -1},
          {4, 1, -2, -2},
          {6, 1, -1, -4},
          {8, 3, 1, -0.5}});
    EXPECT_EQ(w->windowTitle(), " Tile Line Finder");
    EXPECT_FALSE(w->frameThread->isVisibleTo(w));
    EXPECT_FALSE(w->txtXloc->isVisibleTo(w));
    EXPECT_FALSE(w->mnusubView->isEnabled());
    EXPECT_FALSE(w->mnusubSaveRawTLD->isEnabled());
    EXPECT_EQ(st.finder.NumDDP, 3);
    EXPECT_EQ(st.finder.MinDelta, -4);

    w->mnusubGrid_Click();
    const auto& b = st.finder.Box;
    EXPECT_NEAR(b.xmin, -0.5, 1e-12);
    EXPECT_NEAR(b.xmax, 10.5, 1e-12);
    EXPECT_NEAR(b.ymin, -3.5, 1e-12);
    EXPECT_NEAR(b.ymax, 7.5, 1e-12);
    EXPECT_EQ(w->lblSMT->text(), "Apparent Negative Draw Down Points");
    EXPECT_TRUE(w->frameThread->isVisibleTo(w) && w->frameReDisplay->isVisibleTo(w));
    EXPECT_TRUE(w->opt1ddp->isChecked());
    EXPECT_FALSE(w->mnusubGrid->isEnabled());
    const QColor red = forms::qbColor(4), white = forms::qbColor(15);
    EXPECT_EQ(colourAt(8, 3), red) << "a row below its trend";
    EXPECT_EQ(colourAt(4, 1), red);

    // The class -2 point shows down to "moderate" and hides from "moderately wide".
    for (int level = 0; level < 5; ++level) {
        w->optLD[static_cast<std::size_t>(level)]->select();
        EXPECT_EQ(st.finder.LateralLevel, -level);
        EXPECT_EQ(colourAt(4, 1), level <= 2 ? red : white) << level;
    }
    // Drops of 25%, 50% and 100%: at 60 only the deepest stays.
    w->optLD[0]->select();
    w->VSD->setValue(60);
    EXPECT_EQ(w->txtSSD->text(), "60");
    EXPECT_EQ(colourAt(6, 1), red);
    EXPECT_EQ(colourAt(4, 1), white);
    EXPECT_EQ(colourAt(2, 1), white);
    w->optLD[1]->select();
    EXPECT_EQ(colourAt(4, 1), red) << "a level click shows every drop again";
    EXPECT_EQ(w->VSD->value(), 60);

    w->HSP->setValue(10);
    EXPECT_EQ(w->txtP->text(), "1.0");
    EXPECT_DOUBLE_EQ(st.finder.PrecisionFrac, 0.01);
    w->HSP->setValue(30);
    EXPECT_EQ(w->txtP->text(), "3.0");

    const double u = (12.3456789 + 0.5) / 11;
    w->MGrid_MouseMove(u, 0.5);
    EXPECT_EQ(w->txtXloc->text(), "12.3");
    EXPECT_EQ(w->txtYloc->text(), "2.0");
    w->opt5ddp->select();
    ASSERT_TRUE(w->opt5ddp->isChecked());
    ASSERT_FALSE(w->opt1ddp->isChecked());
    w->MGrid_MouseMove(u, 0.5);
    EXPECT_EQ(w->txtXloc->text(), "12.34568");
    EXPECT_EQ(w->MGrid->cursor().shape(), Qt::ArrowCursor);
    w->cmdDefine_Click();
    w->MGrid_MouseMove(u, 0.5);
    EXPECT_EQ(w->MGrid->cursor().shape(), Qt::CrossCursor);
}

TEST_F(Finder, ThreadUndoAssignAndOptimize) {
    open(threadSites());
    w->mnusubGrid_Click();
    auto& f = st.finder;
    w->cmdDefine_Click();
    EXPECT_FALSE(w->cmdDefine->isEnabled() || w->cmdDone->isEnabled() || w->cmdUndo->isEnabled());
    pick(1, 1);
    EXPECT_EQ(f.PickCount, 1);
    EXPECT_EQ(f.ThreadCount, 1);
    EXPECT_EQ(f.FirstPick, 1);
    EXPECT_TRUE(w->cmdUndo->isEnabled());
    EXPECT_EQ(colourAt(0, 0), forms::qbColor(9));
    pick(0.5, 0.5);
    EXPECT_EQ(f.PickCount, 1) << "the first point again is no second point";
    pick(9, 9);
    EXPECT_EQ(f.SecondPick, 2);
    EXPECT_FALSE(f.PickMode);
    EXPECT_TRUE(w->cmdThread->isEnabled());
    w->cmdThread_Click();
    EXPECT_EQ(w->txtThreads->text(), "1");
    EXPECT_TRUE(w->cmdDefine->isEnabled() && w->cmdDone->isEnabled());

    // Undo after Thread: the count drops, the next pick is the new second point.
    w->cmdUndo_Click();
    EXPECT_EQ(w->txtThreads->text(), "0");
    // Red again (over the blue of the pick) beside the white of the removed line.
    EXPECT_TRUE(around(10, 10, forms::qbColor(4)));
    EXPECT_FALSE(around(10, 10, forms::qbColor(9)));
    EXPECT_EQ(colourAt(5, 5), forms::qbColor(15));
    EXPECT_TRUE(f.PickMode);
    EXPECT_EQ(f.ThreadCount, 1);
    pick(10, 10);
    EXPECT_EQ(f.SecondPick, 2);
    EXPECT_EQ(f.ThreadTable[1].row2, 2);
    w->cmdThread_Click();
    threadLine({0, 50}, {100, 50});
    threadLine({0, 52}, {100, 52});
    EXPECT_EQ(w->txtThreads->text(), "3");

    // Assign at 3% (3.3 in a box of side 110): the points at Y = 52 fall to line 2, line 3 gets
    // none.
    w->HSP->setValue(30);
    w->cmdDone_Click();
    EXPECT_EQ(w->lblSMT->text(), "Threaded (non-optimized) Tile Lines");
    EXPECT_EQ(f.ThreadTable[1].form, 0) << "10 apart in X and in Y";
    EXPECT_EQ(f.DDAssign, (std::vector<int>{0, 101, 101, 102, 102, 102, 102, 102}));
    EXPECT_EQ(w->txtDDPs->text(), "7");
    EXPECT_EQ(colourAt(40, 51), forms::qbColor(2));
    tp.dialogs.clear();
    w->mnusubOTLI_Click();
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_NE(tp.dialogs.last().text.find("line(s) 3 cannot"), std::string::npos);
    EXPECT_TRUE(f.FinalLineMatrix.empty());
    EXPECT_TRUE(f.FitMode.empty());

    // At 1.5% (1.65) the point at (40, 51) is within reach of lines 2 and 3 and goes to 2.
    w->HSP->setValue(15);
    w->cmdDone_Click();
    EXPECT_EQ(f.DDAssign, (std::vector<int>{0, 101, 101, 102, 102, 103, 103, 102}));
    tp.dialogs.clear();
    tp.dialogs.answer(forms::Answer::Yes);
    w->mnusubOTLI_Click();
    EXPECT_EQ(tp.dialogs.last().buttons, forms::Buttons::YesNo);
    EXPECT_EQ(tp.dialogs.last().text,
              "Please be aware that you can define NO additional tile lines, once this procedure "
              "is invoked.\nNote: this procedure will optimize each tile line individually.\nAre "
              "you sure you wish to continue?");
    EXPECT_EQ(f.FitMode, "Individual");
    ASSERT_EQ(f.FinalLineMatrix.size(), 4u);
    // Box X -5..105, Y -29..81. Line 1, X = Y, reads X + 5 = b0 + (Y + 29): b0 = -24.
    EXPECT_EQ(f.FinalLineMatrix[1].code, 101);
    EXPECT_NEAR(f.FinalLineMatrix[1].b0, -24, 1e-9);
    EXPECT_NEAR(f.FinalLineMatrix[1].b1, 1, 1e-12);
    // Line 3 (Y = 52) has the largest intercept, 52 + 29.
    EXPECT_EQ(f.FinalLineMatrix[3].code, 103);
    EXPECT_NEAR(f.FinalLineMatrix[3].b0, 81, 1e-9);
    EXPECT_FALSE(w->frameThread->isVisibleTo(w));
    EXPECT_FALSE(w->mnusubGrid->isEnabled());
    EXPECT_TRUE(w->mnusubView->isEnabled() && w->mnusubCFM->isEnabled() &&
                w->mnusubSaveRawTLD->isEnabled());
    EXPECT_EQ(w->lblSMT->text(), "Optimized Tile Line Locations");
}

TEST_F(Finder, ShortageMessagesAskNothing) {
    open(threadSites());
    w->mnusubGrid_Click();
    threadLine({0, 0}, {10, 10});
    w->cmdDone_Click();
    EXPECT_EQ(w->txtDDPs->text(), "2");
    tp.dialogs.clear();
    w->mnusubOTLI_Click();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"You need to define and assign at least "
                                                       "one tile line before invoking this "
                                                       "procedure."});

    // Restart on one flat line that takes five points.
    w->close();
    open(threadSites());
    w->mnusubGrid_Click();
    w->HSP->setValue(30);
    threadLine({0, 50}, {100, 50});
    w->cmdDone_Click();
    EXPECT_EQ(w->txtDDPs->text(), "5");
    tp.dialogs.clear();
    w->mnusubOTLP_Click();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"You need to define and assign at least "
                                                       "two tile lines before invoking this "
                                                       "procedure."});
    EXPECT_TRUE(tp.dialogs.scriptUsedUp());
    EXPECT_TRUE(st.finder.FinalLineMatrix.empty());
}

TEST_F(Finder, ReopeningAndDataChanges) {
    open(threadSites());
    w->mnusubGrid_Click();
    w->optLD[2]->select();
    w->cmdDefine_Click();
    pick(0, 0);
    // Closed between the two picks: the next opening starts with no line and no pick.
    w->mnusubRx_Click();
    main->mnuTile_Click();
    w = st.windows.find<frmSiteMap>();
    EXPECT_FALSE(st.finder.PickMode);
    EXPECT_EQ(st.finder.PickCount, 0);
    EXPECT_EQ(st.finder.ThreadCount, 0);
    EXPECT_EQ(st.finder.LateralLevel, -2) << "the lateral level outlives the window";
    w->mnusubGrid_Click();
    pick(0, 0);
    EXPECT_EQ(st.finder.ThreadCount, 0);

    // Columns added (or a new import) close the finder and clear its tables.
    st.finder.FitMode = "Parallel";
    st.dataChanged(mapper::kind::All);
    EXPECT_EQ(st.windows.find<frmSiteMap>(), nullptr);
    EXPECT_TRUE(st.finder.FitMode.empty());
    EXPECT_EQ(st.finder.LateralLevel, 0);
    EXPECT_EQ(st.finder.NumDDP, 0);
}

TEST_F(Finder, NoDrawDownPoints) {
    open({{0, 0, 2, 1}, {5, 5, 1, -1}, {10, 10, 2, 2}});
    EXPECT_EQ(st.finder.NumDDP, 0);
    w->mnusubGrid_Click();
    w->VSD->setValue(50);
    w->cmdDefine_Click();
    pick(5, 5);
    EXPECT_EQ(st.finder.PickCount, 0);
    w->cmdDone_Click();
    EXPECT_EQ(w->txtDDPs->text(), "0");
    tp.dialogs.clear();
    w->mnusubOTLI_Click();
    EXPECT_TRUE(tp.dialogs.shown.empty());
    EXPECT_EQ(w->lblSMT->text(), "Apparent Negative Draw Down Points");
}

// Every site at one position, to the last bit or a unit in the last place apart: no map window
// can be set, and the finder says so as the raster window does, drawing nothing. It once
// divided 0 by 0 and handed the picture a NaN.
TEST_F(Finder, SitesAtOnePositionAreRefusedAsTheRasterWindowRefusesThem) {
    for (double second : {7.0, std::nextafter(7.0, 8.0)}) {
        SCOPED_TRACE(second);
        open({{7, 3, 0, -1}, {second, 3, 0, -2}, {7, 3, 2, 1}});
        const QImage before = w->MGrid->image();
        tp.dialogs.clear();
        w->mnusubGrid_Click();
        EXPECT_EQ(messageTexts(),
                  std::vector<std::string>{
                      "All survey sites lie at one and the same position, so no map window can "
                      "be set around them.\nA tile line map needs sites spread over the field."});
        EXPECT_TRUE(tp.dialogs.last().beepBefore);
        EXPECT_EQ(w->MGrid->image(), before);
        EXPECT_FALSE(w->frameThread->isVisibleTo(w));
        EXPECT_TRUE(w->mnusubGrid->isEnabled());
        w->close();
    }
}

TEST_F(Finder, HelpDocuments) {
    open(threadSites());
    tp.dialogs.clear();
    w->mnusubGTLHelp_Click();
    w->mnusubSSMapHelp_Click();
    w->mnusubOSHelp_Click();
    ASSERT_EQ(tp.dialogs.messages().size(), 3u);
    EXPECT_NE(tp.dialogs.messages()[0].text.find("hdoc37.rtf"), std::string::npos);
    EXPECT_NE(tp.dialogs.messages()[2].text.find("hdoc39.rtf"), std::string::npos);
}

// Writes pictures of the filter window and of the finder's grid, threaded and fitted lines on
// every run, for a look, and checks that each step changes the drawn grid and the captions fit.
TEST_F(Finder, Screenshots) {
    std::vector<Site> sites;
    // Twelve lines across three tiles at Y = 0.6 X + 20, 0.6 X + 50 and 0.6 X + 80.
    for (int line = 0; line < 12; ++line)
        for (int i = 0; i <= 100; ++i) {
            const double x = line * 9.0, y = i;
            const double r = std::fmod(y - 0.6 * x - 20 + 300, 30.0);
            const bool dip = r < 1 || r > 29;
            sites.push_back({x, y, dip ? (i % 3 == 0 ? -1 : 0) : (i % 4 == 0 ? 1 : 2),
                             dip ? -1.0 - (i % 5) : 0.5});
        }
    open(sites);
    w->mnusubGrid_Click();
    forms::testing::saveScreenshot(w, "lorvane_frmSiteMap_grid", dir.path());
    // The sites in their class colours over the tile grid.
    const QImage grid = w->MGrid->image();
    EXPECT_GE(forms::testing::distinctColours(grid), 5);
    EXPECT_THAT(forms::testing::unfitCaptions(w), ::testing::IsEmpty());
    auto near = [&](double x, double y) {
        int best = 1;
        double bd = 1e9;
        for (int k = 1; k <= st.finder.NumDDP; ++k) {
            const int r = st.finder.DDRow[static_cast<std::size_t>(k)];
            const double d = std::hypot(st.finder.SiteX[static_cast<std::size_t>(r)] - x,
                                        st.finder.SiteY[static_cast<std::size_t>(r)] - y);
            if (d < bd) {
                bd = d;
                best = r;
            }
        }
        return QPointF(st.finder.SiteX[static_cast<std::size_t>(best)],
                       st.finder.SiteY[static_cast<std::size_t>(best)]);
    };
    threadLine(near(0, 20), near(99, 79.4));
    threadLine(near(0, 50), near(72, 93.2));
    threadLine(near(0, 80), near(27, 96.2));
    w->cmdDone_Click();
    forms::testing::saveScreenshot(w, "lorvane_frmSiteMap_threaded", dir.path());
    const QImage threaded = w->MGrid->image();
    EXPECT_NE(threaded, grid) << "the threaded lines are drawn";
    tp.dialogs.answer(forms::Answer::Yes);
    w->mnusubOTLP_Click();
    EXPECT_EQ(st.finder.FitMode, "Parallel");
    forms::testing::saveScreenshot(w, "lorvane_frmSiteMap_fitted", dir.path());
    EXPECT_NE(w->MGrid->image(), threaded) << "the fitted lines are drawn";
    w->close();

    main->Label7[0]->setText("EMv");
    st.data.ColCount = 4;
    st.data.ColLabel = {"EMv", "EMh", "1st-PCS", "2nd-PCS"};
    st.data.SvySignalCount = 2;
    st.data.LineNum.assign(static_cast<std::size_t>(st.data.RowCount), 1);
    st.SmoothedEM = true;
    main->mnuSmoothEM_Click();
    auto* f = st.windows.find<mapper::frmSmoothEM>();
    ASSERT_NE(f, nullptr);
    forms::testing::saveScreenshot(f, "lorvane_frmSmoothEM", dir.path());
    EXPECT_THAT(forms::testing::unfitCaptions(f), ::testing::IsEmpty());
}

} // namespace
