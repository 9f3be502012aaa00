// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/data/profile_validation.h"

#include "common/soil_relations.h"
#include "runtime/numtext.h"
#include "runtime/textfile.h"

#include <cstddef>

namespace doreridoz {

namespace {

// Column positions (0-based) of the VUZE layout.
constexpr std::size_t colSite = 0;
constexpr std::size_t colDepth = 1;
constexpr std::size_t colECe = 2;
constexpr std::size_t colTexture = 3;
constexpr std::size_t colWater = 4;
// Only meaningful when BulkDenKind is 1. Otherwise the profile may end at the water column, or
// hold something unrelated here, so read it through rowBulkDensity.
constexpr std::size_t colBulkDensity = 5;

constexpr int indentColumn = 5;
constexpr int messageColumn = 30;

// Kind -1 is what validateVuzeProfile leaves behind after meeting a low SP, so it has to read as
// SP here too. Other kinds are treated as percent clay.
bool textureIsSP(const ProfileFlags& f) {
    return f.TextureKind == 1 || f.TextureKind == -1;
}

// Follows the flags as they stand at the call, so a step that rewrites the texture column must
// also update TextureKind. With the old kind, an SP of 50.05 derived from 30 % clay would be
// converted again to about 65.29.
double rowSP(const std::vector<double>& row, const ProfileFlags& f) {
    return textureIsSP(f) ? row[colTexture] : spFromClay(row[colTexture]);
}

double rowBulkDensity(const std::vector<double>& row, const ProfileFlags& f) {
    return f.BulkDenKind == 1 ? row[colBulkDensity] : estimatedBulkDensity(rowSP(row, f));
}

// Collects report lines with the print semantics of the report file, so that a label that
// runs past the message column moves the message to a line of its own as the file would.
class Lines {
  public:
    void line(std::string_view text) {
        w_.tab(indentColumn);
        w_.printText(text);
        w_.endLine();
    }
    void blank() {
        w_.tab(indentColumn);
        w_.endLine();
    }
    void rowError(const std::string& label, int message) {
        w_.tab(indentColumn);
        w_.printText(label);
        w_.tab(messageColumn);
        w_.printText(vuzeRowErrors[message - 1]);
        w_.endLine();
    }
    // Splitting relies on the methods above finishing their text with endLine: find must meet a
    // line end for each start, and the 2 skips that two-character pair.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        const std::string text = w_.take();
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find("\r\n", start);
            out.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        return out;
    }

  private:
    rt::TextWriter w_;
};

// Rounding affects the label only; checkRow compares the stored values. Site -12.345 and depth
// 1.23456 in row 2 show as " 2 (-12.3, 1.235)".
std::string rowLabel(int row, double site, double depth) {
    return rt::displayNumber(row) + " (" + rt::displayNumber(rt::roundVia(site, "0.0")) + "," +
           rt::displayNumber(rt::roundVia(depth, "0.000")) + ")";
}

// Depth index (0-based) of a 0-based row in site-major data.
std::size_t depthIndex(std::size_t row, int depths) {
    // With two depths, rows 0, 1, 2, 3 give 0, 1, 0, 1, which holds only while rows stay grouped
    // by site. The result is below depths and so fits depthScale once the caller has limited
    // depths.
    return depths > 0 ? row % static_cast<std::size_t>(depths) : 0;
}

// Tests texture, bulk density, water and ECe in that order, which is also the order of a row's
// messages. A row can fail several tests. lowSP is only ever raised, never cleared, so one
// variable can gather it over all rows.
int checkRow(const std::vector<double>& row, const ProfileFlags& f, const std::string& label,
             Lines& out, bool& lowSP) {
    int errors = 0;
    auto fail = [&](int message) {
        out.rowError(label, message);
        ++errors;
    };
    if (textureIsSP(f)) {
        const double sp = row[colTexture];
        // SP 18 is error 1 and leaves lowSP alone, 20 and 22 only raise it, and 25 does neither.
        if (sp < LowSPLimit) {
            if (sp < MinSP)
                fail(1);
            else
                lowSP = true;
        }
        if (sp > MaxSP)
            fail(2);
    } else {
        const double clay = row[colTexture];
        if (clay < MinClay)
            fail(3);
        if (clay > MaxClay)
            fail(4);
    }
    if (f.BulkDenKind == 1) {
        if (row[colBulkDensity] < MinBulkDensity)
            fail(5);
        if (row[colBulkDensity] > MaxBulkDensity)
            fail(6);
    }
    if (f.WaterKind == 1) {
        if (row[colWater] < MinVolWater)
            fail(7);
        if (row[colWater] > MaxVolWater)
            fail(8);
    } else {
        // The limits apply to the volume ratio, so gravimetric water is converted for the test
        // while the row keeps its value. SP 100 without measured bulk density gives 1.06; 80 %
        // water then makes 0.848, above 0.75, hence message 10.
        const double vol = volumetricWater(rowBulkDensity(row, f), row[colWater]);
        // Messages 9 and 10 tell the user the volume rests on an estimated bulk density.
        const int low = f.BulkDenKind == 1 ? 7 : 9;
        if (vol < MinVolWater)
            fail(low);
        if (vol > MaxVolWater)
            fail(low + 1);
    }
    // Unlike the other limits, the bound itself fails here: an ECe of exactly 0 is an error.
    if (row[colECe] <= 0)
        fail(11);
    return errors;
}

// Guards the unchecked indexing in the steps that follow: six columns with measured bulk density,
// five without, and rows and units of matching width. Extra columns are accepted, and so is a
// profile with no rows.
bool hasVuzeShape(const ProfileData& d) {
    const std::size_t needed = d.ProFlags.BulkDenKind == 1 ? colBulkDensity + 1 : colWater + 1;
    const std::size_t columns = static_cast<std::size_t>(d.columns());
    if (columns < needed || d.ProUnits.size() != columns)
        return false;
    for (const auto& row : d.ProData)
        if (row.size() != columns)
            return false;
    return true;
}

// Appends an empty column; false when the profile already holds the most columns it can.
bool appendColumn(ProfileData& d, const char* label, const char* unit) {
    // Tested before anything is changed, so a refused append leaves the profile as it was.
    // Otherwise label, unit and rows grow together, and the zeros stand until the caller fills
    // them.
    if (d.columns() >= MaxProfileColumns)
        return false;
    d.ProLabel.emplace_back(label);
    d.ProUnits.emplace_back(unit);
    for (auto& row : d.ProData)
        row.push_back(0);
    return true;
}

std::string columnNumber(std::size_t c) {
    return rt::displayNumber(static_cast<double>(c + 1));
}

} // namespace

double spFromClay(double clayPercent) {
    return common::saturationPercentFromClay(clayPercent);
}

double estimatedBulkDensity(double sp) {
    return common::bulkDensityFromSP(sp);
}

double volumetricWater(double bulkDensity, double gravimetricPercent) {
    return bulkDensity * gravimetricPercent / 100;
}

// Field capacity is taken as SP / 2, so 100 * water / (SP / 2) becomes 200 * water / SP: 25 % at
// SP 50 is 100. SP must not be 0, which the row checks ensure for validated data.
double fieldCapacityPercentFromGravimetric(double gravimetricPercent, double sp) {
    return 200 * gravimetricPercent / sp;
}

// Same relation after turning the ratio back into a gravimetric percentage, 100 * volumetric /
// bulkDensity; the two factors give 20000. A ratio of 0.3 at bulk density 1.4 and SP 50 yields
// about 85.71.
double fieldCapacityPercentFromVolumetric(double volumetric, double bulkDensity, double sp) {
    return 20000 * volumetric / (bulkDensity * sp);
}

double tonsOfSalt(double ppm, double sp, double bulkDensity, double scaleFactor) {
    return ppm / 10000 * 0.1359725 * sp * bulkDensity * scaleFactor;
}

VuzeValidation validateVuzeProfile(const ProfileData& data, int depths,
                                   const VuzeConversions& wanted) {
    VuzeValidation r;
    r.data = data;
    Lines out;
    // This exit leaves errorCount at 0, so callers must test validated to learn whether the
    // profile passed.
    if (!hasVuzeShape(data) || depths < 1 || depths > MaxProfileDepths) {
        // Nothing to check against: the rows do not have the VUZE columns, or the depth
        // count has no scale factors.
        out.line("error:  the profile data do not have the VUZE columns.");
        r.lines = out.take();
        return r;
    }

    for (std::size_t i = 0; i < data.ProData.size(); ++i) {
        const auto& row = data.ProData[i];
        const std::string label = rowLabel(static_cast<int>(i + 1), row[colSite], row[colDepth]);
        r.errorCount += checkRow(row, data.ProFlags, label, out, r.lowSP);
    }

    if (r.errorCount > 0) {
        out.blank();
        out.line("WARNING!  " + rt::displayNumber(r.errorCount) +
                 " data boundary errors have been detected!");
        out.line("Please edit these values before attempting to process or save this data set!");
        out.blank();
        out.line("Note: no requested column conversions were performed (due to boundary errors).");
        r.lines = out.take();
        return r;
    }

    r.validated = true;
    out.line("Data validated... no boundary violations detected.");
    out.blank();

    // Both names refer to the result, so a flag changed by one conversion steers rowSP,
    // rowBulkDensity and the formula choice in the next.
    ProfileData& d = r.data;
    ProfileFlags& f = d.ProFlags;
    // Taken before any step rewrites the code: the Total Salt column stays the one to convert.
    const int saltColumnCode = f.TSaltCode;
    const bool saltColumnMode = saltColumnCode >= 106 && saltColumnCode <= 110;

    if (wanted.clayToSP && !textureIsSP(f)) {
        for (auto& row : d.ProData)
            row[colTexture] = spFromClay(row[colTexture]);
        d.ProLabel[colTexture] = "SP";
        d.ProUnits[colTexture] = "%";
        f.TextureKind = 1;
        out.line("% Clay data converted to SP");
    }

    // WaterKind changes only after the loop, and must change: the field capacity step below picks
    // its formula by it. 25 % at bulk density 1.2 becomes 0.3.
    if (wanted.toVolumetric && f.WaterKind == 2) {
        for (auto& row : d.ProData)
            row[colWater] = volumetricWater(rowBulkDensity(row, f), row[colWater]);
        d.ProLabel[colWater] = "Vol H2o";
        d.ProUnits[colWater] = "ratio";
        f.WaterKind = 1;
        out.line("Gravimetric H2o data converted to Volumetric H2o");
    }

    if (wanted.fieldCapacity) {
        const std::size_t c = static_cast<std::size_t>(d.columns());
        if (appendColumn(d, "%H2o | FC", "%")) {
            for (auto& row : d.ProData) {
                const double sp = rowSP(row, f);
                row[c] = f.WaterKind == 2 ? fieldCapacityPercentFromGravimetric(row[colWater], sp)
                                          : fieldCapacityPercentFromVolumetric(
                                                row[colWater], rowBulkDensity(row, f), sp);
            }
            f.TSaltCode = 1;
            out.line("% H2o relative to FC calculated and saved in column " + columnNumber(c));
        } else {
            out.line("% H2o relative to FC not calculated: the profile already holds 12 columns");
        }
    }

    if (wanted.tonsOfSalt) {
        auto fill = [&](std::size_t c, auto ppmOf) {
            for (std::size_t i = 0; i < d.ProData.size(); ++i) {
                auto& row = d.ProData[i];
                // The concentration is read from the row before row[c] is overwritten, which
                // matters when the Total Salt column is both source and target.
                row[c] = tonsOfSalt(ppmOf(row), rowSP(row, f), rowBulkDensity(row, f),
                                    wanted.depthScale[depthIndex(i, depths)]);
            }
            // Code 1 stands for the field capacity column alone, 2 for tons of salt alone and 3
            // for both, so this step must run after the field capacity step.
            f.TSaltCode = f.TSaltCode == 1 ? 3 : 2;
        };
        if (saltColumnMode) {
            // The code holds 100 plus the 1-based column: 107 names column 7, index 6.
            const std::size_t c = static_cast<std::size_t>(saltColumnCode - 100 - 1);
            if (c < static_cast<std::size_t>(d.columns())) {
                fill(c, [c](const std::vector<double>& row) { return row[c]; });
                d.ProLabel[c] = "cTSalt";
                d.ProUnits[c] = "tons/ac_ft";
                out.line("% TS/TDS converted into Tons of Salt and saved in column " +
                         columnNumber(c));
            } else {
                out.line("% TS/TDS not converted: the profile has no column " + columnNumber(c));
            }
        } else {
            const std::size_t c = static_cast<std::size_t>(d.columns());
            if (appendColumn(d, "eTSalt", "tons/ac_ft")) {
                const double factor = wanted.saltFactor;
                fill(c, [factor](const std::vector<double>& row) { return factor * row[colECe]; });
                out.line("% Estimated Tons of Salt calculated and saved in column " +
                         columnNumber(c));
            } else {
                out.line("% Estimated Tons of Salt not calculated: the profile already holds 12 "
                         "columns");
            }
        }
    }

    // A code still naming an unconverted Total Salt column, or none, no longer describes
    // the validated data: no derived column was added.
    if (f.TSaltCode > 3)
        f.TSaltCode = 0;
    // Reached only without boundary errors. Data that came in as clay cannot get -1, since lowSP
    // is raised for SP input alone.
    if (r.lowSP)
        f.TextureKind = -1;

    r.lines = out.take();
    return r;
}

} // namespace doreridoz
