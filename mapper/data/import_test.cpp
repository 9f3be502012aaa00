// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapper/data/import.h"

#include "testing/tempdir.h"

#include <gtest/gtest.h>

namespace {

using namespace mapper;

// A grid survey file with one logged signal and its component score.
const char* logGrid = "3,2,\"G\",\"log\"\r\n\"ln(EM)\",\"1st-PCS\"\r\n"
                      "1,0,10,20,.5,-1.2\r\n2,3,11,21,0,0.3\r\n3,9,12,22,-1,2\r\n";

// Writes small survey and prediction files into a temporary folder, imports them and checks the
// values, labels, notes and errors that come back. The read helper takes the file's text, its kind
// and whether to back-transform, and returns the import's result without touching any shared
// table. Tests that need a progress callback or a huge file call readImportFile themselves. The
// label rules and the commit into the shared data need no file, so their tests stand outside this
// fixture.
struct Import : ::testing::Test {
    tavotest::TempDir dir;
    ImportResult read(const char* name, const std::string& text, InputKind kind, bool back) {
        dir.write(name, text);
        return readImportFile(kind, dir / name, back);
    }
};

TEST_F(Import, BackTransformsTheSignalAndCleansItsLabel) {
    auto r = read("a.svy", logGrid, InputKind::Survey, true);
    ASSERT_TRUE(r.ok) << r.message;
    // A grid survey record reads site ID, design code, X, Y, signal, score. The first one,
    // 1,0,10,20,.5,-1.2, therefore puts 0.5 in matrix column 2 and the score in column 3.
    const ImportedFile& f = r.file;
    EXPECT_EQ(f.data(0, 0), 10);
    EXPECT_EQ(f.data(0, 1), 20);
    EXPECT_DOUBLE_EQ(f.data(0, 2), 1.6487212707001282);  // e^0.5
    EXPECT_EQ(f.data(0, 3), -1.2);                       // the score stays
    EXPECT_DOUBLE_EQ(f.data(2, 2), 0.36787944117144233); // e^-1
    EXPECT_EQ(f.labels, (std::vector<std::string>{"EM", "1st-PCS"}));
    EXPECT_EQ(f.note, LabelNote::None);
    EXPECT_FALSE(f.logScale);
    EXPECT_EQ(f.designCodes, (std::vector<int>{0, 3, 9}));

    // With the box clear the same file keeps its logs and its label, and logScale records that the
    // values are still logs.
    auto clear = read("b.svy", logGrid, InputKind::Survey, false);
    ASSERT_TRUE(clear.ok);
    EXPECT_EQ(clear.file.data(0, 2), 0.5);
    EXPECT_EQ(clear.file.labels[0], "ln(EM)");
    EXPECT_EQ(clear.file.note, LabelNote::None);
    EXPECT_TRUE(clear.file.logScale);
}

TEST_F(Import, NotesWhenLabelsOrScaleDoNotMatchTheBox) {
    // The scale tag alone decides that the values are logs: 1 becomes e although the label "EM"
    // shows no log notation. As no label could be cleaned, the note leaves that to the user.
    auto plain =
        read("c.svy", "1,2,\"G\",\"log\"\n\"EM\",\"PC\"\n1 0 0 0 1 1\n", InputKind::Survey, true);
    ASSERT_TRUE(plain.ok);
    EXPECT_EQ(plain.file.note, LabelNote::AdjustByHand);
    EXPECT_DOUBLE_EQ(plain.file.data(0, 2), 2.718281828459045);

    // The reverse case: the label looks logged but the tag is "none", so neither the value nor the
    // label is changed.
    auto none = read("d.svy", "1,2,\"G\",\"none\"\n\"ln(EM)\",\"PC\"\n1 0 0 0 1 1\n",
                     InputKind::Survey, true);
    ASSERT_TRUE(none.ok);
    EXPECT_EQ(none.file.note, LabelNote::NotLogged);
    EXPECT_EQ(none.file.data(0, 2), 1);
    EXPECT_EQ(none.file.labels[0], "ln(EM)");
    EXPECT_FALSE(none.file.logScale);
}

// Both value columns are transformed here, 0 to 1 and 1 to e, where a survey file with two columns
// would keep its second as a score. The two labels also lose their notation by different rules,
// "ln(" and "log(".
TEST_F(Import, PredictionFilesBackTransformEveryValue) {
    auto r = read("p.prd",
                  "2,2,\"T\",\"ECe\",\"log\"\n\"ln(ECe(30))\",\"log(ECe(ave))\"\n"
                  "   7    3    1.5   -2   0.0000  1.0000  \n   8    5    1   2   2  0  \n",
                  InputKind::Prediction, true);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(r.file.transect);
    EXPECT_EQ(r.file.lineNums, (std::vector<int>{3, 5}));
    EXPECT_EQ(r.file.data(0, 2), 1);
    EXPECT_DOUBLE_EQ(r.file.data(0, 3), 2.718281828459045);
    EXPECT_EQ(r.file.labels, (std::vector<std::string>{"ECe(30)", "ECe(ave)"}));
    EXPECT_TRUE(r.file.designCodes.empty());
}

TEST_F(Import, TellsProgressEveryHundredRecords) {
    std::string text = "250,1,\"T\",\"none\"\n\"EM\"\n";
    for (int i = 1; i <= 250; ++i)
        text += std::to_string(i) + " 1 0 " + std::to_string(i) + " 0 1\n";
    dir.write("l.svy", text);
    std::vector<int> told;
    auto r =
        readImportFile(InputKind::Survey, dir / "l.svy", false, [&](int n) { told.push_back(n); });
    ASSERT_TRUE(r.ok) << r.message;
    // There is no closing call for the last 50 records, so a caller that shows the total has to
    // set it after the import returns.
    EXPECT_EQ(told, (std::vector<int>{100, 200}));
}

TEST_F(Import, FailedFilesReturnOnlyTheError) {
    // The header promises 20 records and only 10 follow.
    std::string short10 = "20,1,\"G\",\"none\"\n\"EM\"\n";
    for (int i = 1; i <= 10; ++i)
        short10 += std::to_string(i) + ",0,1,2,3\n";
    // The three overflows arise in different places. The signal 800 and the prediction value 710
    // are too large for the exponential, while the third file is tagged "none" and is never
    // transformed, so its design code 40000 is refused by the reader.
    const struct {
        std::string text;
        InputKind kind;
        std::string error;
    } cases[] = {
        {short10, InputKind::Survey, "Input past end of file"},
        {"1,2,\"G\",\"log\"\n\"EM\",\"PC\"\n1,0,1,2,800,0\n", InputKind::Survey, "Overflow"},
        {"1,1,\"G\",\"none\"\n\"EM\"\n1,40000,1,2,3\n", InputKind::Survey, "Overflow"},
        {"1,1,\"G\",\"r\",\"log\"\n\"EM\"\n1,1,2,710\n", InputKind::Prediction, "Overflow"},
    };
    for (const auto& c : cases) {
        auto r = read(c.kind == InputKind::Survey ? "e.svy" : "e.prd", c.text, c.kind, true);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.error) << c.text;
        EXPECT_EQ(r.file.rows, 0);
    }
    // Taken in whole, a file larger than memory threw bad_alloc out of the import.
    for (InputKind kind : {InputKind::Survey, InputKind::Prediction}) {
        // 64 shifted left by 30 is 68719476736 bytes, the size named in the message, against a
        // limit of 33554432 bytes, or 32 MiB.
        const rt::Path p = dir.sparse(kind == InputKind::Survey ? "huge.svy" : "huge.prd",
                                      std::uintmax_t{64} << 30, "1,1,\"G\",\"none\"\n");
        auto r = readImportFile(kind, p, false);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, "File too large (68719476736 bytes; at most 33554432 can be read)");
        EXPECT_EQ(r.file.rows, 0);
    }
}

// Read item by item, one decimal comma left by an editor in a decimal-comma locale split a
// number in two and every later record took its items one place along: site IDs from rounded
// readings, rows from site IDs, X from row numbers, and the file was taken without a word.
TEST_F(Import, ALineHoldingMoreThanItsRecordIsRefusedByItsNumber) {
    const auto example = [](const char* name) {
        return rt::readFile(rt::Path(TAVO_EXAMPLES_DIR) / name, tavotest::AnyTestFile).value();
    };
    // The text is taken by value, so each case alters its own copy of the example. Only the first
    // occurrence is replaced, and a text that lacks it makes replace throw.
    const auto withComma = [](std::string text, const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::string prd = example("NF01ece.prd");
    const std::string svy = example("NF01data.svy");
    const std::string lastPrd = "   2939    25    634396.31    4078294.58   1.8145  1.9468  "
                                "2.0827  2.0931  2.0225  \r\n";
    ASSERT_TRUE(prd.ends_with(lastPrd));
    const struct {
        const char* name;
        std::string text;
        InputKind kind;
        std::string error; // "": read
        int rows = 0;
    } cases[] = {
        {"the example as it is", prd, InputKind::Prediction, "", 2918},
        {"one decimal comma", withComma(prd, "634016.13", "634016,13"), InputKind::Prediction,
         "Line 7 holds 10 items where a record of this file has 9: \"5    1    634016,13    "
         "4078006   0.9369  0.7290  0.5175  0.3699  0.6683\". The comma of \"634016,13\" parts two "
         "items: if it is a decimal comma, numbers in this file take a decimal point."},
        {"a decimal comma in the survey file", withComma(svy, "634016.13", "634016,13"),
         InputKind::Survey,
         "Line 7 holds 10 items where a record of this file has 9: \"5    1    0    634016,13    "
         "4078006    3.47041    3.57711   -2.554   -1.28472\". The comma of \"634016,13\" parts "
         "two items: if it is a decimal comma, numbers in this file take a decimal point."},
        {"a decimal comma in the last record",
         withComma(prd, lastPrd,
                   "   2939    25    634396,31    4078294.58   1.8145  1.9468  "
                   "2.0827  2.0931  2.0225  \r\n"),
         InputKind::Prediction,
         "Line 2920 holds 10 items where a record of this file has 9: \"2939    25    "
         "634396,31    4078294.58   1.8145  1.9468  2.0827  2.0931  2.0225\". The comma of "
         "\"634396,31\" parts two items: if it is a decimal comma, numbers in this file take a "
         "decimal point."},
        // a record short of items still takes them from the next line, and what follows the
        // last record's line is not read
        {"records over line ends", "2,1,\"T\",\"r\",\"none\"\n\"a\"\n1 1\n0 0 5\n2 1 0 0 6\njunk\n",
         InputKind::Prediction, "", 2},
        {"two records beginning on one line",
         "2,1,\"T\",\"r\",\"none\"\n\"a\"\n1 1 0 0 5 2 1\n0 0 6\n", InputKind::Prediction,
         "Line 3 holds 7 items where a record of this file has 5: \"1 1 0 0 5 2 1\"."},
        {"a semicolon", "1,1,\"G\",\"r\",\"none\"\r\n\"a\"\r\n1;0 0 5\r\n", InputKind::Prediction,
         "Type mismatch on line 3: \"1;0\" is not a number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = read(c.kind == InputKind::Survey ? "f.svy" : "f.prd", c.text, c.kind, true);
        EXPECT_EQ(r.ok, c.error.empty());
        EXPECT_EQ(r.message, c.error);
        // A refused file must report zero rows, even when the bad line is its last and all the
        // records before it were good.
        EXPECT_EQ(r.file.rows, c.rows);
    }
}

TEST(ImportRules, ExtensionsAndLabels) {
    EXPECT_TRUE(extensionFits(InputKind::Survey, "/d/x.svy"));
    EXPECT_FALSE(extensionFits(InputKind::Survey, "/d/x.SVY"));
    EXPECT_FALSE(extensionFits(InputKind::Survey, "/d/x.prd"));
    EXPECT_TRUE(extensionFits(InputKind::Prediction, "x.prd"));
    // A path shorter than three characters has to be turned away before the last three are taken,
    // since the start position would wrap below zero.
    EXPECT_FALSE(extensionFits(InputKind::Prediction, "rd"));

    std::string longLabel = "abcdefghijklmnopqrst";
    Label_Len(longLabel);
    EXPECT_EQ(longLabel, "abcdefghijklmnop");
    std::string accented = "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
                           "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9xy";
    // The label holds eighteen characters in 34 bytes. A cut at 16 bytes would have kept only
    // eight of the accented letters.
    Label_Len(accented);
    EXPECT_EQ(accented.size(), 32u); // sixteen two-byte characters

    // The edges of the length checks: "ln(" is too short for the bracket rule and loses just "ln",
    // a bare "ln" stays because nothing would be left of it, and "log()" stays because its
    // brackets are empty. Matching is by case, so "LN(EM)" is kept.
    const struct {
        const char* in;
        const char* out;
    } rules[] = {
        {"ln(EM)", "EM"},   {"lnEMv", "EMv"},     {"log(ECe)", "ECe"}, {"ln(", "("},
        {"ln", "ln"},       {"LN(EM)", "LN(EM)"}, {"log()", "log()"},  {"ln(a)b", "(a)b"},
        {"log(a", "log(a"}, {"x", "x"},
    };
    for (const auto& r : rules) {
        std::vector<std::string> labels{r.in};
        const bool changed = FixLabelLogs(labels, 1);
        EXPECT_EQ(labels[0], r.out) << r.in;
        // The return value must be true exactly when the label differs from what went in.
        EXPECT_EQ(changed, std::string(r.in) != r.out) << r.in;
    }
}

TEST(ImportRules, CommitKeepsWhatTheFileDoesNotCarry) {
    MapData d;
    d.RowDesignCode = {5, 5};
    d.SvySignalCount = 2;
    d.LineCount = 7;
    d.LinePoints.assign(8, 1);
    ImportedFile prd;
    // transect keeps its default of false, so this commit replaces neither the line count nor,
    // being a prediction, the design codes and signal count.
    prd.kind = InputKind::Prediction;
    prd.rows = 1;
    prd.cols = 3;
    prd.labels = {"a", "b", "c"};
    prd.data.reset(1, 5);
    prd.siteIds = {1};
    prd.lineNums = {0};
    commitImport(d, std::move(prd));
    EXPECT_EQ(d.RowDesignCode, (std::vector<int>{5, 5}));
    EXPECT_EQ(d.SvySignalCount, 2);
    EXPECT_EQ(d.LineCount, 7);
    EXPECT_EQ(d.InputType, InputKind::Prediction);

    // Survey signal counts: columns / 2, halves to even.
    for (auto [cols, signals] : {std::pair{1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 2}, {7, 4}}) {
        // Each pass commits into the same d, so a count left over from the pass before would show
        // up as a wrong one here.
        ImportedFile svy;
        svy.kind = InputKind::Survey;
        svy.transect = true;
        svy.rows = 2;
        svy.cols = cols;
        svy.labels.assign(static_cast<std::size_t>(cols), "s");
        svy.data.reset(2, cols + 2);
        // The line count comes from the last row, hence 4 for two rows, with one more entry than
        // that in LinePoints.
        svy.lineNums = {1, 4};
        commitImport(d, std::move(svy));
        EXPECT_EQ(d.SvySignalCount, signals) << cols;
        EXPECT_EQ(d.LineCount, 4);
        EXPECT_EQ(d.LinePoints.size(), 5u);
    }
}

} // namespace
