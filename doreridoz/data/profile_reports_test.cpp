// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/data/profile_reports.h"

#include "doreridoz/data/profile_validation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace doreridoz;

// ---- fixtures ----

// 3 sites x 2 depths (0.3 and 0.6 m), three variables; the last one negative throughout
// and constant at the second depth.
ProfileFile threeSites(ProfileType type = ProfileType::Vuze) {
    // The counts and the matrix have to agree: 3 sites x 2 depths is 6 rows, site after site, with
    // the site ID and the depth in the first two columns of each.
    ProfileFile f;
    f.type = type;
    f.sites = 3;
    f.depths = 2;
    f.data.ProLabel = {"Site ID", "Depth", "ECe", "SP", "Temp"};
    f.data.ProUnits = {"#", "m", "dS/m", "%", "C"};
    f.data.ProData = {{1, 0.3, 2, 40, -1}, {1, 0.6, 4, 50, -2}, {2, 0.3, 4, 44, -1.5},
                      {2, 0.6, 6, 50, -2}, {3, 0.3, 6, 48, -2}, {3, 0.6, 8, 50, -2}};
    return f;
}

// Both texts are expected back unchanged in the reports, so the expected strings below repeat them
// letter for letter.
const std::string fileCaption = "C:\\tavo\\data\\north\\north.pro";
const std::string dateText = "12/12/2026 3:48:00 PM";

// Print column (1-based) at which `text` starts on the line holding it.
int columnOf(const std::string& report, const std::string& text) {
    // Only the first occurrence counts, so a caller has to pick a text that appears first in the
    // column it means.
    const std::size_t at = report.find(text);
    // Columns start at 1, so 0 can't be mistaken for a real position.
    if (at == std::string::npos)
        return 0;
    // The search runs backwards from the match to the line feed before it. On the first line there
    // is none, and the offset itself serves as the distance from the line start.
    const std::size_t lineStart = report.rfind('\n', at);
    return static_cast<int>(at - (lineStart == std::string::npos ? 0 : lineStart + 1)) + 1;
}

// ---- basics.tmp ----

TEST(StatisticsReport, ByteForByte) {
    // Each figure covers the three sites at one depth. ECe at 0.30 has 2, 4 and 6: mean 4, squared
    // deviations 4 + 0 + 4 = 8, divided by n - 1 = 2 and rooted gives 2.000. SP at 0.60 is 50 at
    // every site, so its deviation prints as 0.000 and not as n/a.
    const std::string expected =
        " Basic Univariate Profile Statistics:  by sample depth\r\n"
        "  \r\n"
        " Profile Data File:   C:\\tavo\\data\\north\\north.pro\r\n"
        " Analysis Date/Time:  12/12/2026 3:48:00 PM\r\n"
        "  \r\n"
        " # of Sample Sites:   3 \r\n"
        " # of Sample Depths:  2 \r\n"
        "  \r\n"
        "  \r\n"
        "   Soil          depth\r\n"
        "   Variable      level         mean     std.dev         min         max\r\n"
        "  \r\n"
        "   ECe            0.30        4.000       2.000       2.000       6.000\r\n"
        "                  0.60        6.000       2.000       4.000       8.000\r\n"
        "  \r\n"
        "   SP             0.30       44.000       4.000      40.000      48.000\r\n"
        "                  0.60       50.000       0.000      50.000      50.000\r\n"
        "  \r\n"
        "   Temp           0.30       -1.500       0.500      -2.000      -1.000\r\n"
        "                  0.60       -2.000       0.000      -2.000      -2.000\r\n";
    EXPECT_EQ(profileStatisticsText(threeSites(), fileCaption, dateText), expected);
}

TEST(StatisticsReport, DecimalPointsAligned) {
    const std::string report = profileStatisticsText(threeSites(), fileCaption, dateText);
    // The starts differ while the decimal points line up: "-1.500" and "44.000" begin at 30 and
    // "4.000" at 31, which puts the point at column 32 in all three means.
    EXPECT_EQ(columnOf(report, "0.30"), 19);
    EXPECT_EQ(columnOf(report, "-1.500"), 30);
    EXPECT_EQ(columnOf(report, "44.000"), 30);
    EXPECT_EQ(columnOf(report, "4.000"), 31);
}

// The figures run over sites, so a single site leaves one value per depth even though the profile
// has two rows. Mean, minimum and maximum then all equal that value.
TEST(StatisticsReport, OneSiteHasNoStandardDeviation) {
    ProfileFile f;
    f.type = ProfileType::Generic;
    f.sites = 1;
    f.depths = 2;
    f.data.ProLabel = {"Site ID", "Depth", "pH"};
    f.data.ProUnits = {"", "ft", ""};
    f.data.ProData = {{5, 1, 7.25}, {5, 2, -8}};
    const std::string report = profileStatisticsText(f, "p.pro", dateText);
    // The n/a stands in the middle of the five columns that a deviation such as 2.000 would fill,
    // so the minimum and maximum keep their places.
    const std::string tail =
        "  \r\n"
        "   pH             1.00        7.250        n/a        7.250       7.250\r\n"
        "                  2.00       -8.000        n/a       -8.000      -8.000\r\n";
    // Without this stop, a report shorter than the tail would make the unsigned subtraction below
    // wrap around and substr throw.
    ASSERT_GE(report.size(), tail.size());
    EXPECT_EQ(report.substr(report.size() - tail.size()), tail);
}

// Runs the real validation first, so the report is built from columns that validateVuzeProfile
// added and not from a matrix written by hand.
TEST(StatisticsReport, AddedColumnsGetTheirGroups) {
    ProfileFile f = threeSites();
    // The third variable is relabelled and its values replaced in every row, since the fixture's
    // negative temperatures would not do as water contents.
    f.data.ProLabel = {"Site ID", "Depth", "ECe", "SP", "Vol WC"};
    for (auto& row : f.data.ProData)
        row[4] = 0.3;
    VuzeConversions w;
    w.fieldCapacity = w.tonsOfSalt = true;
    f.data.ProFlags = {1, 1, 2, 200};
    const VuzeValidation v = validateVuzeProfile(f.data, 2, w);
    ASSERT_TRUE(v.validated);
    // The report sees the added columns only because the validated data replace the profile's own;
    // the site and depth counts stay as they were.
    f.data = v.data;
    const std::string report = profileStatisticsText(f, "p.pro", dateText);
    // The leading line end ties the label to the start of its line. Even this nine-character label
    // leaves the depth at column 19, where the shorter names have it.
    EXPECT_NE(report.find("\r\n   %H2o | FC      0.30"), std::string::npos);
    EXPECT_NE(report.find("\r\n   eTSalt         0.30"), std::string::npos);
    // A missing eTSalt would give npos, which is larger than any position, so this order check
    // relies on the presence checks above.
    EXPECT_LT(report.find("%H2o | FC"), report.find("eTSalt"));
}

// ---- summary.tmp ----

TEST(SummaryReport, ValidatedVuzeProfileByteForByte) {
    // These lines are written by hand, so the test fixes the layout alone, independent of the
    // validation. The second one is only an indent and must still come out as a line of its own.
    const std::vector<std::string> validation = {
        "    Data validated... no boundary violations detected.", "    "};
    // Here the figures run over all six rows, both depths together. ECe has 2, 4, 4, 6, 6, 8: mean
    // 5, squared deviations summing to 22, and the root of 22 / 5 = 4.4 is 2.098.
    const std::string expected =
        "\r\n"
        "    Profile Data File Validation Results\r\n"
        "  \r\n"
        "    Profile Data File:  C:\\tavo\\data\\north\\north.pro\r\n"
        "  \r\n"
        "    Sample Sites:       3 \r\n"
        "    Sample Depths:      2 \r\n"
        "                        0.30      0.60\r\n"
        "\r\n"
        "    VUZE data validation routines invoked.\r\n"
        "    Data validated... no boundary violations detected.\r\n"
        "    \r\n"
        "\r\n"
        "    Soil Variable           mean     std.dev         min         max\r\n"
        "\r\n"
        "    ECe                    5.000       2.098       2.000       8.000\r\n"
        "    SP                    47.000       4.147      40.000      50.000\r\n"
        "    Temp                  -1.750       0.418      -2.000      -1.000\r\n"
        "  \r\n"
        "  \r\n"
        "    Sample Site ID Codes:                  1\r\n"
        "                                           2\r\n"
        "                                           3\r\n";
    EXPECT_EQ(profileSummaryText(threeSites(), fileCaption, validation), expected);
}

TEST(SummaryReport, GenericProfileIsNotValidated) {
    // A validation line is passed in on purpose, to show that a Generic profile drops it.
    const std::string report =
        profileSummaryText(threeSites(ProfileType::Generic), fileCaption, {"    ignored"});
    EXPECT_NE(report.find("\r\n    Generic file format:  no data validation invoked.\r\n"),
              std::string::npos);
    EXPECT_EQ(report.find("VUZE"), std::string::npos);
    EXPECT_EQ(report.find("ignored"), std::string::npos);
}

// The summary pools all rows, so it takes one site with one depth to get down to a single value.
TEST(SummaryReport, OneValueHasNoStandardDeviation) {
    ProfileFile f;
    f.type = ProfileType::Generic;
    f.sites = 1;
    f.depths = 1;
    f.data.ProLabel = {"Site ID", "Depth", "pH"};
    f.data.ProUnits = {"", "ft", ""};
    f.data.ProData = {{12, 0.15, 7.5}};
    const std::string report = profileSummaryText(f, "p.pro", {});
    EXPECT_NE(
        report.find("\r\n    pH                     7.500        n/a        7.500       7.500\r\n"),
        std::string::npos)
        << report;
    // The two-digit code ends in the same column as the one-digit codes of the full report above,
    // so the codes are right-aligned.
    EXPECT_NE(report.find("\r\n    Sample Site ID Codes:                 12\r\n"),
              std::string::npos);
}

TEST(SummaryReport, CarriesTheValidationLinesAndAddedColumns) {
    ProfileFile f = threeSites();
    f.data.ProLabel = {"Site ID", "Depth", "ECe", "SP", "Vol WC"};
    for (auto& row : f.data.ProData)
        row[4] = 0.3;
    f.data.ProFlags = {1, 1, 2, 200};
    VuzeConversions w;
    w.fieldCapacity = true;
    const VuzeValidation v = validateVuzeProfile(f.data, 2, w);
    ASSERT_TRUE(v.validated);
    f.data = v.data;
    const std::string report = profileSummaryText(f, fileCaption, v.lines);
    // The labels fill five columns, so the first added one is column 6 in the message. The
    // expected text also fixes the order: note, validation lines, blank line, table.
    EXPECT_NE(report.find("    VUZE data validation routines invoked.\r\n"
                          "    Data validated... no boundary violations detected.\r\n"
                          "    \r\n"
                          "    % H2o relative to FC calculated and saved in column  6\r\n"
                          "\r\n"
                          "    Soil Variable"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("\r\n    %H2o | FC"), std::string::npos);
}

} // namespace
