// SPDX-License-Identifier: GPL-3.0-or-later
// The 50-class histogram of a data column: its summary, its classes scaled to bar tops in a
// unit square, and the class where the mean falls.
#pragma once
#include <array>
#include <span>
#include <stdexcept>

namespace common {

inline constexpr int HistClasses = 50;

struct HistStats {
    double mean = 0;
    double sd = 0; // sample standard deviation, divisor n - 1
    double min = 0;
    double max = 0;
};

// The plot cannot go on; what() is the text shown to the user after the general message.
struct HistogramError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Mean, standard deviation, minimum and maximum of the values.
HistStats CalcStats(std::span<const double> v);

// The class of each value, 1..50: the nearest whole number to 50 (v - min) / (max - min),
// halves to the even neighbour, plus one, the top class taking the maximum. The classes are
// then turned into bar tops, y = 1 - 0.9 count / (largest count), so the tallest bar ends a
// tenth below the top edge and an empty class lies on the bottom edge. Throws HistogramError
// ("Overflow") when the range is empty or no value is given: nothing can be scaled.
std::array<double, HistClasses> DetermineHGD(std::span<const double> v, const HistStats& s);

// The class of the mean on the same rule; bars before it are drawn dark.
int MeanClass(const HistStats& s);

} // namespace common
