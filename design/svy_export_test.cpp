// SPDX-License-Identifier: GPL-3.0-or-later
#include "design/svy_export.h"
#include "runtime/textfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace design;

// Two sites with the values of the file's own examples.
SurveyData twoSites(int numSignals) {
    SurveyData s;
    s.NumSites = 2;
    s.NumSignals = numSignals;
    s.SiteID = {1, 32767};
    s.RowNum = {4, 250};
    s.SiteStatus = {StatusActive, StatusUserDesign};
    // The first X needs no decimals at all; the second has seven, one more than the export keeps.
    s.XCoord = {1250.000, 1234.5678901};
    // The second Y is smaller than half of the sixth decimal, so it has to come out as 0 and
    // without a minus sign in the text.
    s.YCoord = {20.5, -0.0000004};
    s.Sig1 = {35, 0.5};
    s.Z1 = {-0.1234567, 0.5};
    // With one signal the second-signal arrays stay empty, as the one-signal layout has no columns
    // for them.
    if (numSignals == 2) {
        s.Sig2 = {4.123456, -2.000004};
        // 0.000005 lies on the rounding boundary of the fifth decimal and goes up to 0.00001,
        // which the text shows as 1E-05. -1.99999 already has five decimals and must stay as it
        // is.
        s.Z2 = {0.000005, -1.99999};
    }
    return s;
}

TEST(SvyExport, GridOneSignalBytes) {
    // The second label is passed although there is one signal, to show that it does not reach the
    // label line.
    const common::SvyFile f = makeSvyFile(twoSites(1), false, false, "ECa", "unused");
    // A grid record has no row number, so the 4 and 250 of the fixture are absent and the status
    // follows the ID directly. A minus sign takes the place of a positive number's leading blank,
    // hence three blanks before -.12346 and four before .5.
    EXPECT_EQ(common::svyText(f), "2,2,\"G\",\"none\"\r\n"
                                  "\"ECa\",\"1st-PCS\"\r\n"
                                  " 1    0    1250    20.5    35   -.12346 \r\n"
                                  " 32767    6    1234.56789    0    .5    .5 \r\n");
}

TEST(SvyExport, TransectTwoSignalsBytes) {
    const common::SvyFile f = makeSvyFile(twoSites(2), true, true, "EMh", "EMv");
    // Here the row numbers 4 and 250 stand between ID and status, and both signals come before
    // both scores. -2.000004 rounds to -2.
    EXPECT_EQ(common::svyText(f),
              "2,4,\"T\",\"log\"\r\n"
              "\"EMh\",\"EMv\",\"1st-PCS\",\"2nd-PCS\"\r\n"
              " 1    4    0    1250    20.5    35    4.12346   -.12346    1E-05 \r\n"
              " 32767    250    6    1234.56789    0    .5   -2    .5   -1.99999 \r\n");
}

TEST(SvyExport, Layouts) {
    struct Case {
        bool transect;
        int signals;
        std::string header;
        std::vector<std::string> labels;
        std::size_t fields;
    };
    // Each record has ID, status, X and Y, one more field for the row of a transect, and two for
    // each signal: 4 + 1 + 2 * 2 = 9 in the largest layout.
    const Case cases[] = {
        {false, 1, "2,2,\"G\",\"log\"", {"s1", "1st-PCS"}, 6},
        {false, 2, "2,4,\"G\",\"log\"", {"s1", "s2", "1st-PCS", "2nd-PCS"}, 8},
        {true, 1, "2,2,\"T\",\"log\"", {"s1", "1st-PCS"}, 7},
        {true, 2, "2,4,\"T\",\"log\"", {"s1", "s2", "1st-PCS", "2nd-PCS"}, 9},
    };
    for (const Case& c : cases) {
        const common::SvyFile f = makeSvyFile(twoSites(c.signals), c.transect, true, "s1", "s2");
        EXPECT_EQ(f.labels, c.labels);
        ASSERT_EQ(f.records.size(), 2u);
        for (const auto& r : f.records)
            EXPECT_EQ(r.size(), c.fields);
        // The 2 added to the length takes in the CR LF, so the check also proves that the header
        // line ends there.
        EXPECT_EQ(common::svyText(f).substr(0, c.header.size() + 2), c.header + "\r\n");
        // The field count derived from the header values alone must match the records, otherwise
        // header and data would disagree.
        EXPECT_EQ(static_cast<std::size_t>(common::svyFieldCount(f.typeLetter, f.numDataCols)),
                  c.fields);
    }
}

TEST(SvyExport, HeaderOfALargeSurvey) {
    SurveyData s;
    s.NumSites = 1234;
    s.NumSignals = 2;
    for (int i = 0; i < s.NumSites; ++i) {
        s.SiteID.push_back(i + 1);
        // Ten sites to a row by integer division: the last site, i = 1233, is in row 123 + 1 =
        // 124.
        s.RowNum.push_back(i / 10 + 1);
        s.SiteStatus.push_back(StatusActive);
        s.XCoord.push_back(i);
        s.YCoord.push_back(i);
        s.Sig1.push_back(1);
        s.Sig2.push_back(2);
        s.Z1.push_back(0);
        s.Z2.push_back(0);
    }
    const std::string text = common::svyText(makeSvyFile(s, true, true, "EMh", "EMv"));
    // 51 characters are the two header lines with their line ends: 18 for the first and 33 for the
    // labels.
    EXPECT_EQ(text.substr(0, 51),
              "1234,4,\"T\",\"log\"\r\n\"EMh\",\"EMv\",\"1st-PCS\",\"2nd-PCS\"\r\n");
    // Two header lines and 1234 records make 1236 line ends.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1236);
    const std::string last = " 1234    124    0    1233    1233    1    2    0    0 \r\n";
    EXPECT_EQ(text.substr(text.size() - last.size()), last); // nothing after the last record
}

// Everything the export writes comes back from the calibration program's reader.
TEST(SvyExport, RoundTripThroughTheReader) {
    for (int signals : {1, 2})
        for (bool transect : {false, true}) {
            // The three values changed below carry more decimals than the export keeps. They are
            // rounded in makeSvyFile, before any text is made, so the records read back can be
            // compared for exact equality.
            SurveyData s = twoSites(signals);
            s.XCoord[0] = 654321.1234564;
            s.YCoord[0] = 4123456.9876545;
            // Far below the fifth decimal, so the score is exported as 0.
            s.Z1[1] = 1e-9;
            // The blank and the comma inside the labels must not be taken for separators by the
            // reader.
            const common::SvyFile f = makeSvyFile(s, transect, false, "a b", "c,d");
            const common::SvyReadResult r = common::readSvyText(common::svyText(f));
            ASSERT_TRUE(r.ok) << r.message;
            EXPECT_EQ(r.file.numSites, f.numSites);
            EXPECT_EQ(r.file.numDataCols, f.numDataCols);
            EXPECT_EQ(r.file.typeLetter, f.typeLetter);
            EXPECT_EQ(r.file.scaleTag, "none");
            EXPECT_EQ(r.file.labels, f.labels);
            EXPECT_EQ(r.file.records, f.records);
            // The row number of a transect moves X from index 2 to 3 and Y from 3 to 4.
            EXPECT_EQ(r.file.records[0][transect ? 3 : 2], 654321.123456);
            EXPECT_EQ(r.file.records[0][transect ? 4 : 3], 4123456.987655);
        }
}

TEST(SvyExport, EveryLabelTheWindowsAcceptReadsBack) {
    // Blank, padded, non-ASCII, comma and tab labels: characters a reader might trim or split at,
    // which have to come back unchanged.
    std::vector<std::pair<std::string, std::string>> pairs = {{"", "          "},
                                                              {" lead", "trail "},
                                                              {"log(EMv)", "\xC2\xB5S/m"},
                                                              {",", ",,"},
                                                              {"\t", "a\tb"}};
    // Each printable ASCII character is tried at both ends of the first label and before a comma
    // in the second. The double quote is left out because it delimits the labels.
    for (char c = ' '; c <= '~'; ++c)
        if (c != '"')
            pairs.push_back({std::string(1, c) + "EM" + c, std::string(" ") + c + ","});
    for (const auto& [a, b] : pairs) {
        ASSERT_TRUE(rt::quotable(a) && rt::quotable(b)) << a << "|" << b;
        const common::SvyFile f = makeSvyFile(twoSites(2), true, false, a, b);
        const common::SvyReadResult r = common::readSvyText(common::svyText(f));
        ASSERT_TRUE(r.ok) << a << "|" << b << ": " << r.message;
        EXPECT_EQ(r.file.labels, f.labels);
    }
    // A label with a double quote, which the windows refuse, would make a file the reader
    // cannot take.
    for (const std::string bad : {"E\"Mv", "\"", "EMv\""}) {
        EXPECT_FALSE(rt::quotable(bad)) << bad;
        EXPECT_FALSE(
            common::readSvyText(common::svyText(makeSvyFile(twoSites(2), true, false, bad, "EMh")))
                .ok)
            << bad;
    }
    // A label with a line break is refused as well, though it holds no double quote.
    EXPECT_FALSE(rt::quotable("two\nlines"));
}

// Arrays shorter than the site count (scores of a survey never decorrelated) give zeros
// rather than reading past their end.
TEST(SvyExport, ShortArraysGiveZeros) {
    SurveyData s = twoSites(2);
    s.Z1.clear();
    s.Z2.clear();
    s.RowNum.clear();
    const common::SvyFile f = makeSvyFile(s, true, false, "a", "b");
    ASSERT_EQ(f.records.size(), 2u);
    // Status 6 and both signals keep their places, while the row and the two scores become 0. The
    // -0.0 compares equal to 0.0, so the sign left by rounding does not matter here.
    EXPECT_EQ(f.records[1], (std::vector<double>{32767, 0, 6, 1234.56789, -0.0, 0.5, -2, 0, 0}));
}

} // namespace
