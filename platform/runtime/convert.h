// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace rt {

namespace detail {
template <typename Int> std::optional<Int> toWhole(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    // Halves to even, the rule of the earlier releases: below 2^52, adding 2^52 and taking
    // it away again leaves the nearest whole number under round-to-nearest-even, the mode
    // the programs never change; larger values are whole already. This is what nearbyint
    // gives, without a library call for every ID and row a reader converts.
    double r = value;
    if (std::fabs(value) < 0x1p52)
        r = std::copysign((std::fabs(value) + 0x1p52) - 0x1p52, value);
    if (r < static_cast<double>(std::numeric_limits<Int>::min()) ||
        r > static_cast<double>(std::numeric_limits<Int>::max()))
        return std::nullopt;
    return static_cast<Int>(r);
}
} // namespace detail

// Nearest whole number, halves to even (12.5 -> 12, 13.5 -> 14, -2.5 -> -2).
// Out of range (or not finite) gives nullopt: the caller reports an overflow, never a wrap.
inline std::optional<std::int16_t> toInt16(double value) {
    return detail::toWhole<std::int16_t>(value);
}
inline std::optional<std::int32_t> toInt32(double value) {
    return detail::toWhole<std::int32_t>(value);
}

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
