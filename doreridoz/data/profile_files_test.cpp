// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/data/profile_files.h"

#include "doreridoz/data/example_profile.h"
#include "runtime/files.h"
#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace doreridoz;

// ---- fixtures ----

// A VUZE profile as the summary window saves it: 2 sites x 2 depths, measured bulk density,
// one secondary column and TextureKind -1. The values cover the number forms of the file:
// no leading zero, negative values, exponent form, many digits.
const std::string vuzeText = "\"vuze\",2,2,7\r\n"
                             "\"Site ID\",\"Sample Depth\",\"ECe\",\"SP\",\"Vol WC\",\"Bulk Den\","
                             "\"Total Salt\"\r\n"
                             "\"#\",\"m\",\"dS/m\",\"%\",\"ratio\",\"g/cm3\",\"mg/kg\"\r\n"
                             "-1,1,1,107\r\n"
                             " 101     .15     4.52     45.3     .31     1.42     2890 \r\n"
                             " 101     .45     12.75     22.5     .28     1.5     8123.45678 \r\n"
                             " 7     .15     .5    -.5     1E-05     1234567.89123     0 \r\n"
                             " 7     .45     25     60     .45     1.2    -3.25 \r\n";

// A Generic profile: labels with commas and blanks, unit "none", flags that mean nothing
// for Generic data but travel with the file all the same.
const std::string genericText = "\"genc\",3,1,4\r\n"
                                "\"Site ID\",\"Sample Depth\",\"pH, 1:1\",\"NO3 N\"\r\n"
                                "\"\",\"ft\",\"none\",\"ppm\"\r\n"
                                "2,2,2,0\r\n"
                                " 1     1     7.25     12 \r\n"
                                " 2     1     8.1     .125 \r\n"
                                " 3     1     6.9     0 \r\n";

// The field-by-field twin of vuzeText. The two must be changed together, since the tests compare
// them exactly in both directions. The save tests also lean on its shape: 2 x 2 rows and 7 columns
// appear in the messages they expect.
ProfileFile vuzeProfile() {
    ProfileFile f;
    f.type = ProfileType::Vuze;
    f.sites = 2;
    f.depths = 2;
    f.data.ProLabel = {"Site ID", "Sample Depth", "ECe", "SP", "Vol WC", "Bulk Den", "Total Salt"};
    f.data.ProUnits = {"#", "m", "dS/m", "%", "ratio", "g/cm3", "mg/kg"};
    // Same order as the flag line of the saved file, beginning with TextureKind and ending with
    // TSaltCode.
    f.data.ProFlags = {-1, 1, 1, 107};
    // No value here has more than five decimals, so saving rounds nothing away and the text reads
    // back to these very doubles. 1e-5 is the smallest step the file can hold. Site 101 stands
    // before site 7 on purpose: neither reading nor saving asks for ascending IDs.
    f.data.ProData = {{101, 0.15, 4.52, 45.3, 0.31, 1.42, 2890},
                      {101, 0.45, 12.75, 22.5, 0.28, 1.5, 8123.45678},
                      {7, 0.15, 0.5, -0.5, 1e-5, 1234567.89123, 0},
                      {7, 0.45, 25, 60, 0.45, 1.2, -3.25}};
    return f;
}

// Compares without tolerance, doubles included. That works because a decimal text and the same
// literal in the source give the same double. The flags are compared one by one so that a failure
// names the flag that differs, and the checks are EXPECTs so that one run shows each difference.
void expectSame(const ProfileFile& a, const ProfileFile& b) {
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.sites, b.sites);
    EXPECT_EQ(a.depths, b.depths);
    EXPECT_EQ(a.data.ProLabel, b.data.ProLabel);
    EXPECT_EQ(a.data.ProUnits, b.data.ProUnits);
    EXPECT_EQ(a.data.ProFlags.TextureKind, b.data.ProFlags.TextureKind);
    EXPECT_EQ(a.data.ProFlags.WaterKind, b.data.ProFlags.WaterKind);
    EXPECT_EQ(a.data.ProFlags.BulkDenKind, b.data.ProFlags.BulkDenKind);
    EXPECT_EQ(a.data.ProFlags.TSaltCode, b.data.ProFlags.TSaltCode);
    EXPECT_EQ(a.data.ProData, b.data.ProData);
}

// What a refused read must hand back: no type, no counts, no rows and no column names, so that a
// caller which overlooks the failure finds no half-read profile. The flags are outside this check.
void expectEmpty(const ProfileFile& f) {
    EXPECT_EQ(f.type, ProfileType::None);
    EXPECT_EQ(f.sites, 0);
    EXPECT_EQ(f.depths, 0);
    EXPECT_TRUE(f.data.ProData.empty());
    EXPECT_TRUE(f.data.ProLabel.empty());
    EXPECT_TRUE(f.data.ProUnits.empty());
}

// Resumes the search behind the text just inserted, not at its start. The blank-line case replaces
// a line end with a text that itself holds line ends, and rescanning the insertion would never
// finish. For the same reason the searched text must not be empty, as an empty one is found again
// at every position.
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// ---- saved profile data file ----

TEST(ProFile, RoundTripsByteForByte) {
    for (const std::string* text : {&vuzeText, &genericText}) {
        const ProReadResult r = readProText(*text);
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(r.status, ProReadStatus::Loaded);
        EXPECT_EQ(r.message, "");
        // The writer returns an optional, and an empty one compares unequal to the text. A refusal
        // to save therefore fails here without being dereferenced.
        EXPECT_EQ(proFileText(r.file), *text);
    }
    const ProReadResult v = readProText(vuzeText);
    // Byte equality alone would not notice a reader and a writer that exchange the same two
    // fields. Comparing with a profile built by hand pins each value to its place.
    expectSame(v.file, vuzeProfile());
    const ProReadResult g = readProText(genericText);
    EXPECT_EQ(g.file.type, ProfileType::Generic);
    // The comma stands between quotes, so it belongs to the label. Split there, the line would
    // give five labels for four columns and the file would be refused.
    EXPECT_EQ(g.file.data.ProLabel[2], "pH, 1:1");
    // A quoted empty unit is an item of its own and counts towards the columns. Dropping it would
    // leave three units for four columns.
    EXPECT_EQ(g.file.data.ProUnits[0], "");
    EXPECT_EQ(g.file.data.ProFlags.TSaltCode, 0);
}

// Values are rounded to at most five decimals before they are printed; what is written
// reads back as the rounded value.
TEST(ProFile, RoundsValuesToFiveDecimals) {
    // One row whose eight values each meet the rounding differently: cut digits, values that
    // vanish, carries into the whole part, and a number such as 2.675 that has no exact double but
    // must still print in its short form.
    ProfileFile f;
    f.type = ProfileType::Generic;
    f.sites = 1;
    f.depths = 1;
    f.data.ProLabel = {"a", "b", "c", "d", "e", "f", "g", "h"};
    f.data.ProUnits = {"", "", "", "", "", "", "", ""};
    // Traced to the line expected below: 0.123456 becomes .12346, 1e-6 and -0.000004 both become
    // 0, the latter without a minus sign, -0.999996 carries to -1 and 99999.999996 carries to
    // 100000.
    f.data.ProData = {
        {0.123456, 2.675, 1e-6, -0.000004, 1234.567891, 0.5, -0.999996, 99999.999996}};
    auto text = proFileText(f);
    ASSERT_TRUE(text);
    // A number takes a leading blank or a minus sign, then its digits, then one blank, and three
    // more blanks part it from the next. So five blanks stand before a positive number inside the
    // row, but four before -1, whose sign fills the fifth place.
    const std::string rowLine =
        " .12346     2.675     0     0     1234.56789     .5    -1     100000 \r\n";
    // Must come before the substr below: with a shorter text the unsigned subtraction would wrap
    // round to a huge position and substr would throw instead of reporting a failed check.
    ASSERT_GE(text->size(), rowLine.size());
    EXPECT_EQ(text->substr(text->size() - rowLine.size()), rowLine);

    const ProReadResult r = readProText(*text);
    ASSERT_TRUE(r.ok) << r.message;
    // 0 and -0 compare equal as doubles, so this comparison can not tell whether a sign was
    // written for the tiny negative value. The text comparison above does that.
    const std::vector<double> expected = {0.12346, 2.675, 0, 0, 1234.56789, 0.5, -1, 100000};
    EXPECT_EQ(r.file.data.ProData[0], expected);
}

// Files that went through other hands: other line ends, blank lines, blanks around items,
// unquoted texts, a last line without its end.
TEST(ProFile, ReadsOtherSpellings) {
    const std::string lf = replaceAll(vuzeText, "\r\n", "\n");
    // A lone CR has to end a line as well. Otherwise the whole file would be one line and its
    // header would hold far too many items.
    const std::string cr = replaceAll(vuzeText, "\r\n", "\r");
    // Puts an empty line and a line of two blanks behind each line. Both must be skipped wherever
    // they stand, between the header lines as well as between the rows.
    const std::string blankLines = replaceAll(vuzeText, "\r\n", "\r\n\r\n  \r\n");
    const std::string noLastEnd = vuzeText.substr(0, vuzeText.size() - 2);
    // Mixes spellings from line to line: blanks around unquoted items, commas alone, tabs alone,
    // and a comma followed by a blank, which parts two items once and leaves no empty item between
    // them. Labels such as Site ID keep their inner blank although no quotes hold them, so blanks
    // part numbers but not these texts.
    const std::string commas = "vuze , 2 ,2, 7\n"
                               "Site ID,Sample Depth,ECe,SP,Vol WC,Bulk Den,Total Salt\n"
                               "#,m,dS/m,%,ratio,g/cm3,mg/kg\n"
                               "-1, 1, 1, 107\n"
                               "101,0.15,4.52,45.3,0.31,1.42,2890\n"
                               "101\t0.45\t12.75\t22.5\t0.28\t1.5\t8123.45678\n"
                               "7,.15,.5,-.5,1e-5,1234567.89123,0\n"
                               "7, 0.45, 25, 60, 0.45, 1.2, -3.25\n";
    for (const std::string& text : {lf, cr, blankLines, noLastEnd, commas}) {
        const ProReadResult r = readProText(text);
        // ASSERT ends the test at the first spelling that fails, and the loop gives the spellings
        // no names, so the text itself is printed to show which one it was.
        ASSERT_TRUE(r.ok) << r.message << "\n" << text;
        expectSame(r.file, vuzeProfile());
    }
}

// A complete file of the given header, every item in place: a case built from it fails for
// its own fault only.
std::string proText(const std::string& type, int sites, int depths, int cols) {
    // A row begins with the site number and 15 times the depth number whatever cols is, and each
    // later column holds its own column number. For example, 1 site, 2 depths and 3 columns give
    // the rows 1, 15, 3 and 1, 30, 3. The flags are the same in each file built here.
    std::string labels, units, rows;
    for (int c = 1; c <= cols; ++c) {
        labels += (c > 1 ? ",\"c" : "\"c") + std::to_string(c) + '"';
        units += c > 1 ? ",\"none\"" : "\"#\"";
    }
    for (int s = 1; s <= sites; ++s)
        for (int d = 1; d <= depths; ++d) {
            rows += ' ' + std::to_string(s) + "     " + std::to_string(15 * d);
            for (int c = 3; c <= cols; ++c)
                rows += "     " + std::to_string(c);
            rows += " \r\n";
        }
    return '"' + type + "\"," + std::to_string(sites) + ',' + std::to_string(depths) + ',' +
           std::to_string(cols) + "\r\n" + labels + "\r\n" + units + "\r\n1,1,1,200\r\n" + rows;
}

// Tries the counts on both sides of their limits: 12 and 13 columns, 2 and 1 columns, 6 and 7
// depths, 32767 and 32768 rows. If one of these limits moves, its pair has to move too.
TEST(ProFile, HeaderLimits) {
    struct Case {
        std::string type;
        int sites, depths, cols;
        bool ok;
        ProReadStatus status;
    };
    // The two large cases fail for different reasons. 40000 sites is too large as a count, while
    // 16384 sites and 2 depths each fit by themselves and only their product, 32768, is one too
    // many. The product has to be checked apart from its factors.
    const Case cases[] = {
        {"vuze", 1, 1, 12, true, ProReadStatus::Loaded},
        {"vuze", 1, 1, 13, false, ProReadStatus::Corrupted},
        {"VUZE", 1, 1, 13, false, ProReadStatus::BadHeader}, // the type is judged first
        {"genc", 2, 3, 2, true, ProReadStatus::Loaded},
        {"genc", 2, 3, 1, false, ProReadStatus::Corrupted},
        {"genc", 1, 6, 3, true, ProReadStatus::Loaded},
        {"genc", 1, 7, 3, false, ProReadStatus::Corrupted},
        {"genc", 32767, 1, 2, true, ProReadStatus::Loaded},
        {"genc", 16384, 2, 2, false, ProReadStatus::Corrupted}, // 32768 rows
        {"genc", 40000, 1, 2, false, ProReadStatus::Corrupted}, // beyond 16 bits
    };
    for (const Case& c : cases) {
        const std::string what = c.type + " " + std::to_string(c.sites) + "x" +
                                 std::to_string(c.depths) + "x" + std::to_string(c.cols);
        const ProReadResult r = readProText(proText(c.type, c.sites, c.depths, c.cols));
        EXPECT_EQ(r.ok, c.ok) << what << ": " << r.message;
        // The status is checked besides ok because there are two kinds of refusal, and the
        // upper-case type with 13 columns breaks both rules at once.
        EXPECT_EQ(r.status, c.status) << what;
        if (c.ok) {
            EXPECT_EQ(r.file.data.rows(), c.sites * c.depths) << what;
            EXPECT_EQ(r.file.data.columns(), c.cols) << what;
        } else {
            // The message's first line; the line it names follows.
            EXPECT_TRUE(r.message.starts_with(
                c.status == ProReadStatus::BadHeader ? proBadHeaderMessage : proCorruptedMessage))
                << what << ": " << r.message;
            expectEmpty(r.file);
        }
    }
}

TEST(ProFile, RefusesDamagedFiles) {
    // The pieces below are put together again with one of them damaged, so a case differs from a
    // good file in one place.
    const std::string good = proText("genc", 1, 2, 3);
    const std::string labels = "\"c1\",\"c2\",\"c3\"\r\n";
    const std::string units = "\"#\",\"none\",\"none\"\r\n";
    const std::string flags = "1,1,1,200\r\n";
    const std::string head = labels + units + flags;
    const std::string rows = " 1     15     3 \r\n 1     30     3 \r\n";
    // Ties the hand-written pieces to what proText builds. Should proText change its layout, the
    // test stops here instead of letting the cases fail for a reason other than their own.
    ASSERT_EQ(good, "\"genc\",1,2,3\r\n" + head + rows);
    struct Case {
        const char* what;
        std::string text;
        ProReadStatus status;
    };
    // Some cases are built so that a single check must catch them. In the two cases with uneven
    // rows, one row has 2 values and the other 4, which still makes the 6 numbers of 2 rows of 3,
    // so only a count per line notices. The case without sites has no rows either, so its row
    // count agrees with the header and the lower limit of the count must refuse it. The empty
    // value is refused here, though the raw reader takes an empty item as 0.
    const Case cases[] = {
        {"empty file", "", ProReadStatus::BadHeader},
        {"blank lines only", "\r\n \r\n", ProReadStatus::BadHeader},
        {"upper-case type", "\"VUZE\",1,2,3\r\n" + head + rows, ProReadStatus::BadHeader},
        {"other type", "\"gen\",1,2,3\r\n" + head + rows, ProReadStatus::BadHeader},
        {"type with a blank inside quotes", "\"vuze \",1,2,3\r\n" + head + rows,
         ProReadStatus::BadHeader},
        {"number first", "1,2,3\r\n" + head + rows, ProReadStatus::BadHeader},
        {"no sites", "\"genc\",0,2,3\r\n" + head, ProReadStatus::Corrupted},
        {"negative sites", "\"genc\",-1,2,3\r\n" + head + rows, ProReadStatus::Corrupted},
        {"fractional sites", "\"genc\",1.5,2,3\r\n" + head + rows, ProReadStatus::Corrupted},
        {"quoted count", "\"genc\",\"1\",2,3\r\n" + head + rows, ProReadStatus::Corrupted},
        {"header short of C", "\"genc\",1,2\r\n" + head + rows, ProReadStatus::Corrupted},
        {"header with a fifth item", "\"genc\",1,2,3,4\r\n" + head + rows,
         ProReadStatus::Corrupted},
        {"too few labels", "\"genc\",1,2,3\r\n\"a\",\"b\"\r\n" + units + flags + rows,
         ProReadStatus::Corrupted},
        {"too many units",
         "\"genc\",1,2,3\r\n" + labels + "\"#\",\"m\",\"x\",\"y\"\r\n" + flags + rows,
         ProReadStatus::Corrupted},
        {"open quote in labels", "\"genc\",1,2,3\r\n\"a\",\"b\",\"c\r\n" + units + flags + rows,
         ProReadStatus::Corrupted},
        {"three flags", "\"genc\",1,2,3\r\n" + labels + units + "1,1,1\r\n" + rows,
         ProReadStatus::Corrupted},
        {"fractional flag", "\"genc\",1,2,3\r\n" + labels + units + "1,1,1,2.5\r\n" + rows,
         ProReadStatus::Corrupted},
        {"flag beyond 16 bits", "\"genc\",1,2,3\r\n" + labels + units + "1,1,1,40000\r\n" + rows,
         ProReadStatus::Corrupted},
        {"no rows", "\"genc\",1,2,3\r\n" + head, ProReadStatus::Corrupted},
        {"one row short", "\"genc\",1,2,3\r\n" + head + " 1     15     3 \r\n",
         ProReadStatus::Corrupted},
        {"row short of a value",
         "\"genc\",1,2,3\r\n" + head + " 1     15 \r\n 1     30     3     9 \r\n",
         ProReadStatus::Corrupted},
        {"row with a value more",
         "\"genc\",1,2,3\r\n" + head + " 1     15     3     9 \r\n 1     30 \r\n",
         ProReadStatus::Corrupted},
        {"letters", "\"genc\",1,2,3\r\n" + head + " 1     15     3 \r\n 1     30     x \r\n",
         ProReadStatus::Corrupted},
        {"number and letters",
         "\"genc\",1,2,3\r\n" + head + " 1     15     3 \r\n 1     30     5kg \r\n",
         ProReadStatus::Corrupted},
        {"quoted value",
         "\"genc\",1,2,3\r\n" + head + " 1     15     3 \r\n 1     30     \"5\" \r\n",
         ProReadStatus::Corrupted},
        {"empty value", "\"genc\",1,2,3\r\n" + head + "1,15,3\r\n1,,3\r\n",
         ProReadStatus::Corrupted},
        {"value beyond double",
         "\"genc\",1,2,3\r\n" + head + " 1     15     3 \r\n 1     30     1E+999 \r\n",
         ProReadStatus::Corrupted},
        {"a row more than the header gives", good + " 1     45     3 \r\n",
         ProReadStatus::Corrupted},
    };
    for (const Case& c : cases) {
        const ProReadResult r = readProText(c.text);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.status, c.status) << c.what;
        // The message's first line; the line it names follows where the file has one.
        EXPECT_TRUE(r.message.starts_with(
            c.status == ProReadStatus::BadHeader ? proBadHeaderMessage : proCorruptedMessage))
            << c.what << ": " << r.message;
        expectEmpty(r.file);
    }
    // The undamaged text must still be accepted. Without this, a mistake in the shared pieces
    // could make each case above pass by being refused for the wrong reason.
    EXPECT_TRUE(readProText(good).ok);
}

// A refusal names the line the user's editor shows (blank lines counted) and quotes it: a file
// saved again from a spreadsheet holds semicolons and decimal commas on a line of its own.
TEST(ProFile, ARefusalNamesTheLineAnEditorShows) {
    const std::string head = "\"c1\",\"c2\",\"c3\"\r\n\"#\",\"none\",\"none\"\r\n1,1,1,200\r\n";
    const std::string first = "\"genc\",1,2,3\r\n" + head + " 1     15     3 \r\n";
    const std::string corrupt = std::string(proCorruptedMessage) + "\n";
    const struct {
        const char* what;
        std::string text;
        std::string message;
    } cases[] = {
        {"semicolons in the header", "genc;1;2;3\r\n" + head,
         std::string(proBadHeaderMessage) + "\nLine 1 reads \"genc;1;2;3\"."},
        {"a header item more after a blank line", "\r\n\"genc\",1,2,3,4\r\n" + head,
         corrupt + "Line 2 reads \"\"genc\",1,2,3,4\"."},
        {"a label short", "\"genc\",1,2,3\r\n\"c1\",\"c2\"\r\n",
         corrupt + "Line 2 reads \"\"c1\",\"c2\"\"."},
        // Whole numbers apart by blanks and a comma read the same: both readings are told.
        {"a decimal comma between blanks", first + " 1     30     3,5 \r\n",
         corrupt + "Line 6 holds \"3,5\", which is not a number: \"1     30     3,5\"."
                   " The comma of \"3,5\" may be a decimal comma (3.5) or part two items (3 and "
                   "5): the line's items stand apart by blanks or tabs, and numbers in this file "
                   "take a decimal point. Write \"3.5\" if it is one number, or set all of the "
                   "line's items apart by commas, or all by blanks or tabs, if it is two."},
        {"a quoted decimal comma", first + "\r\n1,30,\"3,5\"\r\n",
         corrupt + "Line 7 holds \"3,5\", which is not a number: \"1,30,\"3,5\"\"."
                   " The comma of \"3,5\" is a decimal comma, where numbers in this file take a "
                   "decimal point."},
        {"semicolons", first + "1;30;3,5\r\n",
         corrupt + "Line 6 holds \"1;30;3\", which is not a number: \"1;30;3,5\"."
                   " The line's items stand apart by semicolons and its numbers hold decimal "
                   "commas, where items in this file stand apart by commas, blanks or tabs, and "
                   "numbers take a decimal point."},
        {"a row short", first + "\r\n",
         corrupt + "The file ends after line 6, with 1 of the 2 data rows its header gives."},
        {"a row more", first + " 1     30     3 \r\n 1     45     3 \r\n",
         corrupt + "Line 7 holds data after the 2 rows the header gives: \"1     45     3\"."},
    };
    for (const auto& c : cases) {
        const ProReadResult r = readProText(c.text);
        EXPECT_FALSE(r.ok) << c.what;
        // Compares the complete message, so a change to its wording, quoting or line count has to
        // be made here as well.
        EXPECT_EQ(r.message, c.message) << c.what;
    }
}

TEST(ProFile, TextAfterAClosingQuoteMakesAHeaderLineCorrupted) {
    const std::string units = "\"#\",\"none\",\"none\"\r\n";
    const std::string rest = "1,1,1,200\r\n 1     15     3 \r\n 1     30     3 \r\n";
    // The first line has its stray text directly behind a closing quote, the second after a blank.
    // Neither may be taken into the label or quietly dropped, since the label would then differ
    // from what the file shows.
    for (const std::string& labels :
         {std::string("\"c\"1\",\"c2\",\"c3\""), std::string("\"c1\",\"c2\" b,\"c3\"")}) {
        const ProReadResult r = readProText("\"genc\",1,2,3\r\n" + labels + "\r\n" + units + rest);
        EXPECT_EQ(r.status, ProReadStatus::Corrupted) << labels;
        EXPECT_EQ(r.message,
                  std::string(proCorruptedMessage) + "\nLine 2 reads \"" + labels + "\".")
            << labels;
    }
    // The same lines written as items read.
    EXPECT_TRUE(readProText("\"genc\",1,2,3\r\n\"c 1\" , \"c2\",\"c3\"\r\n" + units + rest).ok);
}

TEST(ProFile, ReportsEveryRow) {
    std::vector<int> seen;
    // The callback gets the numbers in order, starting at 1, once for each row. It receives no
    // call for the header lines and none to mark the end.
    ASSERT_TRUE(readProText(vuzeText, [&](int row) { seen.push_back(row); }).ok);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
    // The same vector collects the writer's calls next. Left filled, it would hold eight numbers
    // instead of four.
    seen.clear();
    ASSERT_TRUE(proFileText(vuzeProfile(), [&](int row) { seen.push_back(row); }));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
}

TEST(ProFile, FileOnDisk) {
    tavotest::TempDir dir;
    const ProWriteResult w = writeProFile(dir / "field.pro", vuzeProfile());
    ASSERT_TRUE(w.ok) << w.message;
    EXPECT_EQ(w.message, "");
    // Reads the bytes back directly, not through readProFile, so a change of line ends on the way
    // to the disk would show.
    EXPECT_EQ(dir.read("field.pro"), vuzeText);

    const ProReadResult r = readProFile(dir / "field.pro");
    ASSERT_TRUE(r.ok) << r.message;
    expectSame(r.file, vuzeProfile());

    // Saving over an existing file replaces it whole.
    dir.write("other.pro", std::string(5000, 'x'));
    // The 5000 bytes in place are far more than the profile needs. Writing over the start of the
    // old file would leave a tail of x behind the last row, and the comparison below would fail.
    ASSERT_TRUE(writeProFile(dir / "other.pro", vuzeProfile()).ok);
    EXPECT_EQ(dir.read("other.pro"), vuzeText);

    const ProReadResult missing = readProFile(dir / "missing.pro");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.status, ProReadStatus::CannotOpen);
    EXPECT_EQ(missing.message, "Error! File not found");
    expectEmpty(missing.file);

    const ProWriteResult noFolder = writeProFile(dir / "no-such-folder" / "x.pro", vuzeProfile());
    EXPECT_FALSE(noFolder.ok);
    // Only the lead is fixed here, as the rest is the system's text for this failure. The lead is
    // 7 characters long, so the size check below asks that some reason follows it.
    EXPECT_EQ(noFolder.message.rfind("Error! ", 0), 0u) << noFolder.message;
    EXPECT_GT(noFolder.message.size(), 7u);
}

TEST(ProFile, RefusesToSaveWhatItCouldNotReadBack) {
    // Static, so that the lambdas below can use these without capturing them. A lambda with a
    // capture does not convert to the plain function pointer that Case holds.
    static constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    static constexpr double inf = std::numeric_limits<double>::infinity();
    const std::string lead = "Error! The profile data can not be saved: ";
    struct Case {
        const char* what;
        void (*change)(ProfileFile&);
        std::string message;
    };
    // Each case starts from the valid profile and expects the message of the rule it breaks. With
    // 3 sites of 2 depths the counts are within the limits, so the complaint is about the rows: 4
    // present, 6 needed.
    const Case cases[] = {
        {"no type", [](ProfileFile& f) { f.type = ProfileType::None; },
         lead + "they are neither VUZE nor Generic data."},
        {"rows short of sites x depths", [](ProfileFile& f) { f.sites = 3; },
         lead + "there are 4 rows for 6 site depths."},
        {"7 depths",
         [](ProfileFile& f) {
             // The profile still has its 4 rows, so the row count does not match either. The
             // expected message shows that the limits are judged before the rows are counted.
             f.sites = 1;
             f.depths = 7;
         },
         lead + "1 sites of 7 depths are beyond the file's limits."},
        {"over 32767 rows",
         [](ProfileFile& f) {
             // 16384 x 2 is 32768, one row more than the file can hold.
             f.sites = 16384;
             f.depths = 2;
         },
         lead + "16384 sites of 2 depths are beyond the file's limits."},
        {"13 columns",
         [](ProfileFile& f) {
             // Labels, units and rows are widened together, so the shape stays consistent and the
             // column limit is the one rule left to break.
             f.data.ProLabel.resize(13);
             f.data.ProUnits.resize(13);
             for (auto& row : f.data.ProData)
                 row.resize(13);
         },
         lead + "13 columns are beyond the file's limits."},
        {"units missing", [](ProfileFile& f) { f.data.ProUnits.pop_back(); },
         lead + "the columns have 6 units for 7 labels."},
        {"row short", [](ProfileFile& f) { f.data.ProData[2].pop_back(); },
         lead + "row 3 holds 6 values for 7 columns."},
        {"quote in a label", [](ProfileFile& f) { f.data.ProLabel[4] = "Vol \"WC\""; },
         lead + "the label or units of column 5 hold a double quote or a line break."},
        {"line break in units", [](ProfileFile& f) { f.data.ProUnits[6] = "mg\nkg"; },
         lead + "the label or units of column 7 hold a double quote or a line break."},
        {"flag beyond 16 bits", [](ProfileFile& f) { f.data.ProFlags.TSaltCode = 40000; },
         lead + "a format flag is out of range."},
        {"NaN", [](ProfileFile& f) { f.data.ProData[1][3] = nan; },
         lead + "the value in row 2, column 4 is not a number."},
        {"infinity", [](ProfileFile& f) { f.data.ProData[3][6] = -inf; },
         lead + "the value in row 4, column 7 is not a number."},
    };
    tavotest::TempDir dir;
    // Gives the file a known content, so that each refused save can be shown to leave it alone.
    dir.write("kept.pro", "previous");
    for (const Case& c : cases) {
        // A fresh profile for each case; otherwise the changes would pile up and later cases would
        // report an earlier fault.
        ProfileFile f = vuzeProfile();
        c.change(f);
        EXPECT_EQ(proSaveProblem(f), c.message) << c.what;
        EXPECT_FALSE(proFileText(f)) << c.what;
        // The same message must come from the write as from the check, and the existing file must
        // keep its content: the refusal has to happen before the target is replaced.
        const ProWriteResult w = writeProFile(dir / "kept.pro", f);
        EXPECT_FALSE(w.ok) << c.what;
        EXPECT_EQ(w.message, c.message) << c.what;
        EXPECT_EQ(dir.read("kept.pro"), "previous") << c.what;
    }
    EXPECT_EQ(proSaveProblem(vuzeProfile()), "");
}

// ---- raw profile data file ----

RawProfileFormat rawFormat(int sites, int depths, int columns) {
    // Leaves the labels and units empty, which the reader pads to the column count, and the flags
    // at their defaults. The type has to be set to something, because a format of type None is
    // refused.
    RawProfileFormat f;
    f.type = ProfileType::Vuze;
    f.sites = sites;
    f.depths = depths;
    f.columns = columns;
    return f;
}

// 2 sites x 3 depths x 3 columns, written in many ways.
const std::vector<std::vector<double>> smallRows = {{5, 0.15, 1.5},   {5, 0.45, 2},    {5, 0.9, 0},
                                                    {6, 0.15, -4.25}, {6, 0.45, 1e-3}, {6, 0.9, 7}};

TEST(RawProfile, ReadsItemByItem) {
    const std::string lines = "5,0.15,1.5\r\n5,.45,2\r\n5,0.9,0\r\n6,0.15,-4.25\r\n6,0.45,1E-3\r\n"
                              "6,0.9,7\r\n";
    struct Case {
        const char* what;
        std::string text;
    };
    // Each of these texts must give exactly smallRows. In the case of spanning records, the second
    // line, 1.5,5, ends record 1 and begins record 2, whose other values follow on the third and
    // fourth lines. In the last case the two commas after 0.9 enclose an empty item, which becomes
    // the 0 of the third row. Blanks or tabs beside a comma make no such empty item.
    const Case cases[] = {
        {"CR LF", lines},
        {"LF", replaceAll(lines, "\r\n", "\n")},
        {"CR", replaceAll(lines, "\r\n", "\r")},
        {"no last line end", lines.substr(0, lines.size() - 2)},
        {"records spanning lines and sharing them",
         "5,0.15\r\n1.5,5\r\n.45\r\n2 5 0.9 0\r\n6,0.15,-4.25,6,0.45,1E-3"
         "\r\n6\r\n0.9\r\n7\r\n"},
        {"one line", "5 .15 1.5 5 .45 2 5 .9 0 6 .15 -4.25 6 .45 .001 6 .9 7"},
        {"blanks, tabs and blank lines", "\r\n  5 ,\t0.15 ,1.5\r\n\r\n5\t.45\t2\n5, 0.9, "
                                         "0\r6,0.15,-4.25\r\n6,0.45,0.001\r\n6,0.9,7\r\n"
                                         "\r\n \r\n"},
        {"empty items read as 0", "5,0.15,1.5,5,.45,2,5,0.9,,6,0.15,-4.25,6,0.45,1E-3,6,0.9,7"},
    };
    for (const Case& c : cases) {
        const RawReadResult r = readRawProfileText(c.text, rawFormat(2, 3, 3));
        ASSERT_TRUE(r.ok) << c.what << ": " << r.message;
        EXPECT_EQ(r.message, "") << c.what;
        // The beep belongs to failures, so a good read must leave it off.
        EXPECT_FALSE(r.beep) << c.what;
        EXPECT_EQ(r.file.data.ProData, smallRows) << c.what;
        EXPECT_EQ(r.file.sites, 2);
        EXPECT_EQ(r.file.depths, 3);
    }
}

TEST(RawProfile, TakesLayoutFromTheFormat) {
    RawProfileFormat vuze = rawFormat(2, 3, 3);
    vuze.flags = {2, 2, 2, 106};
    vuze.labels = {"Site ID", "Sample Depth", "ECe", "SP", "Vol WC"}; // the sheet wrote more
    vuze.units = {"#", "m"};                                          // and fewer
    // The numbers fix nothing but the values; names, units, type and flags come from the format.
    // Five labels are cut to the three columns and two units are padded with an empty one, so both
    // lists end up as long as a row.
    const RawReadResult v =
        readRawProfileText("5 .15 1.5 5 .45 2 5 .9 0 6 .15 -4.25 6 .45 .001 6 .9 7", vuze);
    ASSERT_TRUE(v.ok) << v.message;
    EXPECT_EQ(v.file.type, ProfileType::Vuze);
    EXPECT_EQ(v.file.data.ProLabel, (std::vector<std::string>{"Site ID", "Sample Depth", "ECe"}));
    EXPECT_EQ(v.file.data.ProUnits, (std::vector<std::string>{"#", "m", ""}));
    EXPECT_EQ(v.file.data.columns(), 3);
    EXPECT_EQ(v.file.data.ProFlags.TextureKind, 2);
    EXPECT_EQ(v.file.data.ProFlags.TSaltCode, 106);

    // Only the type changes. The flags must come through as given even though they mean nothing
    // for Generic data, so 106 is expected again and not a default.
    RawProfileFormat generic = vuze;
    generic.type = ProfileType::Generic;
    const RawReadResult g =
        readRawProfileText("5 .15 1.5 5 .45 2 5 .9 0 6 .15 -4.25 6 .45 .001 6 .9 7", generic);
    ASSERT_TRUE(g.ok) << g.message;
    EXPECT_EQ(g.file.type, ProfileType::Generic);
    EXPECT_EQ(g.file.data.ProFlags.TSaltCode, 106);
}

TEST(RawProfile, RefusesWithTheReadersMessages) {
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    // An item that is not a number is named with its line, as the user's editor shows it.
    const auto notANumber = [](const std::string& item, const std::string& line) {
        // The item is shown as the reader split it and the line as it stands in the file. For a
        // quoted number the item therefore appears without its quotes while the quoted line still
        // has them.
        return std::string(rawNonNumericMessage) + "\nLine 1 holds \"" + item +
               "\", which is not a number: \"" + line + "\".";
    };
    const std::string letters = "5,0.15,1.5,5,.45,2,5,0.9,x,6,0.15,-4.25,6,0.45,1,6,0.9,7";
    const std::string unit = "5,0.15,1.5dS,5,.45,2,5,0.9,0,6,0.15,-4.25,6,0.45,1,6,0.9,7";
    const std::string quoted = "5,0.15,\"1.5\",5,.45,2,5,0.9,0,6,0.15,-4.25,6,0.45,1,6,0.9,7";
    // 1E+400 is written like a number, but it lies beyond the range of a double, which ends near
    // 1.8E+308. It is refused like text instead of being read as infinity.
    const std::string huge = "5,0.15,1E+400,5,.45,2,5,0.9,0,6,0.15,-4.25,6,0.45,1,6,0.9,7";
    // The format asks for 2 x 3 x 3 = 18 items. One item short leaves 17 and a site short leaves
    // 9, and both end early however their lines are divided. In the decimal comma case the
    // semicolons part nothing, so the first item reaches up to the comma.
    const Case cases[] = {
        {"letters", letters, notANumber("x", letters)},
        {"a unit after a number", unit, notANumber("1.5dS", unit)},
        {"decimal comma", "5;0.15;1,5\r\n", notANumber("5;0.15;1", "5;0.15;1,5")},
        {"quoted number", quoted, notANumber("1.5", quoted)},
        {"beyond double", huge, notANumber("1E+400", huge)},
        // Items are judged as they are read: a bad one before the end is reported as such.
        {"letters in a short file", "5,0.15,x\r\n", notANumber("x", "5,0.15,x")},
        {"one item short", "5,0.15,1.5,5,.45,2,5,0.9,0,6,0.15,-4.25,6,0.45,1,6,0.9",
         rawPrematureEndMessage},
        {"a site short", "5,0.15,1.5\r\n5,.45,2\r\n5,0.9,0\r\n", rawPrematureEndMessage},
        {"empty file", "", rawPrematureEndMessage},
        {"blank lines only", "\r\n\r\n   \r\n", rawPrematureEndMessage},
    };
    for (const Case& c : cases) {
        const RawReadResult r = readRawProfileText(c.text, rawFormat(2, 3, 3));
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_TRUE(r.beep) << c.what;
        EXPECT_EQ(r.message, c.message) << c.what;
        expectEmpty(r.file);
    }
}

// A spreadsheet that writes every cell with a decimal comma, apart by tabs: split at the commas,
// one site and depth read as (5, 0, 30, 0) and was told only as "some items were ignored".
TEST(RawProfile, CellsWithDecimalCommasAreRefusedByTheirLine) {
    // Counting items would not catch this file. Split at tabs and commas, its first line gives 5,
    // 00, 0, 30, 1, 50, which is exactly the two records of three the format asks for, and the
    // second line would pass as items after the last record. The refusal has to come from the way
    // the commas and tabs stand on the line.
    const RawReadResult r =
        readRawProfileText("5,00\t0,30\t1,50\r\n5,00\t0,60\t2,50\r\n", rawFormat(1, 2, 3));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message,
              std::string(rawNonNumericMessage) +
                  "\nLine 1 holds \"5,00\", which is not a number: "
                  "\"5,00\t0,30\t1,50\". The comma of \"5,00\" may be a decimal comma "
                  "(5.00) or part two items (5 and 00): the line's items stand apart by "
                  "blanks or tabs, and numbers in this file take a decimal point. Write "
                  "\"5.00\" if it is one number, with every other decimal comma of the line a "
                  "point, or set all of the line's items apart by "
                  "commas, or all by blanks or tabs, if it is two.");
    expectEmpty(r.file);
}

// The sheet's counts say how much is data: the items after the last record are not read as
// data, only counted.
TEST(RawProfile, ItemsAfterTheLastRecordAreIgnoredAndCounted) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::vector<double>> data;
        int ignored;
    };
    const std::vector<std::vector<double>> sixRows = {{5, 0.15, 1.5},   {5, 0.45, 2}, {5, 0.9, 0},
                                                      {6, 0.15, -4.25}, {6, 0.45, 1}, {6, 0.9, 7}};
    // The format takes 18 items. The first text has 21, and the three extra ones form a whole
    // record on the last line, which is allowed there. In the second text the word end stands on a
    // line of its own after the data, so it is counted without being judged as a number.
    const Case cases[] = {
        {"a site more than the sheet says",
         "5,0.15,1.5,5,.45,2,5,0.9,0,6,0.15,-4.25,6,0.45,1,6,0.9,7,7,0.15,1\r\n", sixRows, 3},
        {"one trailing item, not a number, on a line of its own",
         "5 .15 1.5 5 .45 2 5 .9 0 6 .15 -4.25 6 .45 1 6 .9 7\r\nend", sixRows, 1},
        {"nothing but blank lines after the data",
         "5,0.15,1.5,5,.45,2,5,0.9,0,6,0.15,-4.25,6,0.45,1,6,0.9,7\r\n\r\n  \r\n", sixRows, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RawReadResult r = readRawProfileText(c.text, rawFormat(2, 3, 3));
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(r.file.data.ProData, c.data);
        EXPECT_EQ(r.ignoredItems, c.ignored);
    }
    // The noun follows the count: 1 item, 6 items.
    EXPECT_EQ(rawIgnoredItemsMessage(1), "Warning! The input file holds 1 item more than the "
                                         "format sheet specifies; the extra items were ignored.");
    EXPECT_EQ(rawIgnoredItemsMessage(6), "Warning! The input file holds 6 items more than the "
                                         "format sheet specifies; the extra items were ignored.");
}

// A record may run on into the next line, and a line may hold whole records, but a record that
// begins on a line after another and runs past it would shift every later record one place:
// the line holds more items than whole records (a decimal comma, a column the sheet lacks).
TEST(RawProfile, ALineHoldingMoreThanWholeRecordsIsRefusedByItsNumber) {
    auto example =
        rt::readFile(rt::Path(TAVO_EXAMPLES_DIR) / "profile_vuze.txt", tavotest::AnyTestFile);
    ASSERT_TRUE(example);
    std::string lineSeven = *example;
    std::size_t at = 0;
    for (int line = 1; line < 7; ++line)
        at = lineSeven.find('\n', at) + 1;
    // Changes the first decimal point of the line: 10.14 becomes 10,14, and six items become
    // seven.
    lineSeven[lineSeven.find('.', at)] = ',';
    std::string lastLine = *example;
    // Finds the last row by its site and depth, searching from the end, and then changes the first
    // decimal point behind them: 9.58 becomes 9,58.
    lastLine[lastLine.find('.', lastLine.rfind("2939,105"))] = ',';
    struct Case {
        const char* what;
        std::string text;
        RawProfileFormat format;
        const char* message; // "" for a file read as the example
    };
    // A line is measured against whole records. 20 items are six records of 3 and 2 left over, so
    // the line is refused, while the 21 items of the test before were seven whole records and
    // passed. 7 items of 3 leave one over in the same way. With decimal commas throughout, the
    // four decimal numbers of the first line each fall into two items, so 6 become 10.
    const Case cases[] = {
        {"the example as written", *example, exampleVuzeFormat(), ""},
        {"the example with one decimal comma on line 7", lineSeven, exampleVuzeFormat(),
         "Line 7 holds 7 items where a record of this file has 6: "
         "\"133,75,10,14,54.1,0.367,1.42\"."},
        // The last record's line is no different: the item after its record is the half of
        // a number, not an item more than the sheet says.
        {"the example with one decimal comma on its last line", lastLine, exampleVuzeFormat(),
         "Line 48 holds 7 items where a record of this file has 6: "
         "\"2939,105,9,58,70.0,0.429,1.35\"."},
        {"whole records and a part one on the last record's line",
         "5,0.15,1.5,5,.45,2,5,0.9,0,6,0.15,-4.25,6,0.45,1,6,0.9,7,7,0.15\r\n", rawFormat(2, 3, 3),
         "Line 1 holds 20 items where a record of this file has 3: "
         "\"5,0.15,1.5,5,.45,2,5,0.9,0,6,0.15,-4.25,6,0.45,1,6,0.9,7,7,0.15\"."},
        {"the example with decimal commas throughout", replaceAll(*example, ".", ","),
         exampleVuzeFormat(),
         "Line 1 holds 10 items where a record of this file has 6: "
         "\"37,15,4,29,59,9,0,359,1,31\". The comma of \"37,15\" parts two items: if it is a "
         "decimal comma, numbers in this file take a decimal point."},
        {"a column more than the sheet says",
         "5,0.15,1.5,1\r\n5,.45,2,1\r\n5,0.9,0,1\r\n6,0.15,-4.25,1\r\n6,0.45,1,1\r\n6,0.9,7,1\r\n",
         rawFormat(2, 3, 3),
         "Line 1 holds 4 items where a record of this file has 3: \"5,0.15,1.5,1\"."},
        {"a record begun after whole records runs on",
         "5,0.15,1.5,5,.45,2,5\r\n0.9,0,6,0.15,-4.25,6,0.45,1E-3,6,0.9,7\r\n", rawFormat(2, 3, 3),
         "Line 1 holds 7 items where a record of this file has 3: \"5,0.15,1.5,5,.45,2,5\"."},
        // After the last record too, a record begun after whole records may not run on; a
        // part of one at the end of the file is the sheet's to warn of (above).
        {"items more than the sheet says, run on from the last record's line",
         "5,0.15,1.5\r\n5,.45,2\r\n5,0.9,0\r\n6,0.15,-4.25\r\n6,0.45,1E-3\r\n6,0.9,7,7\r\n"
         "0.15,1\r\n",
         rawFormat(2, 3, 3),
         "Line 6 holds 4 items where a record of this file has 3: \"6,0.9,7,7\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RawReadResult r = readRawProfileText(c.text, c.format);
        EXPECT_EQ(r.message, c.message);
        // Looks at the first character: an empty message marks the text that must be read.
        if (*c.message) {
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.beep);
            expectEmpty(r.file);
        } else {
            ASSERT_TRUE(r.ok);
            EXPECT_EQ(r.ignoredItems, 0);
            EXPECT_EQ(r.file.data.ProData.size(), 48u);
            EXPECT_EQ(r.file.data.ProData[6],
                      (std::vector<double>{133, 75, 10.14, 54.1, 0.367, 1.42}));
        }
    }
}

TEST(RawProfile, RefusesFormatsItCannotHold) {
    const std::string lead = "Error! The input file format gives ";
    struct Case {
        RawProfileFormat format;
        std::string message;
    };
    // The counts are valid, so the type None is the only reason left to refuse this format.
    RawProfileFormat none = rawFormat(5, 1, 6);
    none.type = ProfileType::None;
    // The raw form stops at 10 columns where the saved form takes 12, so 11 is refused here
    // although a saved file could hold it. 8192 sites of 4 depths make 32768 records, one more
    // than fits.
    const Case cases[] = {
        {none, rawFormatUndefinedMessage},
        {rawFormat(5, 1, 13), lead + "13 input columns; a profile data file holds 2 to 10."},
        {rawFormat(5, 1, 11), lead + "11 input columns; a profile data file holds 2 to 10."},
        {rawFormat(5, 1, 1), lead + "1 input columns; a profile data file holds 2 to 10."},
        {rawFormat(5, 1, 0), lead + "0 input columns; a profile data file holds 2 to 10."},
        {rawFormat(5, 0, 6), lead + "0 sample depths per site; 1 to 6 can be read."},
        {rawFormat(5, 7, 6), lead + "7 sample depths per site; 1 to 6 can be read."},
        {rawFormat(0, 4, 6), lead + "0 sample sites of 4 depths; 1 to 32767 records can be read."},
        {rawFormat(-3, 4, 6),
         lead + "-3 sample sites of 4 depths; 1 to 32767 records can be read."},
        {rawFormat(8192, 4, 6),
         lead + "8192 sample sites of 4 depths; 1 to 32767 records can be read."},
    };
    tavotest::TempDir dir;
    for (const Case& c : cases) {
        // Runs both ways of reading on the same format. The file named does not exist, so getting
        // the format's message and not a file error shows that the format is judged first.
        for (const RawReadResult& r : {readRawProfileText("1 2 3 4 5 6", c.format),
                                       // told before the file is looked for
                                       readRawProfileFile(dir / "missing.txt", c.format)}) {
            EXPECT_FALSE(r.ok) << c.message;
            EXPECT_TRUE(r.beep);
            EXPECT_EQ(r.message, c.message);
            expectEmpty(r.file);
        }
    }
    // The largest layouts that fit: 10 columns, 6 depths, 32767 rows.
    EXPECT_TRUE(readRawProfileText("1 2 3 4 5 6 7 8 9 10", rawFormat(1, 1, 10)).ok);
    EXPECT_TRUE(readRawProfileText("1 1 1 2 1 3 1 4 1 5 1 6", rawFormat(1, 6, 2)).ok);
    // Builds the fullest file by row count, one site and one depth on each of 32767 lines.
    std::string big;
    for (int i = 1; i <= 32767; ++i)
        big += std::to_string(i) + ",1\n";
    const RawReadResult r = readRawProfileText(big, rawFormat(32767, 1, 2));
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.file.data.rows(), 32767);
}

TEST(RawProfile, FileOnDisk) {
    tavotest::TempDir dir;
    dir.write("raw.txt",
              "5,0.15,1.5\r\n5,.45,2\r\n5,0.9,0\r\n6,0.15,-4.25\r\n6,0.45,1E-3\r\n6,0.9,7\r\n");
    std::vector<int> seen;
    const RawReadResult r = readRawProfileFile(dir / "raw.txt", rawFormat(2, 3, 3),
                                               [&](int row) { seen.push_back(row); });
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.file.data.ProData, smallRows);
    // The numbers count records, not lines or items: 2 sites x 3 depths give six calls.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6}));

    const RawReadResult missing = readRawProfileFile(dir / "missing.txt", rawFormat(2, 3, 3));
    EXPECT_FALSE(missing.ok);
    // A file that can not be opened beeps as well, just like bad contents.
    EXPECT_TRUE(missing.beep);
    EXPECT_EQ(missing.message, "Error! File not found");
    expectEmpty(missing.file);
}

// ---- acceptance rules ----

// Sites x depths rows of site ID and depth.
ProfileData rowsOf(const std::vector<std::pair<double, double>>& idDepth) {
    // Builds as many rows as there are pairs, without regard to the sites and depths a test goes
    // on to claim; the case with a wrong shape depends on that. Two values per row are the fewest
    // the rules accept.
    ProfileData d;
    d.ProLabel = {"Site ID", "Sample Depth"};
    d.ProUnits = {"#", "m"};
    for (auto [id, depth] : idDepth)
        d.ProData.push_back({id, depth});
    return d;
}

TEST(ProfileRules, SortAndDepthLevels) {
    struct Case {
        const char* what;
        int sites, depths;
        std::vector<std::pair<double, double>> rows;
        bool notSorted, inconsistent;
    };
    // Several cases mark where a rule stops. 0.1500009 is 9e-7 from 0.15 and passes, while
    // 0.450002 is 2e-6 from 0.45 and does not. Two sites sharing ID 4 pass although the depth
    // falls from 45 to 15 between rows 2 and 3, since that is where a new block begins. Depths
    // falling alike at each site break the sort rule but not the depth rule. 6.6, 7.4 and 7 all
    // round to 7; 2.5 rounds to 2, but 3.5 rounds to 4 and so differs from 3.
    const Case cases[] = {
        {"in order",
         2,
         3,
         {{1, .15}, {1, .45}, {1, .9}, {2, .15}, {2, .45}, {2, .9}},
         false,
         false},
        // Absolute depths grow, so the sort rule holds; the levels differ in sign.
        {"second site negated",
         2,
         3,
         {{1, .15}, {1, .45}, {1, .9}, {2, -.15}, {2, -.45}, {2, -.9}},
         false,
         true},
        {"all sites negated",
         2,
         3,
         {{1, -.15}, {1, -.45}, {1, -.9}, {2, -.15}, {2, -.45}, {2, -.9}},
         false,
         false},
        {"second site starts at 0.1",
         2,
         3,
         {{1, .15}, {1, .45}, {1, .9}, {2, .1}, {2, .45}, {2, .9}},
         false,
         true},
        {"second site starts at 0.2",
         2,
         3,
         {{1, .15}, {1, .45}, {1, .9}, {2, .2}, {2, .45}, {2, .9}},
         false,
         true},
        {"levels equal within 1e-6",
         2,
         2,
         {{1, .15}, {1, .45}, {2, .1500009}, {2, .4499991}},
         false,
         false},
        {"levels apart by more than 1e-6",
         2,
         2,
         {{1, .15}, {1, .45}, {2, .15}, {2, .450002}},
         false,
         true},
        {"two sites sharing one ID", 2, 2, {{4, 15}, {4, 45}, {4, 15}, {4, 45}}, false, false},
        {"site IDs of blocks out of order", 3, 1, {{9, 15}, {2, 15}, {5, 15}}, false, false},
        {"one depth per site, other depth", 3, 1, {{1, 15}, {2, 15}, {3, 30}}, false, true},
        {"ID changes within a site",
         2,
         3,
         {{1, .15}, {1, .45}, {2, .9}, {2, .15}, {2, .45}, {2, .9}},
         true,
         false},
        {"depth repeated", 2, 2, {{1, 15}, {1, 15}, {2, 15}, {2, 15}}, true, false},
        {"depths falling at every site", 2, 2, {{1, 45}, {1, 15}, {2, 45}, {2, 15}}, true, false},
        // Both rules broken: the sort message is the one the user sees.
        {"site lists one depth twice",
         2,
         3,
         {{1, .15}, {1, .45}, {1, .9}, {2, .15}, {2, .45}, {2, .45}},
         true,
         true},
        // IDs compared as whole numbers, halves to even.
        {"IDs rounding alike", 1, 3, {{6.6, 1}, {7.4, 2}, {7, 3}}, false, false},
        {"2.5 and 2 round alike", 1, 2, {{2.5, 1}, {2, 2}}, false, false},
        {"3.5 and 3 do not", 1, 2, {{3.5, 1}, {3, 2}}, true, false},
        {"IDs beyond 16 bits", 1, 2, {{1e9, 1}, {1e9 + 1, 2}}, true, false},
        {"shape other than sites x depths", 2, 2, {{1, 15}, {1, 45}, {2, 15}}, true, false},
    };
    for (const Case& c : cases) {
        const ProfileRuleCheck r = checkProfileRules(rowsOf(c.rows), c.sites, c.depths);
        // Both flags are checked on their own, since the message names just one rule even when
        // both are broken.
        EXPECT_EQ(r.notSorted, c.notSorted) << c.what;
        EXPECT_EQ(r.inconsistentDepths, c.inconsistent) << c.what;
        EXPECT_EQ(r.ok, !c.notSorted && !c.inconsistent) << c.what;
        // The order of the two choices is the order of precedence: a broken sort rule hides the
        // depth message.
        EXPECT_EQ(r.message, c.notSorted      ? notSortedMessage
                             : c.inconsistent ? inconsistentDepthsMessage
                                              : "")
            << c.what;
    }
}

TEST(ProfileRules, RawFileOfTwoSitesWithNegatedDepths) {
    const RawReadResult read = readRawProfileText(
        "1,0.15,2\r\n1,0.45,3\r\n1,0.9,4\r\n2,-0.15,2\r\n2,-0.45,3\r\n2,-0.9,4\r\n",
        rawFormat(2, 3, 3));
    // The read succeeds although the depths of site 2 are negated. The reader leaves the rules
    // alone, so a caller has to run checkProfileRules itself before accepting the data.
    ASSERT_TRUE(read.ok) << read.message;
    const ProfileRuleCheck check = checkProfileRules(read.file.data, 2, 3);
    EXPECT_FALSE(check.ok);
    EXPECT_EQ(check.message,
              "Error! The input profile data file contains inconsistent depth level information.");

    // For site 2 the absolute depths run 0.45, 0.15, 0.9. The fall from the first to the second
    // breaks the sort rule, and the negative values differ from the levels of site 1, so both
    // rules are broken.
    const RawReadResult both = readRawProfileText(
        "1,0.15,2\r\n1,0.45,3\r\n1,0.9,4\r\n2,-0.45,2\r\n2,-0.15,3\r\n2,-0.9,4\r\n",
        rawFormat(2, 3, 3));
    ASSERT_TRUE(both.ok) << both.message;
    const ProfileRuleCheck bothCheck = checkProfileRules(both.file.data, 2, 3);
    EXPECT_TRUE(bothCheck.notSorted);
    EXPECT_TRUE(bothCheck.inconsistentDepths);
    EXPECT_EQ(bothCheck.message, "Error! The input profile data file is not properly sorted.");
    EXPECT_EQ(std::string(rejectedFileNote),
              "The TAVO-Doreridoz program can not accept files which are\n"
              "not properly sorted and/or contain inconsistent depth level\n"
              "information.  Please correct these errors before attempting\n"
              "to import this file again.");
}

// ---- the example field's profiles ----

TEST(ExampleProfile, ReadsWithItsFormatAndFitsTheSurvey) {
    const rt::Path examples = TAVO_EXAMPLES_DIR;
    const RawReadResult r = readRawProfileFile(examples / "profile_vuze.txt", exampleVuzeFormat());
    ASSERT_TRUE(r.ok) << r.message;
    const ProfileData& d = r.file.data;
    // Taken from the format, so the checks below follow the example if its number of sites
    // changes. The four depths per site are fixed in this test.
    const int n = exampleVuzeFormat().sites;
    ASSERT_EQ(d.rows(), 4 * n);
    const ProfileRuleCheck check = checkProfileRules(d, n, 4);
    EXPECT_TRUE(check.ok) << check.message;
    // Looking at the first site is enough: the depth rule checked above has already tied the other
    // sites to its levels, here 15, 45, 75 and 105.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(d.ProData[static_cast<std::size_t>(i)][1], 15 + 30 * i);

    // Within the plausibility bounds the validation applies, and in realistic ranges.
    for (const auto& row : d.ProData) {
        EXPECT_GE(row[2], 1);
        EXPECT_LE(row[2], 25);
        EXPECT_GE(row[3], 35);
        EXPECT_LE(row[3], 70);
        EXPECT_GE(row[4], 0.2);
        EXPECT_LE(row[4], 0.45);
        EXPECT_GE(row[5], 1.2);
        EXPECT_LE(row[5], 1.6);
    }

    // Every site is a site of the sample survey (site ID, X, Y, EMv, EMh, row), and the
    // sites' mean ECe ranks as their EMv does, near enough.
    auto survey = rt::readFile(examples / "transect_survey.txt", tavotest::AnyTestFile);
    ASSERT_TRUE(survey);
    std::map<int, double> emv;
    // Borrows the raw reader for a file that is not a profile. One depth per site makes each
    // survey row a record of six numbers, and since the reader does not apply the sort and depth
    // rules, it does not matter that the second column is an X coordinate. The row count must
    // match the file: too few rows would only be counted as ignored items.
    const RawReadResult all = readRawProfileText(*survey, [] {
        RawProfileFormat f;
        f.type = ProfileType::Generic;
        f.sites = 2918;
        f.depths = 1;
        f.columns = 6;
        return f;
    }());
    ASSERT_TRUE(all.ok) << all.message;
    // Keeps the EMv of each site ID. Should an ID occur twice, the later row wins.
    for (const auto& s : all.file.data.ProData)
        emv[static_cast<int>(s[0])] = s[3];
    std::vector<double> siteEmv, siteEce;
    for (int s = 0; s < n; ++s) {
        // A site's four rows lie together, so its block starts at row 4 * s, and the ID can be
        // read from the first of them.
        const int id = static_cast<int>(d.ProData[static_cast<std::size_t>(4 * s)][0]);
        // Has to stop the test before the lookup below, because operator[] on a map would add an
        // unknown ID with the value 0 and the ranking would go on with it.
        ASSERT_TRUE(emv.count(id)) << id;
        siteEmv.push_back(emv[id]);
        double sum = 0;
        for (int k = 0; k < 4; ++k)
            sum += d.ProData[static_cast<std::size_t>(4 * s + k)][2];
        siteEce.push_back(sum / 4);
    }
    // Gives each value its place in ascending order, counted from 0. It sorts the indices by value
    // and then inverts that order: 3, 1, 2 sorts as indices 1, 2, 0 and yields the ranks 2, 0, 1.
    // Equal values get different ranks in no fixed order, as std::sort does not keep them in
    // place.
    auto ranks = [](const std::vector<double>& v) {
        std::vector<int> order(v.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            return v[static_cast<std::size_t>(a)] < v[static_cast<std::size_t>(b)];
        });
        std::vector<double> rank(v.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            rank[static_cast<std::size_t>(order[i])] = static_cast<double>(i);
        return rank;
    };
    const auto a = ranks(siteEmv), b = ranks(siteEce);
    double d2 = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        d2 += (a[i] - b[i]) * (a[i] - b[i]);
    // Spearman's rank correlation from the squared rank differences; equal rankings give d2 = 0
    // and the result 1. The 1.0 makes the product a double before the division. With the example's
    // 12 sites the divisor is 12 x 143 = 1716, so the bound of 0.8 lets d2 reach about 57.
    const double spearman = 1 - 6 * d2 / (n * (n * n - 1.0));
    EXPECT_GT(spearman, 0.8);

    // Saved and read back, the example loses nothing.
    const auto text = proFileText(r.file);
    ASSERT_TRUE(text);
    const ProReadResult back = readProText(*text);
    ASSERT_TRUE(back.ok) << back.message;
    // The comparison is exact, so it also shows that the example holds no value with more than
    // five decimals, which saving would have rounded.
    expectSame(back.file, r.file);
}

} // namespace

// Stands outside the anonymous namespace, yet still sees the names of doreridoz, because the using
// directive inside that namespace reaches its surroundings too.
TEST(ProFile, AHugeFileWithoutAHeaderIsRefusedBeforeItIsRead) {
    tavotest::TempDir dir;
    const rt::Path p = dir / "picked by mistake.pro";
    const struct {
        std::string head;
        ProReadStatus status;
    } cases[] = {
        {"\r\n\r\nPK\x03\x04 not a profile\r\n", ProReadStatus::BadHeader},
        {"\"genc\",0,2,3\r\n", ProReadStatus::Corrupted},
    };
    // Both files are also far above the size limit, yet the expected status is the header's and
    // not CannotOpen: the first line with content is judged before the size, so a wrong pick is
    // told what is really the matter with it.
    for (const auto& c : cases) {
        // 512 MiB, almost all of it a hole that takes no disk space but would take memory.
        ASSERT_EQ(rt::replaceFile(p, c.head), rt::SysError::None);
        // Lengthening a file this way fills it with zero bytes, so the short head is followed by
        // half a gigabyte without a line end. A reader that gathers a whole line after the header
        // would notice.
        ASSERT_EQ(::truncate(p.c_str(), off_t{512} << 20), 0);
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        const ProReadResult r = readProFile(p);
        getrusage(RUSAGE_SELF, &after);
        EXPECT_EQ(r.status, c.status) << c.head;
        // ru_maxrss is the highest memory use of the process so far and does not fall, so the
        // difference is what this read added to the peak. Linux gives it in kilobytes, which makes
        // the bound 64 MiB against a file of 512 MiB.
        EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kB of peak memory added";
    }
}

// Both forms refuse a file beyond what their counts can fill, unread: a header that passes
// must not let the whole file be taken in, where one larger than memory would throw bad_alloc
// out of the reader.
TEST(ProfileFiles, AFileNoProfileCouldFillIsRefusedUnread) {
    tavotest::TempDir dir;
    // 64 GiB is 68719476736 bytes, the figure in the message below, and the limit of 32 MiB is
    // 33554432.
    const std::uintmax_t huge = std::uintmax_t{64} << 30; // sparse: no room taken on the disk
    const std::string tooLarge =
        "Error! File too large (68719476736 bytes; at most 33554432 can be read)";
    // The header is valid, unlike in the test before, so the size is the first thing to object to.
    // That counts as CannotOpen, with the reason in the message, and not as a corrupted file.
    const ProReadResult pro = readProFile(dir.sparse("huge.pro", huge, "\"genc\",2,1,2\r\n"));
    EXPECT_EQ(pro.status, ProReadStatus::CannotOpen);
    EXPECT_EQ(pro.message, tooLarge);
    EXPECT_TRUE(pro.file.data.ProData.empty());

    // A complete and valid format is needed, because a bad one would be refused before the file is
    // looked at.
    RawProfileFormat format;
    format.type = ProfileType::Generic;
    format.sites = 2;
    format.depths = 1;
    format.columns = 2;
    const RawReadResult raw = readRawProfileFile(dir.sparse("huge.csv", huge, "1,2\r\n"), format);
    EXPECT_FALSE(raw.ok);
    // Tells a file that could not be taken in from one whose contents were refused; the size limit
    // belongs to the first kind.
    EXPECT_TRUE(raw.unreadable);
    EXPECT_EQ(raw.message, tooLarge);
    EXPECT_TRUE(raw.file.data.ProData.empty());
}
