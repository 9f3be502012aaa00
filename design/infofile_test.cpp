// SPDX-License-Identifier: GPL-3.0-or-later
#include "design/infofile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using design::SurveyInfo;
using design::surveyInfoText;

// Sets every SurveyInfo field, so each optional part of the text appears: the row count, the
// second signal column and the correlation line.
SurveyInfo transectTwoSignals() {
    SurveyInfo i;
    i.importFile = "C:\\TAVO\\raw\\field12.txt";
    i.outputPath = "C:\\TAVO\\data\\Salinas\\F12info.txt";
    i.project = "Salinas";
    i.fileName = "F12info.txt";
    i.dateTime = "3/14/2024 9:26:53 AM";
    i.fieldDesc = "North block, drip";
    i.fieldID = "F12";
    i.fileType = "Transect";
    i.rowCount = 12;
    // numSites feeds the "Survey Size" line, while sz1 and sz2 feed the N row. surveyInfoText does
    // not derive one from the other, so a changed site count has to be entered in all three to
    // keep the sample consistent.
    i.numSites = 497;
    i.numSignals = 2;
    i.sigUnits = "mS/m";
    i.sigTransform = "ln(x)";
    // The comma operator runs these assignments one by one, left to right. The widest value,
    // "1234.500", has 8 characters and so starts in column 24 + 1 - 8 = 17.
    i.nm1 = "EMh", i.sz1 = "497", i.mu1 = "85.250", i.std1 = "12.031", i.mn1 = "40.125",
    i.mx1 = "1234.500";
    // A minus sign counts towards the width: "-3.000" has 6 characters and starts in column 44 + 1
    // - 6 = 39, while "9.875" starts in 40, so their last digits line up.
    i.nm2 = "EMv", i.sz2 = "497", i.mu2 = "62.500", i.std2 = "9.875", i.mn2 = "-3.000",
    i.mx2 = "110.250";
    i.corr = "0.8731";
    i.mstd = "3.50", i.mstdcnt = "15", i.ostd = "4.50", i.ostdcnt = "3";
    i.dcnt = "3", i.vcnt = "1";
    i.edgeBuffering = "invoked";
    i.transitionAnalysis = "none";
    return i;
}

// One-signal counterpart of the transect sample. mu2, std2, mn2 and mx2 stay empty; the statistics
// rows still refer to them, but they are not printed because numSignals is not 2.
SurveyInfo gridOneSignal() {
    SurveyInfo i;
    i.importFile = "D:\\grid.csv";
    i.outputPath = "C:\\TAVO\\data\\Home\\G7info.txt";
    i.project = "Home";
    i.fileName = "G7info.txt";
    // The date is plain text that is passed through unparsed, so this day-first form is printed as
    // it stands, just like the month-first one in the other sample.
    i.dateTime = "14.03.2024 17:05:00";
    // An empty description does not drop its line: the label is still written, with its three
    // trailing blanks directly before the line end.
    i.fieldDesc = "";
    i.fieldID = "G7";
    i.fileType = "Grid";
    i.rowCount = 5; // not a transect: never shown
    i.numSites = 120;
    i.numSignals = 1;
    i.sigUnits = "dS/m";
    i.sigTransform = "none";
    i.nm1 = "ECa", i.sz1 = "120", i.mu1 = "1.234", i.std1 = "0.250", i.mn1 = "0.500",
    i.mx1 = "12.875";
    // Left over from an earlier two-signal survey; a one-signal file shows none of it.
    i.nm2 = "old", i.sz2 = "99", i.corr = "0.5";
    // Counts are text as well, so a zero is printed as "0" and its row stays in place.
    i.mstd = "3.00", i.mstdcnt = "0", i.ostd = "6.00", i.ostdcnt = "0";
    i.dcnt = "0", i.vcnt = "0";
    i.edgeBuffering = "n/a";
    i.transitionAnalysis = "n/a";
    return i;
}

// Compares the whole text in one go, so a single blank too many or a value shifted by one column
// fails the test.
TEST(SurveyInfoFile, TransectWithTwoSignals) {
    // Every line ends in CR LF, the last one included. The blank after 497 and after 2 comes from
    // printNum and belongs to the format; the row count is built with displayNumber, which gives a
    // leading blank but none before the closing bracket.
    EXPECT_EQ(surveyInfoText(transectTwoSignals()),
              "Input File:   C:\\TAVO\\raw\\field12.txt\r\n"
              "   \r\n"
              "Output File:  C:\\TAVO\\data\\Salinas\\F12info.txt\r\n"
              "Project:      Salinas\r\n"
              "O-File Name:  F12info.txt\r\n"
              "   \r\n"
              "Date & Time:  3/14/2024 9:26:53 AM\r\n"
              "Field Desc:   North block, drip\r\n"
              "   \r\n"
              "FieldID Code:    F12\r\n"
              "File Type:       Transect  (rowcount = 12)\r\n"
              "Survey Size:     497 \r\n"
              "# of Signals:    2 \r\n"
              "Signal Units:    mS/m\r\n"
              "Sig Trnsfrm:     ln(x)\r\n"
              "   \r\n"
              "   \r\n"
              "   \r\n"
              "Signal Statistics\r\n"
              "   \r\n"
              "                   EMh                 EMv\r\n"
              "   \r\n"
              "   N                 497                 497\r\n"
              "   Mean           85.250              62.500\r\n"
              "   Std            12.031               9.875\r\n"
              "   Min            40.125              -3.000\r\n"
              "   Max          1234.500             110.250\r\n"
              "   \r\n"
              "   Signal Corr =   0.8731\r\n"
              "   \r\n"
              "   \r\n"
              "   \r\n"
              "Decorrelation Statistics\r\n"
              "   \r\n"
              "                             Level     # Sites > Level\r\n"
              "   Masking STD               3.50            15\r\n"
              "   Outlier STD               4.50            3\r\n"
              "   \r\n"
              "   Total # of deleted sites:           3\r\n"
              "   # of Validation iterations:         1\r\n"
              "   \r\n"
              "   \r\n"
              "Edge Buffering:          invoked\r\n"
              "Transition Analysis:     none\r\n");
}

// Covers the branches the transect case skips: no row count after "Grid", the zone step before
// each value, and no correlation line, which leaves three blank lines in a row after the Max row.
TEST(SurveyInfoFile, GridWithOneSignal) {
    EXPECT_EQ(surveyInfoText(gridOneSignal()),
              "Input File:   D:\\grid.csv\r\n"
              "   \r\n"
              "Output File:  C:\\TAVO\\data\\Home\\G7info.txt\r\n"
              "Project:      Home\r\n"
              "O-File Name:  G7info.txt\r\n"
              "   \r\n"
              "Date & Time:  14.03.2024 17:05:00\r\n"
              "Field Desc:   \r\n"
              "   \r\n"
              "FieldID Code:    G7\r\n"
              "File Type:       Grid\r\n"
              "Survey Size:     120 \r\n"
              "# of Signals:    1 \r\n"
              "Signal Units:    dS/m\r\n"
              "Sig Trnsfrm:     none\r\n"
              "   \r\n"
              "   \r\n"
              "   \r\n"
              "Signal Statistics\r\n"
              "   \r\n"
              "                   ECa\r\n"
              "   \r\n"
              "   N                 120\r\n"
              "   Mean            1.234\r\n"
              "   Std             0.250\r\n"
              "   Min             0.500\r\n"
              "   Max            12.875\r\n"
              "   \r\n"
              "   \r\n"
              "   \r\n"
              "Decorrelation Statistics\r\n"
              "   \r\n"
              "                             Level     # Sites > Level\r\n"
              "   Masking STD               3.00            0\r\n"
              "   Outlier STD               6.00            0\r\n"
              "   \r\n"
              "   Total # of deleted sites:           0\r\n"
              "   # of Validation iterations:         0\r\n"
              "   \r\n"
              "   \r\n"
              "Edge Buffering:          n/a\r\n"
              "Transition Analysis:     n/a\r\n");
}

} // namespace
