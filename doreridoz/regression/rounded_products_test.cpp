// SPDX-License-Identifier: GPL-3.0-or-later
// The fit and the Moran moments take their products by shorter routes than the full rounded
// products (several rows at a time, only the diagonal where a trace is wanted). Every number
// must stay the one the full products give, to the last bit: each set here is compared with
// the plain element-by-element products. A third of the sets hold values on a 0.0005 grid,
// so that many partial sums fall on a half of the sixth decimal and take the text route of
// the rounding.
#include "doreridoz/regression/least_squares.h"
#include "doreridoz/regression/moran.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace doreridoz::regression;

// C = A B element by element, each summed over k = 1..p with every partial sum rounded.
Matrix plainProduct(const Matrix& A, const Matrix& B) {
    Matrix C(A.rows(), B.cols());
    for (int i = 1; i <= A.rows(); ++i)
        for (int j = 1; j <= B.cols(); ++j) {
            double c = 0;
            for (int k = 1; k <= A.cols(); ++k)
                c = round6(A(i, k) * B(k, j) + c);
            C(i, j) = c;
        }
    return C;
}

std::uint64_t bits(double v) {
    return std::bit_cast<std::uint64_t>(v);
}

#define EXPECT_SAME_BITS(got, want) EXPECT_EQ(bits(got), bits(want)) << (got) << " vs " << (want)

struct Values {
    std::mt19937_64 gen;
    bool grid;
    // A value of about the given size: on the 0.0005 grid, or any double.
    double operator()(double size) {
        if (grid)
            return static_cast<double>(static_cast<int>(gen() % 4001) - 2000) * 0.0005 * size;
        return std::uniform_real_distribution<double>(-size, size)(gen);
    }
    Matrix matrix(int rows, int cols, double size) {
        Matrix m(rows, cols);
        for (int i = 1; i <= rows; ++i)
            for (int j = 1; j <= cols; ++j)
                m(i, j) = (*this)(size);
        return m;
    }
};

TEST(RoundedProducts, MatMultIsThePlainProduct) {
    // Row counts around the blocks of rows taken together, one-column products among them.
    const int shapes[][3] = {{1, 1, 1},  {2, 3, 1},  {3, 9, 1}, {4, 9, 1},  {5, 200, 1},
                             {7, 2, 2},  {9, 9, 9},  {8, 5, 3}, {13, 9, 7}, {30, 30, 30},
                             {41, 17, 1}, {6, 1, 11}};
    for (int seed = 0; seed < 24; ++seed)
        for (const auto& s : shapes) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << s[0] << " x " << s[1]
                                            << " times " << s[1] << " x " << s[2]);
            Values v{std::mt19937_64(seed), seed % 3 == 0};
            const Matrix A = v.matrix(s[0], s[1], 1), B = v.matrix(s[1], s[2], 2);
            Matrix got;
            ASSERT_EQ(MatMult(A, B, got), MatStatus::Ok);
            const Matrix want = plainProduct(A, B);
            ASSERT_EQ(got.rows(), want.rows());
            ASSERT_EQ(got.cols(), want.cols());
            for (std::size_t i = 0; i < want.values().size(); ++i)
                EXPECT_SAME_BITS(got.values()[i], want.values()[i]);
        }
}

TEST(RoundedProducts, FitIsThatOfThePlainProducts) {
    for (int set = 0; set < 200; ++set) {
        Values v{std::mt19937_64(1000 + set), set % 3 == 0};
        const int p = 2 + set % 8, n = p + 3 + static_cast<int>(v.gen() % 40), D = 1 + set % 3;
        SCOPED_TRACE(testing::Message() << "set " << set << ", n " << n << ", p " << p);
        Matrix X(n, p), Y(n, D + 1);
        for (int i = 1; i <= n; ++i) {
            X(i, 1) = 1;
            for (int j = 2; j <= p; ++j)
                X(i, j) = v(j);
            for (int k = 1; k <= D + 1; ++k)
                Y(i, k) = v(3) + X(i, 2) * k;
        }
        MLRTables t;
        const std::vector<double> depths(static_cast<std::size_t>(D), 30);
        ASSERT_EQ(EstMLRModel(t, Y, X, D, true, depths, {}), FitStatus::Ok);

        Matrix XI;
        ASSERT_EQ(MatInv(plainProduct(MatTrans(X), X), XI), InvStatus::Ok);
        const Matrix T = plainProduct(XI, MatTrans(X));
        const Matrix H = plainProduct(plainProduct(X, XI), MatTrans(X));
        for (int k = 1; k <= D + 1; ++k) {
            Matrix y(n, 1);
            for (int i = 1; i <= n; ++i)
                y(i, 1) = Y(i, k);
            const Matrix b = plainProduct(T, y);
            const Matrix yhat = plainProduct(X, b);
            for (int j = 1; j <= p; ++j)
                EXPECT_SAME_BITS(t.MLRParTab(j, 1, k), b(j, 1));
            for (int i = 1; i <= n; ++i) {
                EXPECT_SAME_BITS(t.MLRResTab(i, 1, k), yhat(i, 1));
                EXPECT_SAME_BITS(t.MLRResTab(i, 2, k), y(i, 1) - yhat(i, 1));
                EXPECT_SAME_BITS(t.MLRResTab(i, 3, k), H(i, i));
            }
        }
    }
}

TEST(RoundedProducts, MoranMomentsAreThoseOfThePlainProducts) {
    for (int set = 0; set < 200; ++set) {
        Values v{std::mt19937_64(2000 + set), set % 3 == 0};
        const int p = 2 + set % 8, n = p + 3 + static_cast<int>(v.gen() % 30);
        SCOPED_TRACE(testing::Message() << "set " << set << ", n " << n << ", p " << p);
        Matrix W, M;
        if (set % 2 == 0) {
            // Weights of scattered sites and I - H of a model matrix, as the test forms them.
            Matrix xs = v.matrix(n, 1, 1), ys = v.matrix(n, 1, 1), X = v.matrix(n, p, 1);
            for (int i = 1; i <= n; ++i) {
                xs(i, 1) += 0.001 * i; // no two sites on the same spot of the grid
                X(i, 1) = 1;
            }
            ASSERT_TRUE(CalcWMat(xs, ys, W, n));
            ASSERT_EQ(CalcHatMat(X, M, n, p, "moran_M"), FitStatus::Ok);
        } else {
            // Any square matrices: on the grid, products of their entries sit on halves.
            W = v.matrix(n, n, 0.2);
            M = v.matrix(n, n, 0.2);
        }
        double E = 0, V = 0;
        ASSERT_EQ(MoranMoments(W, M, E, V, n, p), MoranStatus::Ok);

        const Matrix A = plainProduct(M, W);
        const auto trace = [n](const Matrix& m) {
            double t = 0;
            EXPECT_EQ(MatTrace(m, n, t), MatStatus::Ok);
            return t;
        };
        const double t1 = trace(A);
        const double t2 = trace(plainProduct(A, A));
        const double t3 = trace(plainProduct(A, plainProduct(M, MatTrans(W))));
        const double e = t1 / (n - p);
        EXPECT_SAME_BITS(E, e);
        EXPECT_SAME_BITS(V, ((t3 + t2) + t1 * t1) / (static_cast<double>(n - p + 2) * (n - p)) -
                                e * e);
    }
}

} // namespace
