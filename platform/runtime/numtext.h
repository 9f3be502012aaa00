// SPDX-License-Identifier: GPL-3.0-or-later
// Number texts as the suite's files and windows show them. Every text uses "." as the
// decimal point whatever the locale; no function here reads the locale.
#pragma once
#include <string>
#include <string_view>

namespace rt {

// The value's decimal form with at most 15 significant digits, trailing zeros dropped,
// exponent form ("1E-05", "1.5E+20") when the decimal exponent is below -4 or 15 and up.
// Negative zero prints as "0". Infinity and NaN never reach a file: they print as "0".
std::string decimal15(double value);

// Sign blank or "-", no zero before the point: 0.5 -> " .5", -0.5 -> "-.5", 21 -> " 21".
std::string displayNumber(double value);
// As displayNumber without the sign blank: ".5", "-.5", "21" (write-type file items).
std::string generalNumber(double value);
// The standard short conversion: "0.5", "-0.5", "21", "25.3".
std::string shortNumber(double value);

// Fixed patterns: integer part of '#' and '0' (count of '0' = minimum integer digits),
// optional "." followed by '0's (minimum decimals) then '#'s (further optional decimals).
// The 15-digit decimal is rounded half away from zero at the last kept decimal
// (0.125 with "0.00" -> "0.13"); a negative value that rounds to zero keeps its sign.
std::string format(double value, std::string_view pattern);
// format(value, "0.00…0") with `decimals` (0 to 14) zeros after the point, and
// displayNumber(value), appended to out: the same texts without a string of their own, for
// writers of many numbers.
void appendFixed(std::string& out, double value, int decimals);
void appendDisplayNumber(std::string& out, double value);
// One digit, two decimals, "E", sign, at least two exponent digits: 0.0005 -> "5.00E-04".
std::string formatScientific(double value);
// format() read back as a number, for values that are rounded and then written as numbers.
double roundVia(double value, std::string_view pattern);

} // namespace rt
