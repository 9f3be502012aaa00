// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapper/columns/columns.h"

#include <gtest/gtest.h>

namespace {

using namespace mapper;

// Rows of X, Y and the data columns.
DataMatrix matrix(const std::vector<std::vector<double>>& rows) {
    // The first row sets the column count, so there must be at least one row and no later row may
    // be longer. A table without rows is built directly as DataMatrix(0, 3).
    DataMatrix m(static_cast<int>(rows.size()), static_cast<int>(rows.front().size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            m(static_cast<int>(r), static_cast<int>(c)) = rows[r][c];
    return m;
}

// Runs the statistics from the matrix to the printed text. The four arrays start without elements,
// so MinMax and MeanStdDev have to make room for element i themselves; i counts data columns,
// hence matrix column i + 2.
std::vector<std::string> tableOf(const DataMatrix& m, int rows,
                                 const std::vector<std::string>& labels) {
    StatArray mins, maxs, means, sds;
    for (int i = 0; i < static_cast<int>(labels.size()); ++i) {
        MinMax(m, rows, i, mins, maxs);
        MeanStdDev(m, rows, i, means, sds);
    }
    std::vector<std::string> out;
    for (const TableLine& l : statisticsTable(labels, mins, maxs, means, sds))
        out.push_back(lineText(l));
    return out;
}

TEST(ColumnStatistics, RoundedTableAtItsColumns) {
    // Column 0 rounds 2.00049 down and 2.00051 up; column 1 is constant; the sample SD of
    // column 0 is sqrt((1e-10 + 1e-10) / 2) = 1e-5.
    const DataMatrix m =
        matrix({{0, 0, 2.00049, 4, -1}, {0, 0, 2.00051, 4, -2}, {0, 0, 2.0005, 4, -3}});
    const std::string label25 = "abcdefghijklmnopqrstuvwxy";
    const std::string label20 = "abcdefghijklmnopqrst";
    const auto t = tableOf(m, 3, {"EC", label25, label20});
    // Labels start at character 5 and the numbers at 25, 40, 55 and 70. A label of 20 characters
    // fills 5 to 24 and just fits; one of 25 would run to 29, so its numbers go to a line of their
    // own. The mean 2.0005 is expected to round up to 2.001.
    const std::vector<std::string> expected = {
        "",
        "    Column Labels       Min            Max            Mean           Std Dev",
        "",
        "    EC                  2.000          2.001          2.001          0.000",
        "    " + label25,
        "                        4.000          4.000          4.000          0.000",
        "    " + label20 + "-3.000         -1.000         -2.000         1.000",
    };
    // The numbers of the third column follow its 20-character label directly.
    EXPECT_EQ(t.size(), expected.size());
    // Stops at the shorter list, so a wrong number of lines is reported by the size check above
    // and not by reading past an end.
    for (std::size_t i = 0; i < std::min(t.size(), expected.size()); ++i)
        EXPECT_EQ(t[i], expected[i]) << "line " << i;
}

// Labels are counted in characters, as the import cuts them: a 20-character label with two
// accented letters (22 bytes) keeps its numbers on its line, and a shorter one is padded to
// the numbers' column.
TEST(ColumnStatistics, LabelsCountCharactersNotBytes) {
    // The values 1 and 3 give minimum 1, maximum 3, mean 2 and a sample deviation of sqrt((1 + 1)
    // / 1) = 1.414, the same for each label.
    const DataMatrix m = matrix({{0, 0, 1, 1, 1}, {0, 0, 3, 3, 3}});
    const auto t = tableOf(m, 2, {"abcdefghijklmnopqrst", "Salinit\u00e9 \u00e0 30 cm sol",
                                  "Salinit\u00e9 \u00e0 30cm sol"});
    const std::string numbers = "1.000          3.000          2.000          1.414";
    const std::vector<std::string> expected = {
        "    abcdefghijklmnopqrst" + numbers,
        "    Salinit\u00e9 \u00e0 30 cm sol" + numbers,
        "    Salinit\u00e9 \u00e0 30cm sol " + numbers,
    };
    // Three heading lines and one line per label. The assertion has to stop the test on a shorter
    // table, because begin() + 3 could then lie past its end.
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(t.begin() + 3, t.end()), expected);
}

TEST(ColumnStatistics, OneRowHasNoStandardDeviationAndNoRowsNothing) {
    const DataMatrix m = matrix({{0, 0, 7.25}});
    // Index 3 is the first label's line, after the empty line, the header and the second empty
    // line. With one row the divisor n - 1 is 0, so only the deviation is missing.
    EXPECT_EQ(tableOf(m, 1, {"A"})[3],
              "    A                   7.250          7.250          7.250          n/a");
    // The matrix has no rows but still three columns, so data column 0 exists and all its
    // statistics are missing.
    EXPECT_EQ(tableOf(DataMatrix(0, 3), 0, {"A"})[3],
              "    A                   n/a            n/a            n/a            n/a");
}

TEST(NewColumn, LinearRatioAndDegenerateWeights) {
    // X and Y are 9 so that a sum which took them in would show. The weights 0.5 and 0.5 give (1 +
    // 3) / 2 = 2 and (2 + 4) / 2 = 3.
    const DataMatrix m = matrix({{9, 9, 1, 3}, {9, 9, 2, 4}});
    EXPECT_EQ(linearColumn(m, 2, {0.5, 0.5}), (std::vector<double>{2, 3}));
    EXPECT_EQ(linearColumn(m, 2, {1, -1}), (std::vector<double>{-2, -2}));
    // A tiny weight counts as zero for the check but still enters the sum.
    EXPECT_FALSE(isDegenerate({1e-9, 1}));
    // Both weights lie just under the 1e-8 limit, and the negative one shows that the size counts
    // and not the sign.
    EXPECT_TRUE(isDegenerate({1e-9, -9.99e-9, 0}));
    EXPECT_EQ(linearColumn(m, 2, {1e-9, 1})[0], 3 + 1e-9);

    // The numerator takes data column 0 and the denominator data column 1: 1/3 and 2/4.
    const auto ratio = ratioColumn(m, 2, {1, 0}, {0, 1});
    ASSERT_TRUE(ratio);
    EXPECT_EQ(*ratio, (std::vector<double>{1.0 / 3, 0.5}));
    // The second row's denominator is 0 x 2 + 1 x 0 = 0. That one row refuses the whole column,
    // although the first row would give 1/3.
    const DataMatrix zero = matrix({{0, 0, 1, 3}, {0, 0, 2, 0}});
    EXPECT_FALSE(ratioColumn(zero, 2, {1, 0}, {0, 1}));
}

TEST(NewColumn, AppendKeepsTheTableAndGrowsIt) {
    MapData d;
    d.RowCount = 2;
    d.ColCount = 1;
    d.ColLabel = {"EM"};
    // The matrix counts X and Y but ColCount does not: one data column means three matrix columns,
    // and after the append two mean four.
    d.DataMat = matrix({{1, 2, 3}, {4, 5, 6}});
    appendColumn(d, "new", {7, 8});
    EXPECT_EQ(d.ColCount, 2);
    EXPECT_EQ(d.ColLabel, (std::vector<std::string>{"EM", "new"}));
    // The width must be right before column 3 is read below.
    ASSERT_EQ(d.DataMat.cols(), 4);
    EXPECT_EQ(d.DataMat(0, 2), 3);
    EXPECT_EQ(d.DataMat(1, 0), 4);
    EXPECT_EQ(d.DataMat(0, 3), 7);
    EXPECT_EQ(d.DataMat(1, 3), 8);
}

TEST(AsciiOutput, FieldsInOrderWithTheirFormats) {
    MapData d;
    d.RowCount = 1;
    d.ColCount = 3;
    d.RowSiteID = {12};
    d.LineNum = {3};
    // At three decimals 1.2344 becomes 1.234 and 5.6789 becomes 5.679; 9.99 is not ticked and
    // leaves no gap. The coordinates do not follow the decimals setting, so 200 reads "200.0".
    d.DataMat = matrix({{100.5, 200, 1.2344, 9.99, 5.6789}});
    OutputChoice c;
    c.columns = {true, false, true};
    c.decimals = 3;
    EXPECT_EQ(AsciiOutputLine(d, 0, c), "12, 3, 100.5, 200.0, 1.234, 5.679  \r\n");
    c.transect = false; // a grid file never writes the row number
    EXPECT_EQ(AsciiOutputLine(d, 0, c), "12, 100.5, 200.0, 1.234, 5.679  \r\n");

    // A coordinate shows at least one decimal and otherwise its own, so 12 reads "12.0" and -0.25
    // stays as it is. A data column gets exactly the chosen number of decimals: -0.25 at one
    // decimal rounds away from zero to -0.3.
    struct Case {
        double x;
        int decimals;
        const char* coordinate;
        const char* column;
    } cases[] = {
        {12, 1, "12.0", "12.0"},
        {12.5, 2, "12.5", "12.50"},
        {0.1234567, 6, "0.123457", "0.123457"},
        {1234567.891, 1, "1234567.891", "1234567.9"},
        {2.5, 3, "2.5", "2.500"},
        {-0.25, 1, "-0.25", "-0.3"},
    };
    // The values follow the field order: siteId, row, x, y, columns, decimals, transect. The
    // columns list may be shorter than ColCount; a data column beyond its end counts as not
    // ticked.
    OutputChoice xOnly{false, false, true, false, {}, 2, true};
    OutputChoice colOnly{false, false, false, false, {true}, 2, true};
    for (const Case& k : cases) {
        d.DataMat(0, 0) = k.x;
        d.DataMat(0, 2) = k.x;
        colOnly.decimals = k.decimals;
        EXPECT_EQ(AsciiOutputLine(d, 0, xOnly), std::string(k.coordinate) + "  \r\n") << k.x;
        EXPECT_EQ(AsciiOutputLine(d, 0, colOnly), std::string(k.column) + "  \r\n") << k.x;
    }
}

TEST(AdjustXY, RangeFormatBounds) {
    // A value on a bound takes the finer format: 1 gets three decimals and anything above it two.
    // Each further power of ten down adds one decimal, until 0.001 and below, 0 included, get six.
    const std::pair<double, const char*> cases[] = {
        {2, "0.00"},        {1.0000001, "0.00"}, {1, "0.000"},
        {0.1, "0.0000"},    {0.05, "0.0000"},    {0.01, "0.00000"},
        {0.002, "0.00000"}, {0.001, "0.000000"}, {0, "0.000000"},
    };
    for (const auto& [m, f] : cases)
        EXPECT_EQ(RangeFormat(m), f) << m;
}

TEST(AdjustXY, SettingsCheckedInOrder) {
    // Boxes that are not in use are not checked: "x" and "y" pass without centring, and "abc"
    // passes with ScaleKind::None. When both the minima and the factor are wrong, the message for
    // the minima wins. The limit itself is refused, so 0.000001 fails and 0.0000011 passes.
    struct Case {
        AdjustSettings s;
        const char* error; // empty when accepted
        double shiftX, shiftY, scale;
    } cases[] = {
        {{true, "10", "20", ScaleKind::UTM, "3.28084"}, "", 10, 20, 3.28084},
        {{false, "x", "y", ScaleKind::Other, " 2 "}, "", 0, 0, 2},
        {{true, "1", "1", ScaleKind::None, "abc"}, "", 1, 1, 1},
        {{true, "1", "", ScaleKind::None, "1"},
         "Error! Non-numeric X-minimum and/or Y-minimum values detected!",
         0,
         0,
         1},
        {{true, "q", "1", ScaleKind::UTM, "zz"},
         "Error! Non-numeric X-minimum and/or Y-minimum values detected!",
         0,
         0,
         1},
        {{false, "", "", ScaleKind::Other, ""},
         "Error! Non-numeric scale factor detected!",
         0,
         0,
         1},
        {{false, "", "", ScaleKind::Other, "0.000001"},
         "Error! Scale factor must be a positive number > 0.000001!",
         0,
         0,
         1},
        {{false, "", "", ScaleKind::UTM, "-3"},
         "Error! Scale factor must be a positive number > 0.000001!",
         0,
         0,
         1},
        {{false, "", "", ScaleKind::Other, "0.0000011"}, "", 0, 0, 0.0000011},
    };
    for (const Case& c : cases) {
        const AdjustFactors f = GetAdjustFactors(c.s);
        EXPECT_EQ(f.ok, std::string(c.error).empty()) << c.s.scaleText;
        EXPECT_EQ(f.message, c.error) << c.s.scaleText;
        // The numbers count only for accepted settings; the 0, 0, 1 in the refused cases are not
        // compared.
        if (f.ok) {
            EXPECT_EQ(f.ShiftX, c.shiftX);
            EXPECT_EQ(f.ShiftY, c.shiftY);
            EXPECT_EQ(f.ScaleFactor, c.scale);
        }
    }
}

TEST(AdjustXY, ShiftThenScaleOrRefuseAnOverflow) {
    DataMatrix m = matrix({{10, 20, 5}, {12, 25, 6}});
    // The first two values fill the Outcome base, ok and message, and then come the shifts and the
    // factor. Row 1 becomes (12 - 10) x 2 = 4 and (25 - 20) x 2 = 10.
    AdjustFactors f{true, "", 10, 20, 2};
    // An empty result means success, since the optional holds the error text.
    EXPECT_FALSE(adjustCoordinates(m, 2, f));
    EXPECT_EQ(m(1, 0), 4);
    EXPECT_EQ(m(1, 1), 10);
    EXPECT_EQ(m(1, 2), 6); // data columns untouched

    // Row 1 now holds 4 and 10, and 4 x 1e308 is beyond the largest double, about 1.8e308.
    f = {true, "", 0, 0, 1e308};
    const auto error = adjustCoordinates(m, 2, f);
    ASSERT_TRUE(error);
    EXPECT_EQ(*error,
              "Error! Scale factor 1E+308 makes one or more X,Y coordinates too large to hold.");
    EXPECT_EQ(m(1, 0), 4); // first row would fit; nothing is changed all the same
    EXPECT_EQ(m(0, 1), 0);
}

} // namespace
