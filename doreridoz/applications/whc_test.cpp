// SPDX-License-Identifier: GPL-3.0-or-later
#include "whc.h"

#include "common/prediction_file.h"
#include "testing/own_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <tuple>

namespace doreridoz::applications {
namespace {

// Scaling, rounding and dividing by 1e5 yields the same double as a five-decimal literal, so the
// tests can compare with EXPECT_EQ: a content near 0.358270 becomes 35827 / 1e5, which is exactly
// 0.35827.
double round5(double x) {
    return std::round(x * 1e5) / 1e5;
}

TEST(Retention, FieldCapacityAndWiltingPointByClay) {
    // Hand-worked from the retention relation at -330 and -15,000 cm.
    struct Case {
        double clay, fc, wp;
    } cases[] = {{0.0, 0.10494, 0.04593}, {0.3, 0.35827, 0.20931}};
    // Clay 0 checks the relation at the end of its range and clay 0.3 inside it. The clay value is
    // streamed so that a failure names its row.
    for (const auto& c : cases) {
        EXPECT_EQ(round5(waterContent(-330, c.clay)), c.fc) << c.clay;
        EXPECT_EQ(round5(wiltingPointContent(c.clay)), c.wp) << c.clay;
        // The stored wilting point constants are the relation at -15,000 cm.
        EXPECT_NEAR(wiltingPointContent(c.clay), waterContent(-15000, c.clay), 1e-6);
    }
    // No head is passed, so the default of -330 cm applies. The available fraction is the
    // difference of the two contents above: 0.10494 - 0.04593 = 0.05901 without clay, and 0.35827
    // - 0.20931 = 0.14896 at 30 % clay.
    EXPECT_EQ(round5(whcFraction(0.0, WhcKind::Available)), 0.05901);
    EXPECT_EQ(round5(whcFraction(0.3, WhcKind::Available)), 0.14896);
    // The total leaves the wilting point out, so it equals the field capacity content itself.
    EXPECT_EQ(round5(whcFraction(0.3, WhcKind::Total)), 0.35827);
}

TEST(Retention, ClayFractionFromPredictions) {
    // The rows with fromSP lie on one straight line, from 27.25 for clay 0 to 103.25 for clay 1:
    // (50.05 - 27.25) / 76 = 0.3. Values beyond either end, such as 20 and 150, come back as 0 and
    // 1, just as -4 and 140 do when the prediction is a clay percentage.
    struct Case {
        double p;
        bool logged;
        double mse;
        bool fromSP;
        double clay;
    } cases[] = {
        {30, false, 0, false, 0.3},
        {0, false, 0, false, 0},
        {-4, false, 0, false, 0},
        {140, false, 0, false, 1},
        {27.25, false, 0, true, 0},
        {20, false, 0, true, 0},
        {103.25, false, 0, true, 1},
        {150, false, 0, true, 1},
        {50.05, false, 0, true, 0.3},
        // exp(ln 50.05 - 0.02 + 0.04 / 2) = 50.05, the SP of 30 % clay
        {std::log(50.05) - 0.02, true, 0.04, true, 0.3},
    };
    // The comparison allows 1e-12 because the conversions, above all the logarithm and exponential
    // of the last row, need not land exactly on the decimal value.
    for (const auto& c : cases)
        EXPECT_NEAR(clayFraction(c.p, c.logged, c.mse, c.fromSP), c.clay, 1e-12) << c.p;
}

// Follows a transect through the whole calculation: three depths plus the bulk column, with clay
// percentages that need clipping at both ends.
TEST(CalcWHC, TransectWithBulkFitWritesTheSiteFile) {
    tavotest::TempDir dir;
    // A transect record has four leading fields before its values, a grid record three. Here the
    // values start at 30 in the first record and at -5 in the second.
    tavotest::writeOwn(dir, "regprd.tmp",
                       "2,4,\"T\",\"%Clay\",\"none\"\r\n\"15\",\"45\",\"75\",\"ave\"\r\n"
                       "  1  1  10.5  20  30  0  100  20  \r\n"
                       "  2  2  11  -3.25  -5  50  120  30  \r\n");
    WhcRun run;
    // Without this the default would read the four columns as saturation percentages, and 30 would
    // give a far smaller clay fraction than 0.3.
    run.fromSP = false;
    // One width per value column; the bulk column takes the sum, 12 + 12 + 12 = 36. At 20 % clay
    // it holds 0.328968 x 36 = 11.843, while depth 15 at 30 % clay holds 0.358270 x 12 = 4.299.
    run.zoneWidth = {12, 12, 12, 36};
    run.depthValues = {15, 45, 75};
    run.bulkFit = true;
    std::vector<int> ticks;
    const WhcResult r = CalcWHCValues(dir.path(), run, [&](int s) { ticks.push_back(s); });
    ASSERT_TRUE(r.ok) << r.message;
    // Clay 0.3, 0, 1 and 0.2 hold 0.358270, 0.104941, 0.380577 and 0.328968 at field capacity.
    EXPECT_EQ(r.sites,
              "2,4,\"T\",\"WHC\",\"none\"\r\n\"WHC(15)\",\"WHC(45)\",\"WHC(75)\",\"WHC(ave)\"\r\n"
              "1,1,10.5,20,4.299,1.259,4.567,11.843\r\n"
              "2,2,11,-3.25,1.259,4.517,4.567,12.898\r\n");
    EXPECT_EQ(r.numSites, 2);
    ASSERT_EQ(r.stats.size(), 4u);
    // The statistics are volume fractions, not yet multiplied by a zone width, in the order mean,
    // minimum, maximum. WHCStatsText brings in the width later.
    EXPECT_NEAR(r.stats[0][0], (0.358270 + 0.104941) / 2, 1e-6);
    EXPECT_NEAR(r.stats[0][1], 0.104941, 1e-6);
    EXPECT_NEAR(r.stats[0][2], 0.358270, 1e-6);
    EXPECT_NEAR(r.stats[2][0], 0.380577, 1e-6); // both sites at clay fraction 1
    // Two sites never reach the first progress call, which comes at 25.
    EXPECT_TRUE(ticks.empty());
    // The bytes must also be readable by the prediction file reader, so a change of layout that
    // only looks right as text still fails here.
    EXPECT_TRUE(common::readPrdText(r.sites).ok);
}

// Site IDs pass as the file holds them: read with the map program's 16-bit rule, IDs 12.5 and
// 13.5 would come out as 12 and 14, and an ID past 32,767 would stop the run with "Overflow".
TEST(CalcWHC, SiteIdsPassAsTheFileHoldsThem) {
    tavotest::TempDir dir;
    // The type letter G gives three leading fields, so the value of each record is the fourth. One
    // depth keeps the expected value at 4.299 for every site and leaves the ID as the point of the
    // comparison.
    tavotest::writeOwn(dir, "regprd.tmp",
                       "3,1,\"G\",\"%Clay\",\"none\"\r\n\"15\"\r\n"
                       "  12.5  10  20  30.0000  \r\n"
                       "  13.5  11  20  30.0000  \r\n"
                       "  40000  12  20  30.0000  \r\n");
    WhcRun run;
    run.fromSP = false;
    run.zoneWidth = {12};
    run.depthValues = {15};
    const WhcResult r = CalcWHCValues(dir.path(), run);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.sites, "3,1,\"G\",\"WHC\",\"none\"\r\n\"WHC(15)\"\r\n"
                       "12.5,10,20,4.299\r\n"
                       "13.5,11,20,4.299\r\n"
                       "40000,12,20,4.299\r\n");
}

// Runs one site through each way of reading a prediction. All rows stand for 30 % clay over a
// width of 12, so the total is 4.299 whichever scale the input uses, and the available capacity is
// 0.14896 x 12 = 1.788.
TEST(CalcWHC, KindsAndScalesGiveTheZoneDepth) {
    struct Case {
        const char* prd; // nullptr: the logged prediction below
        const char* var; // regvar.tmp, or none
        bool fromSP;
        WhcKind kind;
        const char* value;
    } cases[] = {
        {"1,1,\"G\",\"%Clay\",\"none\"\r\n\"15\"\r\n1 0 0 30\r\n", nullptr, false, WhcKind::Total,
         "4.299"},
        {"1,1,\"G\",\"%Clay\",\"none\"\r\n\"15\"\r\n1 0 0 30\r\n", nullptr, false,
         WhcKind::Available, "1.788"},
        {"1,1,\"G\",\"SP\",\"none\"\r\n\"15\"\r\n1 0 0 50.05\r\n", nullptr, true, WhcKind::Total,
         "4.299"},
        // ln 50.05 - 0.02, back-transformed with half the error mean square 0.04
        {nullptr, "1,1,\"G\",\"SP\",\"log\"\r\n.04\r\n  1  1.000000\r\n", true, WhcKind::Total,
         "4.299"},
    };
    for (const auto& c : cases) {
        // A new directory for each row keeps the files of one case out of the next.
        tavotest::TempDir dir;
        std::string prd = c.prd ? c.prd : "";
        if (c.var) {
            char buf[64];
            // Seventeen significant digits carry a double through text unchanged, so the
            // back-transformation starts from the exact logarithm.
            std::snprintf(buf, sizeof buf, "1 0 0 %.17g\r\n", std::log(50.05) - 0.02);
            prd = "1,1,\"G\",\"SP\",\"log\"\r\n\"15\"\r\n" + std::string(buf);
            // The error mean square, .04, is what the calculation adds back by half: -0.02 + 0.02
            // = 0, which leaves 50.05.
            tavotest::writeOwn(dir, "regvar.tmp", c.var);
        }
        tavotest::writeOwn(dir, "regprd.tmp", prd);
        WhcRun run;
        run.fromSP = c.fromSP;
        run.kind = c.kind;
        run.zoneWidth = {12};
        run.depthValues = {15};
        const WhcResult r = CalcWHCValues(dir.path(), run);
        ASSERT_TRUE(r.ok) << prd;
        EXPECT_EQ(r.sites, std::string("1,1,\"G\",\"WHC\",\"none\"\r\n\"WHC(15)\"\r\n1,0,0,") +
                               c.value + "\r\n")
            << prd;
    }
}

// Each row breaks one requirement of the input, and the two widths set below fix the expected
// number of value columns at two. The last column is the part of the message that tells the causes
// apart.
TEST(CalcWHC, UnusableInputsWriteNothing) {
    WhcRun run;
    run.zoneWidth = {12, 12};
    run.depthValues = {15, 45};
    struct Case {
        const char* prd; // nullptr: missing
        const char* what;
    } cases[] = {
        {nullptr, "opened"},
        {"2,2,\"G\",\"SP\",\"none\"\r\n\"15\",\"45\"\r\n1 0 0 30 30\r\n", "read"}, // short
        {"1,2,\"G\",\"SP\",\"none\"\r\n\"15\",\"45\"\r\n1 0 0 x 30\r\n", "read"},  // non-numeric
        {"0,2,\"G\",\"SP\",\"none\"\r\n\"15\",\"45\"\r\n", "read"},                // no sites
        {"1,3,\"G\",\"SP\",\"none\"\r\n\"15\",\"45\",\"ave\"\r\n1 0 0 30 30 30\r\n", "3 value"},
        {"1,1,\"G\",\"SP\",\"none\"\r\n\"15\"\r\n1 0 0 30\r\n", "1 value"},
        {"1,2,\"G\",\"SP\",\"log\"\r\n\"15\",\"45\"\r\n1 0 0 3 3\r\n", "opened"}, // no regvar.tmp
    };
    for (const auto& c : cases) {
        tavotest::TempDir dir;
        if (c.prd)
            tavotest::writeOwn(dir, "regprd.tmp", c.prd);
        // A result from an earlier run is put in place first, so that the final check shows a
        // refused run neither empties nor replaces it.
        dir.write("whcprd.tmp", "earlier run");
        const WhcResult r = CalcWHCValues(dir.path(), run);
        EXPECT_FALSE(r.ok) << (c.prd ? c.prd : "missing");
        EXPECT_NE(r.message.find(c.what), std::string::npos) << r.message;
        // A failed run must not hand over partial statistics, even when the fault lies in a later
        // record.
        EXPECT_TRUE(r.stats.empty());
        EXPECT_EQ(dir.read("whcprd.tmp"), "earlier run");
    }
}

// regprd.tmp and regvar.tmp beyond what a prediction could fill are refused unread: taken in
// at their full size, or regvar.tmp's header count reserved before a record is read, either
// would throw bad_alloc out of the run. A file grown past what this program wrote there is
// another program's, and is read no further than this program's own size.
TEST(CalcWHC, InputsNoPredictionCouldFillAreRefusedUnread) {
    WhcRun run;
    run.zoneWidth = {12};
    run.depthValues = {15};
    // The log tag sends the run on to regvar.tmp, which the second and third cases need in order
    // to be refused there. In the first case the run stops at regprd.tmp already.
    const std::string logged = "1,1,\"G\",\"SP\",\"log\"\r\n\"15\"\r\n1 0 0 3\r\n";
    const std::uintmax_t huge = std::uintmax_t{64} << 30; // sparse: no room taken on the disk
    struct Case {
        std::string prd, var;
        std::uintmax_t prdSize, varSize; // 0: as written
        std::string error;
    } cases[] = {
        {logged, "", huge, 0, "could not be opened: " + rt::sysErrorText(rt::SysError::NotThisRun)},
        {logged, "1,1,\"G\",\"SP\",\"log\"\r\n.5\r\n", 0, huge,
         "could not be opened: " + rt::sysErrorText(rt::SysError::NotThisRun)},
        {logged, "2147483647,1,\"G\",\"SP\",\"log\"\r\n.5\r\n 1  1.0\r\n", 0, 0,
         "could not be read: Input past end of file"},
    };
    for (const auto& c : cases) {
        tavotest::TempDir dir;
        // Both files are made by the same steps, with a size of 0 leaving the file as written. The
        // growth has to come after writeOwn, because the case is a file this program wrote that
        // was enlarged later.
        for (const auto& [name, bytes, size] : {std::tuple{"regprd.tmp", c.prd, c.prdSize},
                                                std::tuple{"regvar.tmp", c.var, c.varSize}}) {
            tavotest::writeOwn(dir, name, bytes);
            if (size)
                std::filesystem::resize_file(dir / name, size);
        }
        dir.write("whcprd.tmp", "earlier run");
        const WhcResult r = CalcWHCValues(dir.path(), run);
        EXPECT_FALSE(r.ok);
        // The whole reason is compared, since a refusal on size and a failure while reading the
        // records are different outcomes: the count of 2147483647 with a single record has to end
        // as a read past the end of the file.
        EXPECT_NE(r.message.find(c.error), std::string::npos) << r.message;
        EXPECT_EQ(dir.read("whcprd.tmp"), "earlier run");
    }
}

// Sixty sites give calls at 25 and 50 and none at the end, so a caller can't take the last call as
// the sign that the run is complete.
TEST(CalcWHC, ProgressEveryTwentyFiveSites) {
    tavotest::TempDir dir;
    std::string prd = "60,1,\"G\",\"SP\",\"none\"\r\n\"15\"\r\n";
    for (int i = 1; i <= 60; ++i)
        prd += std::to_string(i) + " 0 0 40\r\n";
    tavotest::writeOwn(dir, "regprd.tmp", prd);
    WhcRun run;
    run.zoneWidth = {12};
    run.depthValues = {15};
    std::vector<int> ticks;
    ASSERT_TRUE(CalcWHCValues(dir.path(), run, [&](int s) { ticks.push_back(s); }).ok);
    EXPECT_EQ(ticks, (std::vector<int>{25, 50}));
}

// Shared input for the report tests, metric by default; a test changes the fields it is about.
WhcReportInput reportInput(WhcKind kind) {
    WhcReportInput in;
    in.header = {"C:\\data\\Farm1\\cores.pro",
                 "fielddata.svy",
                 "2026-12-12 14:30:00",
                 "fiel",
                 "Grid",
                 "SP",
                 ""};
    in.kind = kind;
    in.cm = true;
    in.hectare = true;
    in.numSites = "250";
    in.areaText = "40";
    in.depthValues = {15, 45};
    in.zoneWidth = {12, 12, 24}; // the bulk width is not reported
    // Percent of field capacity per depth. At 72 the zone needs 1 - 0.72 = 0.280 of its capacity
    // refilled; at 100 it needs nothing, so its R-factor and load are zero.
    in.waterContent = {72, 100};
    return in;
}

// Fractions as mean, minimum and maximum per row. The third row is the bulk fit and must not show
// up in the report, which has two depths.
const WHCStats Stats = {{0.35, 0.3, 0.4}, {0.3, 0.25, 0.36}, {0.33, 0.3, 0.4}};

TEST(WHCReport, TotalCapacityWithWaterLoads) {
    // Load of depth 15: (1 - 0.72) x 40 / 100 x 12 x 0.35 = 0.4704 hectare-metres.
    EXPECT_EQ(WHCStatsText(reportInput(WhcKind::Total), Stats),
              "Total Water Holding Capacity Estimation Results:  Field Summary Statistics\r\n"
              "  \r\n"
              "  \r\n"
              "Profile Data File:   C:\\data\\Farm1\\cores.pro\r\n"
              "Survey Data File:    fielddata.svy\r\n"
              "Analysis Date/Time:  2026-12-12 14:30:00\r\n"
              "  \r\n"
              "Field ID Code:       fiel\r\n"
              "Survey File Type:    Grid\r\n"
              "Response Variable:   SP\r\n"
              "Response Type:       Total WHC Statistics\r\n"
              "Depth Zone Units:    Centimeters\r\n"
              "Area Units:          Hectors\r\n"
              "  \r\n"
              "# of Survey Sites:   250 \r\n"
              "  \r\n"
              "  \r\n"
              "  \r\n"
              " 1. WHC Summary Statistics (cm)\r\n"
              "  \r\n"
              "    Sample\r\n"
              "    Depth          Mean           Minimum        Maximum\r\n"
              "  \r\n"
              "     15            4.20           3.60           4.80\r\n"
              "     45            3.60           3.00           4.32\r\n"
              "  \r\n"
              "    Cumulative Mean:  7.80   (summed across individual depths)\r\n"
              "  \r\n"
              "  \r\n"
              " 2. Water Load Estimates for replenishing all Zones to Field Capacity\r\n"
              "    Units: Hector-meter\r\n"
              "  \r\n"
              "    Sample         Total\r\n"
              "    Depth          Load           R-factor\r\n"
              "  \r\n"
              "     15            0.47           0.280\r\n"
              "     45            0.00           0.000\r\n"
              "  \r\n"
              "    Cumulative Load:  0.47   (summed across individual depths)\r\n"
              "  \r\n"
              "  \r\n"
              "  \r\n"
              " 3. WHC Calculation Details\r\n"
              "  \r\n"
              "    Assumed pressure head at field capacity:  -330 cm\r\n"
              "    Assumed total field area:                    40\r\n"
              "    Assumed width of each sampling zone:\r\n"
              "   \r\n"
              "    Zone midpoint          Width\r\n"
              "          15                  12 \r\n"
              "          45                  12 \r\n"
              "  \r\n");
}

TEST(WHCReport, AvailableCapacityHasNoLoadSectionAndAcresTakeInches) {
    WhcReportInput in = reportInput(WhcKind::Available);
    in.cm = in.hectare = false;
    const std::string text = WHCStatsText(in, Stats);
    // Searching backwards from position 0 can only match at the very start, so this tests that the
    // text begins with the title.
    EXPECT_EQ(text.rfind("Available Water Holding Capacity Estimation Results:  Field Summary "
                         "Statistics\r\n",
                         0),
              0u);
    EXPECT_NE(text.find("Response Type:       Available WHC Statistics\r\n"
                        "Depth Zone Units:    Inches\r\nArea Units:          Acres\r\n"),
              std::string::npos);
    EXPECT_NE(text.find(" 1. WHC Summary Statistics (inches)\r\n"), std::string::npos);
    EXPECT_EQ(text.find("Water Load"), std::string::npos);
    // The details keep their number 3 although section 2 is left out, and only three blank lines
    // separate them from the statistics.
    EXPECT_NE(text.find("(summed across individual depths)\r\n  \r\n  \r\n  \r\n"
                        " 3. WHC Calculation Details\r\n"),
              std::string::npos);

    // Acres and inches: the area factor is 40 / 12, so depth 15 loads 0.28 x 40 / 12 x 12 x 0.35.
    in.kind = WhcKind::Total;
    // Switching the same input to the total brings the load section back, now in acre-feet: 0.28 x
    // 40 / 12 x 12 x 0.35 = 3.92.
    EXPECT_NE(WHCStatsText(in, Stats).find("    Units: Acre-feet\r\n"), std::string::npos);
    EXPECT_NE(WHCStatsText(in, Stats).find("     15            3.92           0.280\r\n"),
              std::string::npos);
}

} // namespace
} // namespace doreridoz::applications
