// SPDX-License-Identifier: GPL-3.0-or-later
#include "yield_loss.h"

#include "common/prediction_file.h"
#include "testing/own_file.h"

#include <gtest/gtest.h>

#include <cmath>

namespace doreridoz::applications {
namespace {

// Pins the yield loss calculation by its results, first the small functions on their own and then
// whole runs. A run test puts regprd.tmp, and for logged predictions regvar.tmp, into a temporary
// directory, calls CalcYieldLoss on that directory and compares status, text and averages. The
// text is compared byte for byte, CRLF line ends included, and two tests also hand it to
// common::readPrdText to show that it is itself a prediction file. Inputs are small enough to work
// the expected numbers by hand.
TEST(CropTable, RowsInOrderWithTheirCurves) {
    const auto& t = cropToleranceTable();
    // A fatal check, because t[28] below would read past the end of a shorter table.
    ASSERT_EQ(t.size(), 29u);
    EXPECT_STREQ(t[0].name, "custom");
    EXPECT_STREQ(t[1].name, "alfalfa");
    EXPECT_EQ(t[1].threshold, 2.0);
    EXPECT_EQ(t[1].slope, 7.3);
    EXPECT_STREQ(t[13].name, "wheat (semidwarf)");
    EXPECT_EQ(t[13].threshold, 8.6);
    EXPECT_STREQ(t[27].name, "strawberry");
    EXPECT_EQ(t[27].slope, 33.0);
    EXPECT_STREQ(t[28].name, "tomato");
    EXPECT_EQ(t[28].threshold, 2.5);
    // The flag is true for dS/m and false for mS/m. One dS/m is 100 mS/m, so a threshold of 2.0
    // shows as 200.
    EXPECT_EQ(shownThreshold(2.0, true), 2.0);
    EXPECT_EQ(shownThreshold(2.0, false), 200.0);
}

TEST(DepthWeights, EqualAndLinearRoundedToThreeDecimals) {
    using V = std::vector<double>;
    // A single depth takes the whole weight under either scheme.
    EXPECT_EQ(depthWeights(Weighting::Equal, 1), V{1.0});
    EXPECT_EQ(depthWeights(Weighting::Linear, 1), V{1.0});
    // Linear weights fall with depth as n, n-1, ..., 1 over their sum. Two depths give 2/3 and
    // 1/3; four give 4/10 down to 1/10.
    EXPECT_EQ(depthWeights(Weighting::Linear, 2), (V{0.667, 0.333}));
    EXPECT_EQ(depthWeights(Weighting::Equal, 3), (V{0.333, 0.333, 0.333}));
    EXPECT_EQ(depthWeights(Weighting::Linear, 3), (V{0.5, 0.333, 0.167}));
    EXPECT_EQ(depthWeights(Weighting::Linear, 4), (V{0.4, 0.3, 0.2, 0.1}));
    // Each weight is rounded by itself and the set is not scaled back to 1: six times 0.167 makes
    // 1.002. Typed by hand, the same set is refused as WeightSum in the WeightChecks test.
    EXPECT_EQ(depthWeights(Weighting::Equal, 6), V(6, 0.167));
    // The divisor is 6+5+4+3+2+1 = 21, so the first weight is 6/21 = 0.286 and the last 1/21 =
    // 0.048.
    EXPECT_EQ(depthWeights(Weighting::Linear, 6), (V{0.286, 0.238, 0.19, 0.143, 0.095, 0.048}));
}

// A threshold may be 0 but not negative, with 250 still taken. A slope runs from 0 to 100 with
// both ends allowed. Both texts must be numbers from end to end, so an empty box and "7x" are
// refused.
TEST(CustomEntries, ThresholdAndSlopeChecks) {
    struct Case {
        const char *t, *s;
        bool ok;
    } cases[] = {
        {"0", "0", true},       {"250", "100", true}, {"-0.5", "5", false},
        {"2", "100.01", false}, {"2", "-1", false},   {"", "5", false},
        {"2", "", false},       {"abc", "5", false},  {"2", "7x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkCustomCuts(c.t, c.s) == CropEntryError::None, c.ok) << c.t << " " << c.s;
    // The output pointers are optional: the loop above leaves them out, and here they receive the
    // parsed values.
    double t = 0, s = 0;
    EXPECT_EQ(checkCustomCuts("3.5", "12", &t, &s), CropEntryError::None);
    EXPECT_EQ(t, 3.5);
    EXPECT_EQ(s, 12.0);
    EXPECT_STREQ(cropEntryMessage(CropEntryError::InvalidCuts),
                 "Error! Invalid Threshhold and/or Slope values.");
}

TEST(CustomEntries, WeightChecks) {
    using S = std::vector<std::string>;
    // The sum may miss 1 by a little: 0.999 and 1.0005 pass, while 0.99, 0.998 and 1.002 do not.
    // Three equal weights rounded to 0.333 therefore stay acceptable.
    EXPECT_EQ(checkCustomWeights(S(3, "0.333")), CropEntryError::None);
    EXPECT_EQ(checkCustomWeights(S(3, "0.33")), CropEntryError::WeightSum);
    EXPECT_EQ(checkCustomWeights(S(6, "0.167")), CropEntryError::WeightSum);
    EXPECT_EQ(checkCustomWeights(S{"0.5", "0.5005"}), CropEntryError::None);
    EXPECT_EQ(checkCustomWeights(S{"0.5", "0.498"}), CropEntryError::WeightSum);
    // A weight of 0 is allowed, so a depth can be left out of the average.
    EXPECT_EQ(checkCustomWeights(S{"1", "0"}), CropEntryError::None);
    EXPECT_EQ(checkCustomWeights(S{"0.5", ""}), CropEntryError::WeightNotNumeric);
    // The non-numeric check runs over every box before any sign check.
    EXPECT_EQ(checkCustomWeights(S{"-1", "x"}), CropEntryError::WeightNotNumeric);
    // These add up to exactly 1, so only the sign check can refuse them.
    EXPECT_EQ(checkCustomWeights(S{"1.5", "-0.5"}), CropEntryError::WeightNegative);
    std::vector<double> w;
    EXPECT_EQ(checkCustomWeights(S{"0.25", "0.75"}, &w), CropEntryError::None);
    EXPECT_EQ(w, (std::vector<double>{0.25, 0.75}));
    EXPECT_STREQ(cropEntryMessage(CropEntryError::WeightSum),
                 "Error!  The sum of the user defined depth weights do not add up to 1!");
}

TEST(YieldLoss, ThresholdSlopeCurveInBothUnits) {
    // Alfalfa 2.0 / 7.3: 7.3 % per dS/m above 2, capped at 100.
    EXPECT_EQ(yieldLoss(1.99, 2.0, 7.3, true), 0.0);
    // The threshold itself still costs nothing; loss starts above it.
    EXPECT_EQ(yieldLoss(2.0, 2.0, 7.3, true), 0.0);
    EXPECT_NEAR(yieldLoss(3.0, 2.0, 7.3, true), 7.3, 1e-12);
    // Uncapped, this would be 7.3 x 18 = 131.4.
    EXPECT_EQ(yieldLoss(20, 2.0, 7.3, true), 100.0);
    // In mS/m the threshold is 200 and the slope acts per 100 mS/m.
    EXPECT_NEAR(yieldLoss(300, 200, 7.3, false), 7.3, 1e-12);
    EXPECT_EQ(yieldLoss(150, 200, 7.3, false), 0.0);
}

TEST(YieldLoss, WeightedSalinityBackTransformsLogs) {
    // A logged prediction gets half its column's error mean square added before the exponential,
    // as for the mean of a lognormal variable: 1.0 + 0.2/2 = 1.1 and 1.0 + 0.4/2 = 1.2.
    const double p[] = {1.0, 1.0, 99};
    // 0.5 exp(1.1) + 0.5 exp(1.2), by hand; the third column is not a depth.
    EXPECT_NEAR(weightedSalinity({0.5, 0.5}, p, true, {0.2, 0.4, 0}), 3.16214, 5e-6);
    // Without logs the error list is not needed and may be empty: 0.667 x 4 + 0.333 x 2 = 3.334.
    const double q[] = {4.0, 2.0};
    EXPECT_NEAR(weightedSalinity({0.667, 0.333}, q, false, {}), 3.334, 1e-12);
}

TEST(YieldLoss, CropLineShowsShortestNumbers) {
    CropDefinition c{"alfalfa", 2.0, 7.3, {1.0}, "equal"};
    // Whole values lose their decimals, so 2.0 shows as 2. The weights themselves do not appear,
    // only the name of the weighting.
    EXPECT_EQ(cropInfoLine(c), "alfalfa (T=2, S=7.3):  weighting = equal");
    c = {"custom crop", 200, 7.3, {1.0}, "linear"};
    EXPECT_EQ(cropInfoLine(c), "custom crop (T=200, S=7.3):  weighting = linear");
}

// Builds a crop for the run tests. The weighting name stays "equal" whatever weights are passed;
// the texts compared below do not show it.
CropDefinition crop(const char* name, double t, double s, std::vector<double> w) {
    return {name, t, s, std::move(w), "equal"};
}

TEST(CalcYieldLossRun, TransectFileOneLossColumnPerCrop) {
    tavotest::TempDir dir;
    // The header gives 2 sites and 3 value columns. In a "T" file each record holds ID, row, x and
    // y before its values; a "G" record has no row.
    tavotest::writeOwn(dir, "regprd.tmp",
                       "2,3,\"T\",\"ECe\",\"none\"\r\n\"d1\",\"d2\",\"avg\"\r\n"
                       "17 3 12.5 5.25 1.0 1.5 1.25\r\n"
                       "18 3 13.5 5.25 3.0 3.0 3.0\r\n");
    // Two depths are asked for, so the third column, "avg", takes no part.
    YieldLossRun run{
        {crop("alfalfa", 2.0, 7.3, {0.5, 0.5}), crop("tomato", 2.5, 9.9, {0.5, 0.5})}, 2, true};
    std::vector<int> ticks;
    const YieldLossResult r = CalcYieldLoss(dir.path(), run, [&](int s) { ticks.push_back(s); });
    ASSERT_EQ(r.status, YieldLossResult::Ok) << r.sysText;
    // Site 17 has W = 0.5 x 1.0 + 0.5 x 1.5 = 1.25, below both thresholds. Site 18 has W = 3,
    // which loses 7.3 x 1 for alfalfa and 9.9 x 0.5 = 4.95 for tomato. The column count in the
    // header is now the number of crops.
    EXPECT_EQ(r.sites, "2,2,\"T\",\"YL\",\"none\"\r\n\"alfalfa\",\"tomato\"\r\n"
                       "17,3,12.5,5.25,0.000,0.000\r\n"
                       "18,3,13.5,5.25,7.300,4.950\r\n");
    ASSERT_EQ(r.avgYL.size(), 2u);
    // The plain mean over the sites, (0 + 7.3) / 2, with sites that lose nothing counted in.
    EXPECT_NEAR(r.avgYL[0], 3.65, 1e-12);
    EXPECT_NEAR(r.avgYL[1], 2.475, 1e-12);
    EXPECT_TRUE(ticks.empty()); // fewer than 50 sites
    // The file reads back as a prediction file.
    EXPECT_TRUE(common::readPrdText(r.sites).ok);
}

// Site IDs and rows pass as the file holds them: read with the map program's 16-bit rule, IDs
// 12.5 and 13.5 would come out as 12 and 14, and an ID or a row number past 32,767 would stop the
// run with "Overflow".
TEST(CalcYieldLossRun, SiteIdsAndRowsPassAsTheFileHoldsThem) {
    tavotest::TempDir dir;
    // Leading, trailing and repeated blanks show that the items are passed on one by one, joined
    // by single commas, rather than as a copied line.
    tavotest::writeOwn(dir, "regprd.tmp",
                       "3,1,\"T\",\"ECe\",\"none\"\r\n\"d1\"\r\n"
                       "  12.5  3  10  20  3.0000  \r\n"
                       "  13.5  40001  11  20  3.0000  \r\n"
                       "  40000  2  12  20  1.0000  \r\n");
    const YieldLossRun run{{crop("alfalfa", 2.0, 7.3, {1.0})}, 1, true};
    // The progress callback may be left out.
    const YieldLossResult r = CalcYieldLoss(dir.path(), run);
    ASSERT_EQ(r.status, YieldLossResult::Ok) << r.sysText;
    EXPECT_EQ(r.sites, "3,1,\"T\",\"YL\",\"none\"\r\n\"alfalfa\"\r\n"
                       "12.5,3,10,20,7.300\r\n"
                       "13.5,40001,11,20,7.300\r\n"
                       "40000,2,12,20,0.000\r\n");
}

TEST(CalcYieldLossRun, GridLoggedAndMilliSiemensUnits) {
    tavotest::TempDir dir;
    tavotest::writeOwn(dir, "regprd.tmp",
                       "2,2,\"G\",\"ECe\",\"log\"\r\n\"d1\",\"d2\"\r\n"
                       "1 10 20 1.0 1.0\r\n"
                       "2 11 20 3.0 3.0\r\n");
    // The variance file is made by common::varText, so this test does not repeat its layout.
    // errorMS holds one value for each depth column.
    common::VarFile v;
    v.numSites = 2;
    v.responseName = "ECe";
    v.scaleTag = "log";
    v.errorMS = {0.2, 0.4};
    v.records = {{1, 1.0}, {2, 1.0}};
    tavotest::writeOwn(dir, "regvar.tmp", common::varText(v).bytes);
    YieldLossRun run{{crop("alfalfa", 2.0, 7.3, {0.5, 0.5})}, 2, true};
    // Site 2 has W = 0.5 exp(3.1) + 0.5 exp(3.2), about 23.37, which would lose some 156 % and is
    // capped.
    YieldLossResult r = CalcYieldLoss(dir.path(), run);
    ASSERT_EQ(r.status, YieldLossResult::Ok);
    // W = 0.5 exp(1.1) + 0.5 exp(1.2) = 3.16214; 7.3 x 1.16214 = 8.484; site 2 past 100.
    EXPECT_EQ(r.sites,
              "2,1,\"G\",\"YL\",\"none\"\r\n\"alfalfa\"\r\n1,10,20,8.484\r\n2,11,20,100.000\r\n");

    // mS/m: threshold 200, slope per dS/m; W 300 loses 7.3 %.
    tavotest::writeOwn(dir, "regprd.tmp", "1,1,\"G\",\"ECe\",\"none\"\r\n\"d1\"\r\n1 0 0 300\r\n");
    // The unit flag is now false and there is one depth. regvar.tmp from the first run is still in
    // the directory, but this header says "none", so the values are used as they are.
    run = {{crop("alfalfa", 200, 7.3, {1.0})}, 1, false};
    r = CalcYieldLoss(dir.path(), run);
    ASSERT_EQ(r.status, YieldLossResult::Ok);
    EXPECT_EQ(r.sites, "1,1,\"G\",\"YL\",\"none\"\r\n\"alfalfa\"\r\n1,0,0,7.300\r\n");
}

TEST(CalcYieldLossRun, BadInputsStopWithoutWriting) {
    // Two depths are wanted, so each prediction file below needs at least two value columns to get
    // past the header.
    const YieldLossRun run{{crop("alfalfa", 2.0, 7.3, {0.5, 0.5})}, 2, true};
    struct Case {
        const char* prd;
        YieldLossResult::Status status;
    } cases[] = {
        {nullptr, YieldLossResult::OpenError},
        // fewer value columns than depths
        {"1,1,\"G\",\"ECe\",\"none\"\r\n\"d1\"\r\n1 0 0 3\r\n", YieldLossResult::ProcessingError},
        // short and non-numeric records, no survey sites
        {"2,2,\"G\",\"ECe\",\"none\"\r\n\"d1\",\"d2\"\r\n1 0 0 3 3\r\n",
         YieldLossResult::ProcessingError},
        {"1,2,\"G\",\"ECe\",\"none\"\r\n\"d1\",\"d2\"\r\n1 0 0 x 3\r\n",
         YieldLossResult::ProcessingError},
        {"0,2,\"G\",\"ECe\",\"none\"\r\n\"d1\",\"d2\"\r\n", YieldLossResult::ProcessingError},
    };
    for (const auto& c : cases) {
        // Each case gets its own directory, so nothing left by an earlier case can supply the
        // missing file or stand in for an output.
        tavotest::TempDir dir;
        if (c.prd)
            tavotest::writeOwn(dir, "regprd.tmp", c.prd);
        const YieldLossResult r = CalcYieldLoss(dir.path(), run);
        EXPECT_EQ(r.status, c.status) << (c.prd ? c.prd : "missing");
        EXPECT_TRUE(r.sites.empty());
        EXPECT_FALSE(std::filesystem::exists(dir / "yldprd.tmp"));
    }
    // A logged file without its variance file cannot be opened.
    tavotest::TempDir dir;
    // The record itself is in order; the "log" tag is what makes the run need regvar.tmp.
    tavotest::writeOwn(dir, "regprd.tmp",
                       "1,2,\"G\",\"ECe\",\"log\"\r\n\"d1\",\"d2\"\r\n1 0 0 1 1\r\n");
    EXPECT_EQ(CalcYieldLoss(dir.path(), run).status, YieldLossResult::OpenError);
}

// The crop names head the value columns of yldprd.tmp between double quotes. A typed name with a
// double quote used to be written as it was, and the map program and the file's own readers then
// refused the saved file; such a name now stops the run before anything is made. Every name the
// run takes reads back.
TEST(CalcYieldLossRun, EveryCropNameTheRunTakesReadsBack) {
    tavotest::TempDir dir;
    // One input serves the whole loop, so a run has to leave regprd.tmp as it found it.
    dir.write("regprd.tmp", "1,1,\"G\",\"ECe\",\"none\"\r\n\"d1\"\r\n1 10 20 3.0\r\n");
    const struct {
        std::string name;
        std::string refusal; // "": taken
    } cases[] = {
        {"custom crop", ""},
        {"beet, red (1:1)", ""},
        {"  ", ""},
        {"", ""},
        {"\xC3\xA9pinard", ""},
        {"my \"best\" beet", "The prediction file can not be written: the label of value column 2 "
                             "\"my \"best\" beet\" holds a double quote or a line break."},
        {"two\nlines", "The prediction file can not be written: the label of value column 2 "
                       "\"two\nlines\" holds a double quote or a line break."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The tried name comes second, which is why the refusals speak of value column 2 and why a
        // sound first crop is present.
        const YieldLossRun run{
            {crop("alfalfa", 2.0, 7.3, {1.0}), crop(c.name.c_str(), 2.0, 7.3, {1.0})}, 1, true};
        const YieldLossResult r = CalcYieldLoss(dir.path(), run);
        if (!c.refusal.empty()) {
            EXPECT_EQ(r.status, YieldLossResult::ProcessingError);
            EXPECT_EQ(r.sysText, c.refusal);
            // One bad name refuses the whole run: not even the alfalfa column or its average is
            // returned.
            EXPECT_EQ(r.sites, "");
            EXPECT_TRUE(r.avgYL.empty());
            continue;
        }
        ASSERT_EQ(r.status, YieldLossResult::Ok) << r.sysText;
        const common::PrdReadResult back = common::readPrdText(r.sites);
        ASSERT_TRUE(back.ok) << back.message;
        // Labels must come back unchanged: a comma inside the quotes does not split one, and
        // blank, empty and non-ASCII names survive.
        EXPECT_EQ(back.file.labels, (std::vector<std::string>{"alfalfa", c.name}));
        EXPECT_EQ(back.file.records[0].values, (std::vector<double>{7.3, 7.3}));
    }
}

TEST(CalcYieldLossRun, ProgressEveryFiftySites) {
    tavotest::TempDir dir;
    std::string prd = "120,1,\"G\",\"ECe\",\"none\"\r\n\"d1\"\r\n";
    for (int i = 1; i <= 120; ++i)
        prd += std::to_string(i) + " 0 0 1\r\n";
    tavotest::writeOwn(dir, "regprd.tmp", prd);
    std::vector<int> ticks;
    const YieldLossRun run{{crop("alfalfa", 2.0, 7.3, {1.0})}, 1, true};
    ASSERT_EQ(CalcYieldLoss(dir.path(), run, [&](int s) { ticks.push_back(s); }).status,
              YieldLossResult::Ok);
    // Ticks come at multiples of 50 only; the last site, 120, gets none of its own.
    EXPECT_EQ(ticks, (std::vector<int>{50, 100}));
}

TEST(YieldStats, ReportColumns) {
    regression::ReportHeader h{"p.dat", "s.svy", "12/12/2026 9:00:00 PM", "F1", "T", "ECe", ""};
    const YieldLossRun run{{crop("alfalfa", 2.0, 7.3, {0.667, 0.333})}, 2, true};
    // The averages are handed in, not worked out here. The yield column is the rest to 100: 100 -
    // 3.65 = 96.35.
    const std::string t = YieldStatsText(h, "23", run, {3.65});
    // Both number columns start at fixed places, 29 and 44 characters in: "    alfalfa" is 11
    // characters plus 18 blanks, then "3.65" plus 11 blanks. Losses, thresholds and slopes show
    // two decimals, depth weights four.
    const std::string expected =
        "Yield Loss Estimation Results:  Field Summary Statistics\r\n  \r\n  \r\n"
        "Profile Data File:   p.dat\r\nSurvey Data File:    s.svy\r\n"
        "Analysis Date/Time:  12/12/2026 9:00:00 PM\r\n  \r\n"
        "Field ID Code:       F1\r\nSurvey File Type:    T\r\nResponse Variable:   ECe\r\n"
        "Response Type:       Yield Loss Statistics\r\n  \r\n"
        "# of Survey Sites:   23 \r\n  \r\n  \r\n  \r\n"
        " 1. Field Average Yield Loss Statistics\r\n  \r\n" +
        std::string(29, ' ') + "Expected" + std::string(7, ' ') + "Corresponding\r\n" + "    Crop" +
        std::string(21, ' ') + "Yield Loss     Yield\r\n  \r\n" + "    alfalfa" +
        std::string(18, ' ') + "3.65" + std::string(11, ' ') + "96.35\r\n" +
        "  \r\n  \r\n 2. Yield Loss Calculation Details\r\n  \r\n" + "    Crop" +
        std::string(21, ' ') + "Threshold      Slope\r\n  \r\n" + "    alfalfa" +
        std::string(18, ' ') + "2.00" + std::string(11, ' ') + "7.30\r\n" + "  \r\n" +
        std::string(29, ' ') + "Depth Weighting Factors\r\n  \r\n" + "    alfalfa" +
        std::string(18, ' ') + "0.6670  0.3330\r\n  \r\n";
    EXPECT_EQ(t, expected);
}

} // namespace
} // namespace doreridoz::applications
