// SPDX-License-Identifier: GPL-3.0-or-later
// The grammar of a number text, shared by the conversions (convert.h) and the item reader
// (textfile.h), so that a reader checks, finds the end of and converts a number item in one
// scan.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace rt::detail {

struct ScannedNumber {
    const char* end = nullptr; // past the number; nullptr when no number starts there
    bool exact = false;        // value holds the number, correctly rounded
    bool point = false;        // it holds a decimal point
    double value = 0;
};

// The number that starts at p: an optional sign, digits with at most one ".", at least one
// digit, then an optional exponent ("E" or "e", optional sign, digits). No number starts
// at "-", "." or "1e" (an exponent without digits).
// The common survey number (at most 2^53 as a whole number of its digits, a power of ten up
// to 22 away) is converted on the way: both the digits and that power of ten are exact
// doubles, so one multiplication or division rounds the value once, correctly, as any
// correct conversion does. Other numbers are left to numberValue().
// Inlined into its few callers: a call per number item costs as much as the scan.
[[gnu::always_inline]] inline ScannedNumber scanNumber(const char* p, const char* end) {
    static constexpr double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr std::uint64_t exactLimit = std::uint64_t{1} << 53;
    ScannedNumber r;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    std::uint64_t digitsValue = 0;
    bool fits = true; // digitsValue holds every digit so far
    long scale = 0;   // the power of ten of the last digit held
    auto digits = [&](bool fraction) {
        const char* from = p;
        for (; p < end; ++p) {
            const unsigned d = static_cast<unsigned char>(*p - '0');
            if (d > 9)
                break;
            if (digitsValue <= (exactLimit - d) / 10) {
                digitsValue = digitsValue * 10 + d;
                scale -= fraction;
            } else {
                fits = false;
            }
        }
        return p != from;
    };
    bool mantissa = digits(false);
    if (p < end && *p == '.') {
        ++p;
        r.point = true;
        mantissa = digits(true) || mantissa;
    }
    if (!mantissa)
        return r;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool exponentNegative = false;
        if (p < end && (*p == '+' || *p == '-')) {
            exponentNegative = *p == '-';
            ++p;
        }
        const char* from = p;
        long exponent = 0;
        for (; p < end && static_cast<unsigned char>(*p - '0') <= 9; ++p)
            if (exponent < 100000)
                exponent = exponent * 10 + (*p - '0');
        if (p == from)
            return r;
        scale += exponentNegative ? -exponent : exponent;
    }
    r.end = p;
    if (fits && scale >= -22 && scale <= 22) {
        const double v = static_cast<double>(digitsValue);
        const double magnitude = scale < 0 ? v / powersOfTen[-scale] : v * powersOfTen[scale];
        r.value = negative ? -magnitude : magnitude;
        r.exact = true;
    }
    return r;
}

// The value of a text scanNumber() took whole, its "+" sign dropped; nullopt when it lies
// beyond the largest double (a number too small to show is a signed zero).
std::optional<double> numberValue(std::string_view number);

} // namespace rt::detail
