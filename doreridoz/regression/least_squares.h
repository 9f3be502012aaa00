// SPDX-License-Identifier: GPL-3.0-or-later
// Ordinary least squares of one model matrix against the response of every sample depth,
// with the analysis of variance, parameter and residual tables the reports, charts and
// survey-site predictions read, the R-student residuals, PRESS and the parameter t tests.
// Products and the inverse go through the rounded routines of matrix.h, so every number
// here carries their six-decimal partial sums and their pivot rule.
//
// Failure is a status. The windows turn it into their messages (driverFailureMessages for
// the two drivers); a progress callback receives the texts the windows show while fitting.
#pragma once
#include "doreridoz/regression/matrix.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace doreridoz::regression {

// Doubles indexed (i, j, depth), all from 1, stored depth by depth. The sizes are made sound
// here (a negative size counts as 0), and in every build an index outside them reads 0 and
// writes to a spare element behind the values that no index inside reaches: callers check
// their indices and refuse what the table does not cover, and a caller that forgot cannot
// reach memory past the table.
class Table3 {
  public:
    Table3() = default;
    Table3(int n1, int n2, int n3)
        : n1_(std::max(n1, 0)), n2_(std::max(n2, 0)), n3_(std::max(n3, 0)),
          v_(static_cast<std::size_t>(n1_) * static_cast<std::size_t>(n2_) *
                     static_cast<std::size_t>(n3_) +
                 1,
             0.0) {}
    int size1() const { return n1_; }
    int size2() const { return n2_; }
    int depths() const { return n3_; }
    double& operator()(int i, int j, int k) {
        const std::size_t at = index(i, j, k);
        if (at == spare())
            v_[at] = 0;
        return v_[at];
    }
    double operator()(int i, int j, int k) const {
        const std::size_t at = index(i, j, k);
        return at == spare() ? 0 : v_[at];
    }
    // The elements (1, j, k) .. (size1(), j, k), which lie side by side; empty when j or k is
    // outside the table. A loop over a whole column checks its place once here instead of at
    // every element.
    std::span<double> column(int j, int k);
    std::span<const double> column(int j, int k) const;

  private:
    std::size_t spare() const { return v_.size() - 1; }
    std::size_t index(int i, int j, int k) const {
        if (i < 1 || i > n1_ || j < 1 || j > n2_ || k < 1 || k > n3_)
            return spare();
        return (static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(n2_) +
                static_cast<std::size_t>(j - 1)) *
                   static_cast<std::size_t>(n1_) +
               static_cast<std::size_t>(i - 1);
    }
    int n1_ = 0, n2_ = 0, n3_ = 0;
    std::vector<double> v_ = std::vector<double>(1, 0.0);
};

// The fit of the current model. The last index of the three tables is the depth, 1..D, and
// D + 1 for the depth average (the bulk column), which only a fit with the bulk flag fills.
struct MLRTables {
    // 3 x 3 x (D + 1): rows Model, Error, C-Total; columns DF, SS, MS (MS of C-Total is 0).
    Table3 MLRAovTab;
    // p x 4 x (D + 1): estimate, standard error, t value, two-sided probability of t.
    Table3 MLRParTab;
    // n x 4 x (D + 1): prediction, residual, leverage h(ii), R-student residual.
    Table3 MLRResTab;
    // p x p: (X'X)^-1 for the survey-site predictions, set by the caller through CalcXtXInv;
    // the fit drivers keep their own copy and leave this one alone.
    Matrix XtXInvMat;
    // Whether the bulk column holds a fit: without one it is zeros, which read as a perfect fit.
    bool bulkFitted = false;
};

enum class [[nodiscard]] FitStatus {
    Ok,
    CannotInvert,     // X'X has no usable pivot row
    InverseFailed,    // more than 20 parameters, or the elimination overflowed
    DegreesOfFreedom, // no error degrees of freedom (n <= p) or no model ones (p < 2)
    ShapeMismatch,    // Y, the depth values or the tables do not cover n, D or p
    NegativeVariance, // MSE times a diagonal element of (X'X)^-1 below 0: no standard error
    NoLeftOutDf,      // n - p = 1: no degrees of freedom once a site is left out
    LeverageOne,      // h(ii) = 1: the site is fitted exactly, no leave-one-out residual
    LeftOutVariance,  // the variance with a site left out is not positive
    ZeroStandardError // a parameter without a t value
};

inline constexpr const char* CannotInvertMessage = "Error!  Cannot Invert Current Matrix";
inline constexpr const char* EstimationWarning =
    "WARNING!  An error occurred in the MLR estimation routine!";
inline constexpr const char* FProbWarning = "Warning!  Possible F-Prob calculation error!";
// What the estimation and model selection windows say after a failed fit.
inline constexpr const char* NotEstimatedMessage =
    "The regression model you specified could not be estimated.\n\n"
    "This error, when it occurs, is typically caused by a singular\n"
    "inverse (X'X) matrix.  In turn, this singular matrix is\n"
    "typically caused by redundant trend surface parameters.\n\n"
    "Please note that the estimation process has been aborted...";

// The messages a failed EstMLRModel or EstMLRPress shows, in order: the inverse's own
// message when X'X could not be inverted, then the estimation warning. Empty for Ok.
std::vector<std::string> driverFailureMessages(FitStatus status);

// Texts for the progress label: EstMLRModel passes the whole caption for each depth,
// EstMLRPress the text to append to the label's caption (" D= 1", " D= 2", ...).
using Progress = std::function<void(const std::string&)>;

// Zero-filled tables for n sites, p parameters and D depths plus the bulk column.
void InitMLRArrays(MLRTables& t, int n, int p, int D);

// Mode 2: the sum of squared deviations from the mean, in two passes, and exactly 0 for a
// response without spread (common::HasSpread, its rounding measured against 1 at least); any
// other mode the plain sum of squares. y is a column vector.
double CalcSS(const Matrix& y, int mode);

// XI = (X'X)^-1 with the rounded cross-product.
FitStatus CalcXtXInv(const Matrix& X, Matrix& XI);

// The leverages h(ii) as an n x 1 vector: the diagonal of X (X'X)^-1 X' summed and rounded
// as the full rounded product would, without forming the n x n matrix.
FitStatus CalcHatDiag(const Matrix& X, Matrix& H);

// Fits the response y (n x 1) at depth d with XI = (X'X)^-1: estimates and standard errors,
// predictions, residuals, leverages and the analysis of variance of that depth.
FitStatus EstMLRDepth(MLRTables& t, const Matrix& y, const Matrix& XI, const Matrix& X, int d);

// The estimation: fresh tables, then depths 1..D of Y (n x (D + 1)) and, with bulk, its column
// D + 1 as the bulk column. depths holds the depth values of depths 1..D for the progress
// texts. On failure the tables keep what was filled before it.
FitStatus EstMLRModel(MLRTables& t, const Matrix& Y, const Matrix& X, int D, bool bulk,
                      std::span<const double> depths, const Progress& progress);

// The model search: fresh tables, depths 1..D only, and the PRESS summed over them in
// totalPress (left unchanged on failure).
FitStatus EstMLRPress(MLRTables& t, const Matrix& Y, const Matrix& X, int D, double& totalPress,
                      const Progress& progress);

// Externally studentised residuals into column 4 of MLRResTab for depths 1..D, and the bulk
// column with bulk.
FitStatus CalcRStudent(MLRTables& t, bool bulk);

// The sum of squared leave-one-out prediction errors of depth d; ShapeMismatch for a depth
// the residual table does not hold, and for the bulk column when no bulk fit filled it.
FitStatus CalcPress(const MLRTables& t, int d, double& press);
// CalcPress summed over depths 1..D in increasing order; the bulk column never enters.
FitStatus CalcTotPress(const MLRTables& t, double& total);

struct ParaTestsResult {
    FitStatus status = FitStatus::Ok;
    // How many F-probability calls returned an error code: each shows FProbWarning once,
    // before any failure in status.
    int fprobWarnings = 0;
};

// t values and two-sided probabilities (at least 0.0001) into columns 3 and 4 of MLRParTab
// for depths 1..D, and the bulk column with bulk, from the error degrees of freedom of
// depth 1.
ParaTestsResult CalcParaTests(MLRTables& t, bool bulk);

// The summary of depth column k the hub shows: R-square, the model over the corrected total
// sum of squares, and from the error mean square MSE either the estimated coefficient of
// variation in percent, 100 sqrt(exp(MSE) - 1), of a logged response or the root-MSE of an
// unlogged one. Empty when the corrected total is not positive or MSE is negative.
struct DepthSummary {
    double rSquare = 0;
    double spread = 0; // Est-CV or root-MSE
};
std::optional<DepthSummary> depthSummary(const MLRTables& t, int k, bool logged);

} // namespace doreridoz::regression
