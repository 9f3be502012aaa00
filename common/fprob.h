// SPDX-License-Identifier: GPL-3.0-or-later
// The cumulative F-distribution probability every test of the suite is built on: parameter
// t tests, the Moran test and range probabilities of the regression calibration, the F test of
// the conductivity-model optimisation, the net salt flux and mean-shift tests.
#pragma once

namespace common {

struct FProbResult {
    double prob = 0; // P(F(df1, df2) <= f), the lower tail
    // 0 success; 1 f is not a finite number above 0: zero, negative, infinite or a NaN
    // (prob 0); 2 df1 or df2 below 1 (prob 0); 3 the computed prob lies outside 0..1 even
    // after a tolerance of 1E-6, or is no number (prob as computed: an infinity where the
    // series overflows, at hundreds of degrees of freedom in both).
    int err = 0;
};

// Exact finite series for whole degrees of freedom, agreeing with the regularised incomplete
// beta function I(df1 f / (df1 f + df2); df1 / 2, df2 / 2) to about 1E-9 (the half degrees
// of freedom are taken as df * 0.4999999999, which shifts the last digits). An upper-tail F
// probability is 1 - prob; for a t value with df degrees of freedom FProb(1, df, t * t) gives
// P(|T| <= |t|). The f test comes before the degrees-of-freedom test.
FProbResult FProb(int df1, int df2, double f);

} // namespace common
