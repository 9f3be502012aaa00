// SPDX-License-Identifier: GPL-3.0-or-later
// The two output steps every chart window offers for one chart: print it on a page of its
// own, and save it as a bitmap.
#pragma once
#include "common/program.h"
#include "runtime/files.h"

#include <optional>
#include <string>
#include <vector>

#include <QRectF>

class QWidget;
namespace forms {
class Chart;
struct PrintPage;
}

namespace common {

// A window's bitmap save dialog: it proposes the name chosen last in it, for the life of the
// window.
struct BitmapDialog {
    rt::Path lastChosen;
};

// Prints the chart as a square of 2000 x DPIFactor device units at (200, 200) on the default
// printer, with the hourglass over the window meanwhile. A failure, or a page written as a PDF
// for want of a printer, is reported in a message box.
void PrintChart(ProgramContext& ctx, QWidget& window, const forms::Chart& chart);

// One edge of a chart's place on a two-chart page: a margin that stays the same number of
// device units at every resolution, or a length that grows with DPIFactor.
struct PairEdge {
    double units;
    bool scaled;
};

// A chart's rectangle on the page; its width and height always grow with DPIFactor.
struct PairRect {
    PairEdge left, top;
    double width, height;
};

// Where the two charts of a page go; the first is drawn first.
struct ChartPairLayout {
    PairRect first, second;
};

// The layouts of the programs that print two charts on one page.
inline constexpr ChartPairLayout kResidualPairLayout{{{40, false}, {200, false}, 1700, 1200},
                                                     {{1240, true}, {200, false}, 1700, 1200}};
inline constexpr ChartPairLayout kScatterPairLayout{{{200, false}, {200, false}, 2000, 2010},
                                                    {{200, false}, {1700, true}, 2000, 1400}};
inline constexpr ChartPairLayout kSignalRowPairLayout{{{200, false}, {200, false}, 2000, 2020},
                                                      {{200, false}, {1250, true}, 2000, 2020}};

// The rectangle in device units for a printer of the given DPIFactor; every product with the
// factor is rounded half to even.
QRectF pairRect(const PairRect& r, double dpiFactor);

// Prints the two charts on one page of the default printer, shown in their window or not,
// with the hourglass over the window meanwhile. A failure, or a page written as a PDF for want
// of a printer, is reported in a message box.
void PrintChartPair(ProgramContext& ctx, QWidget& window, const forms::Chart& first,
                    const forms::Chart& second, const ChartPairLayout& layout);

// Prints a page the window has put together on the default printer, with the hourglass over
// the window meanwhile. A failure, or a page written as a PDF (named after pdfName) for want of
// a printer, is reported in a message box.
void PrintComposedPage(ProgramContext& ctx, QWidget& window, const forms::PrintPage& page,
                       const std::string& pdfName);

// One chart and its rectangle on a printed page, in device units.
struct PlacedChart {
    const forms::Chart* chart;
    QRectF rect;
};

// Prints the charts on one page of the default printer, in their order, shown in their window
// or not, with the hourglass over the window meanwhile. A failure, or a page written as a PDF
// (named after pdfName) for want of a printer, is reported in a message box.
void PrintChartPage(ProgramContext& ctx, QWidget& window, const std::vector<PlacedChart>& charts,
                    const std::string& pdfName);

// The save dialog of every picture saved as a bitmap: bitmap files, in the program folder's
// bitmap/ folder, which is made here when it is not there yet (the dialog then opens in it).
forms::FileDialogOptions bitmapSaveDialog(const ProgramContext& ctx);

// Asks for a name in the program's bitmap folder and writes the chart there as a 24-bit
// bitmap, under exactly the name chosen. A cancelled dialog writes and shows nothing. A failed
// write shows failureText ("%1" in it names the file), or the system's description of the
// failure when there is none.
void SaveChartBitmap(ProgramContext& ctx, BitmapDialog& dialog, const forms::Chart& chart,
                     const std::optional<std::string>& failureText = std::nullopt);

} // namespace common
