// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/textfile.h"

#include "runtime/convert.h"
#include "runtime/files.h"
#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using rt::SysError;
using rt::TextReader;
using rt::TextWriter;

// ---- writer ----

TEST(TextWriter, WriteJoinsItemsWithCommasAndEndsTheLine) {
    const struct {
        std::function<void(TextWriter&)> write;
        const char* text;
    } cases[] = {
        {[](TextWriter& w) {
             w.write({1234.0, 4.0, std::string("T"), std::string("log")});
         },
         "1234,4,\"T\",\"log\"\r\n"},
        {[](TextWriter& w) {
             w.write({0.5, -0.5, 1e-5, 0.0});
         },
         ".5,-.5,1E-05,0\r\n"},
        // strings are not escaped, commas inside quotes included
        {[](TextWriter& w) {
             w.write({std::string("c:\\a,b"), std::string("")});
         },
         "\"c:\\a,b\",\"\"\r\n"},
        {[](TextWriter& w) { w.write({}); }, "\r\n"},
        {[](TextWriter& w) {
             w.write({1.0});
             w.write({std::string("x")});
         },
         "1\r\n\"x\"\r\n"},
    };
    for (const auto& c : cases) {
        TextWriter w;
        c.write(w);
        EXPECT_EQ(w.text(), c.text);
        EXPECT_EQ(w.column(), 1);
    }
}

TEST(TextWriter, PrintLayout) {
    const struct {
        const char* name;
        std::function<void(TextWriter&)> print;
        std::string text;
        int column;
    } cases[] = {
        {"number with sign blank and trailing blank", [](TextWriter& w) { w.printNum(1250); },
         " 1250 ", 7},
        {"negative number", [](TextWriter& w) { w.printNum(-0.12346); }, "-.12346 ", 9},
        {"numbers side by side",
         [](TextWriter& w) {
             w.printNum(1);
             w.printNum(-2);
         },
         " 1 -2 ", 7},
        {"text is bare", [](TextWriter& w) { w.printText("ECe"); }, "ECe", 4},
        {"fixed decimals are bare and move the column",
         [](TextWriter& w) {
             w.printFixed(-1.25, 4);
             w.zone();
             w.printFixed(0.1234567, 6);
         },
         "-1.2500" + std::string(7, ' ') + "0.123457", 23},
        {"zone from column 1", [](TextWriter& w) { w.zone(); }, std::string(14, ' '), 15},
        {"zone from column 14",
         [](TextWriter& w) {
             w.printText(std::string(13, 'a'));
             w.zone();
             w.printText("b");
         },
         std::string(13, 'a') + " b", 16},
        {"zone from column 15 goes to 29",
         [](TextWriter& w) {
             w.printText(std::string(14, 'a'));
             w.zone();
             w.printText("b");
         },
         std::string(14, 'a') + std::string(14, ' ') + "b", 30},
        {"two zones",
         [](TextWriter& w) {
             w.printText("a");
             w.zone();
             w.printText("b");
             w.zone();
             w.printText("c");
         },
         "a" + std::string(13, ' ') + "b" + std::string(13, ' ') + "c", 30},
        {"tab ahead pads",
         [](TextWriter& w) {
             w.printText("ab");
             w.tab(6);
             w.printText("x");
         },
         "ab   x", 7},
        {"tab at its column writes nothing",
         [](TextWriter& w) {
             w.printText("abcde");
             w.tab(6);
             w.printText("x");
         },
         "abcdex", 7},
        {"tab behind starts a new line",
         [](TextWriter& w) {
             w.printText("abcdef");
             w.tab(3);
             w.printText("x");
         },
         "abcdef\r\n  x", 4},
        {"tab(0) counts as tab(1): new line",
         [](TextWriter& w) {
             w.printText("ab");
             w.tab(0);
             w.printText("x");
         },
         "ab\r\nx", 2},
        {"tab(1) at column 1 writes nothing",
         [](TextWriter& w) {
             w.tab(1);
             w.printText("x");
         },
         "x", 2},
        {"tab(-5) at column 1 writes nothing",
         [](TextWriter& w) {
             w.tab(-5);
             w.printText("x");
         },
         "x", 2},
        {"end of line resets the column",
         [](TextWriter& w) {
             w.printText("abc");
             w.endLine();
             w.zone();
             w.printText("x");
         },
         "abc\r\n" + std::string(14, ' ') + "x", 16},
        {"report line",
         [](TextWriter& w) {
             w.printText("ECe");
             w.tab(10);
             w.printNum(2.25);
             w.zone();
             w.printNum(-0.5);
             w.endLine();
         },
         "ECe" + std::string(6, ' ') + " 2.25 " + std::string(13, ' ') + "-.5 \r\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextWriter w;
        c.print(w);
        EXPECT_EQ(w.text(), c.text);
        EXPECT_EQ(w.column(), c.column);
    }
}

TEST(TextWriter, TakeEmptiesTheText) {
    TextWriter w;
    w.write({1.0});
    EXPECT_EQ(w.take(), "1\r\n");
    EXPECT_EQ(w.text(), "");
    w.printText("x");
    EXPECT_EQ(w.take(), "x");
    EXPECT_EQ(w.text(), "");
}

TEST(TextWriter, NumbersSurviveWriteThenRead) {
    const double values[] = {0.5, -0.12346, 1e-5, 152.0, 32767.0, 0.0, -1.5e20, 2.25};
    TextWriter w;
    for (double v : values)
        w.write({v, std::string("tag")});
    TextReader r(w.take());
    for (double v : values) {
        auto item = r.readNumberItem();
        ASSERT_TRUE(item);
        EXPECT_FALSE(item->quoted);
        EXPECT_EQ(rt::parseNumber(item->text), v) << item->text;
        auto tag = r.readItem();
        ASSERT_TRUE(tag);
        EXPECT_EQ(tag->text, "tag");
        EXPECT_TRUE(tag->quoted);
    }
    EXPECT_TRUE(r.atEnd());
    EXPECT_FALSE(r.readNumberItem());
}

// ---- reader ----

std::vector<std::string> allLines(TextReader& r) {
    std::vector<std::string> out;
    while (auto line = r.readLine())
        out.push_back(*line);
    return out;
}

TEST(TextReader, LinesWithEveryLineEnd) {
    using Lines = std::vector<std::string>;
    const struct {
        const char* bytes;
        Lines lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"", {}},
        {"\r\n", {""}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        // CR LF is one end, LF CR is two
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"  x , y \t\r\n", {"  x , y \t"}},
        // every kind in one file: a line end found ahead must not hide a nearer one
        {"a\rbb\ncc\r\nd\re\n\nf", {"a", "bb", "cc", "d", "e", "", "f"}},
    };
    for (const auto& c : cases) {
        TextReader r(c.bytes);
        EXPECT_EQ(allLines(r), c.lines) << "bytes \"" << c.bytes << "\"";
    }
}

std::vector<std::string> allItems(TextReader& r) {
    std::vector<std::string> out;
    while (auto item = r.readItem())
        out.push_back(item->text);
    return out;
}

TEST(TextReader, TextItems) {
    using Items = std::vector<std::string>;
    const struct {
        const char* bytes;
        Items items;
    } cases[] = {
        {"1234,4,\"T\",\"log\"\r\n", {"1234", "4", "T", "log"}},
        {"\"ECe( .6)\",2\r\n", {"ECe( .6)", "2"}},
        {"\"a,b\"\r\n", {"a,b"}},
        {"  left  ,\t right\t\r\n", {"left", "right"}},
        // an empty line is one empty item
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        // blanks after a closing quote, then its comma
        {"\"x\"   ,\"y\"  \r\nz", {"x", "y", "z"}},
        // a quoted item may hold a line end
        {"\"two\r\nlines\",3", {"two\r\nlines", "3"}},
        // a missing closing quote takes the rest
        {"\"open, to the end\r\n", {"open, to the end\r\n"}},
        // settings lines: a comma cuts an unquoted path
        {"c:\\a,b\r\nd:\\data\\\r\n", {"c:\\a", "b", "d:\\data\\"}},
        {"", {}},
        {"   ", {}},
    };
    for (const auto& c : cases) {
        TextReader r(c.bytes);
        EXPECT_EQ(allItems(r), c.items) << "bytes \"" << c.bytes << "\"";
    }
}

TEST(TextReader, TextAfterAClosingQuoteIsRefused) {
    const struct {
        const char* bytes;
        std::size_t goodItems; // read before the refused one
    } cases[] = {
        {"\"E\"Mv\",\"EMh\"\r\n", 0},
        {"\"EMv\",\"EM\"h\"\r\n", 1},
        {"1,2,\"G\" x,\"none\"\r\n", 2},
        {"\"a\"\"b\"", 0},
    };
    for (const auto& c : cases) {
        TextReader r(c.bytes);
        for (std::size_t i = 0; i < c.goodItems; ++i)
            ASSERT_TRUE(r.readItem()) << c.bytes;
        SysError e = SysError::None;
        EXPECT_FALSE(r.readItem(&e)) << c.bytes;
        EXPECT_EQ(e, SysError::TypeMismatch) << c.bytes;
        EXPECT_FALSE(r.atEnd()) << c.bytes;
    }
    SysError e = SysError::None;
    TextReader empty("   ");
    EXPECT_EQ(empty.readItem(&e), std::nullopt);
    EXPECT_EQ(e, SysError::InputPastEnd);
}

TEST(TextReader, QuotedFlag) {
    TextReader r("\"\",x,\"5\"");
    auto a = r.readItem(), b = r.readItem(), c = r.readNumberItem();
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(a->quoted);
    EXPECT_EQ(a->text, "");
    EXPECT_FALSE(b->quoted);
    EXPECT_TRUE(c->quoted);
    EXPECT_EQ(c->text, "5");
}

// The rule every writer of a quoted layout checks its names with: what it lets through comes
// back whole from the item reader and from the line reader of header lines; what it stops would
// not.
TEST(TextReader, QuotableTextsReadBackAsWritten) {
    std::vector<std::string> good = {"",   " ",    "  lead",      "trail  ",  "a,b",     ",",
                                     "\t", "a\tb", "\xC2\xB5S/m", "ECe( .6)", "'single'"};
    for (char c = ' '; c <= '~'; ++c)
        if (c != '"')
            good.push_back(std::string(1, c) + "x" + c);
    for (const std::string& text : good) {
        ASSERT_TRUE(rt::quotable(text)) << text;
        TextWriter w;
        w.write({text, 2.0, text});
        const std::string bytes = w.take();
        TextReader r(bytes);
        const auto a = r.readItem(), n = r.readItem(), b = r.readItem();
        ASSERT_TRUE(a && n && b) << text;
        EXPECT_EQ(a->text, text);
        EXPECT_EQ(b->text, text);
        EXPECT_TRUE(r.atEnd()) << text;
        const auto line = rt::lineItems(bytes.substr(0, bytes.size() - 2));
        ASSERT_TRUE(line && line->size() == 3) << text;
        EXPECT_EQ((*line)[0].text, text);
        EXPECT_EQ((*line)[2].text, text);
    }
    for (const std::string text :
         {"\"", "E\"Ce", "EC\"\"e", "two\nlines", "two\r\nlines", "cr\r"}) {
        EXPECT_FALSE(rt::quotable(text)) << text;
        TextWriter w;
        w.write({text, 2.0, text});
        const std::string bytes = w.take();
        const auto line = rt::lineItems(bytes.substr(0, bytes.find_first_of("\r\n")));
        EXPECT_FALSE(line && line->size() == 3 && (*line)[0].text == text) << text;
    }
}

std::vector<std::string> allNumberItems(TextReader& r) {
    std::vector<std::string> out;
    while (auto item = r.readNumberItem())
        out.push_back(item->text);
    return out;
}

TEST(TextReader, NumberItems) {
    using Items = std::vector<std::string>;
    const struct {
        const char* bytes;
        Items items;
    } cases[] = {
        {"1,2,3\r\n", {"1", "2", "3"}},
        // one record spread over lines, with blank lines between
        {"1,2\r\n3\r\n\r\n\r\n4\r\n", {"1", "2", "3", "4"}},
        {" .5 -.12346\t1E-05\r\n", {".5", "-.12346", "1E-05"}},
        // a blank then a comma closes one item only
        {"1 ,2", {"1", "2"}},
        {"1,,2", {"1", "", "2"}},
        {"\"ECe( .6)\",7", {"ECe( .6)", "7"}},
        {"\r\r\n\n", {}},
        {"12abc,3", {"12abc", "3"}},
    };
    for (const auto& c : cases) {
        TextReader r(c.bytes);
        EXPECT_EQ(allNumberItems(r), c.items) << "bytes \"" << c.bytes << "\"";
    }
}

// A comma parts two items, but on a line of decimal commas (items apart by blanks or tabs, no
// decimal point, a comma between two digits, as a spreadsheet of a comma locale writes its cells)
// the number it stands in is one item, and no number. The rule had joined every comma between
// digits on a line with a blank, "4123456.1,35.5" too, and the line's records shifted. Thousands
// dots had been taken for decimal points, so that every comma of their line parted two items, and
// so had a comma after a line's last cell. Every reader of numbers cuts each line as the line's
// judgement takes it: a double quote inside an item ("12"5.5") had opened a quoted text for the
// judgement alone, so that readNumberText joined a comma the other readers split, and an exponent
// had been taken for the number before a decimal comma ("1e-3,4").
TEST(TextReader, DecimalCommasOnTheirOwnLinesOnly) {
    using Items = std::vector<std::string>;
    const struct {
        const char* bytes;
        Items items;
        bool joined; // whether the reader took a decimal comma
    } cases[] = {
        {"654321.25 4123456.1,35.5", {"654321.25", "4123456.1", "35.5"}, false},
        {"3,00\t2,50\r\n4,00\t3,50", {"3,00", "2,50", "4,00", "3,50"}, true},
        {" 634002,61  4078006,23  -31,54 ", {"634002,61", "4078006,23", "-31,54"}, true},
        {"1,2,3", {"1", "2", "3"}, false},
        {"1, 2 ,3", {"1", "2", "3"}, false},
        // a decimal point beside a digit anywhere on the line: its commas part items
        {"1.5 2,5", {"1.5", "2", "5"}, false},
        {"5. 2,5", {"5.", "2", "5"}, false},
        // each line judged on its own; quoted texts are passed over
        {"1 2,5\n1.5 2,5", {"1", "2,5", "1.5", "2", "5"}, true},
        {"\"a, 1.5\" 2,5 \"3,5\"", {"a, 1.5", "2,5", "3,5"}, true},
        // a number holds one decimal comma: runs of more items apart by commas read as always
        {"1 2,5,7", {"1", "2", "5", "7"}, false},
        {"1,10,1 1,20,x", {"1", "10", "1", "1", "20", "x"}, false},
        {"1 2,x", {"1", "2", "x"}, false},
        // thousands dots: points in runs that are numbers written with them
        {"3,00\t1.250,00", {"3,00", "1.250,00"}, true},
        {"3\t-12.345.678,5 +1.250,00", {"3", "-12.345.678,5", "+1.250,00"}, true},
        {"1.250\t3,50", {"1.250", "3,50"}, true},
        {"0.150 2,5", {"0.150", "2", "5"}, false},
        {"12.50 2,5", {"12.50", "2", "5"}, false},
        {"1234.567 2,5", {"1234.567", "2", "5"}, false},
        {"1.2500 2,5", {"1.2500", "2", "5"}, false},
        {"654321.25\t1.250,00", {"654321.25", "1.250", "00"}, false},
        {"1.250,1.500 2,5", {"1.250", "1.500", "2", "5"}, false},
        {"1.250,00,5 2,5", {"1.250", "00", "5", "2", "5"}, false},
        // a comma after the line's last cell is no second comma of its run; any other is
        {"3,00 2,50,\r\n4,00 3,50,", {"3,00", "2,50", "4,00", "3,50"}, true},
        {"3 2,50, ", {"3", "2,50"}, true},
        {"3,00 2,50, 4,00", {"3", "00", "2", "50", "4", "00"}, false},
        {"1 2,-6,3", {"1", "2", "-6", "3"}, false},
        // a point among letters is no decimal point
        {"n.a. 2,5", {"n.a.", "2,5"}, true},
        // one run, no blank between items: a comma parts them
        {"12,34", {"12", "34"}, false},
        {"1.250,00", {"1.250", "00"}, false},
        {"12,34,56\n7 8,9", {"12", "34", "56", "7", "8,9"}, true},
        // a double quote opens a quoted text only where an item begins
        {"7 12\"5.5,2 x\" 3,5", {"7", "12\"5.5", "2", "x\"", "3", "5"}, false},
        {"1 2,5\"3.5 x\"", {"1", "2", "5\"3.5", "x\""}, false},
        {"1 \"2.5\" 3,5", {"1", "2.5", "3,5"}, true},
        {"1,\"2.5\" 3,5", {"1", "2.5", "3,5"}, true},
        // a number ends at its exponent: a comma after one parts two items
        {"1e-3,4 5", {"1e-3", "4", "5"}, false},
        {"2,5 1E+03,4", {"2", "5", "1E+03", "4"}, false},
        {"1,5e3 2", {"1,5e3", "2"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        TextReader items(c.bytes);
        EXPECT_EQ(allNumberItems(items), c.items);
        TextReader views(c.bytes);
        Items viewed;
        while (const auto view = views.readNumberView())
            viewed.push_back(std::string(view->text));
        EXPECT_EQ(viewed, c.items);
        TextReader numbers(c.bytes);
        rt::NumberText n;
        Items texts;
        bool joined = false;
        while (numbers.readNumberText(n)) {
            texts.push_back(std::string(numbers.numberItemText()));
            joined = joined || numbers.numberItemHasDecimalComma();
            // a joined number is no number
            if (numbers.numberItemHasDecimalComma()) {
                EXPECT_FALSE(n.numeric);
                EXPECT_FALSE(n.value);
            }
        }
        EXPECT_EQ(texts, c.items);
        EXPECT_EQ(joined, c.joined);
        if (std::string(c.bytes).find('\n') == std::string::npos) {
            EXPECT_EQ(rt::decimalCommaLine(c.bytes), c.joined);
        }
    }
}

// The refusals of every reader: a line whose items are no whole records, an item that is not a
// number. A comma that can only be a decimal comma (in a quoted number, among semicolons) is
// named so; one that may as well part two items, on a line of items apart by blanks or tabs, is
// told by both readings and what to write for each. Every such comma had been called a decimal
// comma, of whole numbers apart by blanks and commas too ("654321 4123456,35"). The line's other
// numbers are told too, so that the line written as told reads as the sheet meant it: told to
// write "3.00" alone, "3,00<tab>1.250" had read 1.25 where the sheet meant 1250. A comma after
// an exponent had been read as a decimal comma of the exponent's digits ("1e-3,4": 3.4), and
// one before it as a decimal comma without the exponent ("1,5e3": 1.5).
TEST(TextReader, RefusalsSayWhatTheLineShows) {
    const std::string either =
        ": the line's items stand apart by blanks or tabs, and numbers in this file take a "
        "decimal point";
    const std::string what =
        " if it is one number, or set all of the line's items apart by commas, or all by blanks "
        "or tabs, if it is two.";
    const std::string otherCommas = " if it is one number, with every other decimal comma of the "
                                    "line a point";
    const std::string two =
        ", or set all of the line's items apart by commas, or all by blanks or tabs, if it is two.";
    const struct {
        std::string text, expected;
    } cases[] = {
        {rt::lineItemsRefusal(7, "1 2 3 4", 3),
         "Line 7 holds 4 items where a record of this file has 3: \"1 2 3 4\"."},
        {rt::lineItemsRefusal(2, "1,2,3.5,4", 3),
         "Line 2 holds 4 items where a record of this file has 3: \"1,2,3.5,4\"."},
        {rt::lineItemsRefusal(2, "654321.25 4123456,1 35.5", 3),
         "Line 2 holds 4 items where a record of this file has 3: \"654321.25 4123456,1 35.5\". "
         "The comma of \"4123456,1\" parts two items: if it is a decimal comma, numbers in this "
         "file take a decimal point."},
        {rt::lineItemsRefusal(1, "3,00\t2,50", 3),
         "Line 1 holds 2 items, or 4 if its commas part items, where a record of this file has 3: "
         "\"3,00\t2,50\". The comma of \"3,00\" may be a decimal comma (3.00) or part two items "
         "(3 and 00)" +
             either + ". Write \"3.00\"" + otherCommas + two},
        {rt::lineItemsRefusal(1, "3,00\t1.250", 3),
         "Line 1 holds 2 items, or 3 if its commas part items, where a record of this file has 3: "
         "\"3,00\t1.250\". The comma of \"3,00\" may be a decimal comma (3.00) or part two items "
         "(3 and 00)" +
             either +
             " and no thousands dots. The line's \"1.250\" is 1250 if its commas are decimal "
             "commas, or 1.25 if they part items. Write \"3.00\" if it is one number, with "
             "\"1250\" for \"1.250\"" +
             two},
        {rt::notANumberRefusal(1, "3,00", "3,00\t1.250,00\t2,5\t12.345.678 x"),
         "Line 1 holds \"3,00\", which is not a number: \"3,00\t1.250,00\t2,5\t12.345.678 x\". "
         "The comma of \"3,00\" may be a decimal comma (3.00) or part two items (3 and 00)" +
             either +
             " and no thousands dots. The line's \"1.250,00\" is 1250.00 if its commas are "
             "decimal commas, or 1.25 and 00 if they part items; its \"12.345.678\" is "
             "12345678, or no number. Write \"3.00\"" +
             otherCommas + " and \"1250.00\" for \"1.250,00\", \"12345678\" for \"12.345.678\"" +
             two},
        // an exponent ends its number
        {rt::lineItemsRefusal(1, "1e-3,4 5", 2),
         "Line 1 holds 3 items where a record of this file has 2: \"1e-3,4 5\"."},
        {rt::lineItemsRefusal(1, "1,5e3 2", 3),
         "Line 1 holds 2 items, or 3 if its commas part items, where a record of this file has 3: "
         "\"1,5e3 2\". The comma of \"1,5e3\" may be a decimal comma (1.5e3) or part two items "
         "(1 and 5e3)" +
             either + ". Write \"1.5e3\"" + what},
        {rt::notANumberRefusal(1, "1,5e3", "1,5e3 2"),
         "Line 1 holds \"1,5e3\", which is not a number: \"1,5e3 2\". The comma of \"1,5e3\" "
         "may be a decimal comma (1.5e3) or part two items (1 and 5e3)" +
             either + ". Write \"1.5e3\"" + what},
        {rt::lineItemsRefusal(3, "654321 4123456,35", 3),
         "Line 3 holds 2 items, or 3 if its commas part items, where a record of this file has 3: "
         "\"654321 4123456,35\". The comma of \"4123456,35\" may be a decimal comma (4123456.35) "
         "or part two items (4123456 and 35)" +
             either + ". Write \"4123456.35\"" + what},
        {rt::notANumberRefusal(1, "3,25", "3,25 4,35"),
         "Line 1 holds \"3,25\", which is not a number: \"3,25 4,35\". The comma of \"3,25\" may "
         "be a decimal comma (3.25) or part two items (3 and 25)" +
             either + ". Write \"3.25\"" + otherCommas + two},
        {rt::notANumberRefusal(2, "-30,7", "5 -30,7 20"),
         "Line 2 holds \"-30,7\", which is not a number: \"5 -30,7 20\". The comma of \"-30,7\" "
         "may be a decimal comma (-30.7) or part two items (-30 and 7)" +
             either + ". Write \"-30.7\"" + what},
        {rt::notANumberRefusal(1, "1.250,00", "3,00\t1.250,00"),
         "Line 1 holds \"1.250,00\", which is not a number: \"3,00\t1.250,00\". The comma of "
         "\"1.250,00\" may be a decimal comma after a thousands dot (1250.00) or part two items "
         "(1.250 and 00)" +
             either + " and no thousands dots. Write \"1250.00\"" + otherCommas + two},
        {rt::notANumberRefusal(1, "1.234.567,8", "1.234.567,8 2"),
         "Line 1 holds \"1.234.567,8\", which is not a number: \"1.234.567,8 2\". The comma of "
         "\"1.234.567,8\" may be a decimal comma after thousands dots (1234567.8) or part two "
         "items (1.234.567 and 8)" +
             either + " and no thousands dots. Write \"1234567.8\"" + what},
        // quoted, the number is one item: its comma can only be a decimal comma
        {rt::notANumberRefusal(2, "4,5", "13,\"4,5\""),
         "Line 2 holds \"4,5\", which is not a number: \"13,\"4,5\"\". The comma of \"4,5\" is a "
         "decimal comma, where numbers in this file take a decimal point."},
        {rt::notANumberRefusal(2, "1.250,5", "13 \"1.250,5\" 3,5"),
         "Line 2 holds \"1.250,5\", which is not a number: \"13 \"1.250,5\" 3,5\". The comma of "
         "\"1.250,5\" is a decimal comma, where numbers in this file take a decimal point and no "
         "thousands dots."},
        // the line's numbers with thousands dots told, and what to write for them
        {rt::notANumberRefusal(1, "3,00", "\"3,00\" 1.250"),
         "Line 1 holds \"3,00\", which is not a number: \"\"3,00\" 1.250\". The comma of \"3,00\" "
         "is a decimal comma, where numbers in this file take a decimal point and no thousands "
         "dots. The line's \"1.250\" is 1250 if its commas are decimal commas, or 1.25 if they "
         "part items. Write \"3.00\", with \"1250\" for \"1.250\"."},
        {rt::lineItemsRefusal(1, "3,00,1 1.250", 2),
         "Line 1 holds 4 items where a record of this file has 2: \"3,00,1 1.250\". The comma of "
         "\"3,00\" parts two items: if it is a decimal comma, numbers in this file take a decimal "
         "point and no thousands dots. The line's \"1.250\" is 1250 if its commas are decimal "
         "commas, or 1.25 if they part items. Write \"3.00\" if it is a decimal comma, with "
         "\"1250\" for \"1.250\"."},
        // a spreadsheet's delimited text of a comma locale
        {rt::notANumberRefusal(1, "00;1.250", "3,00;1.250,00"),
         "Line 1 holds \"00;1.250\", which is not a number: \"3,00;1.250,00\". The line's items "
         "stand apart by semicolons and its numbers hold decimal commas and thousands dots, where "
         "items in this file stand apart by commas, blanks or tabs, and numbers take a decimal "
         "point and no thousands dots."},
        {rt::notANumberRefusal(4, "x", "1 x 3,5"),
         "Line 4 holds \"x\", which is not a number: \"1 x 3,5\"."},
        {rt::notANumberRefusal(4, "12abc", "12abc"),
         "Line 4 holds \"12abc\", which is not a number."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, c.expected);
}

// The text between the next two double quotes of a message from `at` on, `at` moved past them;
// "" and npos where none.
std::string nextQuoted(const std::string& message, std::size_t& at) {
    const std::size_t open = message.find('"', at);
    const std::size_t close = open == std::string::npos ? open : message.find('"', open + 1);
    at = close == std::string::npos ? close : close + 1;
    return close == std::string::npos ? "" : message.substr(open + 1, close - open - 1);
}

// A line edited as a refusal of its comma tells for the reading that its comma is a decimal
// comma: the number written as it says (with a point and without thousands dots where it says
// nothing more), each number it names written as it says, and every other decimal comma a point
// where it says so.
std::string writtenAsTold(const std::string& message, std::string line) {
    std::size_t at = message.find("The comma of ");
    EXPECT_NE(at, std::string::npos) << message;
    const std::string number = nextQuoted(message, at);
    std::string asOne;
    for (const char c : number)
        if (c != '.')
            asOne += c == ',' ? '.' : c;
    const std::size_t write = message.find(" Write ");
    std::size_t told = write;
    if (write != std::string::npos)
        asOne = nextQuoted(message, told);
    const auto replace = [&line](const std::string& from, const std::string& to) {
        const std::size_t found = line.find(from);
        ASSERT_NE(found, std::string::npos) << from << " in " << line;
        line.replace(found, from.size(), to);
    };
    replace(number, asOne);
    // The one-number reading's words end where the two-item reading's begin.
    const std::size_t end = std::min(message.find(", or set all", told), message.size());
    // Each "what to write" for "what the line holds".
    const std::string pairs = "\" for \"";
    for (std::size_t pair = message.find(pairs, told); pair < end;
         pair = message.find(pairs, pair + 1)) {
        std::size_t to = message.rfind('"', pair - 1), from = pair + pairs.size() - 1;
        const std::string written = nextQuoted(message, to);
        replace(nextQuoted(message, from), written);
    }
    if (write != std::string::npos &&
        message.substr(write, end - write).find("every other decimal comma") != std::string::npos)
        for (std::size_t i = 1, item = 0; i + 1 < line.size(); ++i) {
            if (line[i] == ' ' || line[i] == '\t')
                item = i;
            // No number goes on after its exponent: a comma there is none of its own.
            const bool exponent = line.find_first_of("eE", item) < i;
            if (line[i] == ',' && !exponent &&
                std::isdigit(static_cast<unsigned char>(line[i - 1])) &&
                std::isdigit(static_cast<unsigned char>(line[i + 1])))
                line[i] = '.';
        }
    return line;
}

// A line written as a refusal of its comma tells, for the reading that the comma is a decimal
// comma, reads as the sheet meant it: the line's numbers with thousands dots are named with what
// to write for them by every refusal that tells to write a number with a decimal point. Told
// only that numbers take a decimal point, "3,00" quoted beside "1.250", or parting two items of
// "3,00,1 1.250", had been written "3.00", and the line read 1.25 where the sheet meant 1250; a
// quoted "1.250" had not been named by the refusal that reads a comma both ways.
TEST(TextReader, ALineWrittenAsItsRefusalTellsReadsAsMeant) {
    const struct {
        std::string line;
        std::function<std::string(const std::string&)> refusal;
        std::vector<double> meant;
    } cases[] = {
        // a quoted number: its comma can only be a decimal comma
        {"\"3,00\" 1.250",
         [](const std::string& l) { return rt::notANumberRefusal(1, "3,00", l); },
         {3, 1250}},
        {"13,\"4,5\",1.250,\"2.000.000\"",
         [](const std::string& l) { return rt::notANumberRefusal(1, "4,5", l); },
         {13, 4.5, 1250, 2000000}},
        {"\"3,00\" 1.250,00\t2,5",
         [](const std::string& l) { return rt::notANumberRefusal(1, "3,00", l); },
         {3, 1250, 2.5}},
        // a comma that parts two items on a line that is none of decimal commas
        {"3,00,1 1.250",
         [](const std::string& l) { return rt::lineItemsRefusal(1, l, 2); },
         {3, 1, 1250}},
        {"1e-3,4 2,5 1.250",
         [](const std::string& l) { return rt::lineItemsRefusal(1, l, 3); },
         {0.001, 4, 2.5, 1250}},
        {"3,5, 1.250",
         [](const std::string& l) { return rt::lineItemsRefusal(1, l, 2); },
         {3.5, 1250}},
        // a point no thousands dot could be: the line's points are decimal points
        {"5 634016,13 3.47041 -2.554",
         [](const std::string& l) { return rt::lineItemsRefusal(1, l, 4); },
         {5, 634016.13, 3.47041, -2.554}},
        {"13,\"4,5\",3.47041,-2.554",
         [](const std::string& l) { return rt::notANumberRefusal(1, "4,5", l); },
         {13, 4.5, 3.47041, -2.554}},
        // a comma read both ways
        {"3,00\t1.250",
         [](const std::string& l) { return rt::lineItemsRefusal(1, l, 3); },
         {3, 1250}},
        {"3,00 \"1.250\"",
         [](const std::string& l) { return rt::notANumberRefusal(1, "3,00", l); },
         {3, 1250}},
    };
    for (const auto& c : cases) {
        const std::string message = c.refusal(c.line);
        const std::string written = writtenAsTold(message, c.line);
        SCOPED_TRACE(message + "\nwritten: " + written);
        TextReader r(written);
        std::vector<double> read;
        SysError e = SysError::None;
        while (const std::optional<double> v = r.readNumber(&e))
            read.push_back(*v);
        EXPECT_EQ(e, SysError::InputPastEnd);
        EXPECT_EQ(read, c.meant);
    }
}

TEST(TextReader, ReadNumberReportsPastEndMismatchAndOverflow) {
    TextReader r("152, abc\r\n1E+309,-2e400,\"1e999\",1e-400\r\n32767\r\n\r\n");
    SysError e = SysError::None;
    EXPECT_EQ(r.readNumber(&e), 152.0);
    EXPECT_EQ(e, SysError::None);
    EXPECT_FALSE(r.readNumber(&e));
    EXPECT_EQ(e, SysError::TypeMismatch);
    // Numbers beyond a double are an overflow, not a mismatch; tiny ones read as 0.
    for (int k = 0; k < 3; ++k) {
        e = SysError::None;
        EXPECT_FALSE(r.readNumber(&e)) << k;
        EXPECT_EQ(e, SysError::Overflow) << k;
    }
    e = SysError::None;
    EXPECT_EQ(r.readNumber(&e), 0.0);
    EXPECT_EQ(e, SysError::None);
    EXPECT_EQ(r.readNumber(&e), 32767.0);
    EXPECT_TRUE(r.atEnd());
    EXPECT_FALSE(r.readNumber(&e));
    EXPECT_EQ(e, SysError::InputPastEnd);
    EXPECT_FALSE(r.readNumber()); // no error place given
}

TEST(TextReader, AtEndIgnoresTrailingBlanksAndLineEnds) {
    const struct {
        const char* bytes;
        bool atEnd;
    } cases[] = {
        {"", true}, {"\r\n\r\n", true}, {" \t\r \n", true}, {"x", false}, {"\r\n\r\nx", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextReader(c.bytes).atEnd(), c.atEnd) << "bytes \"" << c.bytes << "\"";
}

TEST(TextReader, TrailingBlankLinesAfterTheLastRecord) {
    TextReader r("1,\"a\"\r\n\r\n  \r\n");
    EXPECT_FALSE(r.atEnd());
    EXPECT_EQ(r.readNumber(), 1.0);
    ASSERT_TRUE(r.readItem());
    EXPECT_TRUE(r.atEnd());
    // the reader of lines still sees them, the number reader does not
    EXPECT_EQ(r.readLine(), "");
    EXPECT_FALSE(r.readNumberItem());
    EXPECT_FALSE(r.readLine());
}

TEST(TextReader, ItemsAndLinesMixed) {
    TextReader r("3,\"title\"\r\nfree text, with comma\r\n1.5\r\nlast");
    EXPECT_EQ(r.readNumber(), 3.0);
    auto title = r.readItem();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text, "title");
    EXPECT_EQ(r.readLine(), "free text, with comma");
    EXPECT_EQ(r.readNumber(), 1.5);
    EXPECT_EQ(r.readLine(), "last");
    EXPECT_FALSE(r.readLine());
    EXPECT_FALSE(r.readItem());

    // Items read past the line ends a line search had found before.
    TextReader m("x\ny,\"q\"\rz\r\nw");
    EXPECT_EQ(m.readLine(), "x");
    EXPECT_EQ(m.readNumberItem()->text, "y");
    EXPECT_EQ(m.readItem()->text, "q");
    EXPECT_EQ(m.readLine(), "z");
    EXPECT_EQ(m.readLine(), "w");
}

// The mark Notepad's "UTF-8" and a spreadsheet's "CSV UTF-8" put before a text is none of it:
// kept, it was glued to the first line and item, and a first number read as no number.
TEST(TextReader, AByteOrderMarkBeforeTheTextIsNoText) {
    const char* const texts[] = {
        "", "12.5,3\r\n7,8\r\n", "\"Site\",1\r\n", "\r\n1 2\r\n", " \t-4 x\r\n", "abc", "\"open",
    };
    for (const std::string text : texts) {
        SCOPED_TRACE("text \"" + text + "\"");
        const std::string marked = std::string(rt::ByteOrderMark) + text;
        TextReader plain(text), withMark(marked);
        EXPECT_EQ(withMark.atEnd(), plain.atEnd());
        EXPECT_EQ(allLines(withMark), allLines(plain));
        TextReader plainItems(text), markedItems(marked);
        EXPECT_EQ(allItems(markedItems), allItems(plainItems));
        TextReader plainNumbers(text), markedNumbers(marked);
        EXPECT_EQ(allNumberItems(markedNumbers), allNumberItems(plainNumbers));
        TextReader plainNumber(text), markedNumber(marked);
        EXPECT_EQ(markedNumber.readNumber(), plainNumber.readNumber());
    }
    EXPECT_EQ(rt::lineItems(std::string(rt::ByteOrderMark) + "\"a\",2")->front().text, "a");
}

// The line each number item begins on, for a reader that names the line of a bad record.
TEST(TextReader, NumberItemLines) {
    const struct {
        std::string bytes;
        std::vector<std::size_t> lines;
    } cases[] = {
        {"1 2\r\n3", {1, 1, 2}},
        {"1,\r\n\r\n  2\r\n", {1, 3}},
        // CR LF is one line end, LF CR two
        {"1\n2\r3\r\n4\n\r5", {1, 2, 3, 4, 6}},
        // a quoted item running over a line end begins on its first line
        {"\"a\r\nb\",5\r\n6", {1, 2, 3}},
        {std::string(rt::ByteOrderMark) + "1\n2", {1, 2}},
        {"x\ty\n12abc 3", {1, 1, 2, 2}},
    };
    for (const auto& c : cases) {
        TextReader r(c.bytes);
        EXPECT_EQ(r.numberItemLine(), 0u);
        std::vector<std::size_t> lines;
        rt::NumberText item;
        while (r.readNumberText(item))
            lines.push_back(r.numberItemLine());
        EXPECT_EQ(lines, c.lines) << "bytes \"" << c.bytes << "\"";
    }
}

// What a reader quotes when it names a bad record: the item and the whole line it began on (the
// mark no text of the first), and that line cut to one line of a message, never inside a
// character.
TEST(TextReader, QuotesTheLineOfABadItem) {
    TextReader r(std::string(rt::ByteOrderMark) + "1;2 3\r\n\"4\r\n5\",6\r7");
    rt::NumberText item;
    std::vector<std::string> seen;
    while (r.readNumberText(item))
        seen.push_back(std::string(r.numberItemText()) + "|" + std::string(r.numberItemLineText()));
    EXPECT_EQ(seen,
              (std::vector<std::string>{"1;2|1;2 3", "3|1;2 3", "4\r\n5|\"4", "6|5\",6", "7|7"}));
    // A line longer than one stretch of the search for its end, ended by a lone CR.
    const std::string longLine = "1" + std::string(600, ' ') + "2";
    TextReader longer(longLine + "\r3");
    ASSERT_TRUE(longer.readNumberText(item));
    EXPECT_EQ(longer.numberItemLineText(), longLine);
    EXPECT_EQ(rt::numberItemCount(" 1;2 ,3\t4,,5 "), 5u);

    const std::string e80(80, 'e');
    const std::string accents = "\xc3\xa9\xc3\xa9";
    const struct {
        std::string text, quoted;
    } cases[] = {
        {"  12,3 \t", "\"12,3\""},
        {e80, "\"" + e80 + "\""},
        {e80 + "f", "\"" + e80 + "...\""},
        {std::string(79, 'e') + accents, "\"" + std::string(79, 'e') + "\xc3\xa9...\""},
        {"a b \r\nc", "\"a b...\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::quotedExcerpt(c.text), c.quoted) << c.text;
}

// A file that begins with a mark holds as much text as one without: a text-file read lets the
// mark's three bytes past the limit, and only those; a plain read of bytes keeps the mark and
// counts it, as a bitmap's first bytes are no mark.
TEST(TextReader, AByteOrderMarkDoesNotCountAgainstTheLimit) {
    tavotest::TempDir dir;
    const std::string mark(rt::ByteOrderMark);
    const struct {
        std::string bytes;
        std::optional<std::string> text; // what a text-file read of at most 5 bytes gives
        std::optional<std::string> file; // what a plain read of at most 5 bytes gives
    } cases[] = {
        {"12345", "12345", "12345"},
        {"123456", std::nullopt, std::nullopt},
        {mark + "12345", mark + "12345", std::nullopt},
        {mark + "123456", std::nullopt, std::nullopt},
        {mark, mark, mark},
        {"12" + mark, "12" + mark, "12" + mark},
        {"123" + mark, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        dir.write("f.txt", c.bytes);
        SysError e = SysError::None;
        EXPECT_EQ(rt::readTextFile(dir / "f.txt", 5, &e), c.text);
        EXPECT_EQ(e, c.text ? SysError::None : SysError::OutOfMemory);
        e = SysError::None;
        EXPECT_EQ(rt::readFile(dir / "f.txt", 5, &e), c.file);
        EXPECT_EQ(e, c.file ? SysError::None : SysError::OutOfMemory);
        e = SysError::None;
        auto r = TextReader::open(dir / "f.txt", 5, &e);
        EXPECT_EQ(r.has_value(), c.text.has_value());
        EXPECT_EQ(e, c.text ? SysError::None : SysError::OutOfMemory);
    }
    EXPECT_FALSE(rt::readTextFile(dir / "missing.txt", 5, nullptr));
}

// The lead of a text file: the lines a plain lead of the same limit gives, taken from after a
// mark where the file begins with one, at every limit about the lines' ends.
TEST(TextReader, LeadingTextLinesLeaveTheMarkOutOfTheLimit) {
    tavotest::TempDir dir;
    const std::string mark(rt::ByteOrderMark);
    for (const std::string text :
         {"ab\r\ncd\r\nef", "a\nbcdef\n", "abcdef", "ab\r\n\r\ncd\r", "\r\n"}) {
        dir.write("plain.txt", text);
        dir.write("marked.txt", mark + text);
        for (std::size_t limit = 1; limit <= text.size() + 4; ++limit) {
            SCOPED_TRACE("text \"" + text + "\" limit " + std::to_string(limit));
            const auto lead = rt::readLeadingLines(dir / "plain.txt", limit);
            ASSERT_TRUE(lead);
            EXPECT_EQ(rt::readLeadingTextLines(dir / "plain.txt", limit), lead);
            EXPECT_EQ(rt::readLeadingTextLines(dir / "marked.txt", limit), mark + *lead);
        }
    }
}

TEST(TextReader, OpenReadsTheFileOrReportsWhy) {
    tavotest::TempDir dir;
    ASSERT_EQ(rt::replaceFile(dir / "f.txt", "7,\"x\"\r\n"), SysError::None);

    SysError e = SysError::None;
    auto r = TextReader::open(dir / "f.txt", 100, &e);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->readNumber(), 7.0);

    EXPECT_FALSE(TextReader::open(dir / "missing.txt", 100, &e));
    EXPECT_EQ(e, SysError::FileNotFound);
    EXPECT_FALSE(TextReader::open(dir / "no" / "f.txt", 100, &e));
    EXPECT_EQ(e, SysError::PathNotFound);
    EXPECT_FALSE(TextReader::open(dir / "missing.txt", 100, nullptr));
}

} // namespace
