// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/vuze/vuze_report.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace doreridoz;

namespace {

// One report line: each text starts at its 1-based column.
std::string line(std::vector<std::pair<int, std::string>> items) {
    // Builds the text from left to right, so the items must come in rising column order. An empty
    // list gives just the line end.
    std::string s;
    for (const auto& [col, text] : items) {
        // The next text must begin after the last one ends: with 9 characters written, column 10
        // is the lowest allowed. A lower column would make the resize below cut off the end of the
        // earlier text. The check does not stop the test, so it names the text at fault.
        EXPECT_LE(s.size() + 1, static_cast<std::size_t>(col)) << text;
        // Pads with blanks up to the column before the text. After "ave Calc ECa" at column 5,
        // which ends in column 16, an item at column 24 gets seven blanks in front.
        s.resize(static_cast<std::size_t>(col - 1), ' ');
        s += text;
    }
    // Nothing is padded after the last text, so blanks that the report leaves at the end of a line
    // must be part of an item, as in " 6   ".
    return s + "\r\n";
}

// A blank line of the report is not empty: it holds two blanks before its line end, and the
// comparison of whole reports needs them.
std::string blanks(int times) {
    std::string s;
    for (int i = 0; i < times; ++i)
        s += "  \r\n";
    return s;
}

// Results of an analysis of n sites at depths 15 and 45 with two further soil variables.
VuzeData results() {
    VuzeData v;
    v.d_cc = 9;
    // The last two entries are the depths that the sections print as 15.00 and 45.00.
    v.VUZEDims = {1, 2, 5, 9, 15, 45};
    // The correlation tables start at the third label, "Calc ECa": section II numbers it 0 and the
    // six soil variables 1 to 6. The first two labels appear in no expected section.
    v.VUZELabel = {"Site ID", "Sample Depth", "Calc ECa", "ECe", "SP",
                   "Vol H2o", "Bulk Den",     "OM",       "Clay"};
    v.ECaCorr = {1, 0.456, -0.123};
    v.BulkCorr = VuzeMatrix(7, 7);
    // Correlations of Calc ECa with itself and the six soil variables. They are all different, so
    // a value printed in the wrong row of section II or VI shows up.
    const double bulkEca[7] = {1, 0.8, -0.3, 0.45, 0.1, -0.6, 0.25};
    // Fills a symmetric matrix: 1 on the diagonal, bulkEca along row 0 and column 0, and 0.2
    // elsewhere. So (0, 2) and (2, 0) are both -0.3, while (1, 2) is 0.2.
    for (int a = 0; a < 7; ++a)
        for (int b = 0; b < 7; ++b)
            v.BulkCorr(a, b) = a == b ? 1 : a == 0 ? bulkEca[b] : b == 0 ? bulkEca[a] : 0.2;
    // One row for each soil variable and one column for each depth, without a row for Calc ECa. A
    // row index here is therefore one less than in BulkCorr and Z1Corr.
    for (auto& m : v.SoilCorr)
        m = VuzeMatrix(6, 2);
    for (int c = 0; c < 6; ++c)
        for (int j = 0; j < 2; ++j) {
            // Section III prints this one under "bulk ave Calc ECa" and the next under "depth
            // specific Calc ECa". The different values tell the two columns apart.
            v.SoilCorr[0](c, j) = 0.5;
            v.SoilCorr[1](c, j) = -0.25;
        }
    v.Z1Corr = VuzeMatrix(7, 3);
    // Row 0 is the z1 row of section I: both depths, then the average. Its average, 0.9, is also
    // the model correlation on which section VI builds its predictions.
    v.Z1Corr(0, 0) = 0.612, v.Z1Corr(0, 1) = -0.05, v.Z1Corr(0, 2) = 0.9;
    // The rows of the soil variables, for section V. Row 3, "Vol H2o", gives 0.300, -0.300 and
    // 0.150, and its last value returns as the observed correlation in section VI.
    for (int c = 1; c < 7; ++c)
        v.Z1Corr(c, 0) = 0.1 * c, v.Z1Corr(c, 1) = -0.1 * c, v.Z1Corr(c, 2) = 0.05 * c;
    // 100 (1 - r^2): 4.6, 45.3 and 100.0.
    v.SigDetVec = {0.9767, 0.7395, 0};
    return v;
}

// The survey file is filled in for both kinds of analysis, though the header names it only for a
// composite one. A standard report that printed it would fail the comparison.
VuzeReportInput input(int n, bool composite, bool sectionIII) {
    return {n,
            2,
            composite,
            sectionIII,
            "C:\\data\\Farm1\\cores.pro",
            "C:\\data\\north\\NF01.svy",
            "2026-12-12 14:30:00"};
}

// Sections I (without its z1 row), II and IV are shared by both analyses.
std::string sectionI(bool composite) {
    // The heading takes two lines for a composite analysis and one for a standard one, whose two
    // closing blanks belong to the expected text.
    std::string s = composite ? line({{2, "I.       Calc ECa Correlation Structure and"}}) +
                                    line({{2, "         Calc ECa v.s. z1-signal Correlation "
                                              "Structure"}})
                              : line({{2, "I.       Calc ECa Correlation Structure  "}});
    return s + blanks(2) + line({{24, "depth specific Calc ECa"}}) +
           line({{24, "sample depth levels"}}) + line({{24, "15.00"}, {32, "45.00"}, {40, "ave"}}) +
           blanks(1) +
           // -0.123 starts a column early so that its digits stand under 45.00's.
           line({{5, "ave Calc ECa"}, {24, "0.456"}, {31, "-0.123"}, {40, "1.000"}});
}

std::string sectionII() {
    std::string s =
        line({{2, "II.      Bulk ave Calc ECa v.s. bulk ave Pri/Sec Soil Variable Correlations"}}) +
        blanks(2) + line({{5, "Column Labels:"}}) + blanks(1);
    const char* labels[7] = {"Calc ECa", "ECe", "SP", "Vol H2o", "Bulk Den", "OM", "Clay"};
    for (int c = 0; c < 7; ++c)
        s += line({{5, std::to_string(c) + "."}, {9, labels[c]}});
    s += blanks(1);
    // The heads stand eight columns apart, as do the values below: six places with room for a
    // sign, then two blanks. Each head's digit is thus above the digit before the decimal point,
    // in column 10 for the first.
    s += line({{9, " 0 "},
               {17, " 1 "},
               {25, " 2 "},
               {33, " 3 "},
               {41, " 4 "},
               {49, " 5 "},
               {57, " 6   "}});
    s += line({{4, " 0 "}, {9, " 1.000   0.800  -0.300   0.450   0.100  -0.600   0.250"}});
    s += line({{4, " 1 "}, {9, " 0.800   1.000   0.200   0.200   0.200   0.200   0.200"}});
    s += line({{4, " 2 "}, {9, "-0.300   0.200   1.000   0.200   0.200   0.200   0.200"}});
    s += line({{4, " 3 "}, {9, " 0.450   0.200   0.200   1.000   0.200   0.200   0.200"}});
    s += line({{4, " 4 "}, {9, " 0.100   0.200   0.200   0.200   1.000   0.200   0.200"}});
    s += line({{4, " 5 "}, {9, "-0.600   0.200   0.200   0.200   0.200   1.000   0.200"}});
    s += line({{4, " 6 "}, {9, " 0.250   0.200   0.200   0.200   0.200   0.200   1.000"}});
    // The closing blank lines belong to this section, so what follows it is added directly, be it
    // section III or IV.
    return s + blanks(2);
}

std::string sectionIV() {
    return line({{2, "IV.      ECe <-> Calc ECa Signal Deterioration:  by depth"}}) + blanks(2) +
           line({{25, "depth"}, {40, "% Signal"}}) + line({{25, "level"}, {38, "Deterioration"}}) +
           blanks(1) +
           // Decimal points in column 42.
           line({{25, "15.00"}, {41, "4.6"}}) + line({{25, "45.00"}, {40, "45.3"}}) + blanks(1) +
           line({{25, "ave"}, {39, "100.0"}}) + blanks(2);
}

std::string header(bool composite, const std::string& model) {
    std::string s = line({{2, composite ? "VUZE Correlation Results:  Composite Analysis"
                                        : "VUZE Correlation Results:  Standard Analysis"}}) +
                    blanks(2) + line({{2, "Profile Data File:   C:\\data\\Farm1\\cores.pro"}});
    // The survey file line appears only for a composite analysis; the other lines of the header
    // are the same for both.
    if (composite)
        s += line({{2, "Survey Data File:    C:\\data\\north\\NF01.svy"}});
    return s + line({{2, "Analysis Date/Time:  2026-12-12 14:30:00"}}) + blanks(1) +
           line({{2, "VUZE Model Type:     " + model}}) + blanks(3);
}

TEST(PrintCorrEst, StandardAnalysisWithSectionIII) {
    // A model left at its defaults is the ordinary one, whose header line shows no parameters.
    VuzeModelChoice model;
    std::string expected =
        header(false, "Ordinary VUZE model") + sectionI(false) + blanks(2) + sectionII();
    expected += line({{2, "III.     Bulk ave & depth specific Calc ECa "}}) +
                line({{2, "         v.s. depth specific Pri/Sec Soil Variable Correlations"}}) +
                blanks(2) + line({{5, "Pri/Sec"}, {40, "bulk"}, {55, "depth"}}) +
                line({{5, "Soil"}, {25, "depth"}, {40, "ave"}, {55, "specific"}}) +
                line({{5, "Variable"}, {25, "level"}, {40, "Calc ECa"}, {55, "Calc ECa"}}) +
                blanks(1);
    // Each variable takes one line for each depth, with its name on the first only. The -0.250
    // starts in column 54, one before its heading, to keep its digits in line.
    for (const char* label : {"ECe", "SP", "Vol H2o", "Bulk Den", "OM", "Clay"})
        expected += line({{5, label}, {25, "15.00"}, {40, "0.500"}, {54, "-0.250"}}) +
                    line({{25, "45.00"}, {40, "0.500"}, {54, "-0.250"}}) + blanks(1);
    expected += blanks(1) + sectionIV();
    EXPECT_EQ(PrintCorrEst(results(), input(5, false, true), model), expected);
    EXPECT_EQ(model.optB0, 30);
}

TEST(PrintCorrEst, CompositeAnalysisWithoutSectionIII) {
    // The parameters have more than two decimals on purpose: the header must show -2.25 and 5, and
    // the model must hold these values afterwards.
    VuzeModelChoice model{-2.254, 5.004, true, false, 1};
    std::string expected =
        header(true, "Optimized NonEq-DyH2o-VUZE model: ( -2.25, 5 )") + sectionI(true) +
        line({{5, "z1-signal data"}, {24, "0.612"}, {31, "-0.050"}, {40, "0.900"}}) + blanks(2) +
        sectionII() + sectionIV();
    expected += line({{2, "V.       Observed bulk ave & depth specific Pri/Sec Soil Variables"}}) +
                line({{2, "         v.s. z1-signal Correlations"}}) + blanks(2) +
                line({{5, "Pri/Sec"}}) + line({{5, "Soil"}}) +
                line({{5, "Variable"}, {24, "sample depth levels"}}) +
                line({{24, "15.00"}, {32, "45.00"}, {40, "ave"}}) + blanks(1);
    const char* labels[6] = {"ECe", "SP", "Vol H2o", "Bulk Den", "OM", "Clay"};
    // The rows 1 to 6 of Z1Corr as printed. The negative middle column starts in column 31, one
    // before the 45.00 above it.
    const char* z1[6][3] = {{"0.100", "-0.100", "0.050"}, {"0.200", "-0.200", "0.100"},
                            {"0.300", "-0.300", "0.150"}, {"0.400", "-0.400", "0.200"},
                            {"0.500", "-0.500", "0.250"}, {"0.600", "-0.600", "0.300"}};
    for (int c = 0; c < 6; ++c)
        expected += line({{5, labels[c]}, {24, z1[c][0]}, {31, z1[c][1]}, {40, z1[c][2]}});
    // The predicted correlation is the variable's correlation with Calc ECa times the model
    // correlation: 0.8 * 0.9 = 0.720 for ECe. Half the width of its interval is k * sqrt((1 -
    // 0.8^2) * (1 - 0.9^2)), with k = t / sqrt(t^2 + n - 3). For n = 5 that is 0.950 * 0.6 *
    // 0.4359 = 0.248, so the interval runs from 0.472 to 0.968.
    expected +=
        blanks(3) + line({{2, "VI.      Predicted v.s. observed Bulk ave Pri/Sec Soil "}}) +
        line({{2, "         Variable / z1-signal Correlation Estimates"}}) + blanks(2) +
        line({{5, "VUZE Model Correlation: 0.900"}}) + blanks(1) + line({{5, "Pri/Sec"}}) +
        line({{5, "Soil"}, {24, "Calc CECa"}, {38, "Prd ECa"}, {71, "Obs ECa"}}) +
        line({{5, "Variable"}, {24, "Corr"}, {38, "Corr"}, {50, "    95% CI"}, {71, "Corr"}}) +
        blanks(1);
    // n = 5: t = 4.3027 with 2 degrees of freedom, k = 0.950000 (worked out by hand).
    const std::vector<std::vector<std::pair<int, std::string>>> rows = {{{5, "ECe"},
                                                                         {24, "0.800"},
                                                                         {38, "0.720"},
                                                                         {49, "0.472  to "},
                                                                         {60, "0.968"},
                                                                         {71, "0.050"}},
                                                                        {{5, "SP"},
                                                                         {23, "-0.300"},
                                                                         {37, "-0.270"},
                                                                         {48, "-0.665  to "},
                                                                         {60, "0.125"},
                                                                         {71, "0.100"}},
                                                                        {{5, "Vol H2o"},
                                                                         {24, "0.450"},
                                                                         {38, "0.405"},
                                                                         {49, "0.035  to "},
                                                                         {60, "0.775"},
                                                                         {71, "0.150"}},
                                                                        {{5, "Bulk Den"},
                                                                         {24, "0.100"},
                                                                         {38, "0.090"},
                                                                         {48, "-0.322  to "},
                                                                         {60, "0.502"},
                                                                         {71, "0.200"}},
                                                                        {{5, "OM"},
                                                                         {23, "-0.600"},
                                                                         {37, "-0.540"},
                                                                         {48, "-0.871  to "},
                                                                         {59, "-0.209"},
                                                                         {71, "0.250"}},
                                                                        {{5, "Clay"},
                                                                         {24, "0.250"},
                                                                         {38, "0.225"},
                                                                         {48, "-0.176  to "},
                                                                         {60, "0.626"},
                                                                         {71, "0.300"}}};
    for (const auto& r : rows)
        expected += line(r);
    EXPECT_EQ(PrintCorrEst(results(), input(5, true, false), model), expected);
    // The rounded parameters stay the model's.
    EXPECT_EQ(model.optB0, -2.25);
    EXPECT_EQ(model.optB1, 5);
}

TEST(PrintCorrEst, SectionVIOnlyFromFiveSitesWithItsIntervalFromTheTQuantile) {
    VuzeModelChoice model;
    // Four sites are the last count without the section. The search is for "VI." because neither
    // "IV." nor "V." contains it.
    EXPECT_EQ(PrintCorrEst(results(), input(4, true, false), model).find("VI."), std::string::npos);
    // rb 0.8, rz 0.9, n 10: t = 2.36453, k = 0.66637, h = 0.17428.
    const std::string report = PrintCorrEst(results(), input(10, true, false), model);
    // Looks for the whole line, so its columns and line end are checked too. Only the interval
    // differs from the row for five sites: with ten it narrows to 0.546 to 0.894.
    EXPECT_NE(report.find(line({{5, "ECe"},
                                {24, "0.800"},
                                {38, "0.720"},
                                {49, "0.546  to "},
                                {60, "0.894"},
                                {71, "0.050"}})),
              std::string::npos);
}

TEST(VuzeModelText, NamesTheModelWithItsRoundedParameters) {
    // The parameters before the call, the expected text, and the parameters expected afterwards.
    // The text drops the zero before the decimal point and zeros at the end: -0.125 is rounded to
    // -0.13 and shown as "-.13", 4.999 as "5".
    struct Case {
        VuzeModelChoice m;
        const char* text;
        double b0, b1;
    } cases[] = {
        {{30, 0, false, false, 0}, "Ordinary VUZE model", 30, 0},
        {{-2.254, 5.004, true, false, 1},
         "Optimized NonEq-DyH2o-VUZE model: ( -2.25, 5 )",
         -2.25,
         5},
        {{-1.5, 4.999, true, false, 2}, "Optimized Logit-DyH2o-VUZE model: ( -1.5, 5 )", -1.5, 5},
        {{-0.125, 0.25, false, true, 1},
         "User specified NonEq-DyH2o-VUZE model: ( -.13, .25 )",
         -0.13,
         0.25},
        {{-12.5, 25, false, true, 2},
         "User specified Logit-DyH2o-VUZE model: ( -12.5, 25 )",
         -12.5,
         25},
    };
    // Taken by reference and not const, since vuzeModelText writes the rounded parameters back
    // into the model it is given.
    for (Case& c : cases) {
        EXPECT_EQ(vuzeModelText(c.m), c.text);
        // An exact comparison, which needs the call above to have run first: the stored value must
        // be the very double that the literal gives, not just one that prints alike.
        EXPECT_EQ(c.m.optB0, c.b0) << c.text;
        EXPECT_EQ(c.m.optB1, c.b1) << c.text;
    }
}

} // namespace
