// SPDX-License-Identifier: GPL-3.0-or-later
// The grammar of a number text, shared by the conversions (convert.h) and the item reader
// (textfile.h), so that a reader checks and finds the end of a number item in one scan.
#pragma once
#include <optional>
#include <string_view>

namespace rt::detail {

// The end of the number that starts at p: an optional sign, digits with at most one ".", at
// least one digit, then an optional exponent ("E" or "e", optional sign, digits). nullptr
// when no number starts at p or its exponent has no digits ("-", ".", "1e", "1e+").
inline const char* scanNumber(const char* p, const char* end) {
    auto digits = [&] {
        const char* from = p;
        while (p < end && static_cast<unsigned char>(*p - '0') < 10)
            ++p;
        return p != from;
    };
    if (p < end && (*p == '+' || *p == '-'))
        ++p;
    bool mantissa = digits();
    if (p < end && *p == '.') {
        ++p;
        mantissa = digits() || mantissa;
    }
    if (!mantissa)
        return nullptr;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        if (!digits())
            return nullptr;
    }
    return p;
}

// The value of a text scanNumber() took whole, its "+" sign dropped; nullopt when it lies
// beyond the largest double (a number too small to show is a signed zero).
std::optional<double> numberValue(std::string_view number);

} // namespace rt::detail
