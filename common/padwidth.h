// SPDX-License-Identifier: GPL-3.0-or-later
// Decimal-point alignment of numbers in the calibration program's text reports.
#pragma once
#include <string_view>

namespace common {

// The 1-based print column at which a number formatted with a fixed pattern ("0.00",
// "0.000", ...: no leading blank, "-" for negatives) has to start so that its decimal point
// stands in column w (a pattern without decimals then ends in column w - 1).
//
// The integer digits are counted on the value itself, before any pattern rounds it, and
// never more than 13 of them: every magnitude from 10^12 up starts at w - 13. A negative
// value takes one more column for its sign. The result may be below 1; the print tab then
// counts it as column 1.
int PadWidth(double x, int w);

// The same for a value held as text: text that reads as a number ("12.5", " -3 ", "1E+05")
// is placed like that number; any other text ("n/a", "") starts at column w.
int PadWidth(std::string_view text, int w);

} // namespace common
