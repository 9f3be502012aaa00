// SPDX-License-Identifier: GPL-3.0-or-later
// Moran's test of the fit residuals for spatial autocorrelation between the calibration
// sites: I under a row-standardised inverse-squared-distance weight matrix, standardised by
// its exact moments for least-squares residuals and referred to t with the error degrees of
// freedom for a one-sided probability of positive autocorrelation. The moments depend only
// on the weights and the model matrix, so they are computed once for every depth.
//
// Products go through the rounded MatMult, as every other number of the fit does. Data the
// statistic cannot be formed on (a zero distance, no error degrees of freedom, a moment that
// is not positive, residuals all 0) end with a status before any division.
#pragma once
#include "doreridoz/regression/least_squares.h"
#include "doreridoz/regression/regression_state.h"

#include <string>

namespace doreridoz::regression {

enum class [[nodiscard]] MoranStatus {
    Ok,
    CoincidentSites,     // two sites at the same scaled coordinates, or fewer than two sites
    HatFailed,           // (X'X)^-1 could not be formed
    NoDegreesOfFreedom,  // n <= p
    NonPositiveVariance, // Var[I] at or below 0: no standard deviation to divide by
    ZeroResiduals,       // every residual of a depth is 0: I has no denominator
    ShapeMismatch,       // the tables do not cover n, p or the depths asked for
};

inline constexpr const char* MoranFProbWarning = "WARNING!  Possible F-Prob calculation error!";

// W (n x n) from the scaled coordinates xs, ys (n x 1): 1 / squared distance off the
// diagonal, 0 on it, each row then divided by its sum. False, W unspecified, when two sites
// coincide, n < 2, or xs and ys hold fewer than n rows.
bool CalcWMat(const Matrix& xs, const Matrix& ys, Matrix& W, int n);

// H = X (X'X)^-1 X' for mode "hat" exactly; any other mode (also "Hat") gives I - H.
FitStatus CalcHatMat(const Matrix& X, Matrix& H, int n, int p, const std::string& mode);

// E[I] = tr(MW) / (n - p) and Var[I] from tr(MWMW), tr(MWMW') and tr(MW); M = I - H.
// ShapeMismatch unless W and M are n x n.
MoranStatus MoranMoments(const Matrix& W, const Matrix& M, double& E, double& V, int n, int p);

// I = e'We / e'e for the residual column e (n x 1).
MoranStatus MoranScore(const Matrix& e, const Matrix& W, int n, double& I);

struct MoranResult {
    MoranStatus status = MoranStatus::Ok;
    // F-probability calls that returned an error code (z of exactly 0 among them): each
    // shows MoranFProbWarning once, and the test goes on.
    int fprobWarnings = 0;
};

// The test on the fit in t for depths 1..D and, with bulk, the depth average as row D + 1:
// fills t.MoranTab. Coordinates from MLRCandMat columns 5 and 6, the model from MLRXMat,
// residuals from column 2 of MLRResTab. progress receives each caption the estimation shows.
MoranResult MoranTest(RegressionTables& t, int n, int p, int D, bool bulk,
                      const Progress& progress);

} // namespace doreridoz::regression
