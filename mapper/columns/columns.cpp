// SPDX-License-Identifier: GPL-3.0-or-later
#include "columns.h"

#include "mapper/data/import.h"
#include "mapper/data/ranges.h"
#include "runtime/convert.h"
#include "runtime/numtext.h"
#include "runtime/index.h"

#include <cmath>

namespace mapper {

namespace {

using rt::at;

// Computes column statistics and lays them out as a text table, derives new columns from weighted
// sums, and formats or adjusts the map data. X and Y sit in matrix columns 0 and 1, so data column
// i is read at i + 2. The statistics arrays grow on demand, and an entry without a value is
// printed as n/a. A derived column is built as a separate vector first and joins the map data only
// through appendColumn, which keeps matrix, labels and column count in step.
void fit(StatArray& a, int i) {
    if (a.size() <= at(i))
        a.resize(at(i) + 1);
}

} // namespace

void MinMax(const DataMatrix& data, int rowCount, int i, StatArray& mins, StatArray& maxs) {
    fit(mins, i);
    fit(maxs, i);
    // With no rows the entries are emptied, not set to zero, so the table can tell "no data" from
    // a real 0.
    if (rowCount < 1) {
        mins[at(i)].reset();
        maxs[at(i)].reset();
        return;
    }
    // Both limits start from the first row, not from 0: for -5, -2, -9 the result is -9 and -2,
    // where a start at 0 would give a maximum of 0.
    double lo = data(0, i + 2), hi = lo;
    for (int r = 0; r < rowCount; ++r) {
        const double v = data(r, i + 2);
        if (v < lo)
            lo = v;
        if (v > hi)
            hi = v;
    }
    mins[at(i)] = lo;
    maxs[at(i)] = hi;
}

void MeanStdDev(const DataMatrix& data, int rowCount, int i, StatArray& means, StatArray& sds) {
    fit(means, i);
    fit(sds, i);
    // Cleared before the row check, so the early return cannot leave figures from an earlier run.
    means[at(i)].reset();
    sds[at(i)].reset();
    if (rowCount < 1)
        return;
    const ColumnStats s = ColumnMeanSD(data, rowCount, i + 2);
    means[at(i)] = s.mean;
    sds[at(i)] = s.sd;
}

std::vector<TableLine> statisticsTable(const std::vector<std::string>& labels,
                                       const StatArray& mins, const StatArray& maxs,
                                       const StatArray& means, const StatArray& sds) {
    std::vector<TableLine> out;
    TableLine line;
    std::size_t length = 0; // characters printed on the current line
    // A field that would start before the end of what is printed goes to its column of the
    // next line.
    auto put = [&](int column, const std::string& text) {
        // Columns count from 1. A 22-character label put at column 5 ends at 4 + 22 = 26, past the
        // 24 where Min starts, so Min drops to the next line; a 20-character label ends at 24 and
        // Min still fits.
        const std::size_t start = at(column - 1);
        if (length > start) {
            out.push_back(std::move(line));
            line.clear();
        }
        line.emplace_back(column, text);
        length = start + labelLength(text);
    };
    auto end = [&] {
        out.push_back(std::move(line));
        line.clear();
        length = 0;
    };
    // An array shorter than the label list is treated like an unset entry.
    auto number = [](const StatArray& a, std::size_t i) {
        return i < a.size() && a[i] ? rt::format(*a[i], "0.000") : std::string("n/a");
    };
    end();
    put(5, "Column Labels");
    put(25, "Min");
    put(40, "Max");
    put(55, "Mean");
    put(70, "Std Dev");
    end();
    end();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        put(5, labels[i]);
        put(25, number(mins, i));
        put(40, number(maxs, i));
        put(55, number(means, i));
        put(70, number(sds, i));
        end();
    }
    return out;
}

// Pads with spaces up to each field's column; a field whose column is already passed follows the
// previous text directly.
std::string lineText(const TableLine& line) {
    std::string s;
    std::size_t length = 0; // characters, not bytes
    for (const auto& [column, text] : line) {
        if (length < at(column - 1)) {
            s.append(at(column - 1) - length, ' ');
            length = at(column - 1);
        }
        s += text;
        length += labelLength(text);
    }
    return s;
}

// True when all weights are within 1e-8 of zero, and also for an empty list. The negated test
// makes a NaN weight count as not degenerate.
bool isDegenerate(const std::vector<double>& weights) {
    for (double w : weights)
        if (!(std::fabs(w) < 1e-8))
            return false;
    return true;
}

namespace {

// Weight j applies to matrix column j + 2: weights 2 and 3 on a row holding X, Y, 10, 1 give 20 +
// 3 = 23.
double weighted(const DataMatrix& data, int r, const std::vector<double>& w) {
    double s = 0;
    for (std::size_t j = 0; j < w.size(); ++j)
        s += w[j] * data(r, static_cast<int>(j) + 2);
    return s;
}

} // namespace

std::vector<double> linearColumn(const DataMatrix& data, int rowCount,
                                 const std::vector<double>& a) {
    std::vector<double> v(at(rowCount));
    for (int r = 0; r < rowCount; ++r)
        v[at(r)] = weighted(data, r, a);
    return v;
}

std::optional<std::vector<double>> ratioColumn(const DataMatrix& data, int rowCount,
                                               const std::vector<double>& a,
                                               const std::vector<double>& b) {
    std::vector<double> v(at(rowCount));
    for (int r = 0; r < rowCount; ++r) {
        const double d = weighted(data, r, b);
        // One row with a near-zero denominator rejects the whole column. Checking the weights
        // alone is not enough: 1 and -1 are not degenerate, yet a row with two equal values sums
        // to 0.
        if (std::fabs(d) < 1e-8)
            return std::nullopt;
        v[at(r)] = weighted(data, r, a) / d;
    }
    return v;
}

void appendColumn(MapData& d, const std::string& label, const std::vector<double>& values) {
    const DataMatrix& old = d.DataMat;
    DataMatrix m(old.rows(), old.cols() + 1);
    for (int r = 0; r < old.rows(); ++r) {
        for (int c = 0; c < old.cols(); ++c)
            m(r, c) = old(r, c);
        // Rows beyond the end of values get 0, and surplus values are ignored.
        m(r, old.cols()) = at(r) < values.size() ? values[at(r)] : 0.0;
    }
    d.DataMat = std::move(m);
    // Trims or pads the labels to the old column count, so the new label lands at the index of the
    // new column.
    d.ColLabel.resize(at(d.ColCount));
    d.ColLabel.push_back(label);
    ++d.ColCount;
}

// Fields keep a fixed order: site, line number, X, Y, then the chosen columns. With nothing chosen
// the result is empty, without even a line ending.
std::string AsciiOutputLine(const MapData& d, int r, const OutputChoice& c) {
    std::vector<std::string> fields;
    if (c.siteId)
        fields.push_back(rt::format(d.RowSiteID[at(r)], "0"));
    if (c.transect && c.row)
        fields.push_back(rt::format(d.LineNum[at(r)], "0"));
    if (c.x)
        fields.push_back(rt::format(d.DataMat(r, 0), "0.0#####"));
    if (c.y)
        fields.push_back(rt::format(d.DataMat(r, 1), "0.0#####"));
    // Three decimals give the pattern 0.000, used for the data columns but not for X and Y.
    const std::string pattern = "0." + std::string(at(c.decimals), '0');
    for (int i = 0; i < d.ColCount; ++i)
        if (at(i) < c.columns.size() && c.columns[at(i)])
            fields.push_back(rt::format(d.DataMat(r, i + 2), pattern));
    if (fields.empty())
        return {};
    std::string line = fields.front();
    for (std::size_t k = 1; k < fields.size(); ++k)
        line += ", " + fields[k];
    return line + "  \r\n";
}

// Smaller magnitudes get more decimals: 5 gives two, 0.05 gives four. The limits are exclusive, so
// exactly 1 gets three, and zero or a negative value gets six.
std::string RangeFormat(double m) {
    if (m > 1)
        return "0.00";
    if (m > 0.1)
        return "0.000";
    if (m > 0.01)
        return "0.0000";
    if (m > 0.001)
        return "0.00000";
    return "0.000000";
}

// Parses only the settings that are switched on. ok is set after all of them pass; on failure
// message says why, and the shifts may already be filled in, so callers must test ok first.
AdjustFactors GetAdjustFactors(const AdjustSettings& s) {
    AdjustFactors f;
    if (s.center) {
        const auto x = rt::parseNumber(s.cx), y = rt::parseNumber(s.cy);
        if (!x || !y) {
            f.message = "Error! Non-numeric X-minimum and/or Y-minimum values detected!";
            return f;
        }
        f.ShiftX = *x;
        f.ShiftY = *y;
    }
    if (s.scale != ScaleKind::None) {
        const auto v = rt::parseNumber(s.scaleText);
        if (!v) {
            f.message = "Error! Non-numeric scale factor detected!";
            return f;
        }
        // Written as a negation so that a NaN would be refused too.
        if (!(*v > 0.000001)) {
            f.message = "Error! Scale factor must be a positive number > 0.000001!";
            return f;
        }
        f.ScaleFactor = *v;
    }
    f.ok = true;
    return f;
}

// Returns the error text on failure and nullopt on success.
std::optional<std::string> adjustCoordinates(DataMatrix& data, int rowCount,
                                             const AdjustFactors& f) {
    // Works on a copy, so an overflow in a late row leaves data wholly unchanged.
    DataMatrix out = data;
    for (int i = 0; i < rowCount; ++i) {
        // Shift comes before scale: X 110 with shift 100 and factor 2 becomes 20.
        out(i, 0) = (data(i, 0) - f.ShiftX) * f.ScaleFactor;
        out(i, 1) = (data(i, 1) - f.ShiftY) * f.ScaleFactor;
        if (!std::isfinite(out(i, 0)) || !std::isfinite(out(i, 1)))
            return "Error! Scale factor " + rt::decimal15(f.ScaleFactor) +
                   " makes one or more X,Y coordinates too large to hold.";
    }
    data = std::move(out);
    return std::nullopt;
}

} // namespace mapper
