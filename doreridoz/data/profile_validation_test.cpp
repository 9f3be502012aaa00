// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/data/profile_validation.h"

#include "doreridoz/data/example_profile.h"
#include "doreridoz/data/profile_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace doreridoz;

// ---- fixtures ----

// A VUZE profile of the given rows: ECe, texture, water, column 6 (bulk density when the
// flags say it is measured), with site IDs and depths filled in.
ProfileData vuze(ProfileFlags flags, std::vector<std::vector<double>> rows, int depths = 1) {
    // Rows are laid out site by site. With depths 2, four rows become sites 101, 101, 102, 102 at
    // depths 0.15, 0.45, 0.15, 0.45. The labels do not follow the flags, so a clay profile still
    // starts out labelled "SP".
    ProfileData d;
    d.ProLabel = {"Site ID", "Sample Depth", "ECe", "SP", "Vol WC", "Bulk Den"};
    d.ProUnits = {"#", "m", "dS/m", "%", "ratio", "g/cm3"};
    d.ProFlags = flags;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::vector<double> row = {
            static_cast<double>(101 + i / static_cast<std::size_t>(depths)),
            0.15 + 0.3 * static_cast<double>(i % static_cast<std::size_t>(depths))};
        row.insert(row.end(), rows[i].begin(), rows[i].end());
        d.ProData.push_back(row);
    }
    // Without measured bulk density the profile may end at the water column.
    const std::size_t width = d.ProData.empty() ? 6 : d.ProData[0].size();
    // Labels and units are cut or padded to the width of the first row, so the shape check accepts
    // the profile. Three values per row give five columns and drop "Bulk Den"; four give six.
    d.ProLabel.resize(width, "x");
    d.ProUnits.resize(width, "u");
    return d;
}

// The values are TextureKind, WaterKind, BulkDenKind and TSaltCode. 200 lies outside 106..110, so
// no Total Salt column is named and a tons-of-salt request appends an estimate.
constexpr ProfileFlags spVolMeasured{1, 1, 1, 200};
constexpr ProfileFlags clayVolMeasured{2, 1, 1, 200};
constexpr ProfileFlags spGravMeasured{1, 2, 1, 200};
constexpr ProfileFlags spGravEstimated{1, 2, 2, 200};
constexpr ProfileFlags spVolEstimated{1, 1, 2, 200};

// Keeps only the row errors, whose text starts at print column 30, offset 29. The length test
// comes first because compare throws when its start lies past the end of the string.
std::vector<std::string> messagesOf(const VuzeValidation& v) {
    std::vector<std::string> out;
    for (const std::string& line : v.lines)
        if (line.size() > 29 && line.compare(29, 7, "error: ") == 0)
            out.push_back(line.substr(29));
    return out;
}

// Takes the 1-based message numbers that checkRow uses.
std::string msg(int index) {
    return vuzeRowErrors[index - 1];
}

// ---- bounds ----

struct BoundCase {
    const char* what;
    ProfileFlags flags;
    std::vector<double> row; // ECe, texture, water, column 6
    // Expected message numbers in the order checkRow reports them: texture, bulk density, water,
    // ECe. The comparison is ordered, so {1, 6, 11} would not match another sequence.
    std::vector<int> messages;
    bool lowSP;
};

TEST(VuzeValidation, BoundsOfOneRow) {
    // Limits are mostly tried twice, on the bound, which must pass, and just beyond it, which must
    // fail. ECe differs, as 0 itself is an error. Several rows change only the flags' meaning of a
    // value: 5000 in column 6 is ignored when bulk density is not measured.
    const std::vector<BoundCase> cases = {
        {"plain row", spVolMeasured, {4, 50, 0.3, 1.4}, {}, false},
        {"SP 20 passes, marked low", spVolMeasured, {4, 20, 0.3, 1.4}, {}, true},
        {"SP 19.99", spVolMeasured, {4, 19.99, 0.3, 1.4}, {1}, false},
        {"SP 24.99 marked low", spVolMeasured, {4, 24.99, 0.3, 1.4}, {}, true},
        {"SP 25 not low", spVolMeasured, {4, 25, 0.3, 1.4}, {}, false},
        {"SP 115", spVolMeasured, {4, 115, 0.3, 1.4}, {}, false},
        {"SP 115.01", spVolMeasured, {4, 115.01, 0.3, 1.4}, {2}, false},
        {"TextureKind -1 is SP", {-1, 1, 1, 200}, {4, 19, 0.3, 1.4}, {1}, false},
        {"clay 0 and SP bounds unused", clayVolMeasured, {4, 0, 0.3, 1.4}, {}, false},
        {"clay 100", clayVolMeasured, {4, 100, 0.3, 1.4}, {}, false},
        {"clay below 0", clayVolMeasured, {4, -0.1, 0.3, 1.4}, {3}, false},
        {"clay above 100", clayVolMeasured, {4, 100.5, 0.3, 1.4}, {4}, false},
        {"bulk density 0.9", spVolMeasured, {4, 50, 0.3, 0.9}, {}, false},
        {"bulk density 2.0", spVolMeasured, {4, 50, 0.3, 2.0}, {}, false},
        {"bulk density 0.89", spVolMeasured, {4, 50, 0.3, 0.89}, {5}, false},
        {"bulk density 2.01", spVolMeasured, {4, 50, 0.3, 2.01}, {6}, false},
        {"column 6 not bulk density", spVolEstimated, {4, 50, 0.3, 5000}, {}, false},
        {"water 0.01", spVolMeasured, {4, 50, 0.01, 1.4}, {}, false},
        {"water 0.75", spVolMeasured, {4, 50, 0.75, 1.4}, {}, false},
        {"water 0.009", spVolMeasured, {4, 50, 0.009, 1.4}, {7}, false},
        {"water 0.76", spVolMeasured, {4, 50, 0.76, 1.4}, {8}, false},
        // Gravimetric water over measured bulk density: 1.0 x 0.5 / 100, 1.0 x 80 / 100.
        {"gravimetric, measured, low", spGravMeasured, {4, 50, 0.5, 1.0}, {7}, false},
        {"gravimetric, measured, high", spGravMeasured, {4, 50, 80, 1.0}, {8}, false},
        {"gravimetric, measured, fine", spGravMeasured, {4, 50, 25, 1.2}, {}, false},
        // Estimated bulk density for SP 50 is 1.395: 0.5 % gives .006975, 60 % gives .837.
        {"gravimetric, estimated, low", spGravEstimated, {4, 50, 0.5, 0}, {9}, false},
        {"gravimetric, estimated, high", spGravEstimated, {4, 50, 60, 0}, {10}, false},
        {"gravimetric, estimated, fine", spGravEstimated, {4, 50, 25, 0}, {}, false},
        {"ECe 0", spVolMeasured, {0, 50, 0.3, 1.4}, {11}, false},
        {"ECe negative", spVolMeasured, {-1, 50, 0.3, 1.4}, {11}, false},
        {"three faults in one row", spVolMeasured, {0, 18, 0.3, 2.3}, {1, 6, 11}, false},
        {"low SP and another fault", spVolMeasured, {4, 22, 0.3, 2.3}, {6}, true},
    };
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.what);
        // One row at one depth with no conversions requested, so the outcome depends on the row
        // checks alone.
        const VuzeValidation v = validateVuzeProfile(vuze(c.flags, {c.row}), 1, {});
        std::vector<std::string> expected;
        for (int m : c.messages)
            expected.push_back(msg(m));
        EXPECT_EQ(messagesOf(v), expected);
        EXPECT_EQ(v.errorCount, static_cast<int>(c.messages.size()));
        // A low SP does not count as an error: SP 20 must validate and still raise lowSP.
        EXPECT_EQ(v.validated, c.messages.empty());
        EXPECT_EQ(v.lowSP, c.lowSP);
    }
}

TEST(VuzeValidation, ErrorsSuppressEveryConversion) {
    // Row 2 has SP 18, measured bulk density 2.3 and ECe 0; every conversion is asked for
    // and would apply to gravimetric data with a Total Salt column.
    ProfileData in = vuze({1, 2, 1, 106}, {{4, 50, 25, 1.4}, {0, 18, 25, 2.3}}, 2);
    // Replaces the fixture's site 102 or 101 and depth 0.45 by values that make a short label, " 2
    // ( 3, .6)", in the report lines expected below.
    in.ProData[1][1] = 0.6;
    in.ProData[1][0] = 3;
    VuzeConversions all;
    all.clayToSP = all.toVolumetric = all.fieldCapacity = all.tonsOfSalt = true;

    const VuzeValidation v = validateVuzeProfile(in, 2, all);
    EXPECT_EQ(v.errorCount, 3);
    EXPECT_FALSE(v.validated);
    // All three faults belong to row 2, so its label is repeated for each. Its water passes: 2.3 *
    // 25 / 100 is 0.575, inside 0.01 to 0.75. The blank lines still carry the four-space indent.
    const std::vector<std::string> expected = {
        "     2 ( 3, .6)              error:  SP < 20",
        "     2 ( 3, .6)              error:  Bulk Den > 2.0",
        "     2 ( 3, .6)              error:  ECe <= 0",
        "    ",
        "    WARNING!   3 data boundary errors have been detected!",
        "    Please edit these values before attempting to process or save this data set!",
        "    ",
        "    Note: no requested column conversions were performed (due to boundary errors).",
    };
    EXPECT_EQ(v.lines, expected);
    EXPECT_EQ(v.data.ProData, in.ProData);
    EXPECT_EQ(v.data.ProLabel, in.ProLabel);
    EXPECT_EQ(v.data.ProUnits, in.ProUnits);
    EXPECT_EQ(v.data.ProFlags.TextureKind, 1);
    EXPECT_EQ(v.data.ProFlags.WaterKind, 2);
    // The code stays 106 because the error return comes before the step that resets codes above 3
    // to 0.
    EXPECT_EQ(v.data.ProFlags.TSaltCode, 106);
}

TEST(VuzeValidation, RowLabelRoundsSiteAndDepth) {
    // The ECe of -2 is there to force an error, since a row's label is printed only along with a
    // message.
    ProfileData in = vuze(spVolMeasured, {{4, 50, 0.3, 1.4}, {-2, 50, 0.3, 1.4}});
    in.ProData[1][0] = -12.345;
    in.ProData[1][1] = 1.23456;
    const VuzeValidation v = validateVuzeProfile(in, 1, {});
    ASSERT_EQ(v.errorCount, 1);
    // A negative number takes no leading blank while a positive one does, hence "(-12.3" but ",
    // 1.235". The message still starts at print column 30, as the tab makes up for the longer
    // label.
    EXPECT_EQ(v.lines[0], "     2 (-12.3, 1.235)        error:  ECe <= 0");
}

// ---- conversions ----

TEST(VuzeValidation, CleanPassWithoutConversions) {
    const VuzeValidation v = validateVuzeProfile(vuze(spVolMeasured, {{4, 50, 0.3, 1.4}}), 1, {});
    EXPECT_TRUE(v.validated);
    EXPECT_EQ(v.lines, (std::vector<std::string>{
                           "    Data validated... no boundary violations detected.", "    "}));
    // 200 (no Total Salt column) no longer applies once validated: no derived column.
    EXPECT_EQ(v.data.ProFlags.TSaltCode, 0);
    EXPECT_EQ(v.data.ProFlags.TextureKind, 1);
}

TEST(VuzeValidation, SoilRelations) {
    // 0.76 * 30 + 27.25 = 50.05; the conversion tests below build on this same pair.
    EXPECT_DOUBLE_EQ(spFromClay(30), 50.05);
    EXPECT_DOUBLE_EQ(estimatedBulkDensity(50), 1.395);
    EXPECT_DOUBLE_EQ(fieldCapacityPercentFromGravimetric(25, 50), 100);
    EXPECT_NEAR(fieldCapacityPercentFromVolumetric(0.3, 1.4, 50), 85.7142857, 1e-6);
    // An ECe of 4 at factor 720 is 2880 ppm, or 0.288 %. That times 0.1359725, SP 50 and bulk
    // density 1.395 gives about 2.7314.
    EXPECT_NEAR(tonsOfSalt(720 * 4, 50, 1.395, 1.0), 2.7314156, 1e-6);
}

TEST(VuzeValidation, ClayToSPThenVolumetricWater) {
    VuzeConversions w;
    w.clayToSP = true;
    w.toVolumetric = true;
    // The flags say clay, gravimetric water and no measured bulk density, so both conversions have
    // work to do. The 0 in column 6 must not be used as a bulk density.
    const VuzeValidation v = validateVuzeProfile(vuze({2, 2, 2, 200}, {{4, 30, 25, 0}}), 1, w);
    ASSERT_TRUE(v.validated);
    const auto& row = v.data.ProData[0];
    EXPECT_DOUBLE_EQ(row[3], 50.05);
    // The water uses the bulk density estimated from the new SP.
    EXPECT_NEAR(row[4], (1.73 - 0.0067 * 50.05) * 25 / 100, 1e-12);
    EXPECT_EQ(v.data.ProLabel[3], "SP");
    EXPECT_EQ(v.data.ProUnits[3], "%");
    EXPECT_EQ(v.data.ProLabel[4], "Vol H2o");
    EXPECT_EQ(v.data.ProUnits[4], "ratio");
    EXPECT_EQ(v.data.ProFlags.TextureKind, 1);
    EXPECT_EQ(v.data.ProFlags.WaterKind, 1);
    EXPECT_EQ(v.lines,
              (std::vector<std::string>{"    Data validated... no boundary violations detected.",
                                        "    ", "    % Clay data converted to SP",
                                        "    Gravimetric H2o data converted to Volumetric H2o"}));
}

TEST(VuzeValidation, FieldCapacityColumn) {
    struct Case {
        const char* what;
        ProfileFlags flags;
        std::vector<double> row;
        double expected;
    };
    // The first case sits exactly at field capacity, since 25 is half of SP 50. The last requests
    // no clay conversion, so rowSP has to derive the SP while the texture column keeps its 30.
    const std::vector<Case> cases = {
        {"gravimetric 25 % at SP 50", spGravEstimated, {4, 50, 25, 0}, 100},
        {"volumetric .3, bulk density 1.4, SP 50", spVolMeasured, {4, 50, 0.3, 1.4}, 85.7142857},
        {"clay 30 read as SP 50.05", {2, 2, 2, 200}, {4, 30, 25, 0}, 200 * 25 / 50.05},
    };
    VuzeConversions w;
    w.fieldCapacity = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const VuzeValidation v = validateVuzeProfile(vuze(c.flags, {c.row}), 1, w);
        ASSERT_TRUE(v.validated);
        ASSERT_EQ(v.data.columns(), 7);
        EXPECT_NEAR(v.data.ProData[0][6], c.expected, 1e-6);
        EXPECT_EQ(v.data.ProLabel[6], "%H2o | FC");
        EXPECT_EQ(v.data.ProUnits[6], "%");
        EXPECT_EQ(v.data.ProFlags.TSaltCode, 1);
        // The two blanks before 7 are right: one ends the message text, the other is the leading
        // blank of the formatted number.
        EXPECT_EQ(v.lines.back(), "    % H2o relative to FC calculated and saved in column  7");
    }
}

TEST(VuzeValidation, EstimatedTonsOfSaltUsesDepthScale) {
    VuzeConversions w;
    w.tonsOfSalt = true;
    w.depthScale = {0.5, 1.0, 1, 1, 1, 1};
    // Three values per row leave five columns, so the estimate lands in column 6, the place
    // measured bulk density would have. Its position there must not make it count as bulk density:
    // BulkDenKind stays 2.
    const ProfileData in =
        vuze(spVolEstimated, {{4, 50, 0.3}, {4, 50, 0.3}, {4, 50, 0.3}, {4, 50, 0.3}}, 2);
    const VuzeValidation v = validateVuzeProfile(in, 2, w);
    ASSERT_TRUE(v.validated);
    ASSERT_EQ(v.data.columns(), 6);
    EXPECT_EQ(v.data.ProLabel[5], "eTSalt");
    EXPECT_EQ(v.data.ProUnits[5], "tons/ac_ft");
    // 0.288 is 4 * 720 / 10000. Rows 0 and 2 are the first depth of their sites and get the 0.5
    // scale, rows 1 and 3 the 1.0, which shows that the depth index restarts with each site.
    const double full = 0.288 * 0.1359725 * 50 * 1.395;
    EXPECT_NEAR(v.data.ProData[0][5], full * 0.5, 1e-9);
    EXPECT_NEAR(v.data.ProData[1][5], full, 1e-9);
    EXPECT_NEAR(v.data.ProData[2][5], full * 0.5, 1e-9);
    EXPECT_NEAR(v.data.ProData[3][5], full, 1e-9);
    EXPECT_NEAR(full, 2.73141, 1e-5);
    EXPECT_EQ(v.data.ProFlags.TSaltCode, 2);
    EXPECT_EQ(v.lines.back(), "    % Estimated Tons of Salt calculated and saved in column  6");
}

TEST(VuzeValidation, FactorInMilliSiemens) {
    VuzeConversions w;
    w.tonsOfSalt = true;
    w.saltFactor = 7.2; // ECe in mS/m
    // 400 * 7.2 is 2880 ppm, the same as 4 * 720, so the result must equal the one for 4 dS/m.
    const VuzeValidation v = validateVuzeProfile(vuze(spVolEstimated, {{400, 50, 0.3}}), 1, w);
    ASSERT_TRUE(v.validated);
    EXPECT_NEAR(v.data.ProData[0][5], 2.7314156, 1e-6);
}

TEST(VuzeValidation, FieldCapacityAndTonsOfSaltAppendInOrder) {
    VuzeConversions w;
    w.fieldCapacity = w.tonsOfSalt = true;
    const VuzeValidation v = validateVuzeProfile(vuze(spVolMeasured, {{4, 50, 0.3, 1.4}}), 1, w);
    ASSERT_TRUE(v.validated);
    ASSERT_EQ(v.data.columns(), 8);
    EXPECT_EQ(v.data.ProLabel[6], "%H2o | FC");
    EXPECT_EQ(v.data.ProLabel[7], "eTSalt");
    // Field capacity sets the code to 1 and tons of salt then raises it to 3. The other order
    // would end at 1.
    EXPECT_EQ(v.data.ProFlags.TSaltCode, 3);
    EXPECT_NEAR(v.data.ProData[0][7], 0.288 * 0.1359725 * 50 * 1.4, 1e-9);
}

TEST(VuzeValidation, TotalSaltColumnConvertedInPlace) {
    // Code 107 names column 7, the TDS column pushed next; the fixture itself supplies only six.
    ProfileData in = vuze({1, 1, 1, 107}, {{4, 50, 0.3, 1.4}});
    in.ProLabel.push_back("TDS");
    in.ProUnits.push_back("ppm");
    in.ProData[0].push_back(3000);
    VuzeConversions w;
    w.tonsOfSalt = true;
    w.fieldCapacity = true; // rewrites the code first; column 7 must still be converted
    const VuzeValidation v = validateVuzeProfile(in, 1, w);
    ASSERT_TRUE(v.validated);
    ASSERT_EQ(v.data.columns(), 8);
    // 3000 ppm gives the 0.3, so the column's own value is used. An estimate from ECe 4 would have
    // put 0.288 there and added a ninth column.
    EXPECT_NEAR(v.data.ProData[0][6], 0.3 * 0.1359725 * 50 * 1.4, 1e-9);
    EXPECT_EQ(v.data.ProLabel[6], "cTSalt");
    EXPECT_EQ(v.data.ProUnits[6], "tons/ac_ft");
    EXPECT_EQ(v.data.ProLabel[7], "%H2o | FC");
    EXPECT_EQ(v.data.ProFlags.TSaltCode, 3);
    EXPECT_EQ(v.lines.back(), "    % TS/TDS converted into Tons of Salt and saved in column  7");
}

TEST(VuzeValidation, LowSPMarksTheTexture) {
    // Only the second row is low, yet one such row marks the texture of the whole profile.
    const VuzeValidation v =
        validateVuzeProfile(vuze(spVolMeasured, {{4, 50, 0.3, 1.4}, {4, 22, 0.3, 1.4}}), 1, {});
    EXPECT_TRUE(v.validated);
    EXPECT_TRUE(v.lowSP);
    EXPECT_EQ(v.data.ProFlags.TextureKind, -1);
}

TEST(VuzeValidation, NoThirteenthColumn) {
    ProfileData in = vuze(spVolMeasured, {{4, 50, 0.3, 1.4}});
    // Six extra columns on top of the fixture's six fill the profile to its limit of 12.
    for (int k = 0; k < 6; ++k) {
        in.ProLabel.push_back("x");
        in.ProUnits.push_back("u");
        in.ProData[0].push_back(k);
    }
    VuzeConversions w;
    w.fieldCapacity = w.tonsOfSalt = true;
    const VuzeValidation v = validateVuzeProfile(in, 1, w);
    ASSERT_TRUE(v.validated);
    EXPECT_EQ(v.data.columns(), 12);
    EXPECT_EQ(v.data.ProData[0].size(), 12u);
    // Neither step got a column, so neither set a code; the initial 200 is above 3 and falls back
    // to 0.
    EXPECT_EQ(v.data.ProFlags.TSaltCode, 0);
    EXPECT_EQ(v.lines, (std::vector<std::string>{
                           "    Data validated... no boundary violations detected.", "    ",
                           "    % H2o relative to FC not calculated: the profile already holds "
                           "12 columns",
                           "    % Estimated Tons of Salt not calculated: the profile already "
                           "holds 12 columns"}));
}

TEST(VuzeValidation, RefusesRowsWithoutTheVuzeColumns) {
    ProfileData in = vuze(spVolMeasured, {{4, 50, 0.3, 1.4}});
    // The row now has five values against six labels and units. Since the flags announce measured
    // bulk density, reading column 6 would run past its end.
    in.ProData[0].pop_back();
    const VuzeValidation v = validateVuzeProfile(in, 1, {});
    EXPECT_FALSE(v.validated);
    EXPECT_EQ(v.data.ProData, in.ProData);

    // Seven depths per site would have no scale factor for the seventh.
    VuzeConversions w;
    w.tonsOfSalt = true;
    // One site with seven depths. The rows themselves are well formed, so only the depth count can
    // cause the refusal, and no eTSalt column may appear.
    const ProfileData seven =
        vuze(spVolMeasured, std::vector<std::vector<double>>(7, {4, 50, 0.3, 1.4}), 7);
    const VuzeValidation v7 = validateVuzeProfile(seven, 7, w);
    EXPECT_FALSE(v7.validated);
    EXPECT_EQ(v7.data.columns(), 6);
}

TEST(VuzeValidation, ExampleProfilePasses) {
    // TAVO_EXAMPLES_DIR is a macro the build has to define as the folder holding profile_vuze.txt.
    const rt::Path examples = TAVO_EXAMPLES_DIR;
    const RawReadResult r = readRawProfileFile(examples / "profile_vuze.txt", exampleVuzeFormat());
    ASSERT_TRUE(r.ok) << r.message;
    // The example is checked as four depths per site. With no conversions requested, its rows must
    // come back exactly as read.
    const VuzeValidation v = validateVuzeProfile(r.file.data, 4, {});
    EXPECT_EQ(v.errorCount, 0);
    EXPECT_TRUE(v.validated);
    EXPECT_EQ(v.data.ProData, r.file.data.ProData);
}

} // namespace
