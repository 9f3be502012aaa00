// SPDX-License-Identifier: GPL-3.0-or-later
// The matrix arithmetic of the regression calibration. Every product rounds each partial sum
// to six decimals and the inverse pivots only when a pivot is all but zero: both shape every
// number of the fit tables and reports, so the routines here keep that arithmetic exactly.
#pragma once
#include <algorithm>
#include <cassert>
#include <initializer_list>
#include <vector>

namespace doreridoz::regression {

// Row-major doubles with 1-based (row, column) access, as the regression formulas index
// them. A column vector is an n x 1 matrix. Element access is only asserted, so that the fit's
// inner loops stay fast; the sizes are made sound where a matrix is made instead: a negative
// size counts as 0, and values that do not fill the given sizes exactly make an empty 0 x 0
// matrix, so that no loop over rows() and cols() leaves the values.
class Matrix {
  public:
    Matrix() = default;
    Matrix(int rows, int cols)
        : rows_(std::max(rows, 0)), cols_(std::max(cols, 0)), v_(size(rows, cols), 0.0) {}
    // Values row after row.
    Matrix(int rows, int cols, std::vector<double> rowMajor) : v_(std::move(rowMajor)) {
        assert(v_.size() == size(rows, cols));
        if (v_.size() == size(rows, cols) && rows > 0 && cols > 0) {
            rows_ = rows;
            cols_ = cols;
        } else {
            v_.clear();
        }
    }
    static Matrix fromRows(std::initializer_list<std::initializer_list<double>> rows);

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    double& operator()(int r, int c) { return v_[index(r, c)]; }
    double operator()(int r, int c) const { return v_[index(r, c)]; }
    const std::vector<double>& values() const { return v_; }

  private:
    static std::size_t size(int rows, int cols) {
        return rows > 0 && cols > 0 ? static_cast<std::size_t>(rows) * cols : 0;
    }
    std::size_t index(int r, int c) const {
        assert(r >= 1 && r <= rows_ && c >= 1 && c <= cols_);
        return static_cast<std::size_t>(r - 1) * cols_ + (c - 1);
    }

    int rows_ = 0;
    int cols_ = 0;
    std::vector<double> v_;
};

// The value written with the pattern "0.000000" and read back: the 15-digit decimal form
// rounded half away from zero at the sixth decimal. A magnitude below 0.0000005 becomes 0.
// Takes the text route only where the arithmetic could round differently from it.
double round6(double v);

// Sizes that an operation cannot take are refused in every build, the result left empty:
// no caller can make one read or write past the values.
enum class [[nodiscard]] MatStatus {
    Ok,
    ShapeMismatch,
};

// C = A (n x p) times B (p x m). Each element is summed over k = 1..p in that order and every
// partial sum is rounded by round6, so (3E-7)(1) + (3E-7)(1) gives 0, not 0.000001.
// ShapeMismatch unless A.cols() equals B.rows().
MatStatus MatMult(const Matrix& A, const Matrix& B, Matrix& C);
Matrix MatTrans(const Matrix& A);
// C = A - B element by element; ShapeMismatch unless the sizes agree.
MatStatus MatSub(const Matrix& A, const Matrix& B, Matrix& C);
Matrix MatScalar(const Matrix& A, double s);
// t = A(1, 1) + ... + A(n, n), summed upward, over the first n of the diagonal; t = 0 and
// ShapeMismatch unless 0 <= n <= both sizes of A.
MatStatus MatTrace(const Matrix& A, int n, double& t);
// D = the first n diagonal elements as an n x 1 column vector; the same n as MatTrace.
MatStatus MatDiag(const Matrix& A, int n, Matrix& D);

enum class [[nodiscard]] InvStatus {
    Ok,
    Singular, // no row with a usable pivot: the caller shows "Error!  Cannot Invert Current Matrix"
    TooLarge, // order above MaxInvOrder, or a matrix that is not square: no message of its own
    Overflow, // the elimination ran out of the range of doubles: no message of its own
};
inline constexpr int MaxInvOrder = 20;
inline constexpr double InvTolerance = 1E-10;

// Gauss-Jordan inverse of the square matrix A into B, in plain double arithmetic. A row is
// swapped only when its pivot is below InvTolerance in magnitude, and then with the first
// later row whose entry reaches it; entries at or below the tolerance are not eliminated.
// On failure B is left empty.
InvStatus MatInv(const Matrix& A, Matrix& B);

} // namespace doreridoz::regression
