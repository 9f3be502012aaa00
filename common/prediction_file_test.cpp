// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/prediction_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace common;

TEST(PredictionFile, WritesTheLayoutByteForByte) {
    PrdFile t;
    t.numSites = 2;
    t.typeLetter = "T";
    t.responseName = "ECe";
    t.scaleTag = "log";
    t.labels = {"ln(ECe(30))", "ln(ECe(ave))"};
    t.records = {{7, 3, 1.5, -2, {0.12345, -1}}, {8, 12, 100, 0.5, {2, 3.33335}}};
    EXPECT_EQ(prdText(t).bytes, "2,2,\"T\",\"ECe\",\"log\"\r\n"
                                "\"ln(ECe(30))\",\"ln(ECe(ave))\"\r\n"
                                "   7    3    1.5   -2   0.1235  -1.0000  \r\n"
                                "   8    12    100    .5   2.0000  3.3334  \r\n");

    PrdFile g;
    g.numSites = 1;
    g.responseName = "SP";
    g.labels = {"SP(0.5)"};
    g.records = {{11, 0, -3.25, 4, {41}}};
    EXPECT_EQ(prdText(g).bytes, "1,1,\"G\",\"SP\",\"none\"\r\n"
                                "\"SP(0.5)\"\r\n"
                                "   11   -3.25    4   41.0000  \r\n");

    // A transect header of a big survey and a grid record of another soil variable.
    PrdFile big;
    big.numSites = 1234;
    big.typeLetter = "T";
    big.responseName = "ECe";
    big.scaleTag = "log";
    big.labels = {"a", "b", "c", "d"};
    EXPECT_EQ(prdText(big).bytes.substr(0, 24), "1234,4,\"T\",\"ECe\",\"log\"\r\n");
    g.labels = {"v1", "v2"};
    g.records = {{12, 0, 3, 12.5, {1.23456, -0.5}}};
    const std::string gt = prdText(g).bytes;
    EXPECT_EQ(gt.substr(gt.rfind("\r\n", gt.size() - 3) + 2),
              "   12    3    12.5   1.2346  -0.5000  \r\n");
}

TEST(PredictionFile, ReadsItemsWhateverTheLines) {
    // Records broken over lines and joined on one, a lower-case type letter, commas and
    // blanks mixed: the reader takes items in sequence (an unquoted text runs to a comma).
    auto r = readPrdText("2 1 t,ECe , none\n\"a b\"\n5, 1\n 10 20 1.25 6 2\r\n30 40 -7\n9 9 9");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.file.typeLetter, "t");
    EXPECT_EQ(r.file.responseName, "ECe");
    ASSERT_EQ(r.file.labels, std::vector<std::string>{"a b"});
    ASSERT_EQ(r.file.records.size(), 2u);
    EXPECT_EQ(r.file.records[0].siteId, 5);
    EXPECT_EQ(r.file.records[0].line, 1);
    EXPECT_EQ(r.file.records[0].x, 10);
    EXPECT_EQ(r.file.records[0].values, std::vector<double>{1.25});
    EXPECT_EQ(r.file.records[1].siteId, 6);
    EXPECT_EQ(r.file.records[1].values, std::vector<double>{-7});

    // What the writer writes, the reader reads back.
    PrdFile g;
    g.numSites = 1;
    g.labels = {"x", "y"};
    g.records = {{11, 0, -3.25, 4, {41, 0.5}}};
    auto back = readPrdText(prdText(g).bytes);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.file.records[0].x, -3.25);
    EXPECT_EQ(back.file.records[0].values, (std::vector<double>{41, 0.5}));
}

// The header's texts stand between double quotes. Every name the writers take comes back from
// the readers as it was; a name that would end its item early or split its line is refused with
// nothing written: the calibration and map programs would otherwise refuse the saved file.
TEST(PredictionFile, EveryNameTheWritersTakeReadsBack) {
    std::vector<std::string> names = {"",   " ",           " lead",       "trail ", "a,b",
                                      "\t", "\xC2\xB5S/m", "ln(ECe(30))", "'1:1'"};
    for (char c = ' '; c <= '~'; ++c)
        if (c != '"')
            names.push_back(std::string(1, c) + "ECe" + c);
    for (const std::string& name : names) {
        PrdFile p;
        p.numSites = 1;
        p.typeLetter = "T";
        p.responseName = name;
        p.labels = {name, name + "(ave)"};
        p.records = {{1, 2, 3, 4, {5, 6}}};
        const PrdFileText pt = prdText(p);
        ASSERT_TRUE(pt.ok) << name << ": " << pt.message;
        const PrdReadResult pr = readPrdText(pt.bytes);
        ASSERT_TRUE(pr.ok) << name << ": " << pr.message;
        EXPECT_EQ(pr.file.responseName, name);
        EXPECT_EQ(pr.file.labels, p.labels);
        EXPECT_EQ(pr.file.records[0].values, (std::vector<double>{5, 6}));

        VarFile v;
        v.numSites = 1;
        v.responseName = name;
        v.errorMS = {0.5};
        v.records = {{1, 1.25}};
        const PrdFileText vt = varText(v);
        ASSERT_TRUE(vt.ok) << name << ": " << vt.message;
        const VarReadResult vr = readVarText(vt.bytes);
        ASSERT_TRUE(vr.ok) << name << ": " << vr.message;
        EXPECT_EQ(vr.file.responseName, name);
    }

    const std::string prd = "The prediction file can not be written: ";
    const std::string var = "The variance file can not be written: ";
    const std::string why = " holds a double quote or a line break.";
    const struct {
        std::function<void(PrdFile&, VarFile&)> spoil;
        std::string prdMessage, varMessage; // varMessage "": the variance file holds no labels
    } cases[] = {
        {[](PrdFile& p, VarFile& v) { p.responseName = v.responseName = "E\"Ce"; },
         prd + "the response name \"E\"Ce\"" + why, var + "the response name \"E\"Ce\"" + why},
        {[](PrdFile& p, VarFile& v) { p.responseName = v.responseName = "EC\r\ne"; },
         prd + "the response name \"EC\r\ne\"" + why, var + "the response name \"EC\r\ne\"" + why},
        {[](PrdFile& p, VarFile&) { p.labels[1] = "ECe(\"ave\")"; },
         prd + "the label of value column 2 \"ECe(\"ave\")\"" + why, ""},
        {[](PrdFile& p, VarFile&) { p.labels[0] = "two\nlines"; },
         prd + "the label of value column 1 \"two\nlines\"" + why, ""},
        {[](PrdFile& p, VarFile& v) { p.scaleTag = v.scaleTag = "l\"og"; },
         prd + "the scale tag \"l\"og\"" + why, var + "the scale tag \"l\"og\"" + why},
        {[](PrdFile& p, VarFile& v) { p.typeLetter = v.typeLetter = "\""; },
         prd + "the survey type \"\"\"" + why, var + "the survey type \"\"\"" + why},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prdMessage);
        PrdFile p;
        p.numSites = 1;
        p.responseName = "ECe";
        p.labels = {"ECe(30)", "ECe(ave)"};
        p.records = {{1, 0, 3, 4, {5, 6}}};
        VarFile v;
        v.numSites = 1;
        v.responseName = "ECe";
        v.errorMS = {0.5, 0.25};
        v.records = {{1, 1.25}};
        ASSERT_TRUE(prdText(p).ok && varText(v).ok);
        c.spoil(p, v);
        EXPECT_EQ(prdSaveProblem(p), c.prdMessage);
        for (const PrdFileText& t : {prdText(p), prdHeaderText(p)}) {
            EXPECT_FALSE(t.ok);
            EXPECT_EQ(t.message, c.prdMessage);
            EXPECT_EQ(t.bytes, "");
        }
        const PrdFileText vt = varText(v);
        EXPECT_EQ(vt.ok, c.varMessage.empty());
        EXPECT_EQ(vt.message, c.varMessage);
        EXPECT_EQ(varSaveProblem(v), c.varMessage);
        if (!vt.ok) {
            EXPECT_EQ(vt.bytes, "");
        }
    }
}

TEST(PredictionFile, RefusesWhatCannotBeTaken) {
    const struct {
        const char* text;
        const char* error;
        IdFields ids = IdFields::Int16;
    } cases[] = {
        {"2,1,\"G\",\"r\",\"none\"\n\"a\"\n1 0 0 5\n", "Input past end of file"},
        {"1,1,\"G\",\"r\",\"none\"\n\"a\"\n1 x 0 5\n",
         "Type mismatch on line 3: \"x\" is not a number."},
        {"1,1,\"G\",\"r\",\"none\"\n\"a\"\n40000 0 0 5\n", "Overflow"},
        {"40000,1,\"G\",\"r\",\"none\"\n", "Overflow"},
        {"1,1,\"X\",\"r\",\"none\"\n\"a\"\n1 0 0 5\n",
         "The file's survey type \"X\" is neither G (grid) nor T (transect)."},
        {"0,1,\"G\",\"r\",\"none\"\n\"a\"\n", "The file announces 0 records."},
        {"1,11,\"G\",\"r\",\"none\"\n",
         "The file announces 11 data columns; 1 to 10 can be shown."},
        {"1,0,\"G\",\"r\",\"none\"\n", "The file announces 0 data columns; 1 to 10 can be shown."},
        // Taken as the file holds them, a count is still a whole number, and one no file could
        // hold ends at the file's end.
        {"1.5,1,\"G\",\"r\",\"none\"\n\"a\"\n1 0 0 5\n", "The file announces 1.5 records.",
         IdFields::AsHeld},
        {"2147483648,1,\"G\",\"r\",\"none\"\n\"a\"\n1 0 0 5\n", "Overflow", IdFields::AsHeld},
        {"2147483647,1,\"G\",\"r\",\"none\"\n\"a\"\n1 0 0 5\n", "Input past end of file",
         IdFields::AsHeld},
        {"1,40000,\"G\",\"r\",\"none\"\n", "Overflow", IdFields::AsHeld},
        // A spreadsheet's tabs or blanks between quoted header items: the file does not end
        // there, the line is named.
        {"1\t1\t\"G\"\t\"r\"\t\"none\"\n\"a\"\n1 0 0 5\n",
         "Line 1 holds text after a closing quote, where the items of this file stand apart by "
         "commas: \"1\t1\t\"G\"\t\"r\"\t\"none\"\"."},
        {"1,2,\"G\",\"r\",\"none\"\n\"a\" \"b\"\n1 0 0 5 6\n",
         "Line 2 holds text after a closing quote, where the items of this file stand apart by "
         "commas: \"\"a\" \"b\"\"."},
    };
    for (const auto& c : cases) {
        auto r = readPrdText(c.text, {}, c.ids);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.message, c.error) << c.text;
        EXPECT_TRUE(r.file.records.empty());
    }
    EXPECT_FALSE(readPrdFile("/nonexistent/x.prd").ok);
}

// The calibration program's own steps read its prediction files as the file holds them: with the
// map program's rule, IDs 12.5 and 13.5 would come back as 12 and 14, and an ID or a count past
// 32,767 would stop them.
TEST(PredictionFile, TheCalibrationStepsTakeIdsAsTheFileHoldsThem) {
    std::string text = "40000,1,\"T\",\"r\",\"none\"\n\"a\"\n"
                       "12.5 3 0 0 1\n13.5 40001 0 0 2\n40000 -2 0 0 3\n";
    for (int i = 4; i <= 40000; ++i)
        text += "1 1 0 0 0\n";
    const PrdReadResult held = readPrdText(text, {}, IdFields::AsHeld);
    ASSERT_TRUE(held.ok) << held.message;
    EXPECT_EQ(held.file.numSites, 40000);
    ASSERT_EQ(held.file.records.size(), 40000u);
    const PrdRecord* r = held.file.records.data();
    EXPECT_EQ(r[0].siteId, 12.5);
    EXPECT_EQ(r[1].siteId, 13.5);
    EXPECT_EQ(r[1].line, 40001);
    EXPECT_EQ(r[2].siteId, 40000);
    EXPECT_EQ(r[2].line, -2);
    // The map program keeps its 16-bit rule.
    const PrdReadResult map = readPrdText(text);
    EXPECT_FALSE(map.ok);
    EXPECT_EQ(map.message, "Overflow");
    EXPECT_TRUE(map.siteLimit);
    const PrdReadResult rounded =
        readPrdText("2,1,\"G\",\"r\",\"none\"\n\"a\"\n12.5 0 0 1\n13.5 0 0 2\n");
    ASSERT_TRUE(rounded.ok);
    EXPECT_EQ(rounded.file.records[0].siteId, 12);
    EXPECT_EQ(rounded.file.records[1].siteId, 14);
}

TEST(VarianceFile, WritesTheLayoutAndReadsItBack) {
    VarFile f;
    f.numSites = 2;
    f.typeLetter = "T";
    f.responseName = "ECe";
    f.scaleTag = "log";
    // Each mean square goes through six decimals before it is written as a number.
    f.errorMS = {0.0636389, 1.5, 12.3456789};
    f.records = {{12, 1.3904429}, {40000, 2}};
    const std::string text = varText(f).bytes;
    EXPECT_EQ(text, "2,3,\"T\",\"ECe\",\"log\"\r\n"
                    ".063639,1.5,12.345679\r\n"
                    "   12   1.390443\r\n"
                    "   40000   2.000000\r\n");

    const VarReadResult r = readVarText(text);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.file.numSites, 2);
    EXPECT_EQ(r.file.typeLetter, "T");
    EXPECT_EQ(r.file.responseName, "ECe");
    EXPECT_EQ(r.file.scaleTag, "log");
    EXPECT_EQ(r.file.errorMS, (std::vector<double>{0.063639, 1.5, 12.345679}));
    ASSERT_EQ(r.file.records.size(), 2u);
    EXPECT_EQ(r.file.records[1].siteId, 40000);
    EXPECT_DOUBLE_EQ(r.file.records[0].factor, 1.390443);
}

TEST(VarianceFile, RefusesShortOrMalformedFiles) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"2,1,\"G\",\"ECe\",\"none\"\r\n.5\r\n 1  1.0\r\n", "Input past end of file"},
        {"1,1,\"G\",\"ECe\",\"none\"\r\nabc\r\n 1  1.0\r\n", "Type mismatch"},
        {"1.5,1,\"G\",\"ECe\",\"none\"\r\n.5\r\n 1  1.0\r\n", "Overflow"},
        {"1,0,\"G\",\"ECe\",\"none\"\r\n 1  1.0\r\n", "Overflow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const VarReadResult r = readVarText(c.text);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.error);
        EXPECT_TRUE(r.file.records.empty());
    }
    EXPECT_EQ(readVarFile("/nonexistent/north.var").message, "Path not found");
}

// A header count no file could hold is not reserved before a record is read: a count of
// 2147483647 would ask for 32 GiB and throw bad_alloc out of the reader.
TEST(VarianceFile, AHeaderCountNoFileCouldHoldEndsAtTheFileEnd) {
    const VarReadResult r = readVarText("2147483647,1,\"G\",\"ECe\",\"none\"\r\n.5\r\n 1  1.0\r\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Input past end of file");
}

} // namespace
