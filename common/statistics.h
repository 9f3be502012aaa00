// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics kernel every program of the suite uses: range, moments, correlation.
#pragma once
#include <span>
#include <vector>

namespace common {

struct MinMax {
    double min = 1e24; // sentinels returned for an empty vector
    double max = -1e24;
};

struct MeanSD {
    double mean = 0;
    double sd = 0;    // sample standard deviation, divisor n - 1
    double count = 0; // number of values used
};

// Smallest and largest value; (1E+24, -1E+24) for an empty vector.
MinMax VectorMinMax(std::span<const double> x);
// The suite's one rule for "no spread": values have none when they are all equal (fewer than
// two values included). It is decided on the values themselves, never by comparing a computed
// standard deviation with zero or with a tolerance: summed in order and divided, n copies of
// one reading give a mean one unit in the last place off and a "spread" of rounding noise
// whose size depends on the value and the count, while readings that differ in their last
// digits only are a real, if small, spread.
bool HasSpread(std::span<const double> x);
// Mean and sample standard deviation in two passes. Values without spread (HasSpread) give
// their value as the mean and a standard deviation of exactly 0; no values give a mean of 0.
MeanSD VectorMeanSD(std::span<const double> x);
// Whether moments from VectorMeanSD have a spread to divide by: a standard deviation that is
// neither 0 (no spread, or one too small for its square to be held) nor beyond the number
// range.
bool HasSpread(const MeanSD& ms);
// Pearson correlation of the pairs (x[i], y[i]) over the shorter length; 0 when either vector
// has no spread or either sum of squares is below 1E-8 (no defined correlation).
double VectorCorrelation(std::span<const double> x, std::span<const double> y);
// The same with VectorMeanSD of x and of y given, for callers that correlate each vector
// with many others.
double VectorCorrelation(std::span<const double> x, std::span<const double> y, const MeanSD& msx,
                         const MeanSD& msy);

// Why standardised principal-component scores could not be computed.
enum class ScoreFault {
    None,
    NoSpread1, // the first signal has no spread (all readings equal)
    NoSpread2, // the second signal has no spread
    Collinear, // the two signals are correlated +1 or -1
};

// Standardised principal-component scores of one or two signals over the pairs (s1[i],
// s2[i]); s2 empty means one signal, whose score is its plain standardisation. With two,
// u = (s - mean) / sd for each and z1 = 0.707107 (u1 + u2) / sqrt(1 + r),
// z2 = 0.707107 (u1 - u2) / sqrt(1 - r), r their correlation. On a fault z1 and z2 are left
// as they were.
ScoreFault SignalScores(std::span<const double> s1, std::span<const double> s2,
                        std::vector<double>& z1, std::vector<double>& z2);

} // namespace common
