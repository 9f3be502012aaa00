// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/regression/model_form.h"

#include <gtest/gtest.h>

using namespace doreridoz::regression;

// Checks the form catalogue against written-out tables: term code and text by model number, then
// the buttons' models, minimum sample sizes and need for z2, and last the model matrix picked from
// the candidate columns. Expected values are literals, so a changed code string or digit split of
// m fails with the model or button number printed.
TEST(ModelForm, CatalogueRows) {
    struct Row {
        int m;
        const char* code;
        const char* text;
    };
    const Row rows[] = {
        {10, "10000000", "b0 + b1(z1)"},
        {14, "10010010", "b0 + b1(z1) + b2(x) + b3(x^2)"},
        {18, "10011111", "b0 + b1(z1) + b2(x) + b3(y) + b4(xy) + b5(x^2) + b6(y^2)"},
        {25, "11001001", "b0 + b1(z1) + b2(z2) + b3(y) + b4(y^2)"},
        {32, "10101000", "b0 + b1(z1) + b2(z1^2) + b3(y)"},
        {37, "10111001", "b0 + b1(z1) + b2(z1^2) + b3(x) + b4(y) + b5(y^2)"},
        {40, "11100000", "b0 + b1(z1) + b2(z2) + b3(z1^2) "},
        {46, "11111010", "b0 + b1(z1) + b2(z2) + b3(z1^2) + b4(x) + b5(y) + b6(x^2)"},
        {48, "11111111",
         "b0 + b1(z1) + b2(z2) + b3(z1^2) + b4(x) + b5(y) + b6(xy) + b7(x^2) + b8(y^2)"},
        {19, "00000000", "Undefined"},
        {49, "00000000", "Undefined"},
        {50, "00000000", "Undefined"},
        {9, "00000000", "Undefined"},
        {0, "00000000", "Undefined"},
    };
    for (const Row& r : rows) {
        const ModelForm f = SetStructureForm(r.m);
        EXPECT_EQ(f.termCode, r.code) << r.m;
        EXPECT_EQ(f.text, r.text) << r.m;
    }
}

TEST(ModelForm, StandardButtonsAndTheirSampleSizes) {
    // Button k: model number and the smallest n that keeps it enabled.
    const int models[12] = {10, 13, 18, 20, 23, 28, 30, 33, 38, 40, 43, 48};
    // Each entry after the first is p + 3. Button 5 is model 28 with code 11011111: seven switches
    // and the intercept give p = 8, hence 11.
    const int minSites[12] = {0, 7, 10, 6, 8, 11, 6, 8, 11, 7, 9, 12};
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(standardModelNumber(k), models[k]) << k;
        EXPECT_EQ(standardModelMinSites(k), minSites[k]) << k;
        EXPECT_EQ(standardModelNeedsZ2(k), k / 3 == 1 || k / 3 == 3) << k;
    }
    EXPECT_EQ(customModelNumber(3, 8), 48);
    EXPECT_EQ(customModelNumber(0, 0), 10);
}

TEST(ModelForm, ModelMatrixFollowsTheTermOrder) {
    RegressionTables t;
    t.MLRInfo[1] = 2;
    // Candidate columns 1, z1, z2, z1^2, xs, ys, xs ys, xs^2, ys^2 of two sites.
    t.MLRCandMat = Matrix::fromRows(
        {{1, 2, 3, 4, 0.5, 0.25, 0.125, 0.25, 0.0625}, {1, -1, 5, 1, 1, 0, 0, 1, 0}});
    // With all eight switches on, p is 9 and the model matrix must equal the candidate matrix,
    // because its first column already holds the ones.
    setTerms(t, "11111111");
    CreateCMXMat(t);
    EXPECT_EQ(parameterCount(t), 9);
    EXPECT_EQ(t.MLRXMat.values(), t.MLRCandMat.values());

    // z1, z1^2 and y^2 only: the columns come in term order behind the 1s.
    setTerms(t, "10100001");
    // Switch k reads candidate column k + 1, so switches 1, 3 and 8 take columns 2, 4 and 9. The
    // matrix is allocated anew, so no column of the nine-column one survives.
    CreateCMXMat(t);
    ASSERT_EQ(t.MLRXMat.cols(), 4);
    EXPECT_EQ(t.MLRXMat.values(), (std::vector<double>{1, 2, 4, 0.0625, 1, -1, 1, 0}));
}
