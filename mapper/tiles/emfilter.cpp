// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapper/tiles/emfilter.h"
#include "runtime/index.h"

#include <cstddef>
#include <string>

namespace mapper::tiles {

namespace {

using rt::at;

// How many rows each side a trough is compared with.
constexpr int TroughReach = 4;

// Class of an interior row from the differences around it; d(k) is the difference k rows
// away. Only strictly lower troughs count, so a flat bottom never qualifies.
int troughClass(const std::vector<double>& delta, int i) {
    auto d = [&](int k) { return delta[at(i + k)]; };
    if (!(d(0) < 0))
        return 2;
    for (int k = 1; k <= TroughReach; ++k)
        if (!(d(0) < d(-k) && d(0) < d(k)))
            return 1;
    int cls = 0;
    for (int k = 1; k <= TroughReach; ++k) {
        if (!(d(-k) < 0 && d(k) < 0))
            break;
        cls = -k;
    }
    return cls;
}

} // namespace

bool BuildLineTable(const std::vector<int>& lineNum, int rowCount, std::vector<LineSpan>& table) {
    std::vector<LineSpan> t;
    if (rowCount <= 0) {
        table = t;
        return true;
    }
    t.push_back({0, 0});
    for (int i = 1; i < rowCount; ++i) {
        if (lineNum[at(i)] != lineNum[at(i - 1)]) {
            t.back().last = i - 1;
            if (static_cast<int>(t.size()) + 1 > MaxFilterLines)
                return false;
            t.push_back({i, i});
        }
    }
    t.back().last = rowCount - 1;
    table = std::move(t);
    return true;
}

FilterResult FilterLines(const DataMatrix& data, int column, const std::vector<LineSpan>& lines,
                         int h) {
    FilterResult r;
    const int rows = data.rows();
    if (h < TroughReach) {
        r.message = "Error!  The filter half-width must be at least " +
                    std::to_string(TroughReach) + " rows.";
        return r;
    }
    if (column < 0 || column >= data.cols()) {
        r.message = "Error!  The column to filter is not in the data table.";
        return r;
    }
    for (const LineSpan& L : lines)
        if (L.first < 0 || L.first > L.last || L.last >= rows) {
            r.message = "Error!  A transect line lies outside the data table.";
            return r;
        }
    r.ok = true;
    r.SmoothValue.assign(at(rows), 0.0);
    r.DeltaValue.assign(at(rows), 0.0);
    r.Class.assign(at(rows), 2);
    auto x = [&](int i) { return data(i, column); };
    auto setRow = [&](int i, double smooth) {
        r.SmoothValue[at(i)] = smooth;
        r.DeltaValue[at(i)] = x(i) - smooth;
        r.Class[at(i)] = r.DeltaValue[at(i)] < 0 ? 1 : 2;
    };
    for (const LineSpan& L : lines) {
        const int f = L.first, l = L.last, n = l - f + 1;
        if (n > 2 * static_cast<long long>(h) + 1) {
            for (int i = f + h; i <= l - h; ++i) {
                // Each window is summed afresh: a running sum would carry rounding from row
                // to row, and the strict trough comparisons below would see it.
                double sum = 0;
                for (int j = i - h; j <= i + h; ++j)
                    sum += x(j);
                r.SmoothValue[at(i)] = sum / (2 * h + 1);
                r.DeltaValue[at(i)] = x(i) - r.SmoothValue[at(i)];
            }
            // Head and tail first: the troughs of the first and last interior rows are judged
            // against the differences of the rows before and after them.
            const double head = r.SmoothValue[at(f + h)], tail = r.SmoothValue[at(l - h)];
            for (int i = f; i < f + h; ++i)
                setRow(i, head);
            for (int i = l - h + 1; i <= l; ++i)
                setRow(i, tail);
            for (int i = f + h; i <= l - h; ++i)
                r.Class[at(i)] = troughClass(r.DeltaValue, i);
        } else {
            double sum = 0;
            for (int i = f; i <= l; ++i)
                sum += x(i);
            const double mean = sum / n;
            for (int i = f; i <= l; ++i)
                setRow(i, mean);
        }
    }
    return r;
}

void StoreFiltered(MapData& d, const FilterResult& r, const std::string& smoothLabel,
                   const std::string& deltaLabel, bool replace) {
    const int rows = d.RowCount;
    if (!replace) {
        DataMatrix grown(rows, d.ColCount + 4);
        for (int i = 0; i < rows; ++i)
            for (int c = 0; c < d.ColCount + 2; ++c)
                grown(i, c) = d.DataMat(i, c);
        d.DataMat = std::move(grown);
        d.ColLabel.resize(at(d.ColCount));
        d.ColLabel.push_back(smoothLabel);
        d.ColLabel.push_back(deltaLabel);
        d.ColCount += 2;
    } else {
        d.ColLabel[at(d.ColCount - 2)] = smoothLabel;
        d.ColLabel[at(d.ColCount - 1)] = deltaLabel;
    }
    d.DeltaCol = d.ColCount + 1;
    d.DDClass = r.Class;
    d.DDClass.resize(at(rows), 2);
    for (int i = 0; i < rows; ++i) {
        d.DataMat(i, d.ColCount) = r.SmoothValue[at(i)];
        d.DataMat(i, d.ColCount + 1) = r.DeltaValue[at(i)];
    }
}

} // namespace mapper::tiles
