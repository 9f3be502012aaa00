// SPDX-License-Identifier: GPL-3.0-or-later
#include "merge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace doreridoz::regression;

namespace {

// A Grid survey with two signals: ID, status, X, Y, s1, s2, z1, z2. X spans 100..150 (range
// 50), Y 0..100 (range 100), so both coordinates are scaled by 100. The second ID 12 comes
// after the first and must never be taken.
DataRows gridSurvey() {
    return {
        {10, 1, 100, 0, 5, 6, 0.5, -1}, {11, 2, 150, 100, 5, 6, 1.5, 0.25},
        {12, 3, 125, 40, 5, 6, -2, 3},  {13, 5, 110, 60, 5, 6, 0.1, 0.2},
        {14, 6, 140, 20, 5, 6, 1, 1},   {15, 4, 120, 80, 5, 6, 0, 0},
        {12, 1, 100, 100, 5, 6, 9, 9},
    };
}

// Six sites of two depths (15 and 45 cm); column 3 the response, column 4 a column with a
// value too small to log. Profile IDs 12.5 and 12.4 both stand for site 12.
DataRows profile(std::vector<double> ids = {10, 11, 12.5, 12.4, 13, 14}) {
    DataRows p;
    const double raw[6][2] = {{2, 8}, {1, 3}, {4, 4}, {5, 7}, {10, 20}, {6, 2}};
    for (std::size_t s = 0; s < ids.size(); ++s)
        for (int j = 0; j < 2; ++j)
            p.push_back({ids[s], 15.0 + 30 * j, raw[s][j], j == 1 && s == 3 ? 1e-6 : 40});
    return p;
}

MergeOutcome merge(RegressionTables& t, const DataRows& svy, const DataRows& pro,
                   const std::string& type = "Grid", int signals = 2) {
    const int n = static_cast<int>(pro.size() / 2);
    return MergeSigPro(t, {type, signals, n, 2, static_cast<int>(svy.size()), 3, svy, pro});
}

std::vector<double> row(const Matrix& m, int r) {
    std::vector<double> out;
    for (int c = 1; c <= m.cols(); ++c)
        out.push_back(m(r, c));
    return out;
}

} // namespace

TEST(Merge, MatchesSitesByRoundedIdAndBuildsScaledRegressors) {
    RegressionTables t;
    // Depths 3 and 4 of an earlier merge with more depths stay behind the two of this one.
    t.MLRInfo[10] = 75;
    t.MLRInfo[11] = 105;
    const DataRows svy = gridSurvey(), pro = profile();
    const MergeOutcome r = merge(t, svy, pro);
    ASSERT_EQ(r.status, MergeStatus::Merged);
    EXPECT_EQ(t.layout(), GridTwoSignals);
    EXPECT_EQ(t.MLRCols, (std::array<int, 4>{7, 8, 3, 4}));
    EXPECT_EQ(t.MLRInfo[1], 6);
    EXPECT_EQ(t.MLRInfo[2], 2);
    EXPECT_EQ(t.MLRInfo[3], 3);
    EXPECT_EQ((std::vector<double>(t.MLRInfo.begin() + 4, t.MLRInfo.begin() + 10)),
              (std::vector<double>{100, 150, 0, 100, 15, 45}));
    EXPECT_EQ(t.MLRInfo[10], 75);
    EXPECT_EQ(t.MLRInfo[11], 105);

    // 12.5 (a half, to even) and 12.4 both take the first survey site 12: x 125, y 40.
    const std::vector<double> site12 = {1, -2, 3, 4, 0.25, 0.4, 0.1, 0.0625, 0.16};
    for (int k : {3, 4}) {
        EXPECT_EQ(t.MLRSiteTab(k, 1), 12);
        EXPECT_EQ(t.MLRSiteTab(k, 2), 3);
        const std::vector<double> got = row(t.MLRCandMat, k);
        for (int j = 0; j < 9; ++j)
            EXPECT_DOUBLE_EQ(got[j], site12[j]) << "site " << k << " column " << j;
    }
    // The X range is half the Y range: xs within [0, 0.5], ys within [0, 1].
    EXPECT_DOUBLE_EQ(t.MLRCandMat(2, 5), 0.5);
    EXPECT_DOUBLE_EQ(t.MLRCandMat(2, 6), 1.0);
    EXPECT_DOUBLE_EQ(t.MLRCandMat(1, 5), 0.0);
    for (int k = 1; k <= 6; ++k) {
        EXPECT_GE(t.MLRCandMat(k, 5), 0);
        EXPECT_LE(t.MLRCandMat(k, 5), 0.5);
        EXPECT_GE(t.MLRCandMat(k, 6), 0);
        EXPECT_LE(t.MLRCandMat(k, 6), 1);
    }
    EXPECT_EQ(row(t.MLRYMat, 4), (std::vector<double>{5, 7, 0}));
    // Codes 1, 2, 3, 3, 5, 6.
    EXPECT_EQ(r.counts, (DesignCounts{1, 1, 2, 0, 1, 1, 0, 0}));
}

TEST(Merge, LayoutsPickTheirSurveyColumns) {
    struct Case {
        const char* type;
        int signals;
        int layout;
        std::array<int, 4> cols;
        double z1, z2;
    };
    // Rows as each layout holds them: Grid ID, status, X, Y, s1, [s2], z1, [z2]; Transect
    // ID, row, status, X, Y, s1, [s2], z1, [z2].
    const Case cases[] = {{"Grid", 2, 1, {7, 8, 3, 4}, 0.5, -1},
                          {"Grid", 1, 2, {6, 6, 3, 4}, 0.6, 0.6},
                          {"Transect", 2, 3, {8, 9, 4, 5}, 0.7, 0.9},
                          {"Transect", 1, 4, {7, 7, 4, 5}, 0.7, 0.7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.signals));
        DataRows svy = gridSurvey();
        const bool grid = std::string(c.type) == "Grid";
        for (auto& r : svy) {
            if (grid && c.signals == 1)
                r = {r[0], r[1], r[2], r[3], 5, 0.6};
            else if (!grid && c.signals == 2)
                r = {r[0], 1, r[1], r[2], r[3], 5, 6, 0.7, 0.9};
            else if (!grid)
                r = {r[0], 1, r[1], r[2], r[3], 5, 0.7};
        }
        RegressionTables t;
        ASSERT_EQ(merge(t, svy, profile(), c.type, c.signals).status, MergeStatus::Merged);
        EXPECT_EQ(t.layout(), c.layout);
        EXPECT_EQ(t.MLRCols, c.cols);
        EXPECT_DOUBLE_EQ(t.MLRCandMat(1, 2), c.z1);
        EXPECT_DOUBLE_EQ(t.MLRCandMat(1, 3), c.z2);
        EXPECT_DOUBLE_EQ(t.MLRCandMat(1, 4), c.z1 * c.z1);
        EXPECT_DOUBLE_EQ(t.MLRCandMat(3, 7), 0.1); // xs 0.25 times ys 0.4 in both types
    }
}

TEST(Merge, DepthAverageIsTakenBeforeTheLogarithm) {
    RegressionTables t;
    const DataRows svy = gridSurvey(), pro = profile();
    ASSERT_EQ(merge(t, svy, pro).status, MergeStatus::Merged);
    CalcAveVal(t, 6, 2);
    EXPECT_EQ(row(t.MLRYMat, 1), (std::vector<double>{2, 8, 5}));
    ASSERT_TRUE(logTransformResponse(t));
    const std::vector<double> logged = row(t.MLRYMat, 1);
    const double expected[3] = {0.693147, 2.079442, 1.609438}; // ln 2, ln 8, ln 5
    for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(logged[j], expected[j], 5e-7);

    // A value not above 0 (edited in after the log box was offered) leaves the table alone.
    RegressionTables z;
    z.MLRYMat = Matrix(1, 2);
    z.MLRYMat(1, 1) = 3;
    EXPECT_FALSE(logTransformResponse(z));
    EXPECT_EQ(z.MLRYMat(1, 1), 3);
}

TEST(Merge, CodesOutsideTheDesignsCountAsUnmarkedOrInvalid) {
    // Codes 7 (masked) and 0 count as unmarked; 8 (removed) and 9 (unknown) as invalid; none
    // of them stops the merge.
    DataRows svy = gridSurvey();
    svy[3][1] = 7;
    svy[4][1] = 8;
    svy[1][1] = 0;
    svy[5][1] = 9;
    RegressionTables t;
    const MergeOutcome r = merge(t, svy, profile({10, 11, 12, 13, 14, 15}));
    ASSERT_EQ(r.status, MergeStatus::Merged);
    EXPECT_EQ(r.counts, (DesignCounts{1, 0, 1, 0, 0, 0, 2, 2}));
    const std::string log = mergeLogText(t.MLRSiteTab);
    const std::string fatal = "FATAL ERROR:  Profile ID does NOT match any survey site ID number!";
    EXPECT_NE(log.find("     11            note:  this Profile ID is not associated with any "
                       "sampling design.\r\n"),
              std::string::npos);
    for (const char* id : {"13", "14", "15"})
        EXPECT_NE(log.find(std::string("     ") + id + "            " + fatal + "\r\n"),
                  std::string::npos)
            << id;
    EXPECT_EQ(log.find("The attempted merging"), std::string::npos);
}

TEST(Merge, UnmatchedSiteFailsTheMergeAndTheLogSaysWhy) {
    RegressionTables t;
    const DataRows svy = gridSurvey(), pro = profile({10, 11, 12.5, 12.4, 13, 99});
    const MergeOutcome r = merge(t, svy, pro);
    EXPECT_EQ(r.status, MergeStatus::Unmatched);
    EXPECT_EQ(r.counts[7], 1);
    EXPECT_EQ(t.MLRSiteTab(6, 2), -1);
    EXPECT_EQ(row(t.MLRCandMat, 6), (std::vector<double>{-1, 0, 0, 0, 0, 0, 0, 0, 0}));

    const std::string expected =
        "    \r\n"
        "    Profile / Survey Data File Merging Results\r\n"
        "    \r\n"
        "    \r\n"
        "    Profile\r\n"
        "    Site ID        Associated Sampling Design\r\n"
        "    \r\n"
        "     10            matches RSD Design #  1\r\n"
        "     11            matches RSD Design #  2\r\n"
        "     12            matches RSD Design #  3\r\n"
        "     12            matches RSD Design #  3\r\n"
        "     13            matches RSD Design #  5\r\n"
        "     99            FATAL ERROR:  Profile ID does NOT match any survey site ID number!\r\n"
        "    \r\n"
        "    \r\n"
        "    The attempted merging of these two data files has failed\r\n"
        "    due to the detection of 1 or more INVALID Profile site\r\n"
        "    ID numbers (Profile ID values which do not match any of the\r\n"
        "    site ID numbers present in the currently active Survey\r\n"
        "    data file).  \r\n"
        "    \r\n"
        "    Please verify that you have imported the correct Profile\r\n"
        "    and Survey data files.  Please also note that a Profile\r\n"
        "    data file can NOT be merged with a Survey data file unless\r\n"
        "    each and every Profile site ID number can be matched to a\r\n"
        "    valid ID number in the Survey data file.\r\n"
        "    \r\n"
        "    Note: invalid Profile site ID numbers can not be corrected\r\n"
        "    from within the TAVO-Doreridoz program.  If such corrections\r\n"
        "    are necessary, you will need to first edit your raw Profile data\r\n"
        "    file and then re-import the data back into this program.\r\n";
    EXPECT_EQ(mergeLogText(t.MLRSiteTab), expected);
}

TEST(Merge, RefusesWhatItCannotScale) {
    RegressionTables t;
    t.MLRInfo[0] = GridTwoSignals;
    EXPECT_EQ(merge(t, gridSurvey(), profile(), "Spiral").status, MergeStatus::UnknownSurveyType);
    EXPECT_FALSE(t.usable());

    // Every survey site at one point, to the last bit or but for the rounding of a
    // coordinate computed in two ways: no scale for the coordinates, no NaN in the table.
    for (double second : {7.0, std::nextafter(7.0, 8.0)}) {
        DataRows svy = gridSurvey();
        for (std::size_t i = 0; i < svy.size(); ++i) {
            svy[i][2] = i == 1 ? second : 7;
            svy[i][3] = 7;
        }
        EXPECT_EQ(merge(t, svy, profile()).status, MergeStatus::NoSpread) << second;
        EXPECT_FALSE(t.usable());
        for (double v : t.MLRCandMat.values())
            EXPECT_FALSE(std::isnan(v));
    }

    // Counts beyond the data: nothing read past the end.
    const DataRows pro = profile();
    EXPECT_EQ(MergeSigPro(t, {"Grid", 2, 7, 2, 7, 3, gridSurvey(), pro}).status,
              MergeStatus::ShortData);
}

TEST(Merge, SiteIdsBeyondSixteenBits) {
    DataRows svy;
    for (int id = 1; id <= 40000; ++id)
        svy.push_back({double(id), 1, double(id % 200), double(id / 200), 5, 6, id * 1e-4, 0});
    DataRows pro;
    for (double id : {40000.0, 32768.0, 1.0, 2.0, 3.0})
        pro.push_back({id, 15, 1, 1});
    RegressionTables t;
    const MergeOutcome r = MergeSigPro(t, {"Grid", 2, 5, 1, 40000, 3, svy, pro});
    ASSERT_EQ(r.status, MergeStatus::Merged);
    EXPECT_EQ(t.MLRSiteTab(1, 1), 40000);
    EXPECT_DOUBLE_EQ(t.MLRCandMat(1, 2), 4.0);
    EXPECT_DOUBLE_EQ(t.MLRCandMat(2, 2), 3.2768);
}

TEST(Merge, LogAllowedNeedsEveryValueAboveOneMillionth) {
    // Column 3 all positive; column 4 holds 1E-6 in one row.
    EXPECT_EQ(logAllowed(profile(), 12, 4), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Rows beyond those counted are not looked at.
    EXPECT_EQ(logAllowed(profile(), 6, 4)[1], 1);
}
