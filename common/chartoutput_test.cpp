// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/chartoutput.h"
#include "common/settings.h"
#include "forms/chart.h"
#include "forms/testing/scripted.h"
#include "testing/tempdir.h"

#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace common;

namespace {

struct ChartOutput : ::testing::Test {
    tavotest::TempDir dir;
    forms::testing::TestPlatform tp;
    ProgramContext ctx{tp.platform};
    QWidget window;
    forms::Chart* chart = new forms::Chart(&window);
    ChartOutput() {
        ctx.appDir = dir.path();
        ctx.title = "TAVO-Doreridoz";
        chart->resize(300, 200);
        chart->setSeriesCount(1, 1);
        chart->setPointCount(1, 1, 2);
        chart->setX(1, 1, 2, 1);
        chart->setY(1, 1, 2, 1);
        chart->setHeader("VUZE");
    }
    // Little-endian 16 and 32-bit fields of a file's bytes.
    static unsigned field(const std::string& b, size_t at, int size) {
        unsigned v = 0;
        for (int i = size - 1; i >= 0; --i)
            v = v * 256 + static_cast<unsigned char>(b[at + i]);
        return v;
    }
};

} // namespace

TEST_F(ChartOutput, PrintsASquareOf2000TimesTheFactorAt200) {
    const struct {
        double factor;
        double side;
    } cases[] = {{1, 2000}, {2, 4000}, {4, 8000}};
    for (const auto& c : cases) {
        ctx.dpiFactor = c.factor;
        tp.printer.layouts.clear();
        PrintChart(ctx, window, *chart);
        ASSERT_EQ(tp.printer.layouts.size(), 1u);
        const forms::PrintPage& page = tp.printer.layouts[0].page;
        EXPECT_EQ(page.dpiFactor, c.factor);
        ASSERT_EQ(page.items.size(), 1u); // the chart alone, no text
        EXPECT_EQ(page.items[0].kind, forms::PrintPage::Kind::Drawing);
        EXPECT_EQ(page.items[0].rect, QRectF(200, 200, c.side, c.side)) << c.factor;
        EXPECT_EQ(page.items[0].drawing, chart);
        // The chart was drawn: its header, axes, grid and line.
        const QImage& img = tp.printer.layouts[0].firstDrawing;
        ASSERT_FALSE(img.isNull());
        int drawn = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                drawn += qGray(img.pixel(x, y)) < 250;
        EXPECT_GT(drawn, 3000) << c.factor;
    }
    EXPECT_TRUE(tp.dialogs.messages().empty());
}

// The hourglass shows while the page is made, and the window's own pointer comes back
// whether printing worked or failed; a failure is reported.
TEST_F(ChartOutput, PrintingRestoresThePointerOnEveryPath) {
    window.setCursor(Qt::CrossCursor);
    Qt::CursorShape during = Qt::ArrowCursor;
    tp.printer.whilePrinting = [&] { during = window.cursor().shape(); };
    PrintChart(ctx, window, *chart);
    EXPECT_EQ(during, Qt::WaitCursor);
    EXPECT_EQ(window.cursor().shape(), Qt::CrossCursor);

    window.unsetCursor();
    tp.printer.failure = "Error!  The printer could not be started.";
    during = Qt::ArrowCursor;
    PrintChart(ctx, window, *chart);
    EXPECT_EQ(during, Qt::WaitCursor);
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_EQ(tp.dialogs.last().text, "Error!  The printer could not be started.");
    EXPECT_EQ(tp.dialogs.last().title, "TAVO-Doreridoz");
}

TEST_F(ChartOutput, SavesA24BitBitmapUnderTheNameTheDialogGives) {
    BitmapDialog dialog;
    std::filesystem::create_directories(dir / "bitmap");
    // Typed without an extension: the dialog adds the filter's.
    tp.dialogs.answerFile(dir / "bitmap" / "vuze plot");
    SaveChartBitmap(ctx, dialog, *chart);
    const forms::testing::Shown& shown = tp.dialogs.shown.back();
    EXPECT_EQ(shown.kind, "save");
    EXPECT_EQ(shown.file.filter, "Bitmap Files (*.bmp)|*.bmp");
    EXPECT_EQ(shown.file.folder, dir / "bitmap");
    EXPECT_EQ(shown.file.proposedName, "");
    EXPECT_FALSE(shown.file.mustExist);
    EXPECT_FALSE(std::filesystem::exists(dir / "bitmap" / "vuze plot"));
    const std::string bytes = dir.read("bitmap/vuze plot.bmp");
    ASSERT_GT(bytes.size(), 54u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(field(bytes, 18, 4), 300u); // width
    EXPECT_EQ(field(bytes, 22, 4), 200u); // height
    EXPECT_EQ(field(bytes, 28, 2), 24u);  // bits a pixel
    EXPECT_TRUE(tp.dialogs.messages().empty());

    // A cancel writes and shows nothing; the dialog still proposes the name chosen first.
    std::filesystem::remove(dir / "bitmap" / "vuze plot.bmp");
    tp.dialogs.answerFile(std::nullopt);
    SaveChartBitmap(ctx, dialog, *chart);
    EXPECT_EQ(tp.dialogs.shown.back().file.proposedName,
              (dir / "bitmap" / "vuze plot.bmp").string());
    EXPECT_TRUE(std::filesystem::is_empty(dir / "bitmap"));
    EXPECT_TRUE(tp.dialogs.messages().empty());
    tp.dialogs.answerFile(dir / "bitmap" / "second.bmp");
    SaveChartBitmap(ctx, dialog, *chart);
    EXPECT_EQ(tp.dialogs.shown.back().file.proposedName,
              (dir / "bitmap" / "vuze plot.bmp").string());
    EXPECT_TRUE(std::filesystem::exists(dir / "bitmap" / "second.bmp"));
}

// The dialog is sent to the bitmap/ folder, which is made when first needed: sent to a folder that
// does not exist, the desktop's dialog falls back to the program folder and the picture lands
// there unsaid.
TEST_F(ChartOutput, TheBitmapFolderIsMadeForTheFirstPicture) {
    BitmapDialog dialog;
    ASSERT_FALSE(std::filesystem::exists(dir / "bitmap"));
    tp.dialogs.answerFile(std::nullopt);
    SaveChartBitmap(ctx, dialog, *chart);
    EXPECT_EQ(tp.dialogs.shown.back().file.folder, dir / "bitmap");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "bitmap"));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "bitmap"));
    // A file in its place: the dialog still opens there, and the user picks another folder.
    std::filesystem::remove(dir / "bitmap");
    dir.write("bitmap", "x");
    tp.dialogs.answerFile(dir / "map.bmp");
    SaveChartBitmap(ctx, dialog, *chart);
    EXPECT_EQ(dir.read("bitmap"), "x");
    EXPECT_EQ(dir.read("map.bmp").substr(0, 2), "BM");
    EXPECT_TRUE(tp.dialogs.messages().empty());
}

// A failed write shows the caller's text, or the system's description of the failure.
TEST_F(ChartOutput, AFailedSaveShowsTheCallersText) {
    BitmapDialog dialog;
    tp.dialogs.answerFile(dir / "no such folder" / "p.bmp");
    SaveChartBitmap(ctx, dialog, *chart, "Error!  Specified plot does not exist.");
    tp.dialogs.answerFile(dir / "no such folder" / "p.bmp");
    SaveChartBitmap(ctx, dialog, *chart);
    const auto msgs = tp.dialogs.messages();
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].text, "Error!  Specified plot does not exist.");
    EXPECT_EQ(msgs[1].text, "Path not found");
    for (const auto& m : msgs) {
        EXPECT_EQ(m.title, "TAVO-Doreridoz");
        EXPECT_FALSE(m.beepBefore);
    }
    EXPECT_EQ(tp.dialogs.beeps, 0);
}

// The three two-chart layouts at their printers' factors; the page holds the two charts in
// order and nothing else, and a failure is reported with the pointer restored.
TEST_F(ChartOutput, PrintsTwoChartsWhereTheLayoutSays) {
    forms::Chart* second = new forms::Chart(&window);
    second->resize(300, 200);
    const struct {
        const ChartPairLayout* layout;
        double factor;
        QRectF first, second;
    } cases[] = {
        {&kResidualPairLayout, 2, {40, 200, 3400, 2400}, {2480, 200, 3400, 2400}},
        {&kResidualPairLayout, 1, {40, 200, 1700, 1200}, {1240, 200, 1700, 1200}},
        {&kScatterPairLayout, 2, {200, 200, 4000, 4020}, {200, 3400, 4000, 2800}},
        {&kScatterPairLayout, 4, {200, 200, 8000, 8040}, {200, 6800, 8000, 5600}},
        {&kSignalRowPairLayout, 1, {200, 200, 2000, 2020}, {200, 1250, 2000, 2020}},
    };
    for (const auto& c : cases) {
        ctx.dpiFactor = c.factor;
        tp.printer.layouts.clear();
        PrintChartPair(ctx, window, *chart, *second, *c.layout);
        ASSERT_EQ(tp.printer.layouts.size(), 1u);
        const forms::PrintPage& page = tp.printer.layouts[0].page;
        ASSERT_EQ(page.items.size(), 2u);
        EXPECT_EQ(page.items[0].rect, c.first) << c.factor;
        EXPECT_EQ(page.items[0].drawing, chart);
        EXPECT_EQ(page.items[1].rect, c.second) << c.factor;
        EXPECT_EQ(page.items[1].drawing, second);
    }
    // Products with the factor are rounded half to even.
    EXPECT_EQ(pairRect({{1, true}, {200, false}, 5, 7}, 0.5), QRectF(0, 200, 2, 4));

    tp.printer.failure = "Error!  The printer could not be started.";
    PrintChartPair(ctx, window, *chart, *second, kResidualPairLayout);
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_EQ(tp.dialogs.last().text, "Error!  The printer could not be started.");
}

// At the bounds of what the settings take the single chart's square lies on the printable part
// of the default sheet, as at the factors TAVO-VEDI writes. Printed through the system at a
// factor the settings refuse (0, 1E-300, 1E+308, where the chart leaves the page or is no
// number), nothing shows, and the page is neither reported printed nor saved.
TEST_F(ChartOutput, APageHoldsTheChartAtEveryFactorTakenAndNoneIsReportedPrintedAtOthers) {
    const QRectF printable =
        QPrinter(QPrinter::HighResolution).pageLayout().paintRect(QPageLayout::Inch);
    const QRectF paper(0, 0, printable.width(), printable.height());
    for (double factor : {MinDPIFactor, 1.0, 2.0, 4.0, MaxDPIFactor}) {
        SCOPED_TRACE(factor);
        ctx.dpiFactor = factor;
        tp.printer.layouts.clear();
        PrintChart(ctx, window, *chart);
        ASSERT_EQ(tp.printer.layouts.size(), 1u);
        const QRectF r = tp.printer.layouts[0].page.items[0].rect;
        const double inch = 300 * factor;
        const QRectF inches(r.left() / inch, r.top() / inch, r.width() / inch, r.height() / inch);
        EXPECT_TRUE(paper.contains(inches)) << inches.right() << " " << paper.right();
        EXPECT_NEAR(inches.width(), 20.0 / 3, 0.01);
    }
    EXPECT_FALSE(dpiFactorFits(std::nextafter(MinDPIFactor, 0)));
    EXPECT_FALSE(dpiFactorFits(std::nextafter(MaxDPIFactor, 1e6)));

    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed, so no PDF is written";
    forms::QtPrinter system;
    forms::Platform platform{tp.dialogs, tp.processes, tp.clock, system, {}};
    ProgramContext out(platform);
    out.appDir = dir.path();
    out.title = "TAVO-Doreridoz";
    const rt::Path pdf = dir / "print" / "chart.pdf";
    for (double factor : {MinDPIFactor, 4.0, MaxDPIFactor, 0.0, 1e-300, 1e308}) {
        SCOPED_TRACE(factor);
        std::filesystem::remove(pdf);
        tp.dialogs.clear();
        out.dpiFactor = factor;
        PrintChart(out, window, *chart);
        ASSERT_EQ(tp.dialogs.messages().size(), 1u);
        const bool taken = dpiFactorFits(factor);
        EXPECT_EQ(tp.dialogs.last().text,
                  taken ? "No printer is installed: the page was saved as " + pdf.string()
                        : "Error!  Nothing of the page would show on the paper, so it has not "
                          "been printed.");
        EXPECT_EQ(std::filesystem::exists(pdf), taken);
    }
}
