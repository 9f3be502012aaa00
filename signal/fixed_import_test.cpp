// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/fixed_import.h"
#include "signal/generic_import.h"
#include "signal/rows.h"

#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace quendle;

// The logger layout of these tests: site 1-4, X 6-15, Y 17-26, EM1 28-33, EM2 35-40.
FixedLayout fullLayout() {
    FixedLayout l;
    l.hasSiteNum = true;
    l.hasEM2 = true;
    l.site = {1, 4};
    l.x = {6, 15};
    l.y = {17, 26};
    l.em1 = {28, 33};
    l.em2 = {35, 40};
    return l;
}

std::string rec(const char* site, const char* x, const char* y, const char* em1, const char* em2) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%4s %10s %10s %6s %6s", site, x, y, em1, em2);
    return buf;
}

TEST(FieldText, CutsByColumnAndCopesWithShortLines) {
    struct Case {
        const char* line;
        FieldPosition f;
        const char* text;
    };
    const Case cases[] = {
        {"abcdefgh", {3, 5}, "cde"}, {"abcdefgh", {1, 1}, "a"}, {"abcdefgh", {6, 12}, "fgh"},
        {"abcdefgh", {8, 8}, "h"},   {"abcdefgh", {9, 12}, ""}, {"abcdefgh", {40000, 40010}, ""},
        {"abcdefgh", {0, 3}, ""},    {"abcdefgh", {5, 4}, ""},  {"", {1, 3}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fieldText(c.line, c.f), c.text) << c.line << " " << c.f.start << "-" << c.f.end;
}

TEST(FixedImport, RejectLogLinesReasonsAndReport) {
    tavotest::TempDir dir;
    const std::string header = "SITE    X_COORD    Y_COORD    EMV    EMH";
    const std::string good1 = rec("1", "100.5", "200.25", "-412", "-380");
    const std::string badX = rec("2", "10O.5", "200", "-400", "-390");
    const std::string lowEM1 = rec("3", "101", "201", "250", "-300");
    // Fails the second reading's cut-off and X: the first check in the order is logged.
    const std::string lowEM2badX = rec("4", "abc", "202", "-400", "300");
    const std::string atCutoff = rec("5", "102", "203", "100", "-50");
    const std::string noEM2 = rec("6", "103", "204", "-400", "").substr(0, 33);
    const std::string negative = rec("7", "-5.5", "-6", "-420", "-410");
    // Line 2 has one character and line 8 none: skipped, but counted. Line 7 ends with a
    // lone CR; the last line has no line end.
    dir.write("logger.txt", header + "\r\nx\r\n" + good1 + "\r\n" + badX + "\r\n" + lowEM1 +
                                "\r\n" + lowEM2badX + "\r\n" + atCutoff + "\r\r\n" + noEM2 +
                                "\r\n" + negative);
    dir.write(ErrorLogName, "an older log that must go\r\n");

    FixedImportOptions options;
    options.negateEM = true;
    options.rescaleEM = true;
    const FixedImportResult r =
        readFixedColumnFile(dir / "logger.txt", dir / ErrorLogName, options, fullLayout());
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.lineCount, 10);
    EXPECT_EQ(r.rejectCount, 5);
    EXPECT_EQ(dir.read(ErrorLogName),
              "Line # 1 " + header + "  -> non-numeric site ID\r\n" + //
                  "Line # 4 " + badX + "  -> non-numeric X-coord data\r\n" + "Line # 5 " + lowEM1 +
                  "  -> 1st EM reading below cut-off\r\n" + "Line # 6 " + lowEM2badX +
                  "  -> 2nd EM reading below cut-off\r\n" + "Line # 9 " + noEM2 +
                  "  -> non-numeric 2nd EM reading\r\n");

    ASSERT_EQ(r.sites.size(), 3u);
    // Readings change sign and are divided by 10; a reading equal to the cut-off is kept.
    EXPECT_EQ(r.sites[0], (SiteRecord{100.5, 200.25, 41.2, 38, 0}));
    EXPECT_EQ(r.sites[1], (SiteRecord{102, 203, -10, 5, 0}));
    EXPECT_EQ(r.sites[2], (SiteRecord{-5.5, -6, 42, 41, 0}));
    EXPECT_EQ(r.siteNum, (std::vector<double>{1, 5, 7}));

    EXPECT_EQ(importReportText(static_cast<int>(r.sites.size()), r.rejectCount),
              "There are 3 valid records in this file.\n"
              "\n"
              "There are 5 records in this file\n"
              "containing non-numeric or invalid numeric values.\n"
              "\n"
              "Please refer to the error_log.dat text file for more details.");
}

TEST(FixedImport, ChecksInOrderWithEachOptionalField) {
    // Without the site number and the second reading their columns are never looked at;
    // the readings keep their sign and scale.
    tavotest::TempDir dir;
    dir.write("f.txt", rec("A", "1", "2", "-250", "xx") + "\r\n" + rec("B", "1", "Y?", "3", "") +
                           "\r\n" + rec("C", "1", "2", "", "") + "\r\n" +
                           rec("D", "1", "2", "-10.5", "") + "\r\n");
    FixedLayout layout = fullLayout();
    layout.hasSiteNum = false;
    layout.hasEM2 = false;
    const FixedImportResult r = readFixedColumnFile(dir / "f.txt", dir / "log.dat", {}, layout);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.sites.size(), 0u);
    EXPECT_EQ(r.rejectCount, 4);
    const std::string log = dir.read("log.dat");
    EXPECT_NE(log.find("Line # 1 " + rec("A", "1", "2", "-250", "xx") +
                       "  -> 1st EM reading below cut-off\r\n"),
              std::string::npos);
    EXPECT_NE(
        log.find("Line # 2 " + rec("B", "1", "Y?", "3", "") + "  -> non-numeric Y-coord data\r\n"),
        std::string::npos);
    EXPECT_NE(log.find("  -> non-numeric 1st EM reading\r\nLine # 4 "), std::string::npos);

    // The same records with a usable reading: site number 0, second reading 0.
    dir.write("g.txt", rec("A", "1", "2", "3.5", "xx") + "\r\n");
    const FixedImportResult g = readFixedColumnFile(dir / "g.txt", dir / "log.dat", {}, layout);
    ASSERT_EQ(g.sites.size(), 1u);
    EXPECT_EQ(g.sites[0], (SiteRecord{1, 2, 3.5, 0, 0}));
    EXPECT_EQ(g.siteNum, std::vector<double>{0});
    EXPECT_EQ(dir.read("log.dat"), ""); // created anew, empty without rejects

    EXPECT_EQ(importReportText(1, 0), "There are 1 valid records in this file.\n\n"
                                      "There are 0 records in this file\n"
                                      "containing non-numeric or invalid numeric values.");
}

TEST(FixedImport, FailuresImportNothing) {
    tavotest::TempDir dir;
    const FixedImportResult missing =
        readFixedColumnFile(dir / "absent.txt", dir / "log.dat", {}, fullLayout());
    EXPECT_EQ(missing.status, FixedImportResult::CannotOpen);
    EXPECT_EQ(missing.error, "File not found");
    EXPECT_FALSE(dir.read("log.dat").size());

    // A reject log that cannot be written is reported with nothing imported, so the caller
    // keeps its sites instead of a store half replaced.
    dir.write("f.txt", rec("1", "1", "2", "-300", "-300") + "\r\nheader line\r\n");
    const FixedImportResult noLog =
        readFixedColumnFile(dir / "f.txt", dir / "no_folder" / "log.dat", {}, fullLayout());
    EXPECT_EQ(noLog.status, FixedImportResult::LogFailed);
    EXPECT_EQ(noLog.error, "Path not found");
    EXPECT_TRUE(noLog.sites.empty());
    EXPECT_TRUE(noLog.siteNum.empty());
}

// Either import refuses a file beyond what 32,767 records fill before reading it, and leaves
// the old log: taken in whole, one larger than memory would throw bad_alloc out of it, and a
// 2 GB one would be read for minutes and copied whole into a 2 GB reject log.
TEST(LoggerImports, RefuseAFileNoSurveyCouldFill) {
    tavotest::TempDir dir;
    const std::uintmax_t huge = std::uintmax_t{64} << 30; // sparse: no room taken on the disk
    const rt::Path file = dir.sparse("logger.txt", huge, rec("1", "1", "2", "3", "4") + "\r\n");
    dir.write(ErrorLogName, "earlier log");

    const FixedImportResult fixed = readFixedColumnFile(file, dir / ErrorLogName, {}, fullLayout());
    EXPECT_EQ(fixed.status, FixedImportResult::CannotOpen);
    EXPECT_EQ(fixed.error, "File too large (68719476736 bytes; at most 33554432 can be read)");
    EXPECT_TRUE(fixed.sites.empty());
    EXPECT_EQ(dir.read(ErrorLogName), "earlier log");

    const GenericImportResult generic = readGenericFile(file, dir / ErrorLogName, 0, {});
    EXPECT_EQ(generic.status, GenericImportResult::ReadFailed);
    EXPECT_EQ(generic.error, rt::SysError::OutOfMemory);
    EXPECT_TRUE(generic.sites.empty());
    EXPECT_EQ(dir.read(ErrorLogName), "earlier log");
}

TEST(PreviewLines, FirstFiveRecordsOrNothing) {
    tavotest::TempDir dir;
    dir.write("five.txt", "header\r\n\r\nx\r\nr2\r\nr3\r\n\r\nr4\r\nr5\r\nr6\r\n");
    const auto five = previewLines(dir / "five.txt", 1);
    ASSERT_TRUE(five);
    EXPECT_EQ(*five, (std::vector<std::string>{"header", "r2", "r3", "r4", "r5"}));

    dir.write("four.txt", "r1\r\nr2\r\nr3\r\nr4\r\nx\r\n\r\n");
    EXPECT_FALSE(previewLines(dir / "four.txt", 1));
    EXPECT_FALSE(previewLines(dir / "absent.txt", 1));
}

// The preview reads the file's lead in steps: records that end at, straddle or lie beyond a
// step's end are previewed as a whole read previews them, a CR-LF split by a step included.
TEST(PreviewLines, RecordsAcrossTheStepsOfTheLead) {
    tavotest::TempDir dir;
    for (const std::size_t at : {4093u, 4094u, 4095u, 4096u, 4097u, 65535u, 65536u}) {
        // One long first line that ends near the step, then short records and shorter noise.
        std::string text(at - 2, 'h');
        text += "\r\nx\r\nrecord2\r\nrecord3\r\n\r\nrecord4\r\nrecord5\r\nrecord6\r\n";
        dir.write("lead.txt", text);
        const auto lines = previewLines(dir / "lead.txt", 1);
        ASSERT_TRUE(lines) << at;
        EXPECT_EQ(*lines, (std::vector<std::string>{std::string(at - 2, 'h'), "record2", "record3",
                                                     "record4", "record5"}))
            << at;
    }
    // Five records beyond the first step behind a file too large to import: shown as they are.
    const std::string far = std::string(70000, ' ') + "\r\nr1\r\nr2\r\nr3\r\nr4\r\nr5\r\n";
    const rt::Path huge = dir.sparse("huge.txt", std::uintmax_t{64} << 30, far);
    const auto lines = previewLines(huge, 1);
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->at(4), "r4");
}

// The size limit of an import, through the row assignment; its cost is measured in bench/.
TEST(FixedImport, ThirtyThousandRecordsWithRows) {
    tavotest::TempDir dir;
    std::string file = "SITE    X_COORD    Y_COORD    EMV    EMH\r\n";
    char buf[128];
    for (int i = 0; i < 30000; ++i) {
        const int row = i / 300, along = i % 300;
        std::snprintf(buf, sizeof buf, "%4d %10.2f %10.2f %6d %6d\r\n", i % 10000,
                      634000 + 12.0 * row, 4078000 + 3.0 * (row % 2 ? 299 - along : along),
                      -(200 + i % 1000), -(150 + i % 700));
        file += buf;
    }
    dir.write("big.txt", file);
    FixedImportOptions options;
    options.negateEM = true;
    options.rescaleEM = true;

    FixedImportResult r =
        readFixedColumnFile(dir / "big.txt", dir / "log.dat", options, fullLayout());
    SignalStore s;
    s.replaceSites(std::move(r.sites), std::move(r.siteNum));
    s.MinRowDist = 10;
    s.chooseDistance(DistanceKind::True);
    calculateCurrentDistance(s);
    const RowAssignment rows = Assign_Row(s);

    EXPECT_EQ(s.SiteCount(), 30000);
    EXPECT_EQ(rows, RowAssignment::Assigned);
    EXPECT_EQ(s.NumRows, 100);
    EXPECT_TRUE(s.rowsValid());
}

} // namespace
