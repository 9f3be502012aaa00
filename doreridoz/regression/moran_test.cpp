// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/regression/moran.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace doreridoz::regression;

Matrix column(const std::vector<double>& v) {
    Matrix m(static_cast<int>(v.size()), 1);
    for (int i = 1; i <= m.rows(); ++i)
        m(i, 1) = v[static_cast<std::size_t>(i - 1)];
    return m;
}

// The six sites of the least-squares tests (model b0 + b1 z1, depth 1 response) placed at
// scaled coordinates; expected values from numpy without the rounded products.
const std::vector<double> Z1 = {1, 2, 1.5, 3, 2.2, 1.1};
const std::vector<double> Y1 = {2.1, 3.9, 3.2, 6.1, 4.0, 2.5};
const std::vector<double> Xs = {0, 1, 0, 1, 0.5, 0.2};
const std::vector<double> Ys = {0, 0, 1, 1, 0.5, 0.9};

RegressionTables sixSites(int depths, bool bulk) {
    RegressionTables t;
    const int n = 6;
    t.MLRInfo[1] = n;
    t.MLRCandMat = Matrix(n, 9);
    t.MLRXMat = Matrix(n, 2);
    Matrix Y(n, depths + 1);
    for (int i = 1; i <= n; ++i) {
        const double z = Z1[static_cast<std::size_t>(i - 1)];
        t.MLRCandMat(i, 5) = Xs[static_cast<std::size_t>(i - 1)];
        t.MLRCandMat(i, 6) = Ys[static_cast<std::size_t>(i - 1)];
        t.MLRXMat(i, 1) = 1;
        t.MLRXMat(i, 2) = z;
        for (int k = 1; k <= depths + 1; ++k)
            Y(i, k) = Y1[static_cast<std::size_t>(i - 1)] * k;
    }
    const std::vector<double> depthValues(static_cast<std::size_t>(depths), 30);
    EXPECT_EQ(EstMLRModel(t.fit, Y, t.MLRXMat, depths, bulk, depthValues, {}), FitStatus::Ok);
    return t;
}

} // namespace

TEST(Moran, ProximityRowsSumToOne) {
    Matrix W;
    ASSERT_TRUE(CalcWMat(column({0, 1, 0}), column({0, 0, 2}), W, 3));
    const double expected[3][3] = {{0, 0.8, 0.2}, {0.8333, 0, 0.1667}, {0.5556, 0.4444, 0}};
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            EXPECT_NEAR(W(i, j), expected[i - 1][j - 1], 5e-5) << i << "," << j;
    // A zero distance and a single site give no weights.
    EXPECT_FALSE(CalcWMat(column({0, 1, 0}), column({0, 0, 0}), W, 3));
    EXPECT_FALSE(CalcWMat(column({0}), column({0}), W, 1));
}

TEST(Moran, HatModeIsCaseSensitive) {
    const Matrix X = Matrix::fromRows({{1, 1}, {1, 2}, {1, 1.5}, {1, 3}, {1, 2.2}, {1, 1.1}});
    Matrix H, M, M2;
    ASSERT_EQ(CalcHatMat(X, H, 6, 2, "hat"), FitStatus::Ok);
    ASSERT_EQ(CalcHatMat(X, M, 6, 2, "moran_M"), FitStatus::Ok);
    ASSERT_EQ(CalcHatMat(X, M2, 6, 2, "Hat"), FitStatus::Ok);
    // Hat matrix of numpy; the rounded partial sums move the sixth decimal.
    EXPECT_NEAR(H(1, 1), 0.390443, 1e-5);
    EXPECT_NEAR(H(1, 4), -0.168998, 1e-5);
    EXPECT_NEAR(H(4, 5), 0.334499, 1e-5);
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j) {
            EXPECT_EQ(M(i, j), (i == j ? 1.0 : 0.0) - H(i, j));
            EXPECT_EQ(M2(i, j), M(i, j));
        }
    // Collinear columns: the inverse's failure is passed on.
    const Matrix S = Matrix::fromRows({{1, 2}, {1, 2}, {1, 2}});
    EXPECT_EQ(CalcHatMat(S, H, 3, 2, "hat"), FitStatus::CannotInvert);
}

TEST(Moran, SixSitesWithTheBulkRow) {
    RegressionTables t = sixSites(2, true);
    std::vector<std::string> shown;
    const MoranResult r =
        MoranTest(t, 6, 2, 2, true, [&](const std::string& s) { shown.push_back(s); });
    ASSERT_EQ(r.status, MoranStatus::Ok);
    EXPECT_EQ(r.fprobWarnings, 0);
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "Creating W Proximity Matrix...", "Creating I-HAT Matrix...",
                         "Calculating 1st and 2nd Moran Test Statistic Moments...",
                         "Calculating Moran scores (depth iteration):  1",
                         "Calculating Moran scores (depth iteration):  2",
                         "Calculating Moran scores (depth iteration):  3"}));
    const MoranTable& m = t.MoranTab;
    ASSERT_EQ(m.lastRow(), 3);
    EXPECT_NEAR(m(0, 1), -0.2472240, 1e-5);
    EXPECT_NEAR(m(0, 2), 0.0447707, 1e-5);
    EXPECT_EQ(m(0, 3), 0);
    // Depths 2 and 3 hold the same response scaled, so the same I, z and probability.
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(m(k, 1), -0.0843626, 1e-5);
        EXPECT_NEAR(m(k, 2), 0.769699, 1e-4);
        EXPECT_NEAR(m(k, 3), 0.242206, 1e-4);
    }

    // Without the bulk flag the table stops at depth D.
    RegressionTables u = sixSites(2, false);
    ASSERT_EQ(MoranTest(u, 6, 2, 2, false, {}).status, MoranStatus::Ok);
    EXPECT_EQ(u.MoranTab.lastRow(), 2);
}

TEST(Moran, NegativeZGivesAnUpperTailAboveOneHalf) {
    RegressionTables t = sixSites(1, false);
    // Residuals alternating in sign between near neighbours: negative autocorrelation.
    const double e[6] = {1, -1, -1, 1, -1, 1};
    for (int i = 1; i <= 6; ++i)
        t.fit.MLRResTab(i, 2, 1) = e[i - 1];
    ASSERT_EQ(MoranTest(t, 6, 2, 1, false, {}).status, MoranStatus::Ok);
    EXPECT_LT(t.MoranTab(1, 2), 0);
    EXPECT_GT(t.MoranTab(1, 3), 0.5);
    EXPECT_LT(t.MoranTab(1, 3), 1);
}

TEST(Moran, DataWithoutAStatisticEndWithAStatus) {
    {
        RegressionTables t = sixSites(1, false);
        t.MLRCandMat(6, 5) = 0; // site 6 on top of site 1
        t.MLRCandMat(6, 6) = 0;
        EXPECT_EQ(MoranTest(t, 6, 2, 1, false, {}).status, MoranStatus::CoincidentSites);
    }
    {
        RegressionTables t = sixSites(1, false);
        for (int i = 1; i <= 6; ++i)
            t.fit.MLRResTab(i, 2, 1) = 0;
        EXPECT_EQ(MoranTest(t, 6, 2, 1, false, {}).status, MoranStatus::ZeroResiduals);
        for (int c = 1; c <= 3; ++c)
            EXPECT_FALSE(std::isnan(t.MoranTab(1, c)));
    }
    // n = p: no error degrees of freedom for the moments.
    Matrix W;
    ASSERT_TRUE(CalcWMat(column({0, 1}), column({0, 0}), W, 2));
    const Matrix M(2, 2);
    double E = 0, V = 0;
    EXPECT_EQ(MoranMoments(W, M, E, V, 2, 2), MoranStatus::NoDegreesOfFreedom);
    // Two sites, one parameter: M W M W' gives Var[I] = 0 exactly (numpy: E -1, V 0).
    const Matrix M1 = Matrix::fromRows({{0.5, -0.5}, {-0.5, 0.5}});
    ASSERT_EQ(MoranMoments(W, M1, E, V, 2, 1), MoranStatus::Ok);
    EXPECT_DOUBLE_EQ(E, -1);
    EXPECT_LE(V, 0);
}

// Sizes given from outside that the matrices do not have are refused; before, the moments and
// the weights read past the ends of W, M and the coordinates.
TEST(Moran, SizesTheMatricesDoNotHaveAreRefused) {
    Matrix W;
    ASSERT_TRUE(CalcWMat(column({0, 1, 3}), column({0, 0, 1}), W, 3));
    const Matrix M(3, 3);
    const struct {
        const char* name;
        const Matrix& w;
        const Matrix& m;
        int n;
    } moments[] = {
        {"n above the weights", W, M, 4},
        {"n below the weights", W, M, 2},
        {"M of another size", W, Matrix(2, 2), 3},
        {"W not square", Matrix(3, 2), M, 3},
    };
    for (const auto& c : moments) {
        double E = 7, V = 7;
        EXPECT_EQ(MoranMoments(c.w, c.m, E, V, c.n, 1), MoranStatus::ShapeMismatch) << c.name;
        EXPECT_EQ(E, 7) << c.name;
    }
    Matrix untouched;
    EXPECT_FALSE(CalcWMat(column({0, 1}), column({0, 0}), untouched, 3)) << "n above the rows";
    EXPECT_FALSE(CalcWMat(column({0, 1, 2}), Matrix(3, 0), untouched, 3)) << "no Y column";
}
