// SPDX-License-Identifier: GPL-3.0-or-later
// The two output steps every chart window offers for one chart: print it on a page of its
// own, and save it as a bitmap.
#pragma once
#include "common/program.h"
#include "runtime/files.h"

#include <optional>
#include <string>

class QWidget;
namespace forms {
class Chart;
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

// Asks for a name in the program's bitmap folder and writes the chart there as a 24-bit
// bitmap, under exactly the name chosen. A cancelled dialog writes and shows nothing. A failed
// write shows failureText ("%1" in it names the file), or the system's description of the
// failure when there is none.
void SaveChartBitmap(ProgramContext& ctx, BitmapDialog& dialog, const forms::Chart& chart,
                     const std::optional<std::string>& failureText = std::nullopt);

} // namespace common
