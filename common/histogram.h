// SPDX-License-Identifier: GPL-3.0-or-later
// The 50-class histogram of a data column: its summary, its classes scaled to bar tops in a
// unit square, and the class where the mean falls.
#pragma once
#include "runtime/outcome.h"

#include <array>
#include <optional>
#include <span>

namespace common {

inline constexpr int HistClasses = 50;

struct HistStats {
    double mean = 0;
    double sd = 0; // sample standard deviation, divisor n - 1
    double min = 0;
    double max = 0;
};

// Mean, standard deviation, minimum and maximum of the values.
HistStats CalcStats(std::span<const double> v);

// Not ok, message "Overflow" (the text shown after the general message), when nothing can
// be scaled: the range is empty, no value is given, or a class falls outside 16 bits.
struct [[nodiscard]] HistogramBars : rt::Outcome {
    std::array<double, HistClasses> tops{};
};
struct [[nodiscard]] HistogramClass : rt::Outcome {
    int value = 0;
};

// The class of each value, 1..50: the nearest whole number to 50 (v - min) / (max - min),
// halves to the even neighbour, plus one, the top class taking the maximum. The classes are
// then turned into bar tops, y = 1 - 0.9 count / (largest count), so the tallest bar ends a
// tenth below the top edge and an empty class lies on the bottom edge.
HistogramBars DetermineHGD(std::span<const double> v, const HistStats& s);

// The class of the mean on the same rule; bars before it are drawn dark.
HistogramClass MeanClass(const HistStats& s);

} // namespace common
