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
// The suite's one rule for "no spread": values that differ by no more than the rounding of
// the arithmetic that made them are equal. Typed readings reach the programs through sums,
// means, differences and logarithms, and one reading typed at every site comes back from them
// as values a few units in the last place apart: (0.1 + 0.2 + 0.3 + 0.4) / 4 is 0.25,
// 0.25000000000000006 or 0.24999999999999997 by the order of its sum, and a change of +0.30
// typed at every site leaves differences that disagree in their last bits. Dividing by such
// a "spread" makes a number out of rounding alone.
//
// The bound: count values of size up to scale, each made by a sum or mean over no more terms
// than there are values from operands that were rounded themselves (a typed decimal, a
// logarithm, a quotient), carry at most about count roundings of u = DBL_EPSILON / 2 each,
// so two of them differ by at most 2 * count * DBL_EPSILON * scale; the factor SpreadRoundings
// doubles that for the step that follows (a difference, a logarithm of a mean). Readings
// with a real spread lie orders of magnitude above it: even 30,000 readings are judged at
// 3E-11 of their size, while readings typed to six digits differ by 1E-6 of theirs.
inline constexpr double SpreadRoundings = 4;
// The most by which values made as above can differ through rounding alone:
// SpreadRoundings * count * DBL_EPSILON * scale.
double RoundingBound(double count, double scale);
// Whether a and b, each made by arithmetic over count terms (sums of count products, say),
// differ by more than its rounding, measured against the larger of the two: the test of a
// determinant N Suu - Su Su or of a variance left after subtracting a part of it.
bool Differ(double a, double b, double count);
// Whether the values have a spread: their largest and smallest differ by more than
// RoundingBound(their count, size), size being the largest magnitude among them or scale,
// whichever is larger. Pass as scale the size of the operands the values were made from when
// it exceeds the values': differences of survey readings are rounded at the readings' size,
// and logarithms carry their argument's relative rounding as an absolute one (scale 1).
// Fewer than two values have none; a NaN among them differs from everything, as in
// comparisons, so that the computation goes on to the checks that refuse non-numbers.
// Values with a spread are told from their first few that lie beyond the bound, without a
// pass over the rest.
bool HasSpread(std::span<const double> x, double scale = 0);
// Mean and sample standard deviation in two passes. Values without spread (HasSpread) give a
// standard deviation of exactly 0, and the value itself as the mean when all are identical;
// no values give a mean of 0.
MeanSD VectorMeanSD(std::span<const double> x);
// Whether moments from VectorMeanSD have a spread to divide by: a standard deviation that is
// neither 0 (no spread by the rule above) nor beyond the number range.
bool HasSpread(const MeanSD& ms);
// The sum of squares about the mean, sd * sd * (count - 1), below which a vector counts as
// constant in a correlation. It is absolute: logs of readings typed to 0.01, equal at 500
// sites but one that is 0.01 off, fall below it however far above their rounding they lie.
inline constexpr double CorrelationFloor = 1e-8;
// Pearson correlation of the pairs (x[i], y[i]) over the shorter length; 0 when either vector
// has no spread (HasSpread) or a sum of squares below CorrelationFloor.
double VectorCorrelation(std::span<const double> x, std::span<const double> y);
// The same with VectorMeanSD of x and of y given, for callers that correlate each vector
// with many others; 0 when either has no spread (HasSpread of the moments) or a sum of
// squares below CorrelationFloor.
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
