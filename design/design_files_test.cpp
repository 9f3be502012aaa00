// SPDX-License-Identifier: GPL-3.0-or-later
#include "design/design_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace design;

// One site of a test survey; its place in the list becomes its position in the arrays. Two fields
// are not always read: surveyOf drops row for a grid survey and z2 when there is one signal, so
// tests write 0 there.
struct Site {
    int id, row;
    double x, y, z1, z2;
};

// Builds the survey as parallel arrays, where one index means the same site in each. RowNum stays
// empty for a grid survey, and Sig2 and Z2 stay empty with one signal, so code under test that
// reads them without checking the survey's kind would index an empty vector.
SurveyData surveyOf(const std::vector<Site>& sites, int numSignals, bool transect) {
    SurveyData s;
    s.NumSites = static_cast<int>(sites.size());
    s.NumSignals = numSignals;
    for (const Site& t : sites) {
        s.SiteID.push_back(t.id);
        if (transect)
            s.RowNum.push_back(t.row);
        // The sites all get the same status, so a design text can tell chosen sites from the rest
        // only through the candidate table.
        s.SiteStatus.push_back(StatusTarget);
        s.XCoord.push_back(t.x);
        s.YCoord.push_back(t.y);
        // The signals can be a constant because the design report prints the scores Z1 and Z2
        // under Ds1-STD and Ds2-STD, not the signals.
        s.Sig1.push_back(1);
        if (numSignals == 2)
            s.Sig2.push_back(1);
        s.Z1.push_back(t.z1);
        if (numSignals == 2)
            s.Z2.push_back(t.z2);
    }
    return s;
}

// Level i (1-based) chooses the site at position pos, as the search leaves it.
void choose(CandidateTable& c, const SurveyData& s, int level, int pos) {
    // Levels count from 1 and the array from 0; slot 0 holds the level's chosen site, the further
    // slots its alternatives.
    Candidate& k = c.c[level - 1][0];
    k.index = pos;
    // These are copies taken at the time of the call. If the survey's coordinates change
    // afterwards, the candidate keeps the old ones while index still leads to the right site.
    k.x = s.XCoord[static_cast<std::size_t>(pos)];
    k.y = s.YCoord[static_cast<std::size_t>(pos)];
    k.id = s.SiteID[static_cast<std::size_t>(pos)];
}

// Field AB12, transect, two signals, design 3 of 12 sites with both support sites.
// Two sites share the ID 17; only the one at position 11 is chosen.
TEST(DesignFiles, TransectTwoSignalsWithSupportSites) {
    // The values exercise the rounding. Scores go to two decimals with halves away from zero:
    // 0.125 would give .13 and -0.875 gives -.88. 1.005 is expected as 1.01 although its binary
    // value lies just below the half, so plain binary rounding would fail here. Coordinates go to
    // six decimals: 12.3456789 gives 12.345679.
    const SurveyData s = surveyOf(
        {
            {1, 1, 152, 40.5, 0.75, -0.5},                   // 0
            {2, 1, 160.25, 40.5, -1.234, 0.004},             // 1
            {3, 1, 168.5, 40.5, 2, 1.005},                   // 2
            {4, 1, 176, 40.5, 0, 0},                         // 3 not chosen
            {5, 1, 184, 40.5, -0.1, 0.1},                    // 4
            {6, 2, 152, 52, 1.5, -1.5},                      // 5
            {17, 2, 160, 52, 0.3, 0.3},                      // 6 not chosen, same ID as 11
            {8, 2, 12.3456789, 52, -0.006, -2.25},           // 7
            {9, 2, 176, 52, 0.02, 0.02},                     // 8
            {10, 2, 184, 52, 0, 0},                          // 9 not chosen
            {11, 3, 152, 63.125, -0.875, 1.25},              // 10
            {17, 3, 160, 63.125, 0.01, -0.01},               // 11
            {13, 3, 168, 63.125, 1.1, -1.1},                 // 12
            {14, 3, 176, 63.125, -2.5, 2.5},                 // 13
            {15, 3, 1234567.25, 4000000.125, 0.333, -0.666}, // 14
        },
        2, true);

    DesignFilesInput in(s);
    in.fid = "AB12";
    in.project = "Salinas";
    in.projectFolder = "/tavo/data/Salinas";
    in.fieldDescription = "North block";
    in.transect = true;
    in.dateTime = "3/14/2024 9:26:53 AM";
    in.k = 3;
    in.n = 12;
    in.transitionsUsed = true;
    in.surveySizeText = "(Total Survey Size = 15   Active Survey Size = 3)";
    in.finalOptCriteria = 1.2345;
    in.finalLoopCount = 7;
    in.designFactorText = "1.5";
    // Row i holds the two targets of level i + 1. The pairs of 9 belong to levels 11 and 12, the
    // support levels of a design of 12; the report must print "support site" there, so a 9 among
    // the targets would show that the level test failed.
    const double targets[12][2] = {{0.75, -0.75}, {2, 0},     {-1.5, 1.5}, {0.125, -0.125},
                                   {1, 1},        {-1, -1},   {0.5, -0.5}, {-0.5, 0.5},
                                   {1.25, 0},     {0, -1.25}, {9, 9},      {9, 9}};
    for (int i = 0; i < 12; ++i) {
        in.levels.v[i][0] = 7; // the one-signal column plays no part here
        // With two signals the targets come from columns 1 and 2: level 1 has 0.75 and -0.75,
        // printed as .75 and -.75 in the first row.
        in.levels.v[i][1] = targets[i][0];
        in.levels.v[i][2] = targets[i][1];
    }
    // Positions by level, deliberately out of order. The target table keeps this order, so
    // positions 7, 0, 12 give site IDs 8, 1, 13, while the ordered listing and both lists go by
    // ascending position.
    const int chosen[12] = {7, 0, 12, 4, 1, 14, 10, 2, 13, 5, 11, 8};
    for (int i = 0; i < 12; ++i)
        choose(in.candidates, s, i + 1, chosen[i]);
    // Alternatives of a level are never listed.
    in.candidates.c[0][1] = {176, 40.5, 4, 3};

    const DesignFiles f = designFilesText(in);
    // The design number k goes into the three names, so designs of one field do not overwrite each
    // other's files.
    EXPECT_EQ(f.reportName, "AB12rsd3.txt");
    EXPECT_EQ(f.coordinatesName, "AB12gps3.txt");
    EXPECT_EQ(f.waypointsName, "AB12xrs3.asc");

    // The whole text is compared, line ends and trailing blanks included. A number without a minus
    // has a blank in its sign place, so the digits of .75 and -1.5 both start at column 15,
    // counted from 0. Whole numbers show no decimals and fractions no leading zero. The transition
    // note stands because transitionsUsed is set; no stratification line appears because
    // parseStrata keeps its default of 1.
    EXPECT_EQ(f.report,
              "Full Path:    /tavo/data/Salinas/AB12rsd3.txt\r\n"
              "Project:      Salinas\r\n"
              "File Name:    AB12rsd3.txt\r\n"
              "   \r\n"
              "Date & Time:  3/14/2024 9:26:53 AM\r\n"
              "Field Desc:   North block\r\n"
              "   \r\n"
              "Sample Size:  12   (Total Survey Size = 15   Active Survey Size = 3)\r\n"
              "D-Factor Val: 1.50\r\n"
              "Opt-Criteria: 1.23\r\n"
              "Loop Count:   7\r\n"
              "   \r\n"
              "   \r\n"
              "Target Information for SRS Sampling Design # 3\r\n"
              "Note: transition scores incorporated into design optimization...\r\n"
              "   \r\n"
              "  Site ID     Design Levels   Ds1-STD  Ds2-STD   X-Coordinate   Y-Coordinate \r\n"
              "   \r\n"
              "   8           .75    -.75    -.01     -2.25      12.345679      52 \r\n"
              "   1           2       0       .75     -.5        152            40.5 \r\n"
              "   13         -1.5     1.5     1.1     -1.1       168            63.125 \r\n"
              "   5           .13    -.13    -.1       .1        184            40.5 \r\n"
              "   2           1       1      -1.23     0         160.25         40.5 \r\n"
              "   15         -1      -1       .33     -.67       1234567.25     4000000.125 \r\n"
              "   11          .5     -.5     -.88      1.25      152            63.125 \r\n"
              "   3          -.5      .5      2        1.01      168.5          40.5 \r\n"
              "   14          1.25    0      -2.5      2.5       176            63.125 \r\n"
              "   6           0      -1.25    1.5     -1.5       152            52 \r\n"
              "   17         support site     .01     -.01       160            63.125 \r\n"
              "   9          support site     .02      .02       176            52 \r\n"
              "   \r\n"
              "   \r\n"
              "Ordered Listing of Sample Sites\r\n"
              "   \r\n"
              "  Sample #    Site ID   Row #\r\n"
              "   \r\n"
              "     1         1         1 \r\n"
              "     2         2         1 \r\n"
              "     3         3         1 \r\n"
              "     4         5         1 \r\n"
              "     5         6         2 \r\n"
              "     6         8         2 \r\n"
              "     7         9         2 \r\n"
              "     8         11        3 \r\n"
              "     9         17        3 \r\n"
              "     10        13        3 \r\n"
              "     11        14        3 \r\n"
              "     12        15        3 \r\n");

    // The order is by position, not by ID: site 17 (position 11) comes before site 13 (position
    // 12). Unlike in the report, a whole coordinate keeps one decimal, 152.0 for 152. The last
    // field is the row number, which a transect survey has.
    EXPECT_EQ(f.coordinates, " 152.0, 40.5, 1, 1\r\n"
                             " 160.25, 40.5, 2, 1\r\n"
                             " 168.5, 40.5, 3, 1\r\n"
                             " 184.0, 40.5, 5, 1\r\n"
                             " 152.0, 52.0, 6, 2\r\n"
                             " 12.345679, 52.0, 8, 2\r\n"
                             " 176.0, 52.0, 9, 2\r\n"
                             " 152.0, 63.125, 11, 3\r\n"
                             " 160.0, 63.125, 17, 3\r\n"
                             " 168.0, 63.125, 13, 3\r\n"
                             " 176.0, 63.125, 14, 3\r\n"
                             " 1234567.25, 4000000.125, 15, 3\r\n");

    // The same sites in the same order as the coordinate list, but the label joins field ID and
    // site ID, and no row number is given even for a transect survey.
    EXPECT_EQ(f.waypoints, " 152.0, 40.5, \"AB12-1\"\r\n"
                           " 160.25, 40.5, \"AB12-2\"\r\n"
                           " 168.5, 40.5, \"AB12-3\"\r\n"
                           " 184.0, 40.5, \"AB12-5\"\r\n"
                           " 152.0, 52.0, \"AB12-6\"\r\n"
                           " 12.345679, 52.0, \"AB12-8\"\r\n"
                           " 176.0, 52.0, \"AB12-9\"\r\n"
                           " 152.0, 63.125, \"AB12-11\"\r\n"
                           " 160.0, 63.125, \"AB12-17\"\r\n"
                           " 168.0, 63.125, \"AB12-13\"\r\n"
                           " 176.0, 63.125, \"AB12-14\"\r\n"
                           " 1234567.25, 4000000.125, \"AB12-15\"\r\n");
}

// Grid, one signal, five sites without support sites, stratum 2 of 3 forced.
TEST(DesignFiles, GridOneSignalStratified) {
    // The last value of each site is a z2 that surveyOf leaves out, since there is one signal.
    SurveyData s = surveyOf(
        {
            {21, 0, -10, 20, -1.3, 0},
            {22, 0, 10.5, 20, -2.449, 0},
            {23, 0, 10.75, 20, 0, 0}, // not chosen
            {24, 0, 11, 20.25, 0.004, 0},
            {25, 0, 11.5, 20.25, 2.5, 0},
            {26, 0, 12, 20.25, 1.19, 0},
        },
        1, false);
    ASSERT_TRUE(s.RowNum.empty()); // a grid survey carries no rows

    DesignFilesInput in(s);
    in.fid = "G7";
    in.project = "Home";
    in.projectFolder = "/tavo/data/Home";
    in.transect = false;
    in.dateTime = "14.03.2024 17:05:00";
    in.k = 1;
    // A design of 5 has no support sites, so level 5 must print its target of 2.4 and not the
    // support text.
    in.n = 5;
    in.parseStrata = 3;
    // The stratum counts from 0 and the report from 1: 1 here is printed as "Strata # 2". The line
    // appears because parseStrata is above 1.
    in.parseStratum = 1;
    in.surveySizeText = "(Total Survey Size = 6   Active Survey Size = 1)";
    // Lies on the half of the second decimal and must print as 0.01, not 0.00.
    in.finalOptCriteria = 0.005;
    in.finalLoopCount = 0;
    in.designFactorText = "2";
    // One-signal targets are read from column 0. The 8 put into the other two columns would turn
    // up in the report if the wrong column were used.
    const double targets[5] = {0, -1.2, 1.2, -2.4, 2.4};
    for (int i = 0; i < 5; ++i) {
        in.levels.v[i][0] = targets[i];
        in.levels.v[i][1] = 8; // two-signal columns play no part here
        in.levels.v[i][2] = 8;
    }
    // By level this gives site IDs 24, 21, 26, 22, 25, the order of the target table; by position
    // the lists become 21, 22, 24, 25, 26. Position 2, ID 23, is left out of both.
    const int chosen[5] = {3, 0, 5, 1, 4};
    for (int i = 0; i < 5; ++i)
        choose(in.candidates, s, i + 1, chosen[i]);

    const DesignFiles f = designFilesText(in);
    EXPECT_EQ(f.reportName, "G7rsd1.txt");
    // With one signal the heading has "Design Level" in the singular and no Ds2-STD, yet
    // X-Coordinate starts at the same column, 49 from 0, as in the two-signal report. The ordered
    // listing has no row column for a grid survey, and an empty field description still leaves its
    // line.
    EXPECT_EQ(f.report,
              "Full Path:    /tavo/data/Home/G7rsd1.txt\r\n"
              "Project:      Home\r\n"
              "File Name:    G7rsd1.txt\r\n"
              "   \r\n"
              "Date & Time:  14.03.2024 17:05:00\r\n"
              "Field Desc:   \r\n"
              "   \r\n"
              "Sample Size:  5   (Total Survey Size = 6   Active Survey Size = 1)\r\n"
              "D-Factor Val: 2.00\r\n"
              "Opt-Criteria: 0.01\r\n"
              "Loop Count:   0\r\n"
              "   \r\n"
              "Parsing Algorithm Empolyed:  forced data stratification using Strata # 2 \r\n"
              "   \r\n"
              "   \r\n"
              "Target Information for SRS Sampling Design # 1\r\n"
              "   \r\n"
              "  Site ID     Design Level    Ds1-STD            X-Coordinate   Y-Coordinate \r\n"
              "   \r\n"
              "   24          0               0                  11             20.25 \r\n"
              "   21         -1.2            -1.3               -10             20 \r\n"
              "   26          1.2             1.19               12             20.25 \r\n"
              "   22         -2.4            -2.45               10.5           20 \r\n"
              "   25          2.4             2.5                11.5           20.25 \r\n"
              "   \r\n"
              "   \r\n"
              "Ordered Listing of Sample Sites\r\n"
              "   \r\n"
              "  Sample #    Site ID\r\n"
              "   \r\n"
              "     1         21 \r\n"
              "     2         22 \r\n"
              "     3         24 \r\n"
              "     4         25 \r\n"
              "     5         26 \r\n");
    // For a grid survey an entry ends with the site ID; there is no fourth field.
    EXPECT_EQ(f.coordinates, " -10.0, 20.0, 21\r\n"
                             " 10.5, 20.0, 22\r\n"
                             " 11.0, 20.25, 24\r\n"
                             " 11.5, 20.25, 25\r\n"
                             " 12.0, 20.25, 26\r\n");
    EXPECT_EQ(f.waypoints, " -10.0, 20.0, \"G7-21\"\r\n"
                           " 10.5, 20.0, \"G7-22\"\r\n"
                           " 11.0, 20.25, \"G7-24\"\r\n"
                           " 11.5, 20.25, \"G7-25\"\r\n"
                           " 12.0, 20.25, \"G7-26\"\r\n");
}

// A level whose slot is empty (a support site that found no place) gives no row and no
// list entry; the design factor box is shown as typed when it holds no number.
TEST(DesignFiles, EmptySlotGivesNoRowOrListEntry) {
    // Two sites, of which position 1, site ID 6, will be chosen.
    SurveyData s = surveyOf({{5, 0, 1, 2, 0.5, 0}, {6, 0, 3, 4, -0.5, 0}}, 1, false);
    DesignFilesInput in(s);
    in.fid = "ZZ01";
    // Six levels are looked at, five with targets and one support level, and only level 1 gets a
    // site.
    in.n = 6;
    in.k = 2;
    in.designFactorText = "abc";
    choose(in.candidates, s, 1, 1);
    // levels 2..5 and support level 6 empty
    const DesignFiles f = designFilesText(in);
    EXPECT_NE(f.report.find("D-Factor Val: abc\r\n"), std::string::npos);
    // The searched text runs from the blank line under the heading to the blank line after the
    // table, so it matches only when this row is the table's sole row. Its target is 0 because the
    // test leaves the level table as constructed.
    EXPECT_NE(f.report.find("   \r\n   6           0              -.5                 3            "
                            "  4 \r\n   \r\n"),
              std::string::npos)
        << f.report;
    // Compared in full, so an entry for an empty level would fail the test.
    EXPECT_EQ(f.coordinates, " 3.0, 4.0, 6\r\n");
    EXPECT_EQ(f.waypoints, " 3.0, 4.0, \"ZZ01-6\"\r\n");
}

// An X of seven whole digits and six decimals runs into the Y column: Y goes to its column
// of a new line.
TEST(DesignFiles, WideXPutsYOnANewLine) {
    const SurveyData s = surveyOf({{5, 0, 1234567.123456, 4, 0.5, 0}}, 1, false);
    DesignFilesInput in(s);
    in.fid = "W1";
    in.n = 6;
    in.k = 1;
    choose(in.candidates, s, 1, 0);
    const DesignFiles f = designFilesText(in);
    // Columns count from 0. The sign place of X is 49, its 14 characters fill 50 to 63 and the
    // trailing blank takes 64. That is where the sign place of Y belongs, so the row breaks and 64
    // blanks lead up to " 4".
    EXPECT_NE(f.report.find("\r\n   5           0               .5                 "
                            "1234567.123456 \r\n" +
                            std::string(64, ' ') + " 4 \r\n   \r\n"),
              std::string::npos)
        << f.report;
    // The list separates its fields with commas and has no columns, so the same X needs no line
    // break.
    EXPECT_EQ(f.coordinates, " 1234567.123456, 4.0, 5\r\n");
}

// The report prints the survey's coordinates, as the coordinate and waypoint lists do: printed
// from the copies the search made for its candidates, its target table would disagree with them
// after a coordinate translation.
TEST(DesignFiles, TheReportGivesTheSurveysCoordinatesAsTheListsDo) {
    SurveyData s = surveyOf({{3, 0, 1000, 20, 0.5, 0}}, 1, false);
    DesignFilesInput in(s);
    in.fid = "T1";
    in.n = 6;
    choose(in.candidates, s, 1, 0);
    // The input holds a reference to the survey, so it sees the swap, while the candidate still
    // carries X 1000 and Y 20. Expecting 20 and 1000 below proves that the coordinates are looked
    // up by position.
    std::swap(s.XCoord, s.YCoord); // translated after the search
    const DesignFiles f = designFilesText(in);
    EXPECT_EQ(f.coordinates, " 20.0, 1000.0, 3\r\n");
    EXPECT_NE(f.report.find("\r\n   3           0               .5                 20             "
                            "1000 \r\n"),
              std::string::npos)
        << f.report;
}

// Takes the levels on both sides of each limit, such as 10 and 11 of 12, and the last level of the
// sizes without support sites. Level 6 of 12 guards against treating level 6 as a support level
// whatever the size.
TEST(DesignFiles, SupportLevels) {
    struct Case {
        int i, n;
        bool support;
    };
    const Case cases[] = {
        {5, 6, false},  {6, 6, true},    {10, 12, false}, {11, 12, true},
        {12, 12, true}, {18, 20, false}, {19, 20, true},  {20, 20, true},
        {5, 5, false},  {10, 10, false}, {18, 18, false}, {6, 12, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSupportLevel(c.i, c.n), c.support) << "level " << c.i << " of " << c.n;
}

// Slot 0 of each level is filled with one special case, then the same table is read with different
// limits.
TEST(DesignFiles, SitePositions) {
    CandidateTable t;
    t.c[0][0].index = 4;
    t.c[1][0].index = 1;
    t.c[2][0].index = -1; // empty slot
    t.c[3][0].index = 4;  // named twice: listed once
    t.c[4][0].index = 9;  // outside the survey
    t.c[5][0].index = 0;  // beyond n = 5
    t.c[1][1].index = 2;  // an alternative, never a design site
    // With 9 sites the last valid position is 8, so 9 drops out; level 6 is not reached. Of 4, 1,
    // -1, 4, 9 there remain 1 and 4.
    EXPECT_EQ(designSitePositions(t, 5, 9), (std::vector<int>{1, 4}));
    // One more level brings in position 0, and one more site makes position 9 valid.
    EXPECT_EQ(designSitePositions(t, 6, 10), (std::vector<int>{0, 1, 4, 9}));
    // No levels give an empty list, even though the table has entries.
    EXPECT_EQ(designSitePositions(t, 0, 10), std::vector<int>{});
}

// ---- the manual design file ----

SurveyData userSurvey(int numSignals) {
    SurveyData s;
    s.NumSites = 5;
    s.NumSignals = numSignals;
    // IDs are neither sorted nor unique, so the expected rows 40, 7, 3 show array order and
    // selection by status.
    s.SiteID = {40, 12, 7, 12, 3};
    // Positions 0, 2 and 4 are selected. StatusDesign1 belongs to a sample design and must not
    // count as a manual selection.
    s.SiteStatus = {StatusUserDesign, StatusActive, StatusUserDesign, StatusDesign1,
                    StatusUserDesign};
    // The manual design file rounds coordinates to four decimals, not six: 12.34567 gives 12.3457,
    // and 0.00004 gives a plain 0.
    s.XCoord = {12.34567, 100, -5.5, 1, 1234567.12345};
    s.YCoord = {0.00004, 200.25, 7, 1, 4000000};
    // 1234.567 prints as 1234.57, seven characters, wide enough to reach the column of a second
    // signal.
    s.Sig1 = {2.004, 1, 35.555, 1, 1234.567};
    s.Z1 = {-0.125, 0, 1, 0, 0.5};
    // Filled only for two signals, as in surveyOf. The score -0.004 rounds to zero and must print
    // as 0 without a minus sign.
    if (numSignals == 2) {
        s.Sig2 = {-1.5, 1, 0.1, 1, 5.5};
        s.Z2 = {0.994, 0, -2, 0, -0.004};
    }
    return s;
}

// The result keeps a reference to s, so the caller's survey must outlive it; the tests pass a
// named local for that reason.
UserDesignInput userInput(const SurveyData& s) {
    UserDesignInput in(s);
    in.fid = "AB12";
    in.project = "Salinas";
    in.projectFolder = "/tavo/data/Salinas";
    in.fieldDescription = "North block";
    in.dateTime = "3/14/2024 9:26:53 AM";
    return in;
}

// The part of the text that does not depend on the number of signals; each test adds its own
// column heading. The sample size of 3 matches the statuses set in userSurvey, so this head does
// not fit a survey with other selections.
const char* userHead = "Full Path:    /tavo/data/Salinas/AB12ugsd.txt\r\n"
                       "Project:      Salinas\r\n"
                       "File Name:    AB12ugsd.txt\r\n"
                       "   \r\n"
                       "Date & Time:  3/14/2024 9:26:53 AM\r\n"
                       "Field Desc:   North block\r\n"
                       "   \r\n"
                       "Sample Size:  3\r\n"
                       "   \r\n"
                       "   \r\n"
                       "   \r\n"
                       "Target Information for User Generated Sampling Design\r\n"
                       "   \r\n";

TEST(UserDesignFile, OneSignal) {
    const SurveyData s = userSurvey(1);
    EXPECT_EQ(userDesignFileName("AB12"), "AB12ugsd.txt");
    EXPECT_EQ(userDesignCount(s), 3);
    // The measured signal stands where the design report has the target level; the score and
    // coordinate columns keep their places.
    EXPECT_EQ(
        userDesignText(userInput(s)),
        std::string(userHead) +
            "  Site ID     s1_sig          Ds1-STD            X-Coordinate   Y-Coordinate \r\n"
            "   \r\n"
            "   40          2              -.13                12.3457        0 \r\n"
            "   7           35.56           1                 -5.5            7 \r\n"
            "   3           1234.57         .5                 1234567.1235   4000000 \r\n");
}

// The first signal of the last site reaches past the column of the second: the second
// signal goes to its own column of a new line, and the row goes on from there.
TEST(UserDesignFile, TwoSignals) {
    const SurveyData s = userSurvey(2);
    // Counted from 0, 1234.57 fills columns 15 to 21 and its trailing blank 22, the sign place of
    // the second signal, so the row breaks there. 35.56 ends at column 19 and leaves room, so site
    // 7 stays on one line.
    EXPECT_EQ(
        userDesignText(userInput(s)),
        std::string(userHead) +
            "  Site ID     s1_sig  s2_sig  Ds1-STD  Ds2-STD   X-Coordinate   Y-Coordinate \r\n"
            "   \r\n"
            "   40          2      -1.5    -.13      .99       12.3457        0 \r\n"
            "   7           35.56   .1      1       -2        -5.5            7 \r\n"
            "   3           1234.57 \r\n"
            "                       5.5     .5       0         1234567.1235   4000000 \r\n");
}

TEST(UserDesignFile, NoSelectedSite) {
    SurveyData s = userSurvey(1);
    // Other statuses replace the three selections, among them a design status and a target,
    // neither of which may count.
    s.SiteStatus = {StatusActive, StatusMasked, StatusDesign5, StatusTarget, StatusRemoved};
    EXPECT_EQ(userDesignCount(s), 0);
    const std::string text = userDesignText(userInput(s));
    EXPECT_NE(text.find("Sample Size:  0\r\n"), std::string::npos);
    const std::string tail = "Y-Coordinate \r\n   \r\n";
    // Without this check a text shorter than the tail would make the unsigned subtraction below
    // wrap round, and substr would throw instead of giving a readable failure.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail); // heading, then no rows
}

} // namespace
