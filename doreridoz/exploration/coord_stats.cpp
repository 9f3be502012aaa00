// SPDX-License-Identifier: GPL-3.0-or-later
#include "coord_stats.h"

#include "common/statistics.h"
#include "report_columns.h"
#include "runtime/convert.h"
#include "runtime/numtext.h"
#include "runtime/textfile.h"

#include <cmath>

namespace doreridoz::exploration {

namespace {
// Computes coordinate statistics for a survey, splits its rows into transects, estimates the area
// they cover and writes the results as a text report. The steps on the shared Transect list build
// on each other: FindTransects sets the row ranges, CalcLineStats adds ends, midpoints and
// lengths, CalcLineSpacings needs those midpoints, and CalcCoverageArea needs lengths and
// spacings. cordStatText calculates little itself and prints what it is handed. Rows and columns
// count from 1, and a column outside its row reads as 0.
double cell(const SurveyMatrix& data, int row, int col) {
    const auto& r = data[std::size_t(row - 1)];
    return col >= 1 && std::size_t(col) <= r.size() ? r[std::size_t(col - 1)] : 0.0;
}
// Line numbers compare as whole numbers; one too large for that compares as it is.
double lineNumber(double v) {
    const std::optional<std::int16_t> k = rt::toInt16(v);
    return k ? double(*k) : v;
}
} // namespace

CoordSummary CalcCoordStats(const SurveyMatrix& data, int n, int xCol, int yCol, int lineCol) {
    CoordSummary s;
    s.n = n;
    const std::vector<double> x = surveyColumn(data, n, xCol), y = surveyColumn(data, n, yCol);
    const common::MinMax mx = common::VectorMinMax(x), my = common::VectorMinMax(y);
    s.meanX = common::VectorMeanSD(x).mean;
    s.meanY = common::VectorMeanSD(y).mean;
    s.minX = mx.min;
    s.maxX = mx.max;
    s.minY = my.min;
    s.maxY = my.max;
    // Without a line column no transects are counted, and the report prints "n/a (grid data)" for
    // a count that is not above 0.
    if (lineCol > 0)
        s.transects = int(FindTransects(data, n, lineCol).size());
    return s;
}

// Compares neighbouring rows only, so a line number that returns later opens a new transect: 1, 1,
// 2, 2, 1 gives rows 1-2, 3-4 and 5-5.
std::vector<Transect> FindTransects(const SurveyMatrix& data, int n, int lineCol) {
    std::vector<Transect> out;
    // n may exceed the rows present; the smaller count keeps cell() inside the matrix.
    const int rows = std::min(n, int(data.size()));
    if (rows < 1)
        return out;
    Transect t;
    t.first = 1;
    for (int i = 1; i < rows; ++i)
        if (lineNumber(cell(data, i + 1, lineCol)) != lineNumber(cell(data, i, lineCol))) {
            // i is the 1-based number of the row before the change, so it closes the old transect
            // and i + 1 opens the next.
            t.last = i;
            out.push_back(t);
            t = Transect{};
            t.first = i + 1;
        }
    // The loop closes a transect only at a change, so the last one, or the only one, is closed
    // here.
    t.last = rows;
    out.push_back(t);
    return out;
}

// Uses just the first and last site of each transect, so length is the straight distance between
// the ends, whatever path the sites between them take. A transect of one site gets length 0.
void CalcLineStats(const SurveyMatrix& data, int xCol, int yCol, std::vector<Transect>& lines) {
    for (Transect& t : lines) {
        t.sites = t.last - t.first + 1;
        t.x1 = cell(data, t.first, xCol);
        t.y1 = cell(data, t.first, yCol);
        t.x2 = cell(data, t.last, xCol);
        t.y2 = cell(data, t.last, yCol);
        t.midX = (t.x2 + t.x1) * 0.5;
        t.midY = (t.y2 + t.y1) * 0.5;
        t.length = std::sqrt((t.y1 - t.y2) * (t.y1 - t.y2) + (t.x1 - t.x2) * (t.x1 - t.x2));
    }
}

// Writes transect t as the endless line a * x + b * y + c = 0 and returns the smallest distance
// from it to the midpoint of another transect. For a line from (0, 0) to (10, 0) and a midpoint at
// (5, 3) this gives a = 0, b = 1, c = 0 and a distance of 3.
double NearestLineDistance(const std::vector<Transect>& lines, std::size_t t) {
    const Transect& l = lines[t];
    double a = 1, b = 0, c = -l.x1; // vertical or steeper than 1e5
    if (std::fabs(l.x2 - l.x1) >= 1e-7) {
        const double m = (l.y2 - l.y1) / (l.x2 - l.x1);
        const double am = std::fabs(m);
        // The form depends on the slope so that neither a nor b exceeds 1 in size: nearly level
        // lines drop x, gentle ones use m, and steep ones divide by m. From (0, 0) to (1, 2), m =
        // 2 gives a = 1 and b = -0.5.
        if (am < 1e-5) {
            a = 0;
            b = 1;
            c = -l.y1;
        } else if (am <= 1) {
            a = m;
            b = -1;
            c = l.y1 - l.x1 * m;
        } else if (am <= 1e5) {
            a = 1;
            b = -1 / m;
            c = l.y1 / m - l.x1;
        }
    }
    // Stays at 1e9 when there is no other transect to measure.
    double spacing = 1e9;
    const double norm = std::sqrt(a * a + b * b);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k == t)
            continue;
        const double d = std::fabs(a * lines[k].midX + b * lines[k].midY + c) / norm;
        if (d < spacing)
            spacing = d;
    }
    return spacing;
}

// Each call reads the midpoints of the other transects, so CalcLineStats must have filled the
// whole list first. Writing spacing during the loop is harmless, as the distance does not depend
// on it.
void CalcLineSpacings(std::vector<Transect>& lines) {
    for (std::size_t t = 0; t < lines.size(); ++t)
        lines[t].spacing = NearestLineDistance(lines, t);
}

CoverageArea CalcCoverageArea(const std::vector<Transect>& lines, double cf) {
    CoverageArea a;
    // A lone transect has no neighbour to be spaced from: its 1e9 placeholder would give an
    // area of a continent.
    if (lines.size() < 2)
        return a;
    double sumL = 0, sumS = 0;
    for (const Transect& t : lines) {
        sumL += t.length;
        sumS += t.spacing;
    }
    const double T = double(lines.size());
    const double avgL = sumL / T, avgS = sumS / T;
    a.defined = true;
    // Each transect stands for a strip of average length and average spacing, and cf is applied
    // once per dimension. Two lines of length 100 spaced 20 apart, with cf = 1, give 100 * 2 * 20
    // = 4000 square meters, or 0.4 hectares and 0.988 acres.
    a.squareMeters = (avgL * cf) * T * (avgS * cf);
    a.hectares = a.squareMeters / 10000;
    a.acres = a.squareMeters / 10000 * 2.47;
    return a;
}

std::string cordStatText(const CoordReport& r, const CoordSummary& s,
                         const std::vector<Transect>& lines, const CoverageArea& a) {
    ReportColumns rc;
    rt::TextWriter& w = rc.w;
    auto blank = [&] { rc.blank(); };
    auto at = [&](int col, const std::string& text) { rc.at(col, text); };
    auto line = [&](int col, const std::string& text) { rc.line(col, text); };
    // An empty v2 leaves the third column out, which the rows with a single value use.
    auto row = [&](const char* label, const std::string& v1, const std::string& v2) {
        at(5, label);
        at(25, v1);
        if (!v2.empty())
            at(45, v2);
        w.endLine();
    };
    const std::string& fmt = r.fmt;
    line(2, "Basic Survey Coordinate Statistics");
    blank();
    line(2, "Survey Data File:   " + r.surveyFile);
    line(2, "Data File Type:     " + r.surveyType);
    line(2, "Analysis Date/Time: " + r.stamp);
    blank();
    blank();
    blank();
    line(2, "1) Global Survey Coordinate Statistics");
    blank();
    row("", "X-Coord", "Y-Coord");
    blank();
    row("Mean:", rt::format(s.meanX, fmt), rt::format(s.meanY, fmt));
    blank();
    row("Minimum:", rt::format(s.minX, fmt), rt::format(s.minY, fmt));
    row("Maximum:", rt::format(s.maxX, fmt), rt::format(s.maxY, fmt));
    blank();
    row("# of Transects:", s.transects > 0 ? rt::format(s.transects, "0") : "n/a (grid data)", "");
    row("# of Svy sites:", rt::format(s.n, "0"), "");
    blank();
    blank();
    if (r.lineStats) {
        line(2, "2) Transect Line Statistics");
        blank();
        row("Line_#", "Length", "#_SS");
        blank();
        // Sums for the average below: one line of length 90 with 10 sites gives 9, and an empty
        // list gives 0 instead of a division by zero.
        double sumL = 0, sumN = 0;
        for (std::size_t t = 0; t < lines.size(); ++t) {
            row(rt::format(double(t + 1), "0").c_str(), rt::format(lines[t].length, fmt),
                rt::format(lines[t].sites, "0"));
            sumL += lines[t].length;
            sumN += lines[t].sites;
        }
        blank();
        // Length over sites, not over the gaps between them: the report has always said so.
        at(5, "Average distance between adjacent survey sites:  " +
                  rt::format(sumN > 0 ? sumL / sumN : 0.0, fmt));
        w.endLine();
        blank();
        blank();
    }
    // Depends on its own switch, so the section keeps the number 3 even when section 2 is left
    // out.
    if (r.area) {
        line(2, "3) Approximate Coverage Area Estimates");
        blank();
        row("Square meters:", a.defined ? rt::format(a.squareMeters, "0") : "n/a", "");
        row("Hectors:", a.defined ? rt::format(a.hectares, "0.00") : "n/a", "");
        row("Acres:", a.defined ? rt::format(a.acres, "0.00") : "n/a", "");
    }
    return w.text();
}

} // namespace doreridoz::exploration
