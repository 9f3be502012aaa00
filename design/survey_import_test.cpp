// SPDX-License-Identifier: GPL-3.0-or-later
#include "design/survey_import.h"

#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using design::readSurveyFile;
using design::SurveyReadOptions;
using design::SurveyReadResult;

const std::string tooFew =
    "Error!  Your file contains less than 50 records.\nData import process has been aborted!";
const std::string tooMany =
    "Error!  Your file contains more than 30,000 records.\nData import process has been aborted!";
// The refusal of an item that is not a number, told where the user's editor shows it.
std::string nonNumeric(const std::string& where) {
    return "Error!  Non-numeric data was detected in input file!\nData import process has been "
           "aborted!\n \n" +
           where + "\n \nPlease edit this file before attempting to import it again.";
}
const std::string nonPositive =
    "Error!  Non-positive signal data was detected in input file!\nThis signal data can not be "
    "log transformed.\nData import process has been aborted!";
const std::string fewer = "Error!  There are fewer data columns present in input file\nthan you "
                          "indicated!  Data import process has been aborted!";
const std::string more = "Error!  There are more data columns present in input file\nthan you "
                         "indicated!  Data import process has been aborted!";
const std::string badRows =
    "Error!  The row numbers in your file are invalid.\nData import process has been aborted!";

// n lines made by line(i), i = 1..n, each closed by end.
std::string lines(int n, const std::function<std::string(int)>& line,
                  std::string_view end = "\r\n") {
    std::string out;
    for (int i = 1; i <= n; ++i) {
        out += line(i);
        out += end;
    }
    return out;
}

std::string num(int v) {
    return std::to_string(v);
}

// Site i of a small survey; every value a short whole number so that any column read in
// the wrong place still converts, and only the column count decides the outcome.
std::string gridLine(int i) { // X, Y, s1
    return num(10 + i) + "," + num(20 + 2 * i) + "," + num(50 + i);
}
std::string gridS2Line(int i) { // X, Y, s1, s2
    return gridLine(i) + "," + num(40 + i);
}

// X, Y, s1, row over 50 lines: the rows given, then the last of them repeated.
std::string transectRows(std::vector<int> rows) {
    return lines(50, [&](int i) {
        int row = i <= static_cast<int>(rows.size()) ? rows[i - 1] : rows.back();
        return gridLine(i) + "," + num(row);
    });
}

// Layout-0 file of 50 sites with one line replaced.
std::string gridWith(int at, const std::string& replacement) {
    return lines(50, [&](int i) { return i == at ? replacement : gridLine(i); });
}

bool surveyIsEmpty(const design::SurveyData& s) {
    return s.NumSites == 0 && s.SiteID.empty() && s.XCoord.empty() && s.YCoord.empty() &&
           s.Sig1.empty() && s.Sig2.empty() && s.RowNum.empty() && s.SiteStatus.empty();
}

class SurveyImport : public ::testing::Test {
  protected:
    SurveyReadResult read(const std::string& bytes, SurveyReadOptions options = {}) {
        dir.write("survey.txt", bytes);
        return readSurveyFile(dir / "survey.txt", options);
    }
    static SurveyReadOptions layout(int code, bool log = false) {
        SurveyReadOptions o;
        o.layout = code;
        o.logTransform = log;
        return o;
    }

    tavotest::TempDir dir;
};

TEST_F(SurveyImport, RecordCountLimits) {
    const struct {
        int lines;
        int minLines, maxLines;
        const char* message; // nullptr: accepted
    } cases[] = {
        {49, 50, 30000, tooFew.c_str()},
        {50, 50, 30000, nullptr},
        {30000, 50, 30000, nullptr},
        {30001, 50, 30000, tooMany.c_str()},
        {4, 5, 1000,
         "Error!  Your file contains less than 5 records.\n"
         "Data import process has been aborted!"},
        {1001, 5, 1000,
         "Error!  Your file contains more than 1,000 records.\n"
         "Data import process has been aborted!"},
    };
    for (const auto& c : cases) {
        SurveyReadOptions o;
        o.minLines = c.minLines;
        o.maxLines = c.maxLines;
        auto r = read(lines(c.lines, gridLine), o);
        SCOPED_TRACE(c.lines);
        if (!c.message) {
            ASSERT_TRUE(r.ok()) << r.message;
            EXPECT_EQ(r.survey.NumSites, c.lines);
            EXPECT_EQ(r.survey.XCoord.back(), 10 + c.lines);
        } else {
            EXPECT_EQ(r.status, SurveyReadResult::Refused);
            EXPECT_EQ(r.message, c.message);
            EXPECT_TRUE(surveyIsEmpty(r.survey));
        }
    }
}

TEST_F(SurveyImport, CountingStopsAtFirstLineOverLimit) {
    // Lines past the limit are never looked at: they hold no number at all.
    std::string bytes = lines(30001, gridLine) + lines(500, [](int) { return "junk"; });
    std::vector<int> scanned;
    int imported = 0;
    SurveyReadOptions o;
    o.scanning = [&](int n) { scanned.push_back(n); };
    o.importing = [&](int) { ++imported; };
    auto r = read(bytes, o);
    EXPECT_EQ(r.message, tooMany);
    EXPECT_EQ(r.linesCounted, 30001);
    ASSERT_FALSE(scanned.empty());
    EXPECT_EQ(scanned.back(), 30001);
    EXPECT_EQ(scanned.size(), 301u); // every 100 up to 30,000, then where it stopped
    EXPECT_EQ(imported, 0);
}

TEST_F(SurveyImport, ProgressEveryHundredAndAtTheEnd) {
    std::vector<int> scanned, imported;
    SurveyReadOptions o;
    o.scanning = [&](int n) { scanned.push_back(n); };
    o.importing = [&](int n) { imported.push_back(n); };
    auto r = read(lines(250, gridLine), o);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(scanned, (std::vector<int>{100, 200, 250}));
    EXPECT_EQ(imported, (std::vector<int>{100, 200, 250}));
}

TEST_F(SurveyImport, LineCounting) {
    const struct {
        const char* name;
        std::string bytes;
        int lines;
    } cases[] = {
        {"empty file", "", 0},
        {"last line without an end", "1,2,3", 1},
        {"final line end starts no extra line", "1,2,3\r\n", 1},
        {"CR LF", "1,2,3\r\n4,5,6\r\n7,8,9", 3},
        {"CR only", "a\rb\rc\r", 3},
        {"LF only", "a\nb\n", 2},
        {"mixed", "a\r\nb\rc\nd", 4},
        {"blank lines count", "\r\n\r\n", 2},
        {"LF then CR is two ends", "a\n\rb", 3},
        {"CR then CR LF", "a\r\r\nb", 3},
    };
    for (const auto& c : cases) {
        SurveyReadOptions o;
        o.minLines = 0;
        EXPECT_EQ(read(c.bytes, o).linesCounted, c.lines) << c.name;
    }
}

TEST_F(SurveyImport, BlankLinesEndAFileButDoNotSplitIt) {
    const std::string body = lines(50, gridLine);
    // Blank lines after the last record, as hand editing leaves them: 50 records either way.
    for (const std::string& tail : {std::string("\r\n"), std::string("\r\n\r\n   \r\n\t\r\n"),
                                    std::string("\n\n"), std::string("\r\r"), std::string("  ")}) {
        auto r = read(body + tail);
        ASSERT_TRUE(r.ok()) << r.message;
        EXPECT_EQ(r.survey.NumSites, 50);
        EXPECT_EQ(r.survey.XCoord.back(), 60);
    }
    // Before a record a blank line would shift every record after it: it is named.
    const struct {
        std::string bytes;
        int line;
    } refused[] = {
        {lines(20, gridLine) + "\r\n" + lines(30, gridLine), 21},
        {lines(20, gridLine) + "  \t \r\n\r\n" + lines(30, gridLine) + "\r\n", 21},
        {"\n" + body, 1},
        {gridWith(50, "") + "1,2,3\r\n", 50},
    };
    for (const auto& c : refused)
        EXPECT_EQ(read(c.bytes).message, "Error!  Line " + std::to_string(c.line) +
                                             " of your file is blank.\nData import process has "
                                             "been aborted!");
    // A file of blank lines holds no records.
    EXPECT_EQ(read(lines(60, [](int) { return " "; })).message, tooFew);
}

TEST_F(SurveyImport, LineEndSplitAcrossReadBlocks) {
    // The file is counted in blocks; put a CR LF pair, and a lone CR, across every likely
    // block boundary.
    for (int shift = 10; shift <= 20; ++shift) {
        const std::string filler((std::size_t{1} << shift) - 1, 'x');
        SurveyReadOptions o;
        o.minLines = 0;
        EXPECT_EQ(read(filler + "\r\nyy\r\n", o).linesCounted, 2) << "CR LF at 2^" << shift;
        EXPECT_EQ(read(filler + "\ryy", o).linesCounted, 2) << "lone CR at 2^" << shift;
    }
}

TEST_F(SurveyImport, AnyLineEndsImport) {
    const struct {
        const char* name;
        std::function<std::string(int)> end;
    } cases[] = {
        {"CR LF", [](int) { return "\r\n"; }},
        {"CR", [](int) { return "\r"; }},
        {"LF", [](int) { return "\n"; }},
        {"mixed",
         [](int i) {
             const char* ends[] = {"\r", "\n", "\r\n"};
             return ends[i % 3];
         }},
    };
    for (const auto& c : cases) {
        std::string bytes;
        for (int i = 1; i <= 50; ++i)
            bytes += gridLine(i) + c.end(i);
        auto r = read(bytes);
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.message;
        EXPECT_EQ(r.survey.NumSites, 50) << c.name;
        EXPECT_EQ(r.survey.Sig1.back(), 100) << c.name;
    }
}

TEST_F(SurveyImport, Refusals) {
    const std::string moreOnLine1 =
        more + "\n \nLine 1 holds 5 items where a record of this file has 4: \"1,11,22,51,1\". The "
               "comma of \"1,11\" parts two items: if it is a decimal comma, numbers in this file "
               "take a decimal point.";
    const std::string moreOnLine7 =
        more + "\n \nLine 7 holds 4 items where a record of this file has 3: \"17,34,5,57\". The "
               "comma of \"17,34\" parts two items: if it is a decimal comma, numbers in this file "
               "take a decimal point.";
    const std::string high =
        nonNumeric("Line 12 holds \"high\", which is not a number: \"22,44,high\".");
    const std::string withUnit =
        nonNumeric("Line 3 holds \"53mS\", which is not a number: \"13,26,53mS\".");
    // A spreadsheet's semicolons and quoted decimal commas leave items that are not numbers.
    const std::string semicolons =
        nonNumeric("Line 1 holds \"11;22\", which is not a number: \"11;22,5;51,5\"."
                   " The line's items stand apart by semicolons and its numbers hold decimal "
                   "commas, where items in this file stand apart by commas, blanks or tabs, and "
                   "numbers take a decimal point.");
    const std::string quoted =
        nonNumeric("Line 4 holds \"28,5\", which is not a number: \"14,\"28,5\",54\"."
                   " The comma of \"28,5\" is a decimal comma, where numbers in this file take a "
                   "decimal point.");
    // Cells a spreadsheet wrote with decimal commas apart by tabs: one item that is not a number,
    // where the commas had split the line into more columns than the user indicated. Whole
    // numbers apart by tabs and commas read the same: the refusal gives both readings.
    const std::string tabs = nonNumeric(
        "Line 7 holds \"34,5\", which is not a number: \"17\t34,5\t57\". The comma of "
        "\"34,5\" may be a decimal comma (34.5) or part two items (34 and 5): the line's "
        "items stand apart by blanks or tabs, and numbers in this file take a decimal "
        "point. Write \"34.5\" if it is one number, or set all of the line's items apart "
        "by commas, or all by blanks or tabs, if it is two.");
    // A cell with thousands dots between commas: its comma splits it, and the line is named
    // with or without the log transform, whose refusal had come first for the 0 of "1.250,00"
    // and named no line.
    const std::string dottedOnLine5 =
        more + "\n \nLine 5 holds 5 items where a record of this file has 4: "
               "\"15,30,1.250,00,45\".";
    // Cut short inside a record of them, the file is told by them, not by its column count.
    const std::string cutShort = nonNumeric("Line 50 holds \"60;120\", which is not a number.");
    const struct {
        const char* name;
        std::string bytes;
        int layout;
        bool log;
        const std::string& message;
    } cases[] = {
        {"row goes back", transectRows({1, 2, 1}), 4, false, badRows},
        {"row 0", transectRows({0, 1}), 4, false, badRows},
        {"first row 251", transectRows({251}), 4, false, badRows},
        {"later row 251", transectRows({1, 250, 251}), 4, false, badRows},
        {"row beyond a whole number of 16 bits", transectRows({1, 40000}), 4, false, fewer},
        {"second signal chosen, file has one", lines(50, gridLine), 1, false, fewer},
        {"transect with IDs read as grid with IDs",
         lines(50, [](int i) { return num(i) + "," + gridLine(i) + ",1"; }), 2, false, moreOnLine1},
        // A decimal comma splits a number in two: the line is named, even where a short line
        // further down would leave as many records as lines, each one torn.
        {"a decimal comma", gridWith(7, "17,34,5,57"), 0, false, moreOnLine7},
        {"a decimal comma between tabs", gridWith(7, "17\t34,5\t57"), 0, false, tabs},
        {"a decimal comma and a short line",
         lines(50,
               [](int i) {
                   return i == 7 ? std::string("17,34,5,57") : i == 9 ? "19,38" : gridLine(i);
               }),
         0, false, moreOnLine7},
        {"zero first signal under log", gridWith(7, "17,34,0"), 0, true, nonPositive},
        {"a cell with thousands dots",
         lines(50, [](int i) { return i == 5 ? std::string("15,30,1.250,00,45") : gridS2Line(i); }),
         1, false, dottedOnLine5},
        {"a cell with thousands dots under log",
         lines(50, [](int i) { return i == 5 ? std::string("15,30,1.250,00,45") : gridS2Line(i); }),
         1, true, dottedOnLine5},
        {"negative second signal under log",
         lines(50, [](int i) { return gridLine(i) + (i == 50 ? ",-3" : ",3"); }), 1, true,
         nonPositive},
        {"ID beyond a whole number of 16 bits",
         lines(50, [](int i) { return (i == 1 ? "40000" : num(i)) + "," + gridLine(i); }), 2, false,
         fewer},
        {"text for a number", gridWith(12, "22,44,high"), 0, false, high},
        {"number with trailing text", gridWith(3, "13,26,53mS"), 0, false, withUnit},
        {"semicolons", lines(50, [](int) { return "11;22,5;51,5"; }), 0, false, semicolons},
        {"a quoted decimal comma", gridWith(4, "14,\"28,5\",54"), 0, false, quoted},
        {"semicolons on the last line", gridWith(50, "60;120"), 0, false, cutShort},
        {"number too large for a double", gridWith(5, "15,30,1e999"), 0, false, fewer},
        {"a line short", gridWith(50, "60,120"), 0, false, fewer},
    };
    for (const auto& c : cases) {
        auto r = read(c.bytes, layout(c.layout, c.log));
        EXPECT_EQ(r.status, SurveyReadResult::Refused) << c.name;
        EXPECT_EQ(r.message, c.message) << c.name;
        EXPECT_TRUE(surveyIsEmpty(r.survey)) << c.name;
    }
}

TEST_F(SurveyImport, NonDecreasingRowsAccepted) {
    const std::vector<int> cases[] = {{1, 1, 2, 2, 3}, {250}, {7, 7, 9}};
    for (const auto& rows : cases) {
        auto r = read(transectRows(rows), layout(4));
        ASSERT_TRUE(r.ok()) << r.message;
        EXPECT_TRUE(std::equal(rows.begin(), rows.end(), r.survey.RowNum.begin()));
        EXPECT_EQ(r.survey.RowNum.back(), rows.back());
    }
}

TEST_F(SurveyImport, AllColumnsOfAFullRecord) {
    // Layout 7: ID, X, Y, s1, s2, row. Blanks and tabs separate items as commas do.
    std::string bytes =
        "101, 634000.25, 4078000.5, 85.5, 70.25, 1\r\n"
        "102 634004.25\t4078001.5 90 72 2\r\n" +
        lines(48, [](int i) { return num(102 + i) + ",1,2," + num(i) + "," + num(i + 1) + ",3"; });
    auto r = read(bytes, layout(7));
    ASSERT_TRUE(r.ok()) << r.message;
    const auto& s = r.survey;
    EXPECT_EQ(s.NumSites, 50);
    EXPECT_EQ(s.NumSignals, 2);
    EXPECT_EQ(s.SiteID[0], 101);
    EXPECT_EQ(s.SiteID[1], 102);
    EXPECT_EQ(s.SiteID[49], 150);
    EXPECT_EQ(s.XCoord[1], 634004.25);
    EXPECT_EQ(s.YCoord[0], 4078000.5);
    EXPECT_EQ(s.Sig1[0], 85.5);
    EXPECT_EQ(s.Sig2[0], 70.25);
    EXPECT_EQ(s.Sig1[49], 48);
    EXPECT_EQ(s.Sig2[49], 49);
    EXPECT_EQ(s.RowNum[1], 2);
    ASSERT_EQ(s.SiteStatus.size(), 50u);
    EXPECT_TRUE(std::all_of(s.SiteStatus.begin(), s.SiteStatus.end(),
                            [](int v) { return v == design::StatusActive; }));
}

TEST_F(SurveyImport, OptionalColumnsLeftEmpty) {
    auto r = read(lines(50, gridLine), layout(0));
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.survey.NumSignals, 1);
    EXPECT_TRUE(r.survey.Sig2.empty());
    EXPECT_TRUE(r.survey.RowNum.empty());
    // Without an ID column the sites are numbered in file order.
    ASSERT_EQ(r.survey.SiteID.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(r.survey.SiteID[i], i + 1);
}

TEST_F(SurveyImport, SiteIDsRoundHalvesToEven) {
    auto r = read(
        lines(50,
              [](int i) {
                  std::string id = i == 1 ? "12.5" : i == 2 ? "13.5" : i == 3 ? "-2.5" : num(i);
                  return id + "," + gridLine(i);
              }),
        layout(2));
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.survey.SiteID[0], 12);
    EXPECT_EQ(r.survey.SiteID[1], 14);
    EXPECT_EQ(r.survey.SiteID[2], -2);
}

TEST_F(SurveyImport, LogOptionStoresNaturalLogs) {
    std::string file =
        lines(50, [](int i) { return i == 1 ? std::string("1,2,20.5,0.25") : gridS2Line(i); });
    auto logged = read(file, layout(1, true));
    ASSERT_TRUE(logged.ok()) << logged.message;
    EXPECT_DOUBLE_EQ(logged.survey.Sig1[0], std::log(20.5));
    EXPECT_DOUBLE_EQ(logged.survey.Sig2[0], std::log(0.25));
    EXPECT_EQ(logged.survey.XCoord[0], 1); // coordinates stay as they are

    // The file refused under the log option for its zero signal imports without it.
    auto raw = read(gridWith(7, "17,34,0"), layout(0, false));
    ASSERT_TRUE(raw.ok()) << raw.message;
    EXPECT_EQ(raw.survey.Sig1[6], 0);
}

TEST_F(SurveyImport, EmptyFileHasNoRecords) {
    auto r = read("");
    EXPECT_EQ(r.linesCounted, 0);
    EXPECT_EQ(r.message, tooFew);
}

long peakKilobytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// A file saved with a byte-order mark before its text (Notepad's "UTF-8", a spreadsheet's "CSV
// UTF-8") imports as the same file without one: the mark was a first item no number could be
// read from, a first line that held more than blanks, and three bytes more against the limit.
TEST_F(SurveyImport, AByteOrderMarkIsNoPartOfTheFile) {
    const std::string body = lines(50, gridLine);
    const std::string mark = "\xEF\xBB\xBF";
    const struct {
        const char* name;
        std::string bytes;
        int layout;
        bool ok;
    } cases[] = {
        {"a survey", body, 0, true},
        {"a survey with site IDs first",
         lines(50, [](int i) { return num(i) + "," + gridLine(i); }),
         design::recordLayout(false, true, false), true},
        {"a blank first line", "\r\n" + body, 0, false},
        {"a blank first line of blanks", " \t\r\n" + body, 0, false},
        {"an empty file", "", 0, false},
        {"a survey padded to the size limit",
         body + std::string(design::MaxSurveyTextFileBytes - body.size(), ' '), 0, true},
    };
    const auto described = [](const SurveyReadResult& r) {
        const design::SurveyData& s = r.survey;
        std::string out = std::to_string(r.status) + " " + r.message + " " +
                          std::to_string(r.linesCounted) + " " + std::to_string(s.NumSites);
        for (std::size_t i = 0; i < s.SiteID.size(); ++i)
            out += " " + std::to_string(s.SiteID[i]) + ":" + std::to_string(s.XCoord[i]) + "," +
                   std::to_string(s.YCoord[i]) + "," + std::to_string(s.Sig1[i]);
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SurveyReadResult plain = read(c.bytes, layout(c.layout));
        EXPECT_EQ(plain.ok(), c.ok) << plain.message;
        EXPECT_EQ(described(read(mark + c.bytes, layout(c.layout))), described(plain));
    }
    // Past the limit by a byte of text, with the mark or without.
    const std::string over =
        body + std::string(design::MaxSurveyTextFileBytes + 1 - body.size(), ' ');
    for (const std::string& bytes : {over, mark + over}) {
        const SurveyReadResult r = read(bytes);
        EXPECT_EQ(r.status, SurveyReadResult::Refused);
        EXPECT_EQ(r.message, "Error!  File too large (" + std::to_string(bytes.size()) +
                                 " bytes; at most 16777216 can be read).\nData import process has "
                                 "been aborted!");
        EXPECT_TRUE(surveyIsEmpty(r.survey));
    }
}

// A file no survey could fill is refused by its size before a byte is read; counting its
// lines first would scan it to its end (minutes for a few gigabytes).
TEST_F(SurveyImport, AFileNoSurveyCouldFillIsRefusedUncounted) {
    const long before = peakKilobytes();
    auto r = readSurveyFile(dir.sparse("huge.txt", std::uintmax_t{64} << 30, "1 2 3\r\n"), {});
    const long grown = peakKilobytes() - before;
    EXPECT_EQ(r.status, SurveyReadResult::Refused);
    EXPECT_EQ(r.linesCounted, 0);
    EXPECT_EQ(r.message, "Error!  File too large (68719476736 bytes; at most 16777216 can be "
                         "read).\nData import process has been aborted!");
    EXPECT_TRUE(surveyIsEmpty(r.survey));
    EXPECT_LT(grown, 32 * 1024) << "kB of peak memory added while counting";
}

// What is no file is refused at once, as a folder is: read, /dev/zero would go on for ever in
// 64 KiB pieces (its size cannot be judged and no line end comes), and a pipe without a writer
// would wait at the open.
TEST_F(SurveyImport, FilesThatCannotBeRead) {
    dir.write("folder/inside.txt", "x");
    ASSERT_EQ(::mkfifo((dir / "pipe.txt").c_str(), 0600), 0);
    const struct {
        const char* name;
        rt::Path file;
        const char* message;
    } cases[] = {
        {"missing file", dir / "absent.txt", "File not found"},
        {"missing folder", dir / "nowhere" / "absent.txt", "Path not found"},
        {"a folder", dir / "folder", "Bad file name or number"},
        {"an endless device", "/dev/zero", "Bad file name or number"},
        {"a pipe", dir / "pipe.txt", "Bad file name or number"},
    };
    for (const auto& c : cases) {
        auto r = readSurveyFile(c.file, {});
        EXPECT_EQ(r.status, SurveyReadResult::CannotOpen) << c.name;
        EXPECT_EQ(r.message, c.message) << c.name;
        EXPECT_TRUE(surveyIsEmpty(r.survey)) << c.name;
    }
}

// Permissions do not bind the superuser: run as root, the reading is done by a child process
// that has become an ordinary user (nobody) first.
TEST_F(SurveyImport, UnreadableFile) {
    dir.write("locked.txt", lines(50, gridLine));
    std::filesystem::permissions(dir / "locked.txt", std::filesystem::perms::none);
    const auto refused = [&] {
        auto r = readSurveyFile(dir / "locked.txt", {});
        return r.status == SurveyReadResult::CannotOpen && r.message == "Permission denied" &&
               surveyIsEmpty(r.survey);
    };
    if (::geteuid() != 0) {
        EXPECT_TRUE(refused());
        return;
    }
    const uid_t user = 65534; // nobody
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool dropped = ::setgid(user) == 0 && ::setuid(user) == 0 && ::geteuid() == user;
        ::_exit(!dropped ? 64 : refused() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "64: could not become nobody; 1: the file was read";
}

TEST(SurveyExamples, ShippedFilesImport) {
    const std::string folder = TAVO_EXAMPLES_DIR;
    const struct {
        const char* file;
        int layout;
        int sites;
        int lastId; // the transect's IDs are the logger's record numbers, with gaps
    } cases[] = {
        {"transect_survey.txt", design::recordLayout(true, true, true), 2918, 2939},
        {"grid_survey.txt", design::recordLayout(false, false, true), 600, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        for (bool log : {false, true}) {
            SurveyReadOptions o;
            o.layout = c.layout;
            o.logTransform = log;
            auto r = readSurveyFile(rt::Path(folder) / c.file, o);
            ASSERT_TRUE(r.ok()) << r.message;
            const auto& s = r.survey;
            EXPECT_EQ(s.NumSites, c.sites);
            EXPECT_EQ(s.NumSignals, 2);
            ASSERT_EQ(s.SiteID.size(), static_cast<std::size_t>(c.sites));
            EXPECT_EQ(s.SiteID.front(), 1);
            EXPECT_EQ(s.SiteID.back(), c.lastId);
            EXPECT_TRUE(std::adjacent_find(s.SiteID.begin(), s.SiteID.end(),
                                           std::greater_equal<>()) == s.SiteID.end())
                << "site IDs rise strictly";
            if (c.layout & 4) {
                EXPECT_TRUE(std::is_sorted(s.RowNum.begin(), s.RowNum.end()));
                EXPECT_EQ(s.RowNum.front(), 1);
                EXPECT_EQ(s.RowNum.back(), 25);
            }
        }
    }
}

} // namespace
