// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapper/tiles/tlreport.h"

#include <gtest/gtest.h>

namespace {

using namespace mapper::tiles;

// Written out by hand column by column: the report of three lines, two Y on X and one X on Y
// whose start lies above its end.
const char* const GoldenIndividual[] = {
    "Optimized Identifying Tile Line Equations",
    "   ",
    "  Current Project:  Farm",
    "  Path/Filename:    /data/farm.svy",
    "  File Type:        Survey",
    "  Creation Date:    12/12/2026",
    "  Signal Data:      EM-delta",
    "   ",
    "   ",
    "  # of Identified Tile Lines:      3 ",
    "  Total # of Draw-down Pnts:       17 ",
    "  Tolerance Value (%):             1.5",
    "  Optimization Technique:          Individual",
    "   ",
    "  X/Y Shift Factors [Xs]:          100.00",
    "                    [Ys]:          200.00",
    "  ",
    "  ",
    "I.  Estimated Tile Line Equations",
    "                                       Intercept      Slope",
    "    TL_#   Equation Form               (b0)           (b1)",
    "  ",
    "     1     Y = Ys + b0 + b1(X-Xs)      -1.00          2.000000",
    "     2     X = Xs + b0 + b1(Y-Ys)      3.25           -0.500000",
    "     3     Y = Ys + b0 + b1(X-Xs)      7.00           0.125000",
    "  ",
    "  ",
    "II. Estimated First (Starting) and Last (Ending) Draw-down Locations",
    "  ",
    "    TL_#      Starting X   Starting Y       Ending X     Ending Y",
    "  ",
    "     1        100.50       200.00           102.00       203.00",
    "     2        98.25        210.00           101.25       204.00",
    "     3        100.00       207.00           108.00       208.00",
};

const char* const GoldenParallel[] = {
    "Optimized Identifying Tile Line Equations",
    "   ",
    "  Current Project:  Farm",
    "  Path/Filename:    /data/farm.svy",
    "  File Type:        Survey",
    "  Creation Date:    12/12/2026",
    "  Signal Data:      EM-delta",
    "   ",
    "   ",
    "  # of Identified Tile Lines:      3 ",
    "  Total # of Draw-down Pnts:       17 ",
    "  Tolerance Value (%):             1.5",
    "  Optimization Technique:          Parallel",
    "   ",
    "  X/Y Shift Factors [Xs]:          100.000000",
    "                    [Ys]:          200.000000",
    "  ",
    "  ",
    "I.  Estimated Tile Line Equations",
    "                                       Intercept      Slope        Apparent",
    "    TL_#   Equation Form               (b0)           (b1)         Spacing",
    "  ",
    "     1     Y = Ys + b0 + b1(X-Xs)      -1.000000      2.000000",
    "     2     X = Xs + b0 + b1(Y-Ys)      3.250000       -0.500000    4.250000",
    "     3     Y = Ys + b0 + b1(X-Xs)      7.000000       0.125000     3.750000",
    "  ",
    "  ",
    "II. Estimated First (Starting) and Last (Ending) Draw-down Locations",
    "  ",
    "    TL_#      Starting X   Starting Y       Ending X     Ending Y",
    "  ",
    "     1        100.500000   200.000000       102.000000   203.000000",
    "     2        98.250000    210.000000       101.250000   204.000000",
    "     3        100.000000   207.000000       108.000000   208.000000",
};

// Ends each line with CRLF, the last one too, since the report closes every line it writes;
// without the final break the comparison would fail.
std::string crlf(const char* const* lines, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s += std::string(lines[i]) + "\r\n";
    return s;
}

// Only FitMode varies between callers, so the spacings are worked out from the same three records
// whatever their slopes. Slot 0 stays empty because the report counts lines from 1, hence four
// entries for three lines.
FinderData fitted(const std::string& mode) {
    FinderData f;
    // The report takes the first and third values as its shifts, Xs 100 and Ys 200.
    f.Box = {100, 150, 200, 250};
    f.PrecisionFrac = 0.015;
    f.FitMode = mode;
    f.ThreadCount = 3;
    f.FinalLineMatrix.resize(4);
    // Y on X: X 100.5 gives Y = 200 - 1 + 2 * 0.5 = 200, and X 102 gives 203. The zeros in the Y
    // places are not read for this form.
    f.FinalLineMatrix[1] = {1, 103, 1, 4, -1, 2, 100.5, 0, 102, 0};
    // X on Y, so here the zeros stand in the X places: Y 210 gives X = 100 + 3.25 - 0.5 * 10 =
    // 98.25, and Y 204 gives 101.25.
    f.FinalLineMatrix[2] = {2, 101, 0, 4, 3.25, -0.5, 0, 210, 0, 204};
    // The codes run 103, 101, 102 against the numbers 1, 2, 3, so a number worked out from the
    // code would show in the dump.
    f.FinalLineMatrix[3] = {3, 102, 1, 4, 7, 0.125, 100, 0, 108, 0};
    return f;
}

ReportHeader header(bool oneDdp) {
    // The counts 3 and 17 reach the report's heading from here, while its tables run to
    // ThreadCount, so the 3 has to be kept in step with fitted() by hand.
    return {"Farm", "/data/farm.svy", "Survey", "12/12/2026", "EM-delta", 3, 17, oneDdp};
}

TEST(TLReport, IndividualWithTwoDecimalsAndParallelWithSixAndSpacings) {
    EXPECT_EQ(TLInfoText(fitted("Individual"), header(true)),
              crlf(GoldenIndividual, std::size(GoldenIndividual)));
    EXPECT_EQ(TLInfoText(fitted("Parallel"), header(false)),
              crlf(GoldenParallel, std::size(GoldenParallel)));
}

TEST(TLReport, DumpHasAssignedPointsOnlyInPrintZones) {
    FinderData f = fitted("Individual");
    // Entry 0 is filler, since sites, like points, count from 1.
    f.SiteX = {0, 12.5, 4, 5, 6.125};
    f.SiteY = {0, 3.25, 4, 5, -7};
    f.NumDDP = 4;
    f.DDRow = {0, 1, 2, 3, 4};
    // Point 2 is unassigned; point 3 names a line no record has; point 4 is on line 2.
    f.DDAssign = {0, 103, 0, 105, 101};
    EXPECT_EQ(RawTLDataText(f),
              "1                           12.500000                   3.250000\r\n"
              "0                           5.000000                    5.000000\r\n"
              "2                           6.125000                    -7.000000\r\n")
        << "X at column 29, Y at column 57";
    // Final numbers come from the records, not from the codes.
    EXPECT_EQ(FindFinalLineNumber(f, 102), 3);
    // An unknown code gives 0, the same value the dump shows for code 105.
    EXPECT_EQ(FindFinalLineNumber(f, 999), 0);
    // With every code at 0 all points are skipped, and the text is empty, without even a line
    // break.
    f.DDAssign = {0, 0, 0, 0, 0};
    EXPECT_EQ(RawTLDataText(f), "");
}

} // namespace
