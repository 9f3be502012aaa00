// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace rt {

// Nearest whole number, halves to even (12.5 -> 12, 13.5 -> 14, -2.5 -> -2).
// Out of range (or not finite) gives nullopt: the caller reports an overflow, never a wrap.
std::optional<std::int16_t> toInt16(double value);
std::optional<std::int32_t> toInt32(double value);

// The whole text is one number: blanks around it, optional sign, digits with at most one
// ".", at least one digit, optional exponent ("E" or "e", optional sign, digits).
// Empty text is not numeric. No locale, currency or thousands separators.
bool isNumeric(std::string_view text);

// The number at the start of the text, blanks skipped, read up to the first character that
// cannot continue it; nothing readable gives 0 ("12abc" -> 12, "-.5x" -> -0.5, "" -> 0).
double leadingValue(std::string_view text);

// isNumeric() then the C-locale value; nullopt when the text is not numeric or overflows.
std::optional<double> parseNumber(std::string_view text);

// isNumeric() and parseNumber() from one scan of the text, for readers that tell a
// non-numeric item from a number out of range.
struct NumberText {
    bool numeric = false;        // isNumeric(text)
    std::optional<double> value; // parseNumber(text)
};
NumberText numberText(std::string_view text);

} // namespace rt
