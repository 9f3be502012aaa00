// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/regression/least_squares.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace doreridoz::regression;

// Six sites, model b0 + b1 z1; the response of depth 1 and two more depths. Expected values of
// depth 1 are worked by hand with the rounded products; the plain least-squares values
// (numpy) differ in the sixth digit: b = 0.291375, 1.856643.
const std::vector<double> Z1 = {1, 2, 1.5, 3, 2.2, 1.1};
const std::vector<std::vector<double>> Depths = {
    {2.1, 3.9, 3.2, 6.1, 4.0, 2.5}, {1.0, 1.8, 1.1, 2.9, 2.4, 0.7}, {5.5, 4.1, 4.9, 3.0, 4.2, 5.2}};

Matrix modelMatrix(const std::vector<double>& z) {
    Matrix x(static_cast<int>(z.size()), 2);
    for (int i = 1; i <= x.rows(); ++i) {
        x(i, 1) = 1;
        x(i, 2) = z[i - 1];
    }
    return x;
}

// Sites by depths; the last column is the one the bulk fit reads.
Matrix responses(const std::vector<std::vector<double>>& cols) {
    Matrix y(static_cast<int>(cols[0].size()), static_cast<int>(cols.size()));
    for (int k = 1; k <= y.cols(); ++k)
        for (int i = 1; i <= y.rows(); ++i)
            y(i, k) = cols[k - 1][i - 1];
    return y;
}

TEST(LeastSquares, SixSitesByHand) {
    MLRTables t;
    std::vector<std::string> shown;
    // Depth 1 and, as the bulk column, depth 1 again.
    const Matrix Y = responses({Depths[0], Depths[0]});
    const double depth[] = {30};
    ASSERT_EQ(EstMLRModel(t, Y, modelMatrix(Z1), 1, true, depth,
                          [&](const std::string& s) { shown.push_back(s); }),
              FitStatus::Ok);
    EXPECT_EQ(shown,
              (std::vector<std::string>{"Estimating MLR model for  30 depth level...",
                                        "Estimating MLR model for bulk average depth level..."}));

    for (int d = 1; d <= 2; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(t.MLRAovTab(1, 1, d), 1);
        EXPECT_EQ(t.MLRAovTab(2, 1, d), 4);
        EXPECT_EQ(t.MLRAovTab(3, 1, d), 5);
        EXPECT_NEAR(t.MLRParTab(1, 1, d), 0.29138, 5e-7);
        EXPECT_NEAR(t.MLRParTab(2, 1, d), 1.856637, 5e-7);
        EXPECT_NEAR(t.MLRAovTab(2, 3, d), 0.063639, 5e-7);
        EXPECT_NEAR(t.MLRResTab(1, 3, d), 0.390442, 5e-7);
        // Sums of squares of plain least squares (python3, exact fractions): C-Total 10.113333,
        // Error 0.254557, Model 9.858776; the rounded products move the sixth digit. MS(C-Total)
        // stays 0.
        EXPECT_NEAR(t.MLRAovTab(3, 2, d), 10.113333, 5e-6);
        EXPECT_NEAR(t.MLRAovTab(2, 2, d), 0.254557, 5e-6);
        EXPECT_NEAR(t.MLRAovTab(1, 2, d), 9.858776, 5e-6);
        EXPECT_EQ(t.MLRAovTab(3, 3, d), 0);
        // Prediction plus residual gives back the response.
        for (int i = 1; i <= 6; ++i)
            EXPECT_NEAR(t.MLRResTab(i, 1, d) + t.MLRResTab(i, 2, d), Depths[0][i - 1], 1e-12);
    }
    // Standard error of the slope: sqrt(MSE (X'X)^-1(2,2)), (X'X)^-1(2,2) = 1 / Sxx = 1 / 2.86.
    EXPECT_NEAR(t.MLRParTab(2, 2, 1), std::sqrt(0.063639 / 2.86), 1e-6);

    double press = 0;
    ASSERT_EQ(CalcPress(t, 1, press), FitStatus::Ok);
    EXPECT_NEAR(press, 0.8671, 5e-5);
    // A depth the residual table does not hold is refused and the sum left alone: read, it would
    // come from past the table's values in a Release build (only asserted).
    for (int d : {0, -1, 3, 40}) {
        double other = -1;
        EXPECT_EQ(CalcPress(t, d, other), FitStatus::ShapeMismatch) << d;
        EXPECT_EQ(other, -1);
    }
    // The bulk column holds the fit made with the bulk flag; a fit without one leaves it zeros,
    // which would read as a PRESS of 0.
    double bulk = -1;
    ASSERT_EQ(CalcPress(t, 2, bulk), FitStatus::Ok);
    EXPECT_NEAR(bulk, 0.8671, 5e-5);
    {
        MLRTables depthsOnly;
        ASSERT_EQ(EstMLRModel(depthsOnly, Y, modelMatrix(Z1), 1, false, depth, {}), FitStatus::Ok);
        double none = -1;
        EXPECT_EQ(CalcPress(depthsOnly, 2, none), FitStatus::ShapeMismatch);
        EXPECT_EQ(none, -1);
    }
    ASSERT_EQ(CalcRStudent(t, true), FitStatus::Ok);
    EXPECT_NEAR(t.MLRResTab(5, 4, 1), -2.7390, 5e-5);
    // The bulk column is the same response through the same (X'X)^-1.
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(t.MLRResTab(i, 4, 2), t.MLRResTab(i, 4, 1));

    const ParaTestsResult pt = CalcParaTests(t, true);
    EXPECT_EQ(pt.status, FitStatus::Ok);
    EXPECT_EQ(pt.fprobWarnings, 0);
    // t of the slope in plain least squares (python3, exact fractions): 12.446547.
    EXPECT_NEAR(t.MLRParTab(2, 3, 1), 12.446547, 5e-4);
    // t = 12.4465 with 4 df: two-sided 0.00023961 (scipy).
    EXPECT_NEAR(t.MLRParTab(2, 4, 2), 0.00023961, 1e-8);
}

// p = 2, n = 5: DF 1, 3, 4 at every depth; without the bulk flag nothing of the bulk column
// is filled by any of the routines.
TEST(LeastSquares, DegreesOfFreedomAndAnUntouchedBulkColumn) {
    MLRTables t;
    const Matrix Y = responses({{1, 3, 2, 5, 4}, {2, 2, 3, 4, 6}, {9, 9, 9, 9, 9}});
    const double depths[] = {15, 45};
    ASSERT_EQ(EstMLRModel(t, Y, modelMatrix({1, 2, 3, 4, 5}), 2, false, depths, {}), FitStatus::Ok);
    ASSERT_EQ(CalcRStudent(t, false), FitStatus::Ok);
    ASSERT_EQ(CalcParaTests(t, false).status, FitStatus::Ok);
    ASSERT_EQ(t.MLRAovTab.depths(), 3);
    for (int d = 1; d <= 2; ++d) {
        EXPECT_EQ(t.MLRAovTab(1, 1, d), 1);
        EXPECT_EQ(t.MLRAovTab(2, 1, d), 3);
        EXPECT_EQ(t.MLRAovTab(3, 1, d), 4);
        EXPECT_EQ(t.MLRAovTab(3, 3, d), 0);
    }
    double sum = 0;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            sum += std::fabs(t.MLRAovTab(i, j, 3));
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 4; ++j)
            sum += std::fabs(t.MLRParTab(i, j, 3));
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 4; ++j)
            sum += std::fabs(t.MLRResTab(i, j, 3));
    EXPECT_EQ(sum, 0);
}

TEST(LeastSquares, PressDriverAppendsTheDepthsAndSumsTheirPress) {
    MLRTables t;
    std::string label = "Model 12";
    double total = -1;
    // A fourth column stands for the bulk average and never enters the PRESS.
    const Matrix Y = responses({Depths[0], Depths[1], Depths[2], {100, 0, 100, 0, 100, 0}});
    ASSERT_EQ(
        EstMLRPress(t, Y, modelMatrix(Z1), 3, total, [&](const std::string& s) { label += s; }),
        FitStatus::Ok);
    EXPECT_EQ(label, "Model 12 D= 1 D= 2 D= 3");
    // Plain least squares (numpy; again with python3's exact fractions): 0.867053 + 0.521744 +
    // 0.166448.
    EXPECT_NEAR(total, 1.555246, 1e-4);
    const double plain[] = {0.867053, 0.521744, 0.166448};
    for (int d = 1; d <= 3; ++d) {
        double press = 0;
        ASSERT_EQ(CalcPress(t, d, press), FitStatus::Ok);
        EXPECT_NEAR(press, plain[d - 1], 5e-5) << d;
    }
}

TEST(LeastSquares, HatDiagonalWithoutTheFullProduct) {
    Matrix h;
    ASSERT_EQ(CalcHatDiag(modelMatrix(Z1), h), FitStatus::Ok);
    // Leverages of plain least squares (numpy), to the sixth decimal the products keep.
    const double plain[] = {0.390443, 0.180653, 0.198135, 0.670163, 0.222611, 0.337995};
    double trace = 0;
    for (int i = 1; i <= 6; ++i) {
        EXPECT_NEAR(h(i, 1), plain[i - 1], 2e-6) << i;
        trace += h(i, 1);
    }
    EXPECT_NEAR(trace, 2, 1e-5); // the number of parameters

    // Exactly the diagonal of the full rounded product X ((X'X)^-1) X'.
    const Matrix X = modelMatrix(Z1);
    Matrix xi;
    ASSERT_EQ(CalcXtXInv(X, xi), FitStatus::Ok);
    Matrix T, full;
    ASSERT_EQ(MatMult(X, xi, T), MatStatus::Ok);
    ASSERT_EQ(MatMult(T, MatTrans(X), full), MatStatus::Ok);
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(h(i, 1), full(i, i)) << i;
}

TEST(LeastSquares, ParameterTests) {
    MLRTables t;
    InitMLRArrays(t, 12, 4, 1);
    t.MLRAovTab(2, 1, 1) = 10;
    const double estimates[] = {2.228, -2.228, 7.5, 0};
    for (int j = 1; j <= 4; ++j) {
        t.MLRParTab(j, 1, 1) = estimates[j - 1];
        t.MLRParTab(j, 2, 1) = 1;
    }
    const ParaTestsResult r = CalcParaTests(t, false);
    EXPECT_EQ(r.status, FitStatus::Ok);
    // t = 0 has no F value: one warning, and the probability of the sign's half, 1.
    EXPECT_EQ(r.fprobWarnings, 1);
    // Two-sided t probabilities with 10 df (scipy): 0.050012, 0.050012, 0.0000206 -> floor.
    const double probs[] = {0.050012, 0.050012, 0.0001, 1};
    for (int j = 1; j <= 4; ++j) {
        EXPECT_EQ(t.MLRParTab(j, 3, 1), estimates[j - 1]);
        EXPECT_NEAR(t.MLRParTab(j, 4, 1), probs[j - 1], 1e-6) << j;
        EXPECT_EQ(t.MLRParTab(j, 3, 2), 0); // bulk column left alone
        EXPECT_EQ(t.MLRParTab(j, 4, 2), 0);
    }
}

// A depth's fit fills whole columns of the tables; tables without those columns or that depth
// are refused and left as they were. Unchecked, the fit would report success and keep nothing.
TEST(LeastSquares, ADepthFitRefusesTablesWithoutItsColumns) {
    const Matrix X = modelMatrix(Z1);
    Matrix xi;
    ASSERT_EQ(CalcXtXInv(X, xi), FitStatus::Ok);
    const Matrix y = responses({Depths[0]});
    MLRTables fitted;
    InitMLRArrays(fitted, 6, 2, 1);
    ASSERT_EQ(EstMLRDepth(fitted, y, xi, X, 1), FitStatus::Ok);
    EXPECT_NEAR(fitted.MLRResTab(1, 3, 1), 0.390442, 5e-7);

    const struct {
        const char* what;
        Table3 MLRTables::*table;
        Table3 replacement;
        int depth;
    } cases[] = {
        {"residuals without leverages", &MLRTables::MLRResTab, Table3(6, 2, 2), 1},
        {"parameters without standard errors", &MLRTables::MLRParTab, Table3(2, 1, 2), 1},
        {"residuals of fewer depths", &MLRTables::MLRResTab, Table3(6, 4, 1), 2},
        {"parameters of fewer depths", &MLRTables::MLRParTab, Table3(2, 4, 1), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MLRTables t;
        InitMLRArrays(t, 6, 2, 1);
        t.*c.table = c.replacement;
        EXPECT_EQ(EstMLRDepth(t, y, xi, X, c.depth), FitStatus::ShapeMismatch);
        EXPECT_EQ(t.MLRAovTab(2, 1, c.depth), 0);
    }
}

// Each case would divide by zero or take the root of a negative number in the routines' plain
// arithmetic; here each is a failure status and no table holds an inf or NaN.
TEST(LeastSquares, FailuresAreStatusesNotNonFiniteNumbers) {
    const double depth[] = {30};
    auto hasNonFinite = [](const MLRTables& t) {
        for (const Table3* tab : {&t.MLRAovTab, &t.MLRParTab, &t.MLRResTab})
            for (int k = 1; k <= tab->depths(); ++k)
                for (int i = 1; i <= tab->size1(); ++i)
                    for (int j = 1; j <= tab->size2(); ++j)
                        if (!std::isfinite((*tab)(i, j, k)))
                            return true;
        return false;
    };

    {
        SCOPED_TRACE("X'X singular: the inverse's message, then the estimation warning");
        MLRTables t;
        Matrix x = Matrix::fromRows({{1, 2, 4}, {1, 3, 6}, {1, 4, 8}, {1, 5, 10}, {1, 7, 14}});
        const Matrix Y = responses({{1, 2, 3, 4, 5}});
        EXPECT_EQ(EstMLRModel(t, Y, x, 1, false, depth, {}), FitStatus::CannotInvert);
        EXPECT_EQ(driverFailureMessages(FitStatus::CannotInvert),
                  (std::vector<std::string>{"Error!  Cannot Invert Current Matrix",
                                            "WARNING!  An error occurred in the MLR estimation "
                                            "routine!"}));
        double total = -1;
        EXPECT_EQ(EstMLRPress(t, Y, x, 1, total, {}), FitStatus::CannotInvert);
        EXPECT_EQ(total, -1);
    }
    {
        SCOPED_TRACE("as many parameters as sites");
        MLRTables t;
        Matrix x = Matrix::fromRows({{1, 1, 1}, {1, 2, 4}, {1, 3, 8}});
        EXPECT_EQ(EstMLRModel(t, responses({{1, 2, 4}}), x, 1, false, depth, {}),
                  FitStatus::DegreesOfFreedom);
        EXPECT_EQ(driverFailureMessages(FitStatus::DegreesOfFreedom),
                  (std::vector<std::string>{EstimationWarning}));
        EXPECT_FALSE(hasNonFinite(t));
    }
    {
        SCOPED_TRACE("21 parameters");
        MLRTables t;
        Matrix x(25, 21);
        for (int i = 1; i <= 25; ++i)
            for (int j = 1; j <= 21; ++j)
                x(i, j) = i == j ? 1 : 0;
        EXPECT_EQ(EstMLRModel(t, Matrix(25, 1), x, 1, false, depth, {}), FitStatus::InverseFailed);
    }
    {
        SCOPED_TRACE("one error degree of freedom: nothing left when a site is left out");
        MLRTables t;
        ASSERT_EQ(
            EstMLRModel(t, responses({{1, 3, 2}}), modelMatrix({1, 2, 3}), 1, false, depth, {}),
            FitStatus::Ok);
        EXPECT_EQ(CalcRStudent(t, false), FitStatus::NoLeftOutDf);
        EXPECT_FALSE(hasNonFinite(t));
    }
    {
        SCOPED_TRACE("a site with its own parameter has leverage 1");
        MLRTables t;
        Matrix x = Matrix::fromRows({{1, 0}, {0, 1}, {0, 1}, {0, 1}, {0, 1}});
        const Matrix Y = responses({{1, 2, 3, 5, 4}});
        ASSERT_EQ(EstMLRModel(t, Y, x, 1, false, depth, {}), FitStatus::Ok);
        EXPECT_EQ(t.MLRResTab(1, 3, 1), 1);
        EXPECT_EQ(CalcRStudent(t, false), FitStatus::LeverageOne);
        double press = -1;
        EXPECT_EQ(CalcPress(t, 1, press), FitStatus::LeverageOne);
        EXPECT_EQ(press, -1);
        double total = -1;
        EXPECT_EQ(EstMLRPress(t, Y, x, 1, total, {}), FitStatus::LeverageOne);
        EXPECT_EQ(total, -1);
        EXPECT_FALSE(hasNonFinite(t));
    }
    {
        SCOPED_TRACE("an exact fit: no left-out variance, standard errors of 0");
        MLRTables t;
        // X'X = 4 I, so every product is exact and so is the fit.
        ASSERT_EQ(EstMLRModel(t, responses({{1, 5, 1, 5}}), modelMatrix({-1, 1, -1, 1}), 1, false,
                              depth, {}),
                  FitStatus::Ok);
        EXPECT_EQ(t.MLRAovTab(2, 3, 1), 0);
        EXPECT_EQ(CalcRStudent(t, false), FitStatus::LeftOutVariance);
        EXPECT_EQ(CalcParaTests(t, false).status, FitStatus::ZeroStandardError);
        EXPECT_FALSE(hasNonFinite(t));
    }
    {
        SCOPED_TRACE(
            "a nearly exact fit: the rounded products leave no positive left-out variance");
        MLRTables t;
        ASSERT_EQ(EstMLRModel(t, responses({{3, 5, 7, 11}}), modelMatrix({1, 2, 3, 5}), 1, false,
                              depth, {}),
                  FitStatus::Ok);
        EXPECT_GT(t.MLRAovTab(2, 3, 1), 0);
        EXPECT_EQ(CalcRStudent(t, false), FitStatus::LeftOutVariance);
        EXPECT_FALSE(hasNonFinite(t));
    }
    {
        // Twelve equal responses: their mean, summed and divided, is a unit in the last place
        // off, which once left a corrected total of 1E-30 and an R-square of 1.
        SCOPED_TRACE("a constant response: a corrected total of 0 and no R-square");
        MLRTables t;
        std::vector<double> z;
        for (int i = 1; i <= 12; ++i)
            z.push_back(i % 5);
        ASSERT_EQ(EstMLRModel(t, responses({std::vector<double>(12, 1.87)}), modelMatrix(z), 1,
                              false, depth, {}),
                  FitStatus::Ok);
        EXPECT_EQ(t.MLRAovTab(3, 2, 1), 0);
        EXPECT_FALSE(depthSummary(t, 1, false));
    }
}

} // namespace
