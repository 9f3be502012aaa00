// SPDX-License-Identifier: GPL-3.0-or-later
#include "chartoutput.h"

#include "forms/controls.h"
#include "forms/chart.h"

#include <QWidget>
#include <cmath>

namespace common {

// Sends charts to the printer or to a bitmap file and reports the outcome in message boxes. The
// printing functions narrow down to one path: a single chart or a pair becomes a list of placed
// charts, PrintChartPage turns the list into a page, and PrintComposedPage prints it. Saving goes
// through the dialog options built by bitmapSaveDialog, and the caller's BitmapDialog carries the
// chosen name from one save to the next.
void PrintComposedPage(ProgramContext& ctx, QWidget& window, const forms::PrintPage& page,
                       const std::string& pdfName) {
    forms::WaitCursor busy(window);
    const std::string result =
        ctx.platform.printer.printPage(page, rt::joinPath(ctx.appDir, "print"), pdfName);
    // The pointer comes back before the message box opens, so the hourglass does not stay while
    // the user reads it.
    busy.restore();
    if (!result.empty())
        ctx.dialogs().msgBox(result, forms::Buttons::OK, ctx.title);
}

void PrintChartPage(ProgramContext& ctx, QWidget& window, const std::vector<PlacedChart>& charts,
                    const std::string& pdfName) {
    forms::PrintPage page(ctx.dpiFactor);
    for (const PlacedChart& c : charts)
        page.drawing(*c.chart, c.rect);
    PrintComposedPage(ctx, window, page, pdfName);
}

void PrintChart(ProgramContext& ctx, QWidget& window, const forms::Chart& chart) {
    // The same physical size, 6 2/3 inches, on printers of 300, 600 and 1200 dots per inch.
    const double side = std::nearbyint(ctx.dpiFactor * 2000);
    // The margin of 200 does not grow with the factor, so on paper it shrinks from 2/3 inch at 300
    // dots per inch to 1/3 inch at 600.
    PrintChartPage(ctx, window, {{&chart, QRectF(200, 200, side, side)}}, "chart");
}

// At a factor of 2 a left edge of {1240, true} becomes 2480, a top of {200, false} stays 200, and
// a width of 1700 becomes 3400.
QRectF pairRect(const PairRect& r, double dpiFactor) {
    const auto edge = [&](const PairEdge& e) {
        return e.scaled ? std::nearbyint(e.units * dpiFactor) : e.units;
    };
    return QRectF(edge(r.left), edge(r.top), std::nearbyint(r.width * dpiFactor),
                  std::nearbyint(r.height * dpiFactor));
}

void PrintChartPair(ProgramContext& ctx, QWidget& window, const forms::Chart& first,
                    const forms::Chart& second, const ChartPairLayout& layout) {
    PrintChartPage(ctx, window,
                   {{&first, pairRect(layout.first, ctx.dpiFactor)},
                    {&second, pairRect(layout.second, ctx.dpiFactor)}},
                   "charts");
}

namespace {

// "%1" in a failure text stands for the file that could not be written.
std::string fillFileName(std::string text, const rt::Path& file) {
    // Only the first "%1" is replaced, and a text without one is returned unchanged.
    const auto at = text.find("%1");
    if (at != std::string::npos)
        text.replace(at, 2, file.string());
    return text;
}

} // namespace

forms::FileDialogOptions bitmapSaveDialog(const ProgramContext& ctx) {
    forms::FileDialogOptions opts;
    opts.filter = "Bitmap Files (*.bmp)|*.bmp";
    opts.folder = rt::joinPath(ctx.appDir, "bitmap");
    opts.mustExist = false;
    // Where it cannot be made, the dialog still opens and the user picks another folder.
    if (!rt::fileExists(opts.folder))
        (void)rt::makeFolder(opts.folder);
    return opts;
}

void SaveChartBitmap(ProgramContext& ctx, BitmapDialog& dialog, const forms::Chart& chart,
                     const std::optional<std::string>& failureText) {
    forms::FileDialogOptions opts = bitmapSaveDialog(ctx);
    opts.proposedName = dialog.lastChosen.string();
    const std::optional<rt::Path> chosen = ctx.dialogs().saveFile(opts);
    // A cancelled dialog writes nothing, not even under the name chosen before.
    if (!chosen)
        return;
    // Kept before the write is tried, so after a failed save the dialog still proposes this name.
    dialog.lastChosen = *chosen;
    const rt::SysError e = chart.saveBmp(*chosen);
    if (e != rt::SysError::None)
        ctx.dialogs().msgBox(failureText ? fillFileName(*failureText, *chosen)
                                         : rt::sysErrorText(e),
                             forms::Buttons::OK, ctx.title);
}

} // namespace common
