// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapper/frmDDSettings.h"

#include <QPointer>

#include "forms/controls.h"
#include "forms/picturebox.h"
#include "forms/printer.h"
#include "forms/processes.h"
#include "forms/testing/screenshot.h"
#include "forms/testing/textfit.h"
#include "mapper/frmSiteMap.h"
#include "mapper/testfixture.h"
#include "runtime/files.h"
#include "runtime/index.h"

#include <cmath>
#include <gmock/gmock.h>

#include <QAction>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>

namespace {

using mapper::frmDDSettings;
using mapper::frmSiteMap;

using rt::at;

struct Site {
    double x, y, smooth, delta;
    int line, cls;
};

// The finder on a filtered table (smoothed values in column 2, differences in column 3),
// its grid shown and fitted lines put in place of an optimisation run.
struct DDMap : mapper::testing::Program {
    frmSiteMap* w = nullptr;

    void open(const std::vector<Site>& sites) {
        st.appDir = dir.path();
        std::filesystem::create_directories(dir.path() / "bitmap");
        mapper::MapData& d = st.data;
        d.RowCount = static_cast<int>(sites.size());
        d.ColCount = 2;
        d.ColLabel = {"EMv-smooth", "EMv-delta"};
        d.DataMat.reset(d.RowCount, 4);
        d.DeltaCol = 3;
        for (int i = 0; i < d.RowCount; ++i) {
            const Site& s = sites[at(i)];
            d.DataMat(i, 0) = s.x, d.DataMat(i, 1) = s.y;
            d.DataMat(i, 2) = s.smooth, d.DataMat(i, 3) = s.delta;
            d.LineNum.push_back(s.line);
            d.DDClass.push_back(s.cls);
        }
        main->mnuTile_Click();
        w = st.windows.find<frmSiteMap>();
        ASSERT_NE(w, nullptr);
        w->mnusubGrid_Click();
    }
    // A fitted line Y = y0 + b1 (X - Xs) or, for form 0, X = x0 + b1 (Y - Ys), between the
    // given values of its independent coordinate.
    void fit(int form, double at0, double b1, double from, double to) {
        auto& f = st.finder;
        mapper::tiles::FinalLine r;
        r.number = ++f.ThreadCount;
        r.code = 100 + r.number;
        r.form = form;
        r.b0 = at0 - (form == 1 ? f.Box.ymin : f.Box.xmin);
        r.b1 = b1;
        (form == 1 ? r.startX : r.startY) = from;
        (form == 1 ? r.endX : r.endY) = to;
        if (f.FinalLineMatrix.empty())
            f.FinalLineMatrix.resize(1);
        f.FinalLineMatrix.push_back(r);
        f.FitMode = "Individual";
    }
    frmDDSettings* settings() {
        w->mnusubCFM_Click();
        return st.windows.find<frmDDSettings>();
    }
    QPointF mapPos(double x, double y) const {
        const auto& b = st.finder.Box;
        return {(x - b.xmin) / (b.xmax - b.xmin), 1 - (y - b.ymin) / (b.ymax - b.ymin)};
    }
    QColor colourAt(double x, double y) const {
        const QPointF p = w->MGrid->toPixel(mapPos(x, y).x(), mapPos(x, y).y());
        return w->MGrid->image().pixelColor(p.toPoint());
    }
    // Transect 1 crosses Y = 5 at (10, 5) with PD = -60/11; transect 2 is a white site above
    // the line and one below at -30 %, crossing at (20, 5); transect 3 rises at (30, 5).
    static std::vector<Site> sites() {
        return {{10, 4, 30, -6, 1, 0}, {10, 7, 40, 0, 1, 2}, {20, 6, 20, -6, 2, 0},
                {20, 4, 20, -6, 2, 0}, {30, 6, 10, 1, 3, 2}, {30, 4, 10, 1, 3, 1},
                {40, 0, 10, 0, 4, 2},  {0, 10, 10, 0, 5, 2}};
    }
};

TEST_F(DDMap, SettingsClassesAndTheMap) {
    open(sites());
    fit(1, 5, 0, 12, 28);
    frmDDSettings* s = settings();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->windowTitle(), "Visual Control Settings:  Draw-down Map");
    EXPECT_TRUE(st.finder.DDMapMode);
    EXPECT_EQ(s->txtDDF->text(), "-7.5");
    EXPECT_EQ(s->classWidthTenths(), -75);
    struct Case {
        int tenths;
        const char *ddf, *a0, *a1, *a2;
    };
    const Case cases[] = {{-30, "-3.0", "-3.0", "-6.0", "-9.0"},
                          {-120, "-12.0", "-12.0", "-24.0", "-36.0"},
                          {-75, "-7.5", "-7.5", "-15.0", "-22.5"}};
    for (const Case& c : cases) {
        s->setClassWidthTenths(c.tenths);
        EXPECT_EQ(s->txtDDF->text(), c.ddf);
        EXPECT_EQ(s->lblA[0]->text(), c.a0);
        EXPECT_EQ(s->lblB[0]->text(), c.a0);
        EXPECT_EQ(s->lblA[1]->text(), c.a1);
        EXPECT_EQ(s->lblB[2]->text(), c.a2);
    }
    // The left end of the bar is -30.
    s->HScroll1->setValue(s->HScroll1->minimum());
    EXPECT_EQ(s->classWidthTenths(), -30);
    s->setClassWidthTenths(-75);

    // Text that is no number: a beep, nothing drawn, the window stays.
    s->txtDDF->setText("abc");
    s->cmdOK_Click();
    EXPECT_EQ(tp.dialogs.beeps, 1);
    EXPECT_TRUE(s->isVisible());
    EXPECT_TRUE(st.finder.OptDDL.empty());
    EXPECT_NE(w->lblSMT->text(), "Estimated Relative % Draw-down Map");

    s->txtDDF->setText("-7.5");
    s->cmdOK_Click();
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(w->lblSMT->text(), "Estimated Relative % Draw-down Map");
    const auto& f = st.finder;
    EXPECT_EQ(f.DDCutOff, (std::array<double, 5>{0, 0, -7.5, -15, -22.5}));
    ASSERT_EQ(f.OptDDL.size(), 3u);
    EXPECT_NEAR(f.OptDDL[0].pd, -60.0 / 11, 1e-12);
    EXPECT_NEAR(f.OptDDL[1].pd, -30, 1e-12);
    EXPECT_NEAR(f.OptDDL[2].pd, 10, 1e-12);
    // The line is widened from 12..28 to the crossings at 10 and 30.
    EXPECT_EQ(f.FinalLineMatrix[1].startX, 10);
    EXPECT_EQ(f.FinalLineMatrix[1].endX, 30);
    EXPECT_EQ(colourAt(15, 5), forms::qbColor(7)) << "the line, light grey";
    EXPECT_EQ(colourAt(10, 5), forms::qbColor(7)) << "a light grey dot";
    EXPECT_EQ(colourAt(20, 5), forms::qbColor(0)) << "-30 %: black";
    // A rise: a white dot (the line's grey gone) inside a red circle of radius 0.005, which
    // touches the dot's rim on a map of this size.
    const QColor rise = colourAt(30, 5);
    EXPECT_TRUE(rise.green() > 200 && rise.blue() > 200) << rise.name().toStdString();
    EXPECT_EQ(colourAt(10, 4), forms::qbColor(1)) << "a site below its trend: blue";
    EXPECT_EQ(colourAt(10, 7), forms::qbColor(15));
    bool red = false;
    for (double dx = -0.008; dx <= 0.008; dx += 0.001)
        for (double dy : {-0.005, 0.005}) {
            const QPointF p = w->MGrid->toPixel(mapPos(30, 5).x() + dx, mapPos(30, 5).y() + dy);
            const QColor c = w->MGrid->image().pixelColor(p.toPoint());
            red = red || (c.red() > 100 && c.green() < c.red() / 2);
        }
    EXPECT_TRUE(red);
    // No circle around a draw-down.
    for (double dy : {-0.005, 0.005}) {
        const QPointF p = w->MGrid->toPixel(mapPos(20, 5).x(), mapPos(20, 5).y() + dy);
        const QColor c = w->MGrid->image().pixelColor(p.toPoint());
        EXPECT_FALSE(c.red() > 100 && c.green() < c.red() / 2);
    }

    // Shown again with its settings; tile lines only: blue lines, no dots, ends widened.
    EXPECT_EQ(settings(), s);
    EXPECT_TRUE(s->isVisible());
    s->chkTLOnly->setChecked(true);
    EXPECT_TRUE(st.finder.TLOnly);
    st.finder.FinalLineMatrix[1].startX = 12;
    s->cmdOK_Click();
    EXPECT_EQ(f.FinalLineMatrix[1].startX, 10);
    EXPECT_EQ(colourAt(15, 5), forms::qbColor(1));
    EXPECT_EQ(colourAt(20, 5), forms::qbColor(1)) << "no dot on the line";

    // The settings close with the finder.
    w->mnusubRx_Click();
    EXPECT_EQ(st.windows.find<frmDDSettings>(), nullptr);
}

TEST_F(DDMap, NoCrossingDrawsTheMapWithoutDots) {
    open(sites());
    fit(1, 50, 0, 12, 28);
    frmDDSettings* s = settings();
    s->cmdOK_Click();
    EXPECT_TRUE(st.finder.OptDDL.empty());
    EXPECT_EQ(w->lblSMT->text(), "Estimated Relative % Draw-down Map");
    EXPECT_EQ(st.finder.FinalLineMatrix[1].startX, 12);
}

TEST_F(DDMap, PrintedPageTitleAndLegend) {
    open(sites());
    fit(1, 5, 0, 12, 28);
    w->lblSMT->setText("Optimized Tile Line Locations");
    // Not the draw-down map: title and map, no legend.
    tp.dialogs.answerText("Field 7 tiles");
    w->mnusubPrintD_Click();
    ASSERT_EQ(tp.printer.pages.size(), 1u);
    const auto& input = tp.dialogs.shown[0];
    EXPECT_EQ(input.kind, "input");
    EXPECT_EQ(input.text, "If you would like to change the map title, please do so below:");
    EXPECT_EQ(input.title, "Tavo-Lorvane Map Printing Routine");
    EXPECT_EQ(tp.printer.pages[0].title, "Field 7 tiles");
    EXPECT_FALSE(tp.printer.pages[0].legend);
    EXPECT_EQ(w->lblSMT->text(), "Field 7 tiles") << "the new title stays";
    EXPECT_EQ(tp.dialogs.last().text,
              "An image of the current tile line pattern has been spooled to your printer...");
    EXPECT_EQ(tp.dialogs.last().title, "TAVO-Lorvane");

    // A cleared title prints nothing and brings the old one back.
    tp.dialogs.answerText("");
    w->mnusubPrintD_Click();
    EXPECT_EQ(tp.printer.pages.size(), 1u);
    EXPECT_EQ(w->lblSMT->text(), "Field 7 tiles");

    // The draw-down map with its classes carries the legend.
    frmDDSettings* s = settings();
    s->cmdOK_Click();
    tp.dialogs.answerText("Estimated Relative % Draw-down Map");
    w->mnusubPrintD_Click();
    ASSERT_EQ(tp.printer.pages.size(), 2u);
    ASSERT_TRUE(tp.printer.pages[1].legend);
    EXPECT_EQ(tp.printer.pages[1].legend->lines,
              (std::vector<std::string>{"no DD (draw-down)", "-7.5 < %DD < 0", "-15 < %DD < -7.5",
                                        "-22.5 < %DD < -15", "%DD < -22.5"}));
    EXPECT_EQ(tp.printer.pages[1].legend->picture, s->VC1->image());
    EXPECT_EQ(tp.printer.pages[1].image, w->MGrid->image());

    // Tile lines only: no legend. No printer: the page's own message instead.
    w->mnusubCFM_Click();
    s->chkTLOnly->setChecked(true);
    s->cmdOK_Click();
    tp.dialogs.answerText("Lines");
    w->mnusubPrintD_Click();
    ASSERT_EQ(tp.printer.pages.size(), 3u);
    EXPECT_FALSE(tp.printer.pages[2].legend);
    tp.printer.failure =
        "No printer is installed: the page was saved as /x/print/tile-line-map.pdf";
    tp.dialogs.answerText("Lines");
    w->mnusubPrintD_Click();
    EXPECT_EQ(tp.dialogs.last().text, tp.printer.failure);
    EXPECT_TRUE(tp.dialogs.scriptUsedUp());
}

TEST_F(DDMap, ReportDumpAndBitmapFiles) {
    open(sites());
    fit(1, 5, 0, 12, 28);
    auto& f = st.finder;
    // Draw-down points are rows 1, 3 and 4; rows 1 and 4 are assigned.
    ASSERT_EQ(f.NumDDP, 3);
    f.DDAssign = {0, 101, 0, 101};
    f.PrecisionFrac = 0.015;

    w->mnusubView_Click();
    const rt::Path report = dir.path() / "data" / "TLInfo.txt";
    const std::string text = dir.read("data/TLInfo.txt");
    EXPECT_NE(text.find("  Signal Data:      EMv-delta\r\n"), std::string::npos);
    EXPECT_NE(text.find("  # of Identified Tile Lines:  "), std::string::npos);
    ASSERT_EQ(tp.processes.started.size(), 1u);
    EXPECT_EQ(tp.processes.started[0].args.back(), report.string());
    // An editor that starts and then fails is reported with the file, not passed over in silence.
    tp.processes.failAfterStart = true;
    w->mnusubView_Click();
    tp.processes.failAfterStart = false;
    EXPECT_EQ(tp.dialogs.last().text, forms::viewerFailedText(st.textEditor, report));

    // A report that cannot be written: the system's text, and the earlier report, which is
    // not this map's, is not shown.
    rt::failWriteAfter(0, rt::SysError::DiskFull);
    w->mnusubView_Click();
    EXPECT_EQ(tp.dialogs.last().text, "Disk full");
    EXPECT_EQ(tp.dialogs.last().title, "TAVO-Lorvane");
    EXPECT_EQ(dir.read("data/TLInfo.txt"), text) << "the last report stays whole";
    EXPECT_EQ(tp.processes.started.size(), 2u);

    const rt::Path dump = dir.path() / "data" / "points.txt";
    tp.dialogs.answerFile(dump);
    w->mnusubSaveRawTLD_Click();
    const auto& save = tp.dialogs.shown[tp.dialogs.shown.size() - 2];
    EXPECT_EQ(save.file.filter, "Text Files (*.txt)|*.txt");
    EXPECT_EQ(save.file.folder, dir.path() / "data");
    EXPECT_EQ(dir.read("data/points.txt"),
              "1                           10.000000                   4.000000\r\n"
              "1                           20.000000                   4.000000\r\n");
    EXPECT_EQ(tp.dialogs.last().text, "All data has been saved to " + dump.string());

    f.DDAssign = {0, 0, 0, 0};
    tp.dialogs.answerFile(dump);
    w->mnusubSaveRawTLD_Click();
    EXPECT_EQ(dir.read("data/points.txt"), "");
    EXPECT_EQ(tp.dialogs.last().text, "All data has been saved to " + dump.string());
    rt::failWriteAfter(0, rt::SysError::DiskFull);
    tp.dialogs.answerFile(dump);
    w->mnusubSaveRawTLD_Click();
    EXPECT_EQ(tp.dialogs.last().text, "Disk full");

    // Cancelled dialogs end silently.
    const std::size_t shown = tp.dialogs.shown.size();
    tp.dialogs.answerFile(std::nullopt);
    w->mnusubSaveRawTLD_Click();
    tp.dialogs.answerFile(std::nullopt);
    w->mnusubSaveAsBit_Click();
    EXPECT_EQ(tp.dialogs.shown.size(), shown + 2);
    const rt::Path bmp = dir.path() / "bitmap" / "tiles.bmp";
    tp.dialogs.answerFile(bmp);
    w->mnusubSaveAsBit_Click();
    EXPECT_EQ(tp.dialogs.shown.back().file.filter, "Bitmap Files (*.bmp)|*.bmp");
    EXPECT_EQ(dir.read("bitmap/tiles.bmp").substr(0, 2), "BM");
}

} // namespace

namespace {

TEST_F(DDMap, Screenshots) {
    std::vector<Site> sites;
    // Twelve transects across two tiles at Y = 0.4 X + 20 and Y = 0.4 X + 60, the second
    // drawn down twice as deep; one rise on the first.
    for (int line = 0; line < 12; ++line)
        for (int i = 0; i <= 100; ++i) {
            const double x = line * 9.0, y = i;
            const double r1 = std::abs(y - 0.4 * x - 20), r2 = std::abs(y - 0.4 * x - 60);
            double delta = 0.5;
            if (r1 < 1)
                delta = line == 5 ? 2 : -2.0 - line;
            if (r2 < 1)
                delta = -4.0 - 2 * line;
            sites.push_back({x, y, 20, delta, line + 1, delta < 0 ? 0 : 2});
        }
    open(sites);
    fit(1, 20 + 0.4 * st.finder.Box.xmin, 0.4, 5, 90);
    fit(1, 60 + 0.4 * st.finder.Box.xmin, 0.4, 5, 90);
    frmDDSettings* s = settings();
    forms::testing::saveScreenshot(s, "lorvane_frmDDSettings", dir.path());
    // The legend's colour scale, and the map of the two tiles' draw-downs in it.
    EXPECT_GE(forms::testing::distinctColours(s->VC1->image()), 8);
    EXPECT_THAT(forms::testing::unfitCaptions(s), ::testing::IsEmpty());
    const QImage before = w->MGrid->image();
    s->cmdOK_Click();
    forms::testing::saveScreenshot(w, "lorvane_ddmap", dir.path());
    EXPECT_NE(w->MGrid->image(), before);
    EXPECT_GE(forms::testing::distinctColours(w->MGrid->image()), 8);
    // The printed page too, as the PDF written without a printer (never on paper).
    if (!QPrinterInfo::availablePrinters().isEmpty())
        return;
    forms::QtPrinter printer;
    forms::MapLegend legend{s->VC1->image(),
                            {"no DD (draw-down)", "-7.5 < %DD < 0", "-15 < %DD < -7.5",
                             "-22.5 < %DD < -15", "%DD < -22.5"}};
    const rt::Path folder = forms::testing::screenshotFolder(dir.path());
    printer.printTitledImage(w->lblSMT->text().toStdString(), w->MGrid->image(), folder, "ddmap",
                             &legend);
    EXPECT_TRUE(std::filesystem::exists(folder / "ddmap.pdf"));
}


// The settings call back into the finder and close with it however it goes: deleted without a
// close (as when the program's windows go at its end), the finder would otherwise leave the
// settings open on a window that is gone.
TEST_F(DDMap, TheSettingsCloseWithTheFinderHoweverItGoes) {
    open(sites());
    QPointer<frmDDSettings> s = settings();
    ASSERT_FALSE(s.isNull());
    delete w;
    EXPECT_TRUE(s.isNull() || s->isUnloaded());
    EXPECT_EQ(st.windows.find<frmDDSettings>(), nullptr);
}

} // namespace
