// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/data/profile_reports.h"

#include "common/padwidth.h"
#include "common/statistics.h"
#include "runtime/numtext.h"
#include "runtime/textfile.h"

#include <algorithm>
#include <cstddef>

namespace doreridoz {

namespace {

// The four statistics for one variable's values. Both reports fill it through figuresOf and print
// it through alignedFigures, so the whole-column and per-depth tables treat a missing deviation
// the same way.
struct ColumnFigures {
    double mean = 0;
    bool hasSD = false; // a sample standard deviation needs two values
    double sd = 0;
    double min = 0;
    double max = 0;
};

// Takes mean and deviation from one pass and the extremes from another. sd is copied even for a
// single value, so readers must check hasSD before using it.
ColumnFigures figuresOf(const std::vector<double>& values) {
    ColumnFigures f;
    const common::MeanSD m = common::VectorMeanSD(values);
    const common::MinMax r = common::VectorMinMax(values);
    f.mean = m.mean;
    f.hasSD = values.size() >= 2;
    f.sd = m.sd;
    f.min = r.min;
    f.max = r.max;
    return f;
}

// A value with the fixed pattern, its decimal point at column w.
void aligned(rt::TextWriter& w, double value, const char* pattern, int column) {
    w.tab(common::PadWidth(value, column));
    w.printText(rt::format(value, pattern));
}

// Prints mean, deviation, minimum and maximum in that order, one target column each. The array
// reference fixes the size at four, so a longer list does not compile.
void alignedFigures(rt::TextWriter& w, const ColumnFigures& f, const int (&columns)[4]) {
    aligned(w, f.mean, "0.000", columns[0]);
    if (f.hasSD) {
        aligned(w, f.sd, "0.000", columns[1]);
    } else {
        // The replacement text goes through the same padding call, which places it in the
        // deviation column.
        w.tab(common::PadWidth(notAvailableText, columns[1]));
        w.printText(notAvailableText);
    }
    aligned(w, f.min, "0.000", columns[2]);
    aligned(w, f.max, "0.000", columns[3]);
}

// Rows the counts describe, never more than the data hold.
std::size_t rowCount(const ProfileFile& p) {
    // Negative counts become zero, and the factors are widened before multiplying so that the
    // product cannot overflow int.
    const long long described = static_cast<long long>(std::max(p.sites, 0)) *
                                static_cast<long long>(std::max(p.depths, 0));
    return std::min(static_cast<std::size_t>(described), p.data.ProData.size());
}

// A row shorter than the requested column yields 0, and that zero enters the statistics like a
// measured value. The row index is not checked, so callers must stay below rowCount.
double cell(const ProfileData& d, std::size_t row, std::size_t column) {
    const auto& r = d.ProData[row];
    return column < r.size() ? r[column] : 0;
}

std::string labelOf(const ProfileData& d, std::size_t column) {
    return column < d.ProLabel.size() ? d.ProLabel[column] : std::string();
}

void line(rt::TextWriter& w, int column, std::string_view text) {
    w.tab(column);
    w.printText(text);
    w.endLine();
}

} // namespace

// Builds the validation report: counts and depths, validation messages, one line of figures per
// variable over all rows, then the site codes.
std::string profileSummaryText(const ProfileFile& profile, const std::string& profileFileCaption,
                               const std::vector<std::string>& validationLines) {
    const ProfileData& d = profile.data;
    const std::size_t rows = rowCount(profile);
    const std::size_t depths = static_cast<std::size_t>(std::max(profile.depths, 0));
    rt::TextWriter w;

    w.endLine();
    line(w, 5, "Profile Data File Validation Results");
    line(w, 1, "  ");
    line(w, 5, "Profile Data File:  " + profileFileCaption);
    line(w, 1, "  ");
    w.tab(5);
    w.printText("Sample Sites:");
    w.tab(24);
    w.printNum(profile.sites);
    w.endLine();
    w.tab(5);
    w.printText("Sample Depths:");
    w.tab(24);
    w.printNum(profile.depths);
    w.endLine();
    // Depth values come from column 1 of the first rows, which belong to the first site. They are
    // printed ten columns apart: 25, 35, 45.
    for (std::size_t k = 0; k < depths && k < rows; ++k) {
        w.tab(25 + 10 * static_cast<int>(k));
        w.printText(rt::format(cell(d, k, 1), "0.00"));
    }
    w.endLine();
    w.endLine();

    if (profile.type == ProfileType::Generic) {
        line(w, 5, "Generic file format:  no data validation invoked.");
    } else {
        line(w, 5, "VUZE data validation routines invoked.");
        for (const std::string& l : validationLines) {
            w.printText(l);
            w.endLine();
        }
    }

    w.endLine();
    w.tab(5);
    w.printText("Soil Variable");
    w.tab(29);
    w.printText("mean");
    w.tab(38);
    w.printText("std.dev");
    w.tab(54);
    w.printText("min");
    w.tab(66);
    w.printText("max");
    w.endLine();
    w.endLine();

    const std::size_t columns = static_cast<std::size_t>(d.columns());
    std::vector<double> values(rows);
    // Columns 0 and 1 hold the site code and the depth, so variables start at 2. The buffer is
    // sized once and fully overwritten for each column.
    for (std::size_t j = 2; j < columns; ++j) {
        for (std::size_t i = 0; i < rows; ++i)
            values[i] = cell(d, i, j);
        w.tab(5);
        w.printText(labelOf(d, j));
        alignedFigures(w, figuresOf(values), {29, 41, 53, 65});
        w.endLine();
    }

    line(w, 1, "  ");
    line(w, 1, "  ");
    w.tab(5);
    w.printText("Sample Site ID Codes:");
    // Rows are grouped by site, so stepping by depths lands on each site's first row. With 3
    // sites, 4 depths and only 10 data rows, it reads rows 0, 4 and 8.
    for (std::size_t i = 0; depths > 0 && i < rows; i += depths) {
        // The first code shares the heading's line; the line break after the last one comes after
        // the loop.
        if (i > 0)
            w.endLine();
        const double id = cell(d, i, 0);
        w.tab(common::PadWidth(id, 45));
        w.printText(rt::format(id, "0"));
    }
    w.endLine();
    return w.take();
}

// Builds the table with one line per variable and depth, each computed across sites.
std::string profileStatisticsText(const ProfileFile& profile, const std::string& profileFileCaption,
                                  const std::string& dateText) {
    const ProfileData& d = profile.data;
    const std::size_t rows = rowCount(profile);
    const std::size_t depths = static_cast<std::size_t>(std::max(profile.depths, 0));
    // Only complete sites count: 10 rows at 4 depths give 2 sites, and the last 2 rows are left
    // out. The header still prints the count stored in the profile.
    const std::size_t sites = depths > 0 ? rows / depths : 0;
    rt::TextWriter w;

    line(w, 2, "Basic Univariate Profile Statistics:  by sample depth");
    line(w, 1, "  ");
    line(w, 2, "Profile Data File:   " + profileFileCaption);
    line(w, 2, "Analysis Date/Time:  " + dateText);
    line(w, 1, "  ");
    w.tab(2);
    w.printText("# of Sample Sites:  ");
    w.printNum(profile.sites);
    w.endLine();
    w.tab(2);
    w.printText("# of Sample Depths: ");
    w.printNum(profile.depths);
    w.endLine();
    line(w, 1, "  ");
    line(w, 1, "  ");
    w.tab(4);
    w.printText("Soil");
    w.tab(18);
    w.printText("depth");
    w.endLine();
    w.tab(4);
    w.printText("Variable");
    w.tab(18);
    w.printText("level");
    w.tab(32);
    w.printText("mean");
    w.tab(41);
    w.printText("std.dev");
    w.tab(57);
    w.printText("min");
    w.tab(69);
    w.printText("max");
    w.endLine();

    const std::size_t columns = static_cast<std::size_t>(d.columns());
    std::vector<double> values(sites);
    for (std::size_t j = 2; j < columns; ++j) {
        line(w, 1, "  ");
        for (std::size_t k = 0; k < depths && sites > 0; ++k) {
            // Gathers one depth level from every site. With 4 depths, level k = 1 reads rows 1, 5,
            // 9 and so on.
            for (std::size_t s = 0; s < sites; ++s)
                values[s] = cell(d, s * depths + k, j);
            // The variable's name appears only beside its first depth.
            if (k == 0) {
                w.tab(4);
                w.printText(labelOf(d, j));
            }
            // The depth shown is the first site's value for this level.
            aligned(w, cell(d, k, 1), "0.00", 20);
            alignedFigures(w, figuresOf(values), {32, 44, 56, 68});
            w.endLine();
        }
    }
    return w.take();
}

} // namespace doreridoz
