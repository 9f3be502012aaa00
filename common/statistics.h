// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics kernel every program of the suite uses: range, moments, correlation.
#pragma once
#include <span>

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
// Mean and sample standard deviation in two passes. Fewer than two values give a standard
// deviation of 0 (and no values a mean of 0) rather than a division by zero.
MeanSD VectorMeanSD(std::span<const double> x);
// Pearson correlation of the pairs (x[i], y[i]) over the shorter length; 0 when either sum
// of squares is below 1E-8 (a constant vector has no defined correlation).
double VectorCorrelation(std::span<const double> x, std::span<const double> y);
// The same with VectorMeanSD of x and of y given, for callers that correlate each vector
// with many others.
double VectorCorrelation(std::span<const double> x, std::span<const double> y, const MeanSD& msx,
                         const MeanSD& msy);

} // namespace common
