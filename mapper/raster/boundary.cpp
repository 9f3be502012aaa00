// SPDX-License-Identifier: GPL-3.0-or-later
#include "boundary.h"

#include "runtime/convert.h"
#include "runtime/numtext.h"
#include "runtime/syserror.h"
#include "runtime/textfile.h"

#include <utility>

namespace mapper::raster {

void CVLocs(ClipMask& mask, double x1, double y1, double x2, double y2) {
    // Grid units: the centre of column i lies at i, of row t (from the top) at t.
    double a1 = 50 * x1 + 0.5, b1 = 50 * y1 + 0.5, a2 = 50 * x2 + 0.5, b2 = 50 * y2 + 0.5;
    if (a2 < a1)
        std::swap(a1, a2);
    if (b2 < b1)
        std::swap(b1, b2);
    for (int i = 1; i <= GridN; ++i)
        for (int t = 1; t <= GridN; ++t)
            if (a1 < i && i < a2 && b1 < t && t < b2)
                mask(i, GridN + 1 - t) = 1;
}

std::string boundaryText(int kx, int ky, const ClipMask& mask) {
    rt::TextWriter w;
    w.printText(rt::format(kx, "00"));
    w.endLine();
    w.printText(rt::format(ky, "00"));
    w.endLine();
    for (int i = 1; i <= GridN + 1; ++i) {
        for (int j = 1; j <= GridN + 1; ++j) {
            w.printText(rt::format(mask(i, j), "0"));
            w.endLine();
        }
    }
    return w.take();
}

namespace {

// The first comma between two digits of a text, as a spreadsheet of a comma locale writes every
// cell ("3,00"): where it stands, the run of characters between blanks and line ends it stands
// in, and that run's line (1-based) and text. None: line 0.
struct CommaBetweenDigits {
    std::size_t line = 0;
    std::string_view item, lineText;
};
CommaBetweenDigits firstCommaBetweenDigits(std::string_view text) {
    CommaBetweenDigits found;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const auto apart = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] != ',' || !digit(text[i - 1]) || !digit(text[i + 1]))
            continue;
        std::size_t lineFrom = i, lineTo = i;
        while (lineFrom > 0 && text[lineFrom - 1] != '\r' && text[lineFrom - 1] != '\n')
            --lineFrom;
        if (lineFrom == 0 && text.starts_with(rt::ByteOrderMark))
            lineFrom = rt::ByteOrderMark.size();
        while (lineTo < text.size() && text[lineTo] != '\r' && text[lineTo] != '\n')
            ++lineTo;
        std::size_t from = i, to = i;
        while (from > lineFrom && !apart(text[from - 1]))
            --from;
        while (to < text.size() && !apart(text[to]))
            ++to;
        found.line = 1;
        for (std::size_t k = 0; k < lineFrom; ++k)
            found.line += text[k] == '\r' || (text[k] == '\n' && (k == 0 || text[k - 1] != '\r'));
        found.item = text.substr(from, to - from);
        found.lineText = text.substr(lineFrom, lineTo - lineFrom);
        return found;
    }
    return found;
}

} // namespace

BoundaryRead readBoundaryText(std::string bytes) {
    BoundaryRead out;
    rt::TextReader in(std::move(bytes));
    int item = 0;
    rt::NumberText d;
    auto next = [&](int& v) {
        ++item;
        if (!in.readNumberText(d)) {
            out.message = "the file ends at item " + std::to_string(item) + " of 2603";
            return false;
        }
        // A bad item is named by the line an editor shows it on.
        const auto onLine = [&] {
            return " on line " + std::to_string(in.numberItemLine()) + ", " +
                   rt::quotedExcerpt(in.numberItemText()) + ",";
        };
        // Not a number, or one beyond the range of a double.
        if (!d.value) {
            out.message = "item " + std::to_string(item) + onLine() + " is not a number";
            // A comma in the number is told as the line shows it; the message's last stop is
            // the caller's.
            const std::string_view lineText = in.numberItemLineText();
            std::string note = rt::decimalCommaNote(in.numberItemText(), lineText);
            if (!note.empty()) {
                note.pop_back();
                out.message += ": " + rt::quotedExcerpt(lineText) + "." + note;
            }
            return false;
        }
        auto i = rt::toInt16(*d.value);
        if (!i) {
            out.message = "item " + std::to_string(item) + onLine() + " is too large";
            return false;
        }
        v = *i;
        return true;
    };
    if (!next(out.kx) || !next(out.ky))
        return out;
    for (int k : {out.kx, out.ky}) {
        if (k < 0 || k > MaxHalfWidth) {
            out.message = "a kernel half-width of " + std::to_string(k) + " lies outside 0 to 15";
            return out;
        }
    }
    for (int i = 1; i <= GridN + 1; ++i)
        for (int j = 1; j <= GridN + 1; ++j)
            if (!next(out.mask(i, j)))
                return out;
    // Items after the last are not read, but where a comma between two digits gave them, it
    // parted the halves of numbers with decimal commas ("3,00" read 3 and 0): every value after
    // it was taken from the wrong place.
    if (in.readNumberView()) {
        const CommaBetweenDigits comma = firstCommaBetweenDigits(in.text());
        if (comma.line) {
            out.message = "the file holds more than its 2603 items, as the comma of " +
                          rt::quotedExcerpt(comma.item) + " on line " + std::to_string(comma.line) +
                          " parts two; it may be a decimal comma, where numbers in this file "
                          "take a decimal point: " +
                          rt::quotedExcerpt(comma.lineText);
            return out;
        }
    }
    out.ok = true;
    return out;
}

BoundaryRead readBoundaryFile(const rt::Path& file) {
    rt::SysError e = rt::SysError::None;
    auto bytes = rt::readTextFile(file, MaxBoundaryFileBytes, &e);
    if (!bytes) {
        BoundaryRead out;
        out.message = rt::readFailureText(file, MaxBoundaryFileBytes, e);
        return out;
    }
    return readBoundaryText(std::move(*bytes));
}

} // namespace mapper::raster
