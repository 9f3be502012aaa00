// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/survey_file.h"

#include "runtime/files.h"
#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace common;

// Pins the survey writer and reader to exact bytes, statuses and message texts. One sample survey
// and its expected text serve both directions: the writer must produce the text from the struct,
// the readers must rebuild the struct from the text. Tables of damaged inputs then check that each
// refusal gives its own message and leaves an empty survey behind. The disk tests add the path
// through the file system, including a memory measurement for a very large file. Rewording a
// message or changing the spacing in the reader or writer therefore means changing the
// expectations here too.
SvyFile transectTwoSignals() {
    SvyFile f;
    f.numSites = 2;
    f.numDataCols = 4;
    f.typeLetter = "T";
    f.scaleTag = "log";
    f.labels = {"EMh", "EMv", "1st-PCS", "2nd-PCS"};
    // Nine fields each, 5 + 4 for a transect with four data columns. The values exercise number
    // printing: a fraction below 1 with and without a sign, a tiny value that needs an exponent,
    // and 4000000.125, which must keep all its digits.
    f.records = {{17, 3, 9, 1234.56789, -0.5, 4.25, 3.1, -0.12346, 0.5},
                 {18, 250, 0, 1e-7, 4000000.125, 35, 0, 2, -10}};
    return f;
}

// The written form of transectTwoSignals(); the two must be changed together. Numbers lose the
// zero before the decimal point (-0.5 becomes -.5), 1e-7 becomes 1E-07, and a blank follows the
// last number of a line.
const std::string transectTwoSignalsText =
    "2,4,\"T\",\"log\"\r\n"
    "\"EMh\",\"EMv\",\"1st-PCS\",\"2nd-PCS\"\r\n"
    " 17    3    9    1234.56789   -.5    4.25    3.1   -.12346    .5 \r\n"
    " 18    250    0    1E-07    4000000.125    35    0    2   -10 \r\n";

// Compares bytes instead of reading the text back, because the reader accepts many spellings and
// would hide a change in the output.
TEST(SvyWriter, ExactBytes) {
    EXPECT_EQ(svyText(transectTwoSignals()), transectTwoSignalsText);

    // The other layout: a grid record with 4 + 2 = 6 fields and two labels.
    SvyFile g;
    g.numSites = 1;
    g.numDataCols = 2;
    g.typeLetter = "G";
    g.scaleTag = "none";
    g.labels = {"ECa", "1st-PCS"};
    g.records = {{1, 0, 1250, 20.5, 35, -0.12346}};
    EXPECT_EQ(svyText(g), "1,2,\"G\",\"none\"\r\n"
                          "\"ECa\",\"1st-PCS\"\r\n"
                          " 1    0    1250    20.5    35   -.12346 \r\n");
}

TEST(SvyWriter, FieldCounts) {
    struct Case {
        const char* letter;
        int cols, fields;
    };
    // The second row holds near misses that must give 0: a lower-case letter, a column count of 3
    // or 0, and no letter at all.
    const Case cases[] = {{"G", 2, 6}, {"G", 4, 8}, {"T", 2, 7}, {"T", 4, 9},
                          {"t", 2, 0}, {"G", 3, 0}, {"T", 0, 0}, {"", 4, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(svyFieldCount(c.letter, c.cols), c.fields) << c.letter << " " << c.cols;
}

// Compares member by member so that a failure names the one that differs. The records are compared
// with ==, without tolerance: a number must come back as exactly the same double.
void expectSame(const SvyFile& a, const SvyFile& b) {
    EXPECT_EQ(a.numSites, b.numSites);
    EXPECT_EQ(a.numDataCols, b.numDataCols);
    EXPECT_EQ(a.typeLetter, b.typeLetter);
    EXPECT_EQ(a.scaleTag, b.scaleTag);
    EXPECT_EQ(a.labels, b.labels);
    EXPECT_EQ(a.records, b.records);
}

TEST(SvyReader, ReadsWhatTheWriterWrites) {
    // Reads the fixed text, not the output of svyText(), so a mistake shared by writer and reader
    // cannot cancel itself out.
    const SvyReadResult r = readSvyText(transectTwoSignalsText);
    // Stops here on a refusal, since comparing an empty survey would only bury the message under
    // further failures.
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.status, SvyReadStatus::Loaded);
    EXPECT_EQ(r.message, "");
    expectSame(r.file, transectTwoSignals());
}

// Files that went through other hands: other line ends, commas, spacing, a missing last
// line end, blank lines.
TEST(SvyReader, AcceptsOtherSpellings) {
    // The first text has bare LF and an open last line, the second unquoted items, commas, a tab
    // and blank lines, the third bare CR. The blank line between the two records of the second
    // text must not be taken for one of them, and 35.00 must equal 35.
    const char* texts[] = {
        "2,4,\"T\",\"log\"\n\"EMh\",\"EMv\",\"1st-PCS\",\"2nd-PCS\"\n"
        "17 3 9 1234.56789 -0.5 4.25 3.1 -0.12346 0.5\n"
        "18 250 0 1e-7 4000000.125 35 0 2 -10",
        " 2 , 4 , T , log \r\n EMh , EMv , 1st-PCS , 2nd-PCS\r\n"
        "17,3,9,1234.56789,-.5,4.25,3.1,-.12346,.5\r\n\r\n"
        "\t18, 250, 0, 1.0E-07, 4000000.125, 35.00, 0, 2, -10\r\n\r\n  \r\n",
        "2,4,\"T\",\"log\"\r\"EMh\",\"EMv\",\"1st-PCS\",\"2nd-PCS\"\r"
        " 17    3    9    1234.56789   -.5    4.25    3.1   -.12346    .5 \r"
        " 18    250    0    1E-07    4000000.125    35    0    2   -10 \r",
    };
    for (const char* t : texts) {
        const SvyReadResult r = readSvyText(t);
        ASSERT_TRUE(r.ok) << t << "\n" << r.message;
        expectSame(r.file, transectTwoSignals());
    }
}

TEST(SvyReader, Refusals) {
    // Valid parts for a grid survey with two data columns; most cases join them to one damaged
    // piece, so only that piece can cause the refusal.
    const std::string labels2 = "\"ECa\",\"1st-PCS\"\r\n";
    const std::string rec = " 1    0    1250    20.5    35   -.12346 \r\n";
    struct Case {
        std::string text;
        SvyReadStatus status;
        std::string message;
    };
    const std::string corrupt = svyCorruptMessage;
    const Case cases[] = {
        {"1,2,\"t\",\"none\"\r\n" + labels2 + rec, SvyReadStatus::TypeRefused, corrupt},
        {"1,2,\"X\",\"none\"\r\n" + labels2 + rec, SvyReadStatus::TypeRefused, corrupt},
        {"1,2,\"\",\"none\"\r\n" + labels2 + rec, SvyReadStatus::TypeRefused, corrupt},
        // the type letter is checked first: bad counts under a bad type are a refused type
        {"0,3,\"Grid\",\"none\"\r\n", SvyReadStatus::TypeRefused, corrupt},
        {"", SvyReadStatus::ReadFailed, "The survey file is empty."},
        {"1,2,\"G\"\r\n" + labels2 + rec, SvyReadStatus::ReadFailed,
         "The first line of the survey file does not hold the four header items: "
         "\"1,2,\"G\"\"."},
        {"1,2,\"G\",\"none\",5\r\n" + labels2 + rec, SvyReadStatus::ReadFailed,
         "The first line of the survey file does not hold the four header items: "
         "\"1,2,\"G\",\"none\",5\"."},
        {"1,2,\"G,\"none\"\r\n" + labels2 + rec, SvyReadStatus::ReadFailed,
         "The first line of the survey file does not hold the four header items: "
         "\"1,2,\"G,\"none\"\"."},
        {"one,2,\"G\",\"none\"\r\n" + labels2 + rec, SvyReadStatus::ReadFailed,
         "The header of the survey file holds a count that is not a number."},
        {"1,,\"G\",\"none\"\r\n" + labels2 + rec, SvyReadStatus::ReadFailed,
         "The header of the survey file holds a count that is not a number."},
        {"1.5,2,\"G\",\"none\"\r\n" + labels2 + rec, SvyReadStatus::ReadFailed,
         "The header of the survey file gives no number of sites from 1 to 32767."},
        {"0,2,\"G\",\"none\"\r\n" + labels2, SvyReadStatus::ReadFailed,
         "The header of the survey file gives no number of sites from 1 to 32767."},
        {"32768,2,\"G\",\"none\"\r\n" + labels2 + rec, SvyReadStatus::ReadFailed,
         "The header of the survey file gives no number of sites from 1 to 32767."},
        {"1,3,\"G\",\"none\"\r\n" + labels2 + rec, SvyReadStatus::ReadFailed,
         "The header of the survey file gives a column count other than 2 or 4."},
        {"1,2.5,\"G\",\"none\"\r\n" + labels2 + rec, SvyReadStatus::ReadFailed,
         "The header of the survey file gives a column count other than 2 or 4."},
        {"1,2,\"G\",\"none\"\r\n", SvyReadStatus::ReadFailed,
         "The second line of the survey file does not hold 2 column labels."},
        {"1,2,\"G\",\"none\"\r\n\"ECa\"\r\n" + rec, SvyReadStatus::ReadFailed,
         "The second line of the survey file does not hold 2 column labels."},
        {"1,4,\"G\",\"none\"\r\n" + labels2 + rec, SvyReadStatus::ReadFailed,
         "The second line of the survey file does not hold 4 column labels."},
        {"3,2,\"G\",\"none\"\r\n" + labels2 + rec + rec, SvyReadStatus::ReadFailed,
         "The survey file ends before record 3 (its header gives 3 records)."},
        {"2,2,\"G\",\"none\"\r\n" + labels2 + rec + " 2    0    1250    20.5    35 \r\n",
         SvyReadStatus::ReadFailed, "Line 4 of the survey file holds 5 fields instead of 6."},
        // a message names the line an editor shows: blank lines count, CR LF is one line end
        {"2,2,\"G\",\"none\"\r\n" + labels2 + rec +
             "\r\n\n\r 2    0    1250    20,5    35   -.5 \r\n",
         SvyReadStatus::ReadFailed, "Line 7 of the survey file holds 7 fields instead of 6."},
        {"1,2,\"T\",\"none\"\r\n" + labels2 + rec, SvyReadStatus::ReadFailed,
         "Line 3 of the survey file holds 6 fields instead of 7."},
        {"1,2,\"G\",\"none\"\r\n" + labels2 + " 1    0    1250    20.5    35   -.12346    9 \r\n",
         SvyReadStatus::ReadFailed, "Line 3 of the survey file holds 7 fields instead of 6."},
        {"2,2,\"G\",\"none\"\r\n" + labels2 + rec + " 2    0    1250    20.5    abc   -.5 \r\n",
         SvyReadStatus::ReadFailed,
         "Line 4 of the survey file holds \"abc\", which is not a number."},
        {"1,2,\"G\",\"none\"\r\n" + labels2 + " 1  ,  , 0    1250    20.5    35 \r\n",
         SvyReadStatus::ReadFailed, "Line 3 of the survey file holds \"\", which is not a number."},
        {"1,2,\"G\",\"none\"\r\n" + labels2 + " 1    0    1250    20.5    35   1e999 \r\n",
         SvyReadStatus::ReadFailed,
         "Line 3 of the survey file holds \"1e999\", which is not a number."},
        {"1,2,\"G\",\"none\"\r\n" + labels2 + rec + rec, SvyReadStatus::ReadFailed,
         "The survey file holds more records than its header gives (1)."},
    };
    for (const Case& c : cases) {
        // The checks below are all EXPECT, so one failing row does not keep the rest from running;
        // each prints its input to tell the rows apart.
        const SvyReadResult r = readSvyText(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.status, c.status) << c.text;
        EXPECT_EQ(r.message, c.message) << c.text;
        // nothing half-read
        EXPECT_EQ(r.file.numSites, 0);
        // The reader stores the letter before it judges it, so a refused "X" would show up here if
        // the working survey were returned.
        EXPECT_TRUE(r.file.typeLetter.empty());
        EXPECT_TRUE(r.file.labels.empty());
        // In the row that promises 3 records, two were already stored when the text ended; they
        // must not come out.
        EXPECT_TRUE(r.file.records.empty());
    }
}

TEST(SvyReader, TextAfterAClosingQuoteMakesALineCorrupted) {
    // What a label typed with a double quote would have written, and other lines not written
    // as items: read on, they would give labels that could never be saved again.
    const std::string rec = " 1    0    1250    20.5    35   -.12346 \r\n";
    // The excerpt puts the whole line in quotes without escaping those inside it, hence the two
    // quotes in a row at the end.
    const std::string header = "The first line of the survey file does not hold the four header "
                               "items: \"1,2,\"G\"G,\"none\"\".";
    const std::string labels = "The second line of the survey file does not hold 2 column labels.";
    // A quote inside a label, a word after the closing quote and a missing comma each spoil the
    // label line. The whole line is then refused, so the message speaks of missing column labels
    // even where two can be made out. The last case does the same to the type letter in the
    // header.
    const std::pair<std::string, std::string> cases[] = {
        {"1,2,\"G\",\"none\"\r\n\"E\"C\"a\",\"1st-PCS\"\r\n" + rec, labels},
        {"1,2,\"G\",\"none\"\r\n\"ECa\" x,\"1st-PCS\"\r\n" + rec, labels},
        {"1,2,\"G\",\"none\"\r\n\"ECa\"\"1st-PCS\"\r\n" + rec, labels},
        {"1,2,\"G\"G,\"none\"\r\n\"ECa\",\"1st-PCS\"\r\n" + rec, header},
    };
    for (const auto& [text, message] : cases) {
        const SvyReadResult r = readSvyText(text);
        EXPECT_FALSE(r.ok) << text;
        EXPECT_EQ(r.message, message) << text;
    }
}

// Takes readSvyFile() through both of its reads: the sample is far smaller than the header probe,
// so the probe already holds the complete text, and the full read must still give the same survey.
TEST(SvyReader, FromDisk) {
    tavotest::TempDir dir;
    const rt::Path p = dir / "AB12data.svy";
    // An ASSERT, so that a failed write is not mistaken for a reader fault.
    ASSERT_EQ(rt::replaceFile(p, transectTwoSignalsText), rt::SysError::None);
    const SvyReadResult r = readSvyFile(p);
    ASSERT_TRUE(r.ok) << r.message;
    expectSame(r.file, transectTwoSignals());

    // A file that does not exist fails at the header probe, before any parsing. It must count as
    // ReadFailed, not TypeRefused, because the caller treats a loaded survey differently for the
    // two.
    const SvyReadResult missing = readSvyFile(dir / "none.svy");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.status, SvyReadStatus::ReadFailed);
    EXPECT_EQ(missing.message, "The survey file cannot be read: File not found.");
}

TEST(SvyReader, FieldIdFromThePath) {
    struct Case {
        const char* path;
        const char* fid;
    };
    // Only the length of the path matters, not its separators, so slashes and backslashes work
    // alike and the case of the code is kept. The 31 characters of the first path give offset 19,
    // where AB12 begins.
    const Case cases[] = {
        {"/tavo/data/Salinas/AB12data.svy", "AB12"},
        {"C:\\TAVO\\data\\x\\ab12data.svy", "ab12"},
        {"AB12data.svy", "AB12"},
        {"F1data.svy", "F1da"}, // shorter than 12: its first 4 characters
        {"ab", "ab"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(svyFieldId(c.path), c.fid) << c.path;
}

} // namespace

// Shows that the header probe alone decides: the first line is refused without the rest being
// loaded, while a file with a good header goes on to the full read.
TEST(SvyReader, AHugeFileWithoutAHeaderIsRefusedBeforeItIsRead) {
    tavotest::TempDir dir;
    const rt::Path p = dir / "picked by mistake.svy";
    // 512 MiB, almost all of it a hole that takes no disk space but would take memory.
    ASSERT_EQ(rt::replaceFile(p, "PK\x03\x04 not a survey\r\n"), rt::SysError::None);
    // Growing a file with truncate() fills it with zero bytes. They come after the first line end,
    // so they do not appear in the quoted excerpt.
    ASSERT_EQ(::truncate(p.c_str(), off_t{512} << 20), 0);
    // ru_maxrss is the highest memory use of the process so far and does not fall again, so the
    // difference is what the read added on top of the earlier peak.
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const SvyReadResult r = readSvyFile(p);
    getrusage(RUSAGE_SELF, &after);
    // This wording proves that the header caused the refusal; the size limit would have given a
    // message starting "The survey file cannot be read".
    EXPECT_EQ(r.message, "The first line of the survey file does not hold the four header items: "
                         "\"PK\x03\x04 not a survey\".");
    // The bound is 64 MiB, an eighth of the file, which leaves room for buffers but not for the
    // file's contents.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kB of peak memory added";
    // A good header over a bad rest is still read to the end and judged there.
    ASSERT_EQ(rt::replaceFile(p, "1,2,\"G\",\"none\"\r\n\"ECa\",\"1st-PCS\"\r\n1 2\r\n"),
              rt::SysError::None);
    EXPECT_EQ(readSvyFile(p).message, "Line 3 of the survey file holds 2 fields instead of 6.");
}
