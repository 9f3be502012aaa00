// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/column_stats.h"
#include "signal/fixed_import.h"
#include "signal/generic_import.h"

#include "runtime/files.h"
#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace quendle;

struct GenericFile : ::testing::Test {
    tavotest::TempDir dir;
    GenericImportResult read(const std::string& bytes, double cutoff, int format) {
        dir.write("in.txt", bytes);
        return readGenericFile(dir / "in.txt", dir / ErrorLogName, cutoff, genericLayout(format));
    }
    std::string log() const { return dir.read(ErrorLogName); }
};

TEST(GenericLayouts, ItemsOfTheEightLayouts) {
    struct Case {
        int format;
        bool site, em2, row;
        int items;
    };
    const Case cases[] = {{1, true, true, false, 5},  {2, true, false, false, 4},
                          {3, false, true, false, 4}, {4, false, false, false, 3},
                          {5, true, true, true, 6},   {6, true, false, true, 5},
                          {7, false, true, true, 5},  {8, false, false, true, 4}};
    for (const Case& c : cases) {
        const GenericLayout l = genericLayout(c.format);
        EXPECT_EQ(l.hasSiteNum, c.site) << c.format;
        EXPECT_EQ(l.hasEM2, c.em2) << c.format;
        EXPECT_EQ(l.hasRow, c.row) << c.format;
        EXPECT_EQ(l.itemCount(), c.items) << c.format;
    }
}

TEST_F(GenericFile, DefaultLayoutCutOffAndRejectLogLine) {
    // X, Y, EM1, EM2, row with cut-off 0: a reading equal to the cut-off is kept; EM1 or EM2
    // below it rejects the record, written in print zones.
    const auto r = read("10,20,0.0,4,1\r\n"
                        "512.25,80,-.1,3,1\r\n"
                        "11 21 5.5 -0.1 1\r\n"
                        "12,22,6,0,2\r\n",
                        0.0, 7);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.recordsRead, 4);
    EXPECT_EQ(r.rejectCount(), 2);
    ASSERT_EQ(r.sites.size(), 2u);
    EXPECT_EQ(r.sites[0], (SiteRecord{10, 20, 0, 4, 1}));
    EXPECT_EQ(r.sites[1], (SiteRecord{12, 22, 6, 0, 2}));
    EXPECT_EQ(log(), " 512.25        80           -.1            3             1 \r\n"
                     " 11            21            5.5          -.1            1 \r\n");
    EXPECT_EQ(importReportText(2, 2),
              "There are 2 valid records in this file.\n\nThere are 2 records in this file\n"
              "containing non-numeric or invalid numeric values.\n\n"
              "Please refer to the error_log.dat text file for more details.");
}

// An item that is not a number read 0: a logger's text coordinates, or a spreadsheet's decimal
// commas between semicolons, gave every site X = 0 and Y = 0, and the summary told the file as one
// of no bad records. Such a record is rejected into the log with its texts and counted; a file of
// no other records is refused by its first such item.
TEST_F(GenericFile, RecordsWithItemsThatAreNotNumbersAreRejected) {
    const auto mixed =
        read("X,Y,EC1\r\n1,2,3\r\n1,2,-3\r\n4,x,6\r\n\"7\",,9\r\n1e400,5,6\r\n", 0.0, 4);
    ASSERT_TRUE(mixed.ok());
    EXPECT_EQ(mixed.recordsRead, 6);
    EXPECT_EQ(mixed.rejectCount(), 5);
    EXPECT_EQ(mixed.sites, (std::vector<SiteRecord>{{1, 2, 3, 0, 1}}));
    EXPECT_EQ(log(), " X             Y             EC1\r\n"
                     " 1             2            -3 \r\n"
                     " 4             x             6 \r\n"
                     " 7                           9 \r\n"
                     " 1e400         5             6 \r\n");

    struct Case {
        const char* name;
        std::string bytes;
        int format;
        int line;
        const char* item;
    };
    const Case cases[] = {
        {"a logger's text coordinates",
         "4807.038N,01131.000E,1.5,2.5\r\n4807.039N,01131.001E,7,8\r\n", 3, 1, "4807.038N"},
        {"a spreadsheet's decimal commas between semicolons",
         "1;634002,61;4078006,23;31,54\r\n2;634006,22;4078006,17;32,74\r\n", 2, 1, "1;634002"},
        {"a header and its separators",
         "\xEF\xBB\xBF"
         "X;Y;EC1\r\n\r\n634002.61;4078006.23;31.54\r\n634006.22;4078006.17;32.74\r\n"
         "634009.43;4078006.12;30.87\r\n634012.55;4078006.07;32.18\r\n"
         "634016.13;4078006.00;32.15\r\n",
         4, 1, "X;Y;EC1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write(ErrorLogName, "earlier log");
        const auto r = read(c.bytes, 0.0, c.format);
        EXPECT_EQ(r.status, GenericImportResult::NotNumbers);
        EXPECT_EQ(r.line, c.line);
        EXPECT_EQ(r.item, c.item);
        EXPECT_TRUE(r.sites.empty());
        EXPECT_EQ(log(), "earlier log");
    }
}

TEST_F(GenericFile, RecordsTakenItemByItem) {
    // Layout 1 (site, X, Y, EM1, EM2): a short line borrows from the next one, blanks and
    // commas mix, a text header of five items is a rejected record, trailing blank lines end
    // the file.
    const auto r = read("Site X Y EM1 EM2\n7, 1, 2, 3\n4 8 5 6 7 8\r\n\r\n  \n", 0.0, 1);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.recordsRead, 3);
    ASSERT_EQ(r.sites.size(), 2u);
    EXPECT_EQ(r.sites[0], (SiteRecord{1, 2, 3, 4, 1}));
    EXPECT_EQ(r.sites[1], (SiteRecord{5, 6, 7, 8, 1}));
    EXPECT_EQ(r.siteNum, (std::vector<double>{7, 8}));
    EXPECT_EQ(log(), " Site          X             Y             EM1           EM2\r\n");
}

// A line that holds more items than the layout defines is refused by its number. Read item by
// item, a spreadsheet's export with decimal commas split every number in two and gave twice
// its records, all of them torn, as valid; so did any file with an extra column.
TEST_F(GenericFile, ALineWithMoreItemsThanTheLayoutIsRefused) {
    struct Case {
        const char* name;
        std::string bytes;
        int format;
        int line; // 0: taken
        int records, sites;
    };
    const Case cases[] = {
        // the header is a rejected record
        {"the same export with decimal points",
         "X\tY\tEC1\tEC2\tRow\r\n634002.61\t4078006.23\t31.54\t32.04\t1\r\n"
         "634006.22\t4078006.17\t32.74\t32.99\t1\r\n",
         7, 0, 3, 2},
        {"an extra column further down", "1 2 3\r\n4 5 6\r\n7 8 9\r\n1 2 3 4\r\n", 4, 4, 0, 0},
        {"two records on one line", "1 2 3 4 5 6\n", 4, 1, 0, 0},
        {"blank lines count as lines", "1,2,3\n\n\r\n4,5,6,7\n", 4, 4, 0, 0},
        // a line may finish the record the line before left short, and then hold one record
        {"a short line and the rest of its record", "1 2\r\n3 4 5 6\r\n", 4, 0, 2, 2},
        {"a short line, its rest and more", "1 2\r\n3 4 5 6 7\r\n", 4, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write(ErrorLogName, "earlier log");
        const auto r = read(c.bytes, 0.0, c.format);
        EXPECT_EQ(r.status, c.line ? GenericImportResult::ExtraItems : GenericImportResult::Ok);
        EXPECT_EQ(r.line, c.line);
        EXPECT_EQ(r.recordsRead, c.records);
        EXPECT_EQ(r.sites.size(), static_cast<std::size_t>(c.sites));
        if (c.line) {
            EXPECT_EQ(log(), "earlier log");
        }
    }
}

// On a line of items apart by blanks or tabs that holds no decimal point, a comma between two
// digits is taken as a decimal comma. Split there, an X, Y, EC1 file of them filled the six items
// of a layout's record with halves of numbers, and every record was counted valid; the number it
// stands in is not a number of this format, and its record is rejected like any other such
// record, where the record lies on its line.
TEST_F(GenericFile, ADecimalCommaBetweenBlanksIsNoNumber) {
    struct Case {
        const char* name;
        std::string bytes;
        int format;
        GenericImportResult::Status status;
        int line; // NotNumbers: the first such item's line and text
        const char* item;
        int records, sites;
    };
    const Case cases[] = {
        {"the same with blanks and no line end", " 634002,61  4078006,23  31,54", 4,
         GenericImportResult::NotNumbers, 1, "634002,61", 0, 0},
        {"after a header", "X\tY\tEC1\tEC2\tRow\r\n634002,61\t4078006,23\t31,54\t32,04\t1\r\n", 7,
         GenericImportResult::NotNumbers, 1, "X", 0, 0},
        {"one among whole numbers", "1 2 3\r\n4 5,5 6\r\n7 8 9\r\n", 4, GenericImportResult::Ok, 0,
         "", 3, 2},
        // A spreadsheet's semicolons leave fewer items than a record: told by them too.
        {"semicolons, fewer items than a record", "1;634002,61;4078006,23;31,54\r\n", 1,
         GenericImportResult::NotNumbers, 1, "1;634002", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = read(c.bytes, 0.0, c.format);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.line, c.line);
        EXPECT_EQ(r.item, c.item);
        EXPECT_EQ(r.recordsRead, c.records);
        EXPECT_EQ(r.sites.size(), static_cast<std::size_t>(c.sites));
    }
    EXPECT_EQ(log(), " 4             5,5           6 \r\n");
    // The refusal names the comma and the line it stands on, behind a header, with both of its
    // readings.
    const auto header = read(cases[1].bytes, 0.0, 7);
    EXPECT_EQ(
        header.message,
        "Line 1 holds \"X\", which is not a number: \"X\tY\tEC1\tEC2\tRow\". Line 2 holds "
        "\"634002,61\", which is not a number: \"634002,61\t4078006,23\t31,54\t32,04\t1\". "
        "The comma of \"634002,61\" may be a decimal comma (634002.61) or part two items "
        "(634002 and 61): the line's items stand apart by blanks or tabs, and numbers in this "
        "file take a decimal point. Write \"634002.61\" if it is one number, with every other "
        "decimal comma of the line a point, or set all of "
        "the line's items apart by commas, or all by blanks or tabs, if it is two.");
}

// A comma between two decimal-point numbers parts them on any line. The decimal-comma rule had
// joined every comma between digits on a line with a blank in it: "4123456.1,35.5" was one item,
// the line one short, and each record took an item of the next line (X 4123456.2, Y 36, EC1
// 654327.25 from two lines), imported as valid. Where a decimal comma does leave a record short
// or long, the records cannot be told: the line is refused by its number, as one with more items.
TEST_F(GenericFile, ACommaBetweenDecimalPointNumbersPartsThem) {
    std::string sixLines;
    for (int i = 0; i < 6; ++i)
        sixLines += i % 2 ? "654324.25 4123456.2 36\r\n" : "654321.25 4123456.1,35.5\r\n";
    const auto six = read(sixLines, 0.0, 4);
    ASSERT_TRUE(six.ok()) << six.message;
    EXPECT_EQ(six.recordsRead, 6);
    ASSERT_EQ(six.sites.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(six.sites[i], (i % 2 ? SiteRecord{654324.25, 4123456.2, 36, 0, 1}
                                       : SiteRecord{654321.25, 4123456.1, 35.5, 0, 1}))
            << i;

    // Commas, blanks and tabs mixed item by item, read as before the decimal-comma rule.
    const auto mixed = read("7,634002.61 4078006.23\t31.54, 32.04\t1\r\n"
                            "8\t634006.22,4078006.17 ,32.74 32.99,1\r\n"
                            "9 634009.43\t,4078006.12,30.87\t\t32.18 1\r\n",
                            0.0, 5);
    ASSERT_TRUE(mixed.ok()) << mixed.message;
    EXPECT_EQ(mixed.sites, (std::vector<SiteRecord>{{634002.61, 4078006.23, 31.54, 32.04, 1},
                                                    {634006.22, 4078006.17, 32.74, 32.99, 1},
                                                    {634009.43, 4078006.12, 30.87, 32.18, 1}}));
    EXPECT_EQ(mixed.siteNum, (std::vector<double>{7, 8, 9}));

    struct Case {
        const char* name;
        std::string bytes;
        int format;
        int line;
    };
    const std::string xyEC = "634002,61\t4078006,23\t31,54\r\n634006,22\t4078006,17\t32,74\r\n";
    const Case cases[] = {
        {"records of six read from lines of three", xyEC, 5, 1},
        {"a record that runs on past its decimal comma", "1 2\r\n3 4,5\r\n6\r\n", 4, 2},
        {"a record begun on the line before", "1\r\n2,5 3 4 5\r\n", 4, 2},
        {"the file ends inside the record", "1 2 3\r\n4 5,5\r\n", 4, 2},
        {"two records begin on the line", "1,5 2 3 4\r\n", 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = read(c.bytes, 0.0, c.format);
        EXPECT_EQ(r.status, GenericImportResult::ExtraItems);
        EXPECT_EQ(r.line, c.line);
        EXPECT_NE(r.message.find("decimal comma"), std::string::npos) << r.message;
    }
    // Read either way the line is no whole record of three, but is one of six with its commas
    // parting items: the refusal says both.
    EXPECT_EQ(
        read(xyEC, 0.0, 5).message,
        "Line 1 holds 3 items, or 6 if its commas part items, where a record of this file "
        "has 6: \"634002,61\t4078006,23\t31,54\". The comma of \"634002,61\" may be a "
        "decimal comma (634002.61) or part two items (634002 and 61): the line's items stand "
        "apart by blanks or tabs, and numbers in this file take a decimal point. Write "
        "\"634002.61\" if it is one number, with every other decimal comma of the line a point, "
        "or set all of the line's items apart by commas, "
        "or all by blanks or tabs, if it is two.");
}

TEST_F(GenericFile, ReadFailuresImportNothing) {
    dir.write(ErrorLogName, "earlier log");
    const auto cut = read("1,2,3,4,1\r\n5,6,7\r\n", 0.0, 7);
    EXPECT_EQ(cut.status, GenericImportResult::ReadFailed);
    EXPECT_EQ(cut.error, rt::SysError::InputPastEnd);
    EXPECT_TRUE(cut.sites.empty());
    EXPECT_EQ(log(), "earlier log");
    const auto missing = readGenericFile(dir / "none.txt", dir / ErrorLogName, 0, genericLayout(7));
    EXPECT_EQ(missing.status, GenericImportResult::ReadFailed);
    EXPECT_EQ(missing.error, rt::SysError::FileNotFound);

    rt::failWriteAfter(0, rt::SysError::DiskFull);
    const auto full = read("1,2,-3\r\n1,2,3\r\n", 0.0, 4);
    EXPECT_EQ(full.status, GenericImportResult::LogFailed);
    EXPECT_EQ(full.error, rt::SysError::DiskFull);
    EXPECT_TRUE(full.sites.empty());
    EXPECT_EQ(log(), "earlier log");
}

TEST_F(GenericFile, SixteenBitCountsLimitTheFile) {
    // The arrays grow by 100 rows within 10 of their end: the 32,691st accepted record would
    // take them past 32,767 rows; 32,767 records read is the most.
    auto lines = [](int good, int bad) {
        std::string s;
        for (int i = 0; i < good; ++i)
            s += "1 2 3\n";
        for (int i = 0; i < bad; ++i)
            s += "1 2 -3\n";
        return s;
    };
    EXPECT_TRUE(read(lines(32690, 77), 0, 4).ok());
    const auto tooMany = read(lines(32691, 0), 0, 4);
    EXPECT_EQ(tooMany.error, rt::SysError::Overflow);
    EXPECT_EQ(read(lines(10, 32758), 0, 4).error, rt::SysError::Overflow);
}

TEST(GenericRows, CheckRoundsAndStoresWholeRows) {
    struct Case {
        std::vector<double> rows;
        RowCheck::Status status;
        int numRows;
        std::vector<double> stored;
    };
    const Case cases[] = {
        {{1, 1, 2, 2, 2, 3}, RowCheck::Ok, 3, {1, 1, 2, 2, 2, 3}},
        {{1.4, 1.5, 2.5, 3.49}, RowCheck::Ok, 3, {1, 2, 2, 3}},
        {{2, 3}, RowCheck::FirstNotOne, 0, {}},
        {{1, 1, 3}, RowCheck::NotSequential, 0, {}},
        {{1, 2, 1}, RowCheck::NotSequential, 0, {}},
        {{1, 1e300}, RowCheck::NotSequential, 0, {}},
        {{}, RowCheck::FirstNotOne, 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<SiteRecord> sites;
        for (double row : c.rows)
            sites.push_back({0, 0, 1, 1, row});
        const RowCheck check = checkGenericRows(sites);
        EXPECT_EQ(check.status, c.status) << ::testing::PrintToString(c.rows);
        if (c.status != RowCheck::Ok)
            continue;
        EXPECT_EQ(check.numRows, c.numRows);
        for (std::size_t i = 0; i < sites.size(); ++i)
            EXPECT_EQ(sites[i][ColRow], c.stored[i]) << i;
    }
}

TEST(EM2Shift, LineThroughTheReadings) {
    SignalStore s;
    for (double em1 : {12.0, 30.5, 47.25, 80.0, 150.0})
        s.SiteData.push_back({0, 0, em1, 5 + 2 * em1, 1});
    auto e = EM2ShiftEstimate(s);
    ASSERT_TRUE(e);
    EXPECT_NEAR(e->shift, 5, 1e-9);
    EXPECT_NEAR(e->slope, 2, 1e-12);
    // Readings far from zero and close together: the line is still found.
    s.SiteData.clear();
    for (int i = 0; i < 50; ++i) {
        const double em1 = 1.0e6 + 0.01 * i;
        s.SiteData.push_back({0, 0, em1, -3 + 0.5 * em1, 1});
    }
    e = EM2ShiftEstimate(s);
    ASSERT_TRUE(e);
    EXPECT_NEAR(e->slope, 0.5, 1e-6);
    // No line: fewer than two sites, or every EM1 the same.
    s.SiteData = {{0, 0, 0.1, 3, 1}, {0, 0, 0.1, 4, 1}, {0, 0, 0.1, 5, 1}};
    EXPECT_FALSE(EM2ShiftEstimate(s));
    s.SiteData.resize(1);
    EXPECT_FALSE(EM2ShiftEstimate(s));
    s.SiteData.clear();
    EXPECT_FALSE(EM2ShiftEstimate(s));
}

} // namespace

namespace {

// A result as one text: status, error, counts, every site and site number with 17 digits,
// and the reject log, so that a change in any of them shows in one comparison.
std::string describe(const GenericImportResult& r, const std::string& log) {
    std::string out = "status " + std::to_string(r.status) + " error " +
                      std::to_string(static_cast<int>(r.error)) + " read " +
                      std::to_string(r.recordsRead) + "\n";
    char number[40];
    for (std::size_t i = 0; i < r.sites.size(); ++i) {
        std::snprintf(number, sizeof number, "%.17g:", r.siteNum[i]);
        out += number;
        for (double v : r.sites[i]) {
            std::snprintf(number, sizeof number, " %.17g", v);
            out += number;
        }
        out += '\n';
    }
    for (char c : log)
        out += c == '\r'   ? std::string("<CR>")
               : c == '\n' ? std::string("<LF>\n")
                           : std::string(1, c);
    return out;
}

// FNV-1a: a line of the description of an example file's import in one number.
std::uint64_t digest(const std::string& s) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : s)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

} // namespace

TEST_F(GenericFile, AwkwardItemsReadAsTheyAlwaysHave) {
    struct Case {
        const char* input;
        int format;
        double cutoff;
        const char* expected;
    };
    const Case cases[] = {
        // quoted numbers, blanks inside quotes, a quoted text and an empty quoted item
        {"\"1\",\"2\",3,\"4\",1\r\n\" 5 \",6,\"a\",\"\",1\r\n", 7, 0.0,
         "status 0 error 0 read 2\n"
         "0: 1 2 3 4 1\n"
         " 5             6             a                           1 <CR><LF>\n"},
        // blanks, tabs and blank lines between items and records
        {"  1   2\t3 \t 4  1  \r\n\r\n\t\n 5 6 7 8 1", 7, 0.0,
         "status 0 error 0 read 2\n"
         "0: 1 2 3 4 1\n"
         "0: 5 6 7 8 1\n"},
        // an empty item between two commas, and a trailing comma before the line end
        {"1,,3,4,1\r\n5,6,7,8,\r\n1\r\n", 7, 0.0,
         "status 0 error 0 read 2\n"
         "0: 5 6 7 8 1\n"
         " 1                           3             4             1 <CR><LF>\n"},
        // CR, LF and CR LF line ends mixed, the last line without an end
        {"1 2 3 4 1\r5 6 7 8 1\n9 10 11 12 1\r\n13 14 15 16 2", 7, 0.0,
         "status 0 error 0 read 4\n"
         "0: 1 2 3 4 1\n"
         "0: 5 6 7 8 1\n"
         "0: 9 10 11 12 1\n"
         "0: 13 14 15 16 2\n"},
        // texts that are not numbers (or too large for one) reject their records into the log
        // (a comma between digits on a line of blank-separated items is taken as a decimal
        // comma)
        {"12abc 1e 1e5x - .\n+5 1.5.3 0x10 nan inf\n-1e400 1e-400 -0 1,000 0\n1 2 3 4 5\n", 7, -1.0,
         "status 0 error 0 read 4\n"
         "0: 1 2 3 4 5\n"
         " 12abc         1e            1e5x          -             .<CR><LF>\n"
         " 5             1.5.3         0x10          nan           inf<CR><LF>\n"
         " -1e400        0             0             1,000         0 <CR><LF>\n"},
        // numbers at the edges of their forms: exponents, many digits, signs
        {"1E3 -2.5e-3 .5 5. +.25 123456789012345678901\n0.1000000000000000055511151231257827 "
         "9007199254740993 -0 4e22 1e23 -7E+02\n",
         5, -1e300,
         "status 0 error 0 read 2\n"
         "1000: -0.0025000000000000001 0.5 5 0.25 1.2345678901234568e+20\n"
         "0.10000000000000001: 9007199254740992 -0 4e+22 9.9999999999999992e+22 -700\n"},
        // readings below the cut-off go to the log in print zones
        {"1 634002.61 4078006.23 -31.54 32.04 1\n2 634006.22 4078006.17 32.74 -0.001 1\n", 5, 0.0,
         "status 0 error 0 read 2\n"
         " 1             634002.61     4078006.23   -31.54         32.04         1 <CR><LF>\n"
         " 2             634006.22     4078006.17    32.74        -.001          1 <CR><LF>\n"},
        // a quote left open runs to the end of the file: no record holds numbers alone
        {"1 2 \"3 4\r\n5 6", 4, 0.0, "status 4 error 0 read 0\n"},
        // a quoted text over a line end is logged by its first line, one line a record
        {"1 2 \"3\r\n4\" 5 6 7\r\n", 4, 0.0,
         "status 0 error 0 read 2\n"
         "0: 5 6 7 0 1\n"
         " 1             2             3<CR><LF>\n"},
        // a record short of items at the end of the file imports nothing
        {"1 2 3 4 1\r\n5 6 7\r\n", 7, 0.0, "status 1 error 62 read 0\n"},
    };
    for (const Case& c : cases) {
        dir.write(ErrorLogName, "");
        const auto r = read(c.input, c.cutoff, c.format);
        EXPECT_EQ(describe(r, log()), c.expected) << c.input;
    }
}

// Today's results of the example files read in the layouts they suit and in some they do not
// (the survey, site and profile files through the delimited reader). signal/testdata/
// example_reads.txt keeps each reading as the hash of each of its lines, under "== <file>
// <format>": a reading that differs names its file, each line that differs (a site's record, or
// a line of the error log) with what it reads now and its new hash, and how many lines differ.
// After an intended change, TAVO_EXAMPLE_READS_OUT=<file> writes that table anew.
TEST_F(GenericFile, ExampleFilesReadAsTheyAlwaysHave) {
    struct Case {
        const char* file;
        int format;
        double cutoff;
        int records;
    };
    const Case cases[] = {
        {"transect_generic.txt", 7, 0.0, 2934}, {"transect_generic.txt", 1, 31.0, 2934},
        {"transect_survey.txt", 5, 0.0, 2918},  {"grid_survey.txt", 1, 40.0, 480},
        {"grid_survey.txt", 8, 33.0, 600},      {"NF01gps1.txt", 8, 100.0, 12},
        {"profile_vuze.txt", 5, 0.35, 48},
    };
    const auto splitLines = [](const std::string& text) {
        std::vector<std::string> out;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = std::min(text.find('\n', at), text.size());
            out.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        return out;
    };
    const auto lineHash = [](const std::string& line) {
        char hex[12];
        std::snprintf(hex, sizeof hex, "%08llx",
                      static_cast<unsigned long long>(digest(line) & 0xffffffffu));
        return std::string(hex);
    };
    // "== <file> <format>" and then the hash of each line of its reading, one a line.
    const std::vector<std::string> table = splitLines(
        rt::readFile(rt::Path(TAVO_SIGNAL_TESTDATA) / "example_reads.txt", tavotest::AnyTestFile)
            .value_or(""));
    ASSERT_FALSE(table.empty()) << "example_reads.txt is missing or empty";
    std::string written;
    for (const Case& c : cases) {
        const rt::Path file = rt::Path(TAVO_EXAMPLES_DIR) / c.file;
        const auto r = readGenericFile(file, dir / ErrorLogName, c.cutoff, genericLayout(c.format));
        const std::string name = std::string(c.file) + " " + std::to_string(c.format);
        EXPECT_TRUE(r.ok()) << name;
        EXPECT_EQ(r.recordsRead, c.records) << name;
        const std::vector<std::string> lines = splitLines(describe(r, log()));
        written += "== " + name + "\n";
        for (const std::string& line : lines)
            written += lineHash(line) + "\n";

        auto kept = std::find(table.begin(), table.end(), "== " + name);
        if (kept == table.end()) {
            ADD_FAILURE() << name << ": no reading kept in example_reads.txt";
            continue;
        }
        const auto keptEnd = std::find_if(
            ++kept, table.end(), [](const std::string& l) { return l.rfind("== ", 0) == 0; });
        const std::size_t keptLines = static_cast<std::size_t>(keptEnd - kept);
        // Every line that differs is told (the first few in full), so that an update of the
        // table is made knowing what changed.
        constexpr int shown = 5;
        int differing = 0;
        for (std::size_t k = 0; k < std::min(lines.size(), keptLines); ++k) {
            const std::string now = lineHash(lines[k]);
            if (now == kept[k])
                continue;
            if (++differing <= shown)
                ADD_FAILURE() << name << ": line " << k + 1 << " kept as " << kept[k]
                              << " reads now (" << now << "): " << lines[k];
        }
        if (differing > shown)
            ADD_FAILURE() << name << ": " << differing - shown << " more lines differ";
        if (lines.size() != keptLines)
            ADD_FAILURE() << name << ": " << keptLines << " lines kept, " << lines.size()
                          << " read now"
                          << (lines.size() > keptLines
                                  ? "; the first new line (" + lineHash(lines[keptLines]) +
                                        "): " + lines[keptLines]
                                  : std::string());
    }
    if (const char* out = std::getenv("TAVO_EXAMPLE_READS_OUT"); out && *out) {
        EXPECT_EQ(rt::replaceFile(out, written), rt::SysError::None);
    }
}
