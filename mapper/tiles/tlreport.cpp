// SPDX-License-Identifier: GPL-3.0-or-later
#include "tlreport.h"

#include "runtime/numtext.h"
#include "runtime/textfile.h"
#include "runtime/index.h"

#include <cmath>

namespace mapper::tiles {

namespace {

using rt::at;

// Builds two texts from the finder's results, each gathered in an rt::TextWriter and handed back
// by take(). The report walks FinalLineMatrix twice, first for the equations and then for the end
// points, both measured from the minimum corner of Box. The dump walks the draw-down points and
// turns each assignment code into a line number by searching the same records. Records, points and
// site rows count from 1, so the loops run up to and including the count.
constexpr const char* Six = "0.000000";

void line(rt::TextWriter& w, std::string_view text) {
    w.printText(text);
    w.endLine();
}

} // namespace

std::string TLInfoText(const FinderData& f, const ReportHeader& h) {
    // Shifts, intercepts, spacings and end points follow the chosen decimals, but slopes keep six:
    // a slope off by 0.005 moves the far end of a 1000-unit line by 5 units.
    const char* F = h.oneDdp ? "0.00" : Six;
    const double Xs = f.Box.xmin, Ys = f.Box.ymin;
    const bool parallel = f.FitMode == "Parallel";
    rt::TextWriter w;
    line(w, "Optimized Identifying Tile Line Equations");
    line(w, "   ");
    line(w, "  Current Project:  " + h.project);
    line(w, "  Path/Filename:    " + h.path);
    line(w, "  File Type:        " + h.fileType);
    line(w, "  Creation Date:    " + h.created);
    line(w, "  Signal Data:      " + h.signal);
    line(w, "   ");
    line(w, "   ");
    auto item = [&w](std::string_view label, int column, auto&& value) {
        w.printText(label);
        w.tab(column);
        value();
        w.endLine();
    };
    // printNum leaves a blank before a positive number, so tab 35 puts its first digit in column
    // 36, level with the texts below.
    item("  # of Identified Tile Lines:  ", 35, [&] { w.printNum(h.threads); });
    item("  Total # of Draw-down Pnts:   ", 35, [&] { w.printNum(h.ddPoints); });
    item("  Tolerance Value (%):         ", 36,
         [&] { w.printText(rt::format(f.PrecisionFrac * 100, "0.0")); });
    item("  Optimization Technique:      ", 36, [&] { w.printText(f.FitMode); });
    line(w, "   ");
    item("  X/Y Shift Factors [Xs]:", 36, [&] { w.printText(rt::format(Xs, F)); });
    item("                    [Ys]:", 36, [&] { w.printText(rt::format(Ys, F)); });
    line(w, "  ");
    line(w, "  ");
    line(w, "I.  Estimated Tile Line Equations");
    w.tab(40), w.printText("Intercept"), w.tab(55), w.printText("Slope");
    if (parallel)
        w.tab(68), w.printText("Apparent");
    w.endLine();
    w.tab(5), w.printText("TL_#"), w.tab(12), w.printText("Equation Form"), w.tab(40);
    w.printText("(b0)"), w.tab(55), w.printText("(b1)");
    if (parallel)
        w.tab(68), w.printText("Spacing");
    w.endLine();
    line(w, "  ");
    for (int i = 1; i <= f.ThreadCount; ++i) {
        const FinalLine& r = f.FinalLineMatrix[at(i)];
        w.tab(5), w.printNum(i), w.tab(12);
        w.printText(std::lround(r.form) == 0 ? "X = Xs + b0 + b1(Y-Ys)" : "Y = Ys + b0 + b1(X-Xs)");
        w.tab(40), w.printText(rt::format(r.b0, F)), w.tab(55), w.printText(rt::format(r.b1, Six));
        // The signed difference of neighbouring intercepts, as 3.25 - (-1) = 4.25, so it depends
        // on the order of the records, and the first line has none. It runs along an axis, not at
        // right angles to the lines.
        if (parallel && i >= 2)
            w.tab(68), w.printText(rt::format(r.b0 - f.FinalLineMatrix[at(i - 1)].b0, F));
        w.endLine();
    }
    line(w, "  ");
    line(w, "  ");
    line(w, "II. Estimated First (Starting) and Last (Ending) Draw-down Locations");
    line(w, "  ");
    w.tab(5), w.printText("TL_#"), w.tab(15), w.printText("Starting X"), w.tab(28);
    w.printText("Starting Y"), w.tab(45), w.printText("Ending X"), w.tab(58);
    w.printText("Ending Y");
    w.endLine();
    line(w, "  ");
    for (int i = 1; i <= f.ThreadCount; ++i) {
        const FinalLine& r = f.FinalLineMatrix[at(i)];
        double x1, y1, x2, y2;
        // Only the free coordinate is read from the record; the other comes from the equation, so
        // both ends lie on the fitted line. With Xs 100, Ys 200, b0 3.25 and b1 -0.5, Y 210 gives
        // X = 100 + 3.25 - 5 = 98.25.
        if (r.form == 0) {
            y1 = r.startY, y2 = r.endY;
            x1 = Xs + r.b0 + r.b1 * (y1 - Ys), x2 = Xs + r.b0 + r.b1 * (y2 - Ys);
        } else {
            x1 = r.startX, x2 = r.endX;
            y1 = Ys + r.b0 + r.b1 * (x1 - Xs), y2 = Ys + r.b0 + r.b1 * (x2 - Xs);
        }
        w.tab(5), w.printNum(i);
        w.tab(15), w.printText(rt::format(x1, F)), w.tab(28), w.printText(rt::format(y1, F));
        w.tab(45), w.printText(rt::format(x2, F)), w.tab(58), w.printText(rt::format(y2, F));
        w.endLine();
    }
    return w.take();
}

int FindFinalLineNumber(const FinderData& f, int code) {
    for (int i = 1; i <= f.ThreadCount; ++i)
        if (f.FinalLineMatrix[at(i)].code == code)
            return static_cast<int>(std::lround(f.FinalLineMatrix[at(i)].number));
    return 0;
}

std::string RawTLDataText(const FinderData& f) {
    rt::TextWriter w;
    for (int k = 1; k <= f.NumDDP; ++k) {
        // Codes of 100 or less get no row; 101 is the first that does.
        if (f.DDAssign[at(k)] <= 100)
            continue;
        const int row = f.DDRow[at(k)];
        w.printText(rt::format(FindFinalLineNumber(f, f.DDAssign[at(k)]), "0"));
        // The blanks fill a zone of their own. Zones are 14 wide, so after a short number at
        // column 1 the blanks start at 15 and X at 29.
        w.zone(), w.printText("   "), w.zone();
        w.printText(rt::format(f.SiteX[at(row)], Six));
        w.zone(), w.printText("   "), w.zone();
        w.printText(rt::format(f.SiteY[at(row)], Six));
        w.endLine();
    }
    return w.take();
}

} // namespace mapper::tiles
