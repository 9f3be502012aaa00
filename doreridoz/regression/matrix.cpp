// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/regression/matrix.h"

#include "runtime/numtext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace doreridoz::regression {

Matrix Matrix::fromRows(std::initializer_list<std::initializer_list<double>> rows) {
    const int r = static_cast<int>(rows.size());
    const int c = r > 0 ? static_cast<int>(rows.begin()->size()) : 0;
    std::vector<double> v;
    v.reserve(size(r, c));
    for (const auto& row : rows) {
        assert(static_cast<int>(row.size()) == c);
        v.insert(v.end(), row.begin(), row.end());
    }
    return Matrix(r, c, std::move(v));
}

double round6(double v) {
    // The text route first cuts the value to 15 significant digits, which can move it across
    // a rounding boundary only when it lies within half a unit of the 15th digit of one; the
    // scaled product itself is off by far less. Away from such halves, and for magnitudes
    // whose 15 digits still reach the sixth decimal, rounding the scaled value gives the same
    // integer count of millionths, and dividing that exact count by 1E6 yields the same
    // double as reading its decimal text.
    //
    // Adding and removing 1.5 * 2^52 rounds a magnitude below 2^51 to the nearest integer in
    // two plain additions (no library call, which the products' inner loop would pay for at
    // every partial sum). It rounds halves to even, but halves never take this path.
    const double a = std::fabs(v);
    if (a < 1E8) {
        constexpr double shift = 6755399441055744.0; // 1.5 * 2^52
        const double s = v * 1E6;
        const double r = (s + shift) - shift;
        const double off = std::fabs(s - r); // distance to the nearest integer, 0 to 0.5
        if (0.5 - off > 1E-8 * (a > 1 ? a : 1))
            return r / 1E6;
    }
    return rt::roundVia(v, "0.000000");
}

MatStatus MatMult(const Matrix& A, const Matrix& B, Matrix& C) {
    if (A.cols() != B.rows()) {
        C = Matrix();
        return MatStatus::ShapeMismatch;
    }
    const int n = A.rows(), m = B.cols(), p = A.cols();
    Matrix R(n, m); // C may be A or B
    if (n == 0 || m == 0) {
        C = std::move(R);
        return MatStatus::Ok;
    }
    // Four rows of A at a time, each row of B added into four whole rows of the result: every
    // element still takes its terms in the order k = 1..p, but B is read along its rows, once
    // for four rows of the result, and a product of few columns runs four independent chains
    // of rounded partial sums where one row alone would wait on each rounding before the next.
    // The sums build in the result's own rows, which start at 0.
    constexpr int Rows = 4;
    const auto at = [](int i, int j, int cols) {
        return static_cast<std::size_t>(i) * static_cast<std::size_t>(cols) +
               static_cast<std::size_t>(j);
    };
    const double* a = A.values().data();
    const double* b = B.values().data();
    double* const c = &R(1, 1);
    for (int i = 0; i < n; i += Rows) {
        const int block = std::min(Rows, n - i);
        double* const r0 = c + at(i, 0, m);
        for (int k = 0; k < p; ++k) {
            const double* bk = b + at(k, 0, m);
            if (block == Rows) {
                double* const r1 = r0 + m;
                double* const r2 = r1 + m;
                double* const r3 = r2 + m;
                const double a0 = a[at(i, k, p)], a1 = a[at(i + 1, k, p)],
                             a2 = a[at(i + 2, k, p)], a3 = a[at(i + 3, k, p)];
                for (int j = 0; j < m; ++j) {
                    r0[j] = round6(a0 * bk[j] + r0[j]);
                    r1[j] = round6(a1 * bk[j] + r1[j]);
                    r2[j] = round6(a2 * bk[j] + r2[j]);
                    r3[j] = round6(a3 * bk[j] + r3[j]);
                }
            } else {
                for (int q = 0; q < block; ++q) {
                    const double aik = a[at(i + q, k, p)];
                    double* r = r0 + at(q, 0, m);
                    for (int j = 0; j < m; ++j)
                        r[j] = round6(aik * bk[j] + r[j]);
                }
            }
        }
    }
    C = std::move(R);
    return MatStatus::Ok;
}

Matrix MatTrans(const Matrix& A) {
    Matrix B(A.cols(), A.rows());
    for (int i = 1; i <= A.cols(); ++i)
        for (int j = 1; j <= A.rows(); ++j)
            B(i, j) = A(j, i);
    return B;
}

MatStatus MatSub(const Matrix& A, const Matrix& B, Matrix& C) {
    if (A.rows() != B.rows() || A.cols() != B.cols()) {
        C = Matrix();
        return MatStatus::ShapeMismatch;
    }
    Matrix R(A.rows(), A.cols()); // C may be A or B
    for (int i = 1; i <= A.rows(); ++i)
        for (int j = 1; j <= A.cols(); ++j)
            R(i, j) = A(i, j) - B(i, j);
    C = std::move(R);
    return MatStatus::Ok;
}

Matrix MatScalar(const Matrix& A, double s) {
    Matrix B(A.rows(), A.cols());
    for (int i = 1; i <= A.rows(); ++i)
        for (int j = 1; j <= A.cols(); ++j)
            B(i, j) = s * A(i, j);
    return B;
}

namespace {
bool holdsDiagonal(const Matrix& A, int n) {
    return n >= 0 && n <= A.rows() && n <= A.cols();
}
} // namespace

MatStatus MatTrace(const Matrix& A, int n, double& t) {
    t = 0;
    if (!holdsDiagonal(A, n))
        return MatStatus::ShapeMismatch;
    for (int i = 1; i <= n; ++i)
        t += A(i, i);
    return MatStatus::Ok;
}

MatStatus MatDiag(const Matrix& A, int n, Matrix& D) {
    if (!holdsDiagonal(A, n)) {
        D = Matrix();
        return MatStatus::ShapeMismatch;
    }
    Matrix R(n, 1); // D may be A
    for (int i = 1; i <= n; ++i)
        R(i, 1) = A(i, i);
    D = std::move(R);
    return MatStatus::Ok;
}

InvStatus MatInv(const Matrix& A, Matrix& B) {
    B = Matrix();
    const int n = A.rows();
    if (n != A.cols() || n > MaxInvOrder)
        return InvStatus::TooLarge;
    constexpr double tol = InvTolerance;
    // The elimination runs in a fixed work area of the largest order, so the order limit
    // is a property of the routine and not of the caller's arrays.
    std::array<std::array<double, MaxInvOrder + 1>, MaxInvOrder + 1> W{};
    Matrix I(n, n);
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j)
            W[i][j] = A(i, j);
        I(i, i) = 1;
    }
    auto swapRows = [&](int r1, int r2) {
        for (int m = 1; m <= n; ++m) {
            std::swap(W[r1][m], W[r2][m]);
            std::swap(I(r1, m), I(r2, m));
        }
    };
    // Row k minus W(k, i) / W(i, i) times row i: in W from column `from` on, in the inverse in
    // every column.
    auto eliminate = [&](int k, int i, int from) {
        const double f = W[k][i] / W[i][i];
        for (int m = from; m <= n; ++m)
            W[k][m] -= f * W[i][m];
        for (int m = 1; m <= n; ++m)
            I(k, m) -= f * I(i, m);
    };

    // Forward: the first later row whose entry reaches the tolerance is swapped in, and only
    // when the pivot is below it; no row is chosen for being the largest.
    for (int i = 1; i <= n; ++i) {
        if (std::fabs(W[i][i]) < tol) {
            int k = i + 1;
            while (k <= n && std::fabs(W[k][i]) < tol)
                ++k;
            if (k > n)
                return InvStatus::Singular;
            swapRows(i, k);
        }
        for (int k = i + 1; k <= n; ++k) {
            if (std::fabs(W[k][i]) > tol)
                eliminate(k, i, i);
        }
    }
    // Backward, column by column upward: W is upper triangular now, so clearing column i
    // touches only the columns after it in the rows above.
    for (int i = 2; i <= n; ++i)
        for (int k = 1; k <= i - 1; ++k) {
            if (W[k][i] != 0)
                eliminate(k, i, k);
        }
    for (int i = 1; i <= n; ++i) {
        const double d = W[i][i];
        for (int j = 1; j <= n; ++j) {
            W[i][j] /= d;
            I(i, j) /= d;
            if (!std::isfinite(I(i, j)) || !std::isfinite(W[i][j]))
                return InvStatus::Overflow;
        }
    }
    B = std::move(I);
    return InvStatus::Ok;
}

} // namespace doreridoz::regression
