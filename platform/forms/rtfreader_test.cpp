// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/rtfreader.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// Exercises forms::loadRtf on short RTF fragments, damaged input and one full sample page. In most
// tests a table supplies a body, rtf() wraps it into a single outer group, read() loads it into a
// fresh QTextDocument, and the result is compared through blocks() or text() for the wording and
// formatOf() for the character formatting. Where a test needs its own header words or broken
// syntax it spells out the whole document instead. The tests share only the constant sample page,
// so they can run in any order.
QByteArray rtf(const char* body) {
    return QByteArray("{\\rtf1\\ansi ") + body + "}";
}

// A failed load is recorded with EXPECT rather than ASSERT because gtest's ASSERT macros need a
// function returning void. The caller therefore gets a document in either case, and a table loop
// goes on to its next row.
std::unique_ptr<QTextDocument> read(const QByteArray& data) {
    auto doc = std::make_unique<QTextDocument>();
    EXPECT_TRUE(forms::loadRtf(*doc, data)) << data.constData();
    return doc;
}

// Block texts as they are stored: unlike toPlainText() this keeps no-break spaces and line
// separators.
std::vector<std::string> blocks(const QTextDocument& doc) {
    // An empty QTextDocument still has one block, so empty input yields {""} and not an empty
    // vector.
    std::vector<std::string> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        out.push_back(b.text().toStdString());
    return out;
}

// The separator depends on whether out already holds text, so empty blocks at the start leave no
// trace: {"", "a"} gives "a", while {"a", "", "b"} gives "a\n\nb". Tests about paragraph structure
// compare blocks() instead.
std::string text(const QTextDocument& doc) {
    std::string out;
    for (const std::string& b : blocks(doc))
        out += (out.empty() ? "" : "\n") + b;
    return out;
}

// The format of the first occurrence of word, which must be written as one run.
QTextCharFormat formatOf(const QTextDocument& doc, const char* word) {
    // The search also matches inside longer words, so a test word must not occur earlier as part
    // of another one. That is why "red" has to come before "stillred" in the colour test.
    const QTextCursor found =
        doc.find(QString::fromUtf8(word), 0, QTextDocument::FindCaseSensitively);
    if (found.isNull()) {
        ADD_FAILURE() << "\"" << word << "\" is not in the document: " << text(doc);
        return {};
    }
    // QTextCursor::charFormat() describes the character before the cursor. For a word at positions
    // 4 to 8 the cursors stand at 5 and 8 and so report its first and last characters; a change of
    // format strictly between the two would go unnoticed.
    QTextCursor first(found), last(found);
    first.setPosition(found.selectionStart() + 1);
    last.setPosition(found.selectionEnd());
    EXPECT_EQ(first.charFormat(), last.charFormat()) << "\"" << word << "\" is split";
    return first.charFormat();
}

// A help page that uses every feature the reader knows of.
const QByteArray sample =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\r\n"
    "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman Times New Roman{\\*\\falt "
    "Times};}}\r\n"
    "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
    "{\\*\\generator Riched20 10.0;}{\\info{\\title Salinity}{\\author Someone}}\r\n"
    "{\\stylesheet{\\s0 Normal;}}\r\n"
    "\\pard\\qc\\b\\fs32 Soil salinity survey\\b0\\par\r\n"
    "\\pard\\ql\\fs24 Readings in dS/m \\u8805?\\~4 are \\cf1 saline\\cf0 ; see "
    "{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt {\\ul help}}}.\\par\r\n"
    "{\\pict\\pngblip\\bin4 {}}{}\\f1 caf\\'e9 \\'93quoted\\'94\\line\\tab{\\i italic}\\par\r\n"
    "}";

// The signature has to be the very first bytes, complete and in lower case: a leading blank, a
// missing brace, capitals or a signature further along all lead to rejection.
TEST(LoadRtf, RejectsWhatIsNotRtfAndLeavesTheDocumentAlone) {
    const char* const cases[] = {"",
                                 "{",
                                 "{\\rt",
                                 "plain text",
                                 " {\\rtf1 x}",
                                 "{\\RTF1 x}",
                                 "\\rtf1 x}",
                                 "<html>{\\rtf1}</html>"};
    for (const char* c : cases) {
        QTextDocument doc;
        // Text placed beforehand shows that a rejected load neither clears nor edits the document.
        doc.setPlainText("kept");
        EXPECT_FALSE(forms::loadRtf(doc, c)) << c;
        EXPECT_EQ(doc.toPlainText(), "kept") << c;
    }
}

TEST(LoadRtf, ReplacesWhatTheDocumentHeld) {
    QTextDocument doc;
    // Two old paragraphs are used so that a leftover block would show up as well as leftover text.
    doc.setPlainText("old\nlines");
    ASSERT_TRUE(forms::loadRtf(doc, rtf("new")));
    EXPECT_EQ(blocks(doc), std::vector<std::string>{"new"});
}

// \par ends a paragraph, and a new block appears only when something follows, so "One\par Two\par
// " has two blocks and "\par\par " has two empty ones. Bare line ends in the source vanish,
// whereas a backslash before a line end acts as \par. Table cells end in a tab and rows in a
// paragraph break.
TEST(LoadRtf, ParagraphsAndBreaks) {
    const struct {
        const char* body;
        std::vector<std::string> blocks;
    } cases[] = {
        {"One\\par Two\\par Three", {"One", "Two", "Three"}},
        {"One\\par Two\\par ", {"One", "Two"}}, // the closing \par opens nothing
        {"One\\par\\par Two", {"One", "", "Two"}},
        {"", {""}},
        {"\\par\\par ", {"", ""}},
        {"Al\r\npha\nbet\r", {"Alphabet"}},
        {"One\\line Two\\tab Three", {"One\u2028Two\tThree"}},
        {"One\\\nTwo\\\r\nThree", {"One", "Two", "Three"}},
        {"a\\cell b\\cell\\row c", {"a\tb\t", "c"}},
        {"{One\\par}{Two}", {"One", "Two"}},
    };
    // Whole block lists are compared because text() would hide empty blocks at the start.
    for (const auto& c : cases)
        EXPECT_EQ(blocks(*read(rtf(c.body))), c.blocks) << c.body;
}

TEST(LoadRtf, EscapesAndControlWordSyntax) {
    const struct {
        const char* body;
        const char* text;
    } cases[] = {
        {"a\\\\b\\{c\\}", "a\\b{c}"},
        {"caf\\'e9", "caf\u00e9"},
        {"caf\\'E9", "caf\u00e9"},
        {"\\'93q\\'94", "\u201cq\u201d"},
        {"\\'80\\'85\\'8a\\'99\\'9f", "\u20ac\u2026\u0160\u2122\u0178"},
        {"\\'a0\\'ff\\'41", "\u00a0\u00ffA"},
        {"a\\'81b", "ab"}, // unassigned in Windows-1252
        {"a\\~b", "a\u00a0b"},
        {"over\\-long", "overlong"},
        {"well\\_known", "well-known"},
        {"\\lquote x\\rquote  \\ldblquote y\\rdblquote", "\u2018x\u2019 \u201cy\u201d"},
        {"\\bullet\\endash\\emdash", "\u2022\u2013\u2014"},
        {"\\unknown x", "x"},
        {"\\unknown12 x", "x"},
        {"\\unknown-12 x", "x"},
        {"\\unknown  x", " x"}, // only one blank belongs to the word
        {"\\unknown12x", "x"},
        {"\\unknown-x", "-x"}, // a minus without digits is text
        {"\\b0x", "x"},
        {"a\\*b", "a"}, // a destination mark hides the rest of its group
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(*read(rtf(c.body))), c.text) << c.body;
}

TEST(LoadRtf, UnicodeCharactersSkipTheirFallback) {
    const struct {
        const char* body;
        const char* text;
    } cases[] = {
        {"\\u8364?", "\u20ac"},
        {"\\u8364?x", "\u20acx"},
        {"\\u8364\\'80x", "\u20acx"},      // an escape is one fallback character
        {"\\u8364\\unknown x", "\u20acx"}, // and so is a control word
        {"\\u233 ex", "\u00e9x"},          // the blank delimits the word
        {"\\uc0\\u233 x", "\u00e9x"},
        {"\\uc2\\u8364ab c", "\u20ac c"},
        {"{\\uc2\\u8364 ab}{\\u8364 ab}", "\u20ac\u20acb"}, // \uc ends with its group
        {"\\u-3913?", "\uf0b7"},
        {"\\u-10179?\\u-8704?", "\U0001F600"}, // a surrogate pair
        {"{\\uc3\\u8364 a}b", "\u20acb"},      // fallback never crosses a brace
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(*read(rtf(c.body))), c.text) << c.body;
}

TEST(LoadRtf, CharacterFormattingIsRestoredAtGroupEnd) {
    // All the words sit in one document, so each also checks what its predecessors left switched
    // on. "again" must lose the italic of the inner group but keep the bold of the outer one, and
    // "reset" shows \plain clearing three properties at once.
    const auto doc = read(rtf("plain {\\b bold {\\i both} again} after \\ul ulon\\ul0 uloff "
                              "\\ul ultwo\\ulnone none \\i ital\\i0 roman \\b\\i\\ul all\\plain "
                              "reset \\b1 numeric\\b0 zero"));
    const struct {
        const char* word;
        bool bold, italic, underline;
    } cases[] = {
        {"plain", false, false, false}, {"bold", true, false, false},
        {"both", true, true, false},    {"again", true, false, false},
        {"after", false, false, false}, {"ulon", false, false, true},
        {"uloff", false, false, false}, {"ultwo", false, false, true},
        {"none", false, false, false},  {"ital", false, true, false},
        {"roman", false, false, false}, {"all", true, true, true},
        {"reset", false, false, false}, {"numeric", true, false, false},
        {"zero", false, false, false},
    };
    for (const auto& c : cases) {
        const QTextCharFormat f = formatOf(*doc, c.word);
        // Only bold or not bold is compared, so a format that sets no weight counts as not bold.
        EXPECT_EQ(f.fontWeight() == QFont::Bold, c.bold) << c.word;
        EXPECT_EQ(f.fontItalic(), c.italic) << c.word;
        EXPECT_EQ(f.fontUnderline(), c.underline) << c.word;
    }
}

// \fs17 means 8.5 points. Zero and negative sizes are ignored, so "nought" and "minus" keep the
// 8.5 in force before them, while a number too large for 32 bits ends up at 1638 points. Without
// any \fs, and again after \plain, the size is 12.
TEST(LoadRtf, FontSizeIsInHalfPoints) {
    const auto doc = read(rtf("def {\\fs24 twelve} \\fs17 half {\\fs40 twenty} back \\fs0 "
                              "nought \\fs-4 minus \\fs99999999999 huge \\plain reset"));
    const struct {
        const char* word;
        double points;
    } cases[] = {
        {"def", 12},     {"twelve", 12}, {"half", 8.5},  {"twenty", 20}, {"back", 8.5},
        {"nought", 8.5}, {"minus", 8.5}, {"huge", 1638}, {"reset", 12},
    };
    // Exact comparison of doubles works here because halves are represented exactly in binary.
    for (const auto& c : cases)
        EXPECT_EQ(formatOf(*doc, c.word).fontPointSize(), c.points) << c.word;
}

TEST(LoadRtf, FontTableGivesFamilyAndStyleHint) {
    // The same table written with and without a group per font, and with the last ';'
    // missing.
    const char* const tables[] = {
        "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman\\fprq2 Times New Roman;}"
        "{\\f2\\fmodern Courier New;}{\\f3\\fnil Symbol;}}",
        "{\\fonttbl\\f0\\fswiss Arial;\\f1\\froman Times New Roman;\\f2\\fmodern Courier New;"
        "\\f3 Symbol}",
        "{\\fonttbl{\\f0\\fswiss Arial{\\*\\falt Helvetica};}{\\f1\\froman Times New Roman;}"
        "{\\f2\\fmodern Courier New}{\\f3 Symbol;}}",
    };
    // One set of expectations serves all three tables. \fnil and a missing family word both give
    // AnyStyle, and the alternative name inside \falt must not end up in the family name.
    const struct {
        const char* word;
        const char* family;
        QFont::StyleHint hint;
    } cases[] = {
        {"def", "Arial", QFont::SansSerif},        {"serif", "Times New Roman", QFont::Serif},
        {"mono", "Courier New", QFont::Monospace}, {"back", "Times New Roman", QFont::Serif},
        {"symbol", "Symbol", QFont::AnyStyle},     {"reset", "Arial", QFont::SansSerif},
    };
    for (const char* table : tables) {
        // The document is put together by hand because \deff0 has to stand in the header, ahead of
        // the font table.
        const auto doc = read(QByteArray("{\\rtf1\\ansi\\deff0") + table +
                              "def \\f1 serif {\\f2 mono} back {\\f3 symbol}\\plain reset}");
        for (const auto& c : cases) {
            const QTextCharFormat f = formatOf(*doc, c.word);
            EXPECT_EQ(f.fontFamilies().toStringList(), QStringList{c.family})
                << table << " " << c.word;
            EXPECT_EQ(f.fontStyleHint(), c.hint) << table << " " << c.word;
        }
        // Checking the text as well proves that no font name leaks into the page. "symbolreset"
        // has no gap because the blank after \plain belongs to the control word.
        EXPECT_EQ(text(*doc), "def serif mono back symbolreset") << table;
    }
}

TEST(LoadRtf, DefaultFontComesFromDeff) {
    // \deff1 is read before the table that defines font 1, so the number can be turned into a
    // family only later. "georgia" checks that \plain goes back to this default and not to font 0.
    const auto doc = read("{\\rtf1\\deff1{\\fonttbl{\\f0 Arial;}{\\f1\\froman Georgia;}}x "
                          "\\f0 arial\\plain georgia}");
    EXPECT_EQ(formatOf(*doc, "x").fontFamilies().toStringList(), QStringList{"Georgia"});
    EXPECT_EQ(formatOf(*doc, "arial").fontFamilies().toStringList(), QStringList{"Arial"});
    EXPECT_EQ(formatOf(*doc, "georgia").fontFamilies().toStringList(), QStringList{"Georgia"});
}

TEST(LoadRtf, ColourTableGivesForeground) {
    // The lone ';' at the start of the table is entry 0, the automatic colour, so \cf1 is red.
    // Components are clamped to 0..255, which turns 300, -5, 7 into 255, 0, 7. An index outside
    // the table, such as 9 or -1, falls back to the automatic colour.
    const auto doc = read(rtf("{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue0;"
                              "\\red300\\green-5\\blue7;}"
                              "auto \\cf1 red {\\cf2 green} stillred \\cf0 plain \\cf9 beyond "
                              "\\cf3 clamped \\cf-1 negative \\cf1 again\\plain reset"));
    const struct {
        const char* word;
        std::optional<QColor> colour; // none: the default text colour
    } cases[] = {
        {"auto", std::nullopt},          {"red", QColor(255, 0, 0)}, {"green", QColor(0, 128, 0)},
        {"stillred", QColor(255, 0, 0)}, {"plain", std::nullopt},    {"beyond", std::nullopt},
        {"clamped", QColor(255, 0, 7)},  {"negative", std::nullopt}, {"again", QColor(255, 0, 0)},
        {"reset", std::nullopt},
    };
    for (const auto& c : cases) {
        const QTextCharFormat f = formatOf(*doc, c.word);
        // The property itself is tested first because foreground() returns a default brush when
        // none is set, and its black could not be told from a black set on purpose.
        ASSERT_EQ(f.hasProperty(QTextFormat::ForegroundBrush), c.colour.has_value()) << c.word;
        if (c.colour) {
            EXPECT_EQ(f.foreground().color(), *c.colour) << c.word;
        }
    }
}

// Alignment carries over from paragraph to paragraph until \pard resets it, and the value in force
// at the closing \par applies to the whole paragraph. In "{\qc Grouped\par}After" the group's end
// restores left alignment before the second paragraph.
TEST(LoadRtf, ParagraphAlignment) {
    const auto L = Qt::AlignLeft, C = Qt::AlignHCenter, R = Qt::AlignRight, J = Qt::AlignJustify;
    const struct {
        const char* body;
        std::vector<Qt::Alignment> alignments;
    } cases[] = {
        {"\\qc Centre\\par Carried\\par\\pard Left\\par\\qr Right\\par\\qj Just\\par\\ql Back",
         {C, C, L, R, J, L}},
        {"Title\\qc\\par Body", {C, C}}, // the mark, not the first word, decides
        {"{\\qc Grouped\\par}After\\par", {C, L}},
        {"\\qr One\\par\\par\\pard Three", {R, R, L}},
    };
    for (const auto& c : cases) {
        const auto doc = read(rtf(c.body));
        std::vector<Qt::Alignment> got;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            got.push_back(b.blockFormat().alignment());
        // alignment() reports AlignLeft for a block with no alignment set, so an explicit \ql and
        // an untouched default both satisfy L.
        EXPECT_EQ(got, c.alignments) << c.body;
    }
}

// A group can be hidden because its destination is a known one, such as \info or \fldinst, or
// because \* marks it, in which case the word after it may be unknown. Groups nested inside are
// hidden too. With \bin3 the three bytes "{}}" are data, and only the brace after them closes the
// picture.
TEST(LoadRtf, HiddenDestinationsLeaveNoText) {
    const struct {
        const char* body;
        const char* text;
    } cases[] = {
        {"{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red1\\green2\\blue3;}"
         "{\\*\\generator x;}{\\info{\\title T}{\\author A}}Body",
         "Body"},
        {"{\\stylesheet{\\s0 Normal;}{\\s1 Heading 1;}}{\\*\\unknown stuff {nested}}Body", "Body"},
        {"{\\header hdr}{\\footerl ftr}{\\footnote note}{\\object obj}Body", "Body"},
        {"{\\listtable{\\list x}}{\\listoverridetable y}{\\*\\rsidtbl \\rsid1}Body", "Body"},
        {"{\\*\\themedata 0102}{\\*\\colorschememapping 3c3f}{\\*\\datastore 0105}"
         "{\\*\\latentstyles\\lsdstimax376{\\lsdlockedexcept Normal;}}{\\*\\xmlnsts x}Body",
         "Body"},
        {"{\\pict\\pngblip 89504e470d0a}Body", "Body"},
        {"{\\pict\\pngblip\\bin3 {}}}Body", "Body"}, // binary data may hold braces
        {"See {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}.", "See link."},
        {"See {\\field{\\fldinst PAGE}{\\fldrslt 4}}.", "See 4."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(*read(rtf(c.body))), c.text) << c.body;
}

TEST(LoadRtf, MalformedInputIsReadAsFarAsItGoes) {
    const struct {
        // The type is QByteArray rather than const char* for the sake of the last row: its
        // embedded NUL needs the explicit length 11, as a plain C string would end there.
        QByteArray data;
        const char* text;
    } cases[] = {
        {"{\\rtf", ""},
        {"{\\rtf1 a}b}c", "a"}, // nothing after the outermost group counts
        {"{\\rtf1 a}}}}", "a"},
        {"{\\rtf1 a{{{b", "ab"},
        {"{\\rtf1 a\\", "a"},
        {"{\\rtf1 a\\'", "a"},
        {"{\\rtf1 a\\'4", "a"},
        {"{\\rtf1 a\\'g1}", "ag1"},
        {"{\\rtf1 a\\u", "a"},
        {"{\\rtf1 a\\u-", "a-"}, // a minus without digits is text
        {"{\\rtf1 \\u99999999 ?x}", "x"},
        {"{\\rtf1 \\uc99999 \\u65 abc}", "A"},
        {"{\\rtf1 a\\bin999999999 b}", "a"},
        {"{\\rtf1 a\\bin-5 b}", "ab"},
        {"{\\rtf1 \\f-5 \\f99999999999999999999 x}", "x"},
        {"{\\rtf1 {\\*", ""},
        {"{\\rtf1 {\\fonttbl{\\f0 Ari", ""},
        {"{\\rtf1 {\\colortbl;\\red", ""},
        {QByteArray("{\\rtf1 a\0b}", 11), "ab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(*read(c.data)), c.text) << c.data.constData();
}

TEST(LoadRtf, DeepNestingIsRead) {
    // At this depth a reader that called itself for each group would risk running out of stack.
    // The text after the braces checks that every level was closed again, since "tail" must be
    // readable and not bold.
    const int depth = 100000;
    const QByteArray data =
        "{\\rtf1 " + QByteArray(depth, '{') + "deep" + QByteArray(depth, '}') + " tail {\\b bold}}";
    const auto doc = read(data);
    EXPECT_EQ(text(*doc), "deep tail bold");
    EXPECT_EQ(formatOf(*doc, "bold").fontWeight(), QFont::Bold);
    EXPECT_EQ(formatOf(*doc, "tail").fontWeight(), QFont::Normal);
}

TEST(LoadRtf, SampleHelpPage) {
    // The picture in the sample carries the four bytes "{}}{" as \bin4 data, so a miscounted brace
    // would hide or cut off the third paragraph.
    const auto doc = read(sample);
    EXPECT_EQ(blocks(*doc), (std::vector<std::string>{
                                "Soil salinity survey",
                                "Readings in dS/m \u2265\u00a04 are saline; see help.",
                                "caf\u00e9 \u201cquoted\u201d\u2028\titalic",
                            }));
    EXPECT_EQ(doc->begin().blockFormat().alignment(), Qt::AlignHCenter);
    // \fs32 is in half-points, hence 16.
    EXPECT_EQ(formatOf(*doc, "survey").fontPointSize(), 16);
    EXPECT_EQ(formatOf(*doc, "survey").fontWeight(), QFont::Bold);
    EXPECT_EQ(formatOf(*doc, "saline").foreground().color(), QColor(255, 0, 0));
    EXPECT_TRUE(formatOf(*doc, "help").fontUnderline());
    EXPECT_EQ(formatOf(*doc, "quoted").fontFamilies().toStringList(),
              QStringList{"Times New Roman"});
    EXPECT_TRUE(formatOf(*doc, "italic").fontItalic());
}

// Whatever the cut, only the page's own text appears: nothing from the tables, the hidden
// destinations or the syntax.
TEST(LoadRtf, EveryTruncationOfAPageLoads) {
    // None of these strings occurs in the visible text. The semicolon is listed doubled because
    // the page itself contains a single one after "saline".
    const char* const hidden[] = {"Arial",     "Times", "Riched", "Salinity", "Someone", "Normal",
                                  "HYPERLINK", "swiss", "\\",     "{",        "}",       ";;"};
    // Every prefix is tried, from no bytes to the whole page. "{\rtf" is five bytes long, so
    // loading must fail for lengths 0 to 4 and succeed from 5 on.
    for (qsizetype n = 0; n <= sample.size(); ++n) {
        const QByteArray cut = sample.left(n);
        QTextDocument doc;
        ASSERT_EQ(forms::loadRtf(doc, cut), n >= 5) << cut.constData();
        const std::string got = text(doc);
        for (const char* h : hidden)
            EXPECT_EQ(got.find(h), std::string::npos) << h << " in: " << got;
    }
}

TEST(LoadRtf, ScrambledPagesLoad) {
    // Mostly characters that mean something in RTF syntax, so that changes tend to hit braces,
    // escapes and numbers, along with two bytes outside ASCII.
    const char alphabet[] = "{}\\'*;- 0123456789abcdefuclinrtp\r\n\x80\xff";
    // A fixed seed makes a failure repeatable. The values are reduced with % because the standard
    // fixes the output of mt19937 but not that of its distributions.
    std::mt19937 random(20240611);
    for (int round = 0; round < 500; ++round) {
        QByteArray data = sample;
        const int changes = 1 + int(random() % 12);
        for (int k = 0; k < changes; ++k) {
            // Starting at 5 leaves the "{\rtf" signature intact, which is why every scrambled page
            // must still return true.
            const qsizetype at = 5 + qsizetype(random() % (data.size() - 5));
            // The -1 leaves out the literal's terminating NUL. Writing through data detaches it
            // from sample, so each round starts from the unchanged page.
            data[at] = alphabet[random() % (sizeof alphabet - 1)];
        }
        QTextDocument doc;
        EXPECT_TRUE(forms::loadRtf(doc, data)) << data.constData();
    }
}

} // namespace
