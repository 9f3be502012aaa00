// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/regression/least_squares.h"
#include "doreridoz/regression/matrix.h"

#include "runtime/numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <span>
#include <utility>
#include <vector>

namespace {

using namespace doreridoz::regression;

Matrix product(const Matrix& a, const Matrix& b) {
    Matrix c;
    EXPECT_EQ(MatMult(a, b, c), MatStatus::Ok);
    return c;
}

double product1x1(double a) {
    return product(Matrix::fromRows({{a}}), Matrix::fromRows({{1}}))(1, 1);
}

TEST(MatMult, RoundsEveryPartialSumToSixDecimals) {
    EXPECT_EQ(product1x1(0.0000004), 0);
    EXPECT_EQ(product1x1(0.3333333), 0.333333);
    EXPECT_EQ(product1x1(-1.23456789), -1.234568);
    EXPECT_EQ(product1x1(0.0000005), 0.000001); // a half rounds away from zero
    EXPECT_EQ(product1x1(-0.0000005), -0.000001);
    // 3E-7 + 3E-7 is 6E-7 and would round to 1E-6, but the first partial sum already
    // rounds to 0, and so does the second.
    Matrix a = Matrix::fromRows({{0.0000003, 0.0000003}});
    Matrix b = Matrix::fromRows({{1}, {1}});
    EXPECT_EQ(product(a, b)(1, 1), 0);
    // The same with a third term: 1.0000008 exactly, but 0, 0 and then 1 step by step.
    Matrix c = Matrix::fromRows({{0.0000004, 0.0000004, 1}});
    Matrix d = Matrix::fromRows({{1}, {1}, {1}});
    EXPECT_EQ(product(c, d)(1, 1), 1.0);
}

TEST(MatMult, ShapeOfTheProduct) {
    Matrix a = Matrix::fromRows({{1, 2, 3}, {4, 5, 6}});
    Matrix c = product(a, MatTrans(a));
    ASSERT_EQ(c.rows(), 2);
    ASSERT_EQ(c.cols(), 2);
    EXPECT_EQ(c(1, 1), 14);
    EXPECT_EQ(c(1, 2), 32);
    EXPECT_EQ(c(2, 1), 32);
    EXPECT_EQ(c(2, 2), 77);
}

// The arithmetic shortcut of round6 must give exactly what writing "0.000000" and reading the
// text back gives, including values next to a half in the seventh decimal and values whose
// 15-digit form is what decides the half.
TEST(Round6, MatchesTheTextRoundTrip) {
    std::mt19937_64 gen(12345);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::vector<double> values = {0,
                                  1e-300,
                                  4.9999999999999e-7,
                                  5e-7,
                                  -5e-7,
                                  0.0000015,
                                  2.5e-6,
                                  1.0000005,
                                  123.4567895,
                                  -99.9999995,
                                  0.12345650000000001,
                                  1e8 - 0.0000005,
                                  1.5e8,
                                  -3e15,
                                  1e300};
    for (int i = 0; i < 50000; ++i) {
        const double scale = std::pow(10.0, static_cast<int>(gen() % 16) - 8);
        const double v = unit(gen) * scale;
        values.push_back(v);
        // Halves of the seventh decimal and their binary neighbours.
        const double half = (std::floor(v * 1e6) + 0.5) / 1e6;
        values.push_back(half);
        values.push_back(std::nextafter(half, 0.0));
        values.push_back(std::nextafter(half, 1e300));
    }
    int mismatches = 0;
    for (double v : values)
        if (round6(v) != rt::roundVia(v, "0.000000") && ++mismatches < 10)
            ADD_FAILURE() << std::hexfloat << v << std::defaultfloat << " " << round6(v) << " "
                          << rt::roundVia(v, "0.000000");
    EXPECT_EQ(mismatches, 0);
}

TEST(MatInv, InvertsWithTheFirstUsablePivotRow) {
    Matrix b;
    ASSERT_EQ(MatInv(Matrix::fromRows({{0, 1}, {1, 0}}), b), InvStatus::Ok);
    EXPECT_EQ(b(1, 1), 0);
    EXPECT_EQ(b(1, 2), 1);
    EXPECT_EQ(b(2, 1), 1);
    EXPECT_EQ(b(2, 2), 0);

    // Row 2 has a zero in the first column, so row 3 is swapped in.
    const Matrix a = Matrix::fromRows({{0, 2, 1}, {0, 1, 3}, {4, 0, 1}});
    ASSERT_EQ(MatInv(a, b), InvStatus::Ok);
    const double expected[3][3] = {{0.05, -0.1, 0.25}, {0.6, -0.2, 0}, {-0.2, 0.4, 0}};
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            EXPECT_NEAR(b(i, j), expected[i - 1][j - 1], 1e-15) << i << "," << j;
    EXPECT_EQ(a(1, 1), 0); // the input stays as it was
}

// The tolerance is a boundary: a pivot of exactly 1E-10 is used as it is, a smaller one is
// swapped; an entry of exactly 1E-10 below the pivot is left standing. Each choice shows in
// one element of the result.
TEST(MatInv, ToleranceBoundaries) {
    Matrix b;
    // Pivot 1E-10 used: the elimination gives the exact inverse (0, 1; 1, -1E-10).
    ASSERT_EQ(MatInv(Matrix::fromRows({{1e-10, 1}, {1, 0}}), b), InvStatus::Ok);
    EXPECT_DOUBLE_EQ(b(2, 2), -1e-10);
    // A pivot just below is swapped; the 0.99E-10 then under the new pivot is not eliminated,
    // so the result misses the -0.99E-10.
    ASSERT_EQ(MatInv(Matrix::fromRows({{0.99e-10, 1}, {1, 0}}), b), InvStatus::Ok);
    EXPECT_EQ(b(2, 2), 0);
    // An entry of exactly 1E-10 under a pivot of 1 stays: the result is the identity.
    ASSERT_EQ(MatInv(Matrix::fromRows({{1, 0}, {1e-10, 1}}), b), InvStatus::Ok);
    EXPECT_EQ(b(2, 1), 0);
    // Just above the tolerance it is eliminated.
    ASSERT_EQ(MatInv(Matrix::fromRows({{1, 0}, {2e-10, 1}}), b), InvStatus::Ok);
    EXPECT_DOUBLE_EQ(b(2, 1), -2e-10);
}

TEST(MatInv, Failures) {
    Matrix b;
    EXPECT_EQ(MatInv(Matrix::fromRows({{0, 1, 2}, {0, 3, 4}, {0, 5, 7}}), b), InvStatus::Singular);
    EXPECT_EQ(b.rows(), 0);
    EXPECT_EQ(MatInv(Matrix::fromRows({{1, 2}, {2, 4}}), b), InvStatus::Singular);
    EXPECT_EQ(MatInv(Matrix(2, 3), b), InvStatus::TooLarge);
    EXPECT_EQ(MatInv(Matrix::fromRows({{1e-300, 0}, {0, 1}}), b), InvStatus::Singular);
    EXPECT_EQ(MatInv(Matrix::fromRows({{1e-9, 0}, {0, 1}}), b), InvStatus::Ok);
    EXPECT_EQ(MatInv(Matrix::fromRows({{1e-5, 1e300}, {1e300, 1}}), b), InvStatus::Overflow);
}

// Order 20 is the largest the work area holds; order 21 is refused without touching it.
TEST(MatInv, OrderLimit) {
    auto tridiagonal = [](int n) {
        Matrix a(n, n);
        for (int i = 1; i <= n; ++i) {
            a(i, i) = 4;
            if (i > 1)
                a(i, i - 1) = a(i - 1, i) = 1;
        }
        return a;
    };
    Matrix b;
    const Matrix a = tridiagonal(20);
    ASSERT_EQ(MatInv(a, b), InvStatus::Ok);
    for (int i = 1; i <= 20; ++i)
        for (int j = 1; j <= 20; ++j) {
            double s = 0;
            for (int k = 1; k <= 20; ++k)
                s += a(i, k) * b(k, j);
            EXPECT_NEAR(s, i == j ? 1 : 0, 1e-12) << i << "," << j;
        }
    EXPECT_EQ(MatInv(tridiagonal(21), b), InvStatus::TooLarge);
    EXPECT_EQ(b.rows(), 0);
}

TEST(MatrixRoutines, TraceAndDiagonalReadOnlyTheFirstN) {
    const Matrix a = Matrix::fromRows({{2, 9}, {9, 5}});
    double t = 0;
    ASSERT_EQ(MatTrace(a, 1, t), MatStatus::Ok);
    EXPECT_EQ(t, 2);
    ASSERT_EQ(MatTrace(a, 2, t), MatStatus::Ok);
    EXPECT_EQ(t, 7);
    Matrix d;
    ASSERT_EQ(MatDiag(a, 1, d), MatStatus::Ok);
    ASSERT_EQ(d.rows(), 1);
    EXPECT_EQ(d(1, 1), 2);
}

// Sizes a routine cannot use are refused in every build, and the result left empty: checked by
// assert only, in a Release build MatMult of 2 x 2 by 3 x 1 would return "50 110" and of 2 x 2 by
// 1 x 1 read past B, and MatSub, MatTrace and MatDiag would read past a smaller matrix.
TEST(MatrixRoutines, SizesTheyCannotUseAreRefused) {
    const Matrix a22 = Matrix::fromRows({{1, 2}, {3, 4}}), b31 = Matrix::fromRows({{7}, {8}, {9}}),
                 b11 = Matrix::fromRows({{5}}), a23 = Matrix::fromRows({{1, 2, 3}, {4, 5, 6}});
    Matrix out = b11;
    EXPECT_EQ(MatMult(a22, b31, out), MatStatus::ShapeMismatch);
    EXPECT_EQ(out.rows(), 0);
    out = b11;
    EXPECT_EQ(MatMult(a22, b11, out), MatStatus::ShapeMismatch);
    EXPECT_EQ(out.values().size(), 0u);
    EXPECT_EQ(MatMult(Matrix(), a22, out), MatStatus::ShapeMismatch);
    for (const Matrix& b : {a23, b11, Matrix::fromRows({{1, 2}})}) {
        out = a22;
        EXPECT_EQ(MatSub(a22, b, out), MatStatus::ShapeMismatch) << b.rows() << "x" << b.cols();
        EXPECT_EQ(out.rows(), 0);
    }
    for (int n : {-1, 3, 1000}) {
        double t = 99;
        EXPECT_EQ(MatTrace(a22, n, t), MatStatus::ShapeMismatch) << n;
        EXPECT_EQ(t, 0);
        out = a22;
        EXPECT_EQ(MatDiag(a22, n, out), MatStatus::ShapeMismatch) << n;
        EXPECT_EQ(out.rows(), 0);
    }
    // The diagonal of a 2 x 3 matrix has two elements, not three.
    double t = 0;
    EXPECT_EQ(MatTrace(a23, 3, t), MatStatus::ShapeMismatch);
    ASSERT_EQ(MatTrace(a23, 2, t), MatStatus::Ok);
    EXPECT_EQ(t, 6);
    // The result may be an operand.
    Matrix c = a22;
    ASSERT_EQ(MatMult(c, c, c), MatStatus::Ok);
    EXPECT_EQ(c.values(), (std::vector<double>{7, 10, 15, 22}));
    ASSERT_EQ(MatSub(c, a22, c), MatStatus::Ok);
    EXPECT_EQ(c.values(), (std::vector<double>{6, 8, 12, 18}));
    ASSERT_EQ(MatDiag(c, 2, c), MatStatus::Ok);
    EXPECT_EQ(c.values(), (std::vector<double>{6, 18}));
}

// Outside its sizes Table3 reads 0 and keeps what is inside: with the index only asserted, it
// would read and write past its values in a Release build.
TEST(MatrixRoutines, ATableIndexedOutsideItsSizesStaysInsideItsValues) {
    Table3 t(2, 3, 2);
    for (int k = 1; k <= 2; ++k)
        for (int j = 1; j <= 3; ++j)
            for (int i = 1; i <= 2; ++i)
                t(i, j, k) = 100 * k + 10 * j + i;
    const int outside[][3] = {{0, 1, 1}, {3, 1, 1}, {1, 0, 1},  {1, 4, 1},
                              {1, 1, 0}, {1, 1, 3}, {-5, 2, 2}, {2, 3, 1000000}};
    for (const auto& o : outside) {
        t(o[0], o[1], o[2]) = -1;
        EXPECT_EQ(t(o[0], o[1], o[2]), 0) << o[0] << "," << o[1] << "," << o[2];
        EXPECT_EQ(std::as_const(t)(o[0], o[1], o[2]), 0);
    }
    for (int k = 1; k <= 2; ++k)
        for (int j = 1; j <= 3; ++j)
            for (int i = 1; i <= 2; ++i)
                EXPECT_EQ(t(i, j, k), 100 * k + 10 * j + i);
    // A whole column is the elements of its place in order; a place outside has none.
    for (int k = 1; k <= 2; ++k)
        for (int j = 1; j <= 3; ++j) {
            const std::span<const double> c = std::as_const(t).column(j, k);
            EXPECT_EQ(std::vector<double>(c.begin(), c.end()),
                      (std::vector<double>{t(1, j, k), t(2, j, k)}));
            EXPECT_EQ(t.column(j, k).data(), c.data());
        }
    for (const auto& [j, k] : {std::pair{0, 1}, {4, 1}, {1, 0}, {1, 3}, {-1, 1000000}}) {
        EXPECT_TRUE(t.column(j, k).empty()) << j << "," << k;
        EXPECT_TRUE(std::as_const(t).column(j, k).empty());
    }
    Table3 empty;
    empty(1, 1, 1) = 5;
    EXPECT_EQ(std::as_const(empty)(1, 1, 1), 0);
    EXPECT_TRUE(empty.column(1, 1).empty());
}

// A negative size from outside makes no matrix or table to index past: it counts as 0.
TEST(MatrixRoutines, NegativeSizesMakeEmptyTables) {
    const struct {
        int rows, cols, n3;
        int wantRows, wantCols, wantN3;
    } cases[] = {
        {-1, 3, 2, 0, 3, 2},
        {2, -5, -1, 2, 0, 0},
        {-2, -2, 4, 0, 0, 4}, // before, (-2)(-2)4 = 16 values with negative sizes
        {3, 2, 1, 3, 2, 1},
    };
    for (const auto& c : cases) {
        const Matrix m(c.rows, c.cols);
        EXPECT_EQ(m.rows(), c.wantRows) << c.rows << " " << c.cols;
        EXPECT_EQ(m.cols(), c.wantCols) << c.rows << " " << c.cols;
        EXPECT_EQ(m.values().size(), static_cast<std::size_t>(c.wantRows * c.wantCols));
        const Table3 t(c.rows, c.cols, c.n3);
        EXPECT_EQ(t.size1(), c.wantRows);
        EXPECT_EQ(t.size2(), c.wantCols);
        EXPECT_EQ(t.depths(), c.wantN3);
    }
}

} // namespace
