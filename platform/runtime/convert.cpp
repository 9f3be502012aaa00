// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace rt {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

template <typename Int> std::optional<Int> toWhole(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    // nearbyint follows the current rounding mode, which the programs never change from
    // round-to-nearest-even: the halves-to-even rule of the earlier releases.
    double r = std::nearbyint(value);
    if (r < static_cast<double>(std::numeric_limits<Int>::min()) ||
        r > static_cast<double>(std::numeric_limits<Int>::max()))
        return std::nullopt;
    return static_cast<Int>(r);
}

// from_chars reports overflow and underflow alike; an underflow is a plain zero. The
// decimal exponent of the first significant digit tells them apart.
double outOfRangeValue(std::string_view number) {
    bool negative = !number.empty() && number.front() == '-';
    long position = 0; // power of ten of the first significant digit, plus one
    bool seenPoint = false, seenDigit = false;
    std::size_t i = 0;
    for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
        char c = number[i];
        if (c == '.') {
            seenPoint = true;
        } else if (isDigit(c)) {
            if (!seenDigit && c == '0') {
                if (seenPoint)
                    --position;
            } else {
                seenDigit = true;
                if (!seenPoint)
                    ++position;
            }
        }
    }
    long exp = 0;
    if (i < number.size()) {
        std::string_view e = number.substr(i + 1);
        bool expNegative = !e.empty() && e.front() == '-';
        for (char c : e)
            if (isDigit(c))
                exp = std::min(exp * 10 + (c - '0'), 100000L);
        if (expNegative)
            exp = -exp;
    }
    if (position + exp > 0)
        return negative ? -HUGE_VAL : HUGE_VAL;
    return negative ? -0.0 : 0.0;
}

} // namespace

std::optional<std::int16_t> toInt16(double value) {
    return toWhole<std::int16_t>(value);
}
std::optional<std::int32_t> toInt32(double value) {
    return toWhole<std::int32_t>(value);
}

bool isNumeric(std::string_view text) {
    std::string_view s = trimBlanks(text);
    std::size_t i = 0;
    auto digits = [&] {
        std::size_t start = i;
        while (i < s.size() && isDigit(s[i]))
            ++i;
        return i - start;
    };
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    std::size_t mantissa = digits();
    if (i < s.size() && s[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    return i == s.size();
}

double leadingValue(std::string_view text) {
    // Blanks are skipped everywhere, also inside the number ("1 2" reads as 12), as the
    // value function of the earlier releases did; the number is gathered without them.
    std::string n;
    std::size_t i = 0;
    auto skip = [&] {
        while (i < text.size() && isBlank(text[i]))
            ++i;
    };
    auto take = [&](auto accept) {
        skip();
        if (i < text.size() && accept(text[i])) {
            n += text[i++];
            return true;
        }
        return false;
    };
    auto sign = [](char c) { return c == '+' || c == '-'; };
    auto digit = [](char c) { return isDigit(c); };
    auto point = [](char c) { return c == '.'; };
    auto expMark = [](char c) { return c == 'e' || c == 'E'; };

    bool hasDigit = false;
    if (take(sign) && n == "+")
        n.clear(); // from_chars takes no '+'
    while (take(digit))
        hasDigit = true;
    if (take(point))
        while (take(digit))
            hasDigit = true;
    if (!hasDigit)
        return 0.0;
    std::size_t beforeExp = n.size();
    if (take(expMark)) {
        bool expDigit = false;
        take(sign);
        while (take(digit))
            expDigit = true;
        if (!expDigit)
            n.resize(beforeExp); // "1e" is the number 1 followed by other text
    }
    double v = 0.0;
    auto res = std::from_chars(n.data(), n.data() + n.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        v = outOfRangeValue(n);
        // Nothing too large has a value the caller could use.
        if (std::isinf(v))
            return 0.0;
    }
    return v;
}

std::optional<double> parseNumber(std::string_view text) {
    if (!isNumeric(text))
        return std::nullopt;
    std::string_view s = trimBlanks(text);
    if (s.front() == '+')
        s.remove_prefix(1);
    double v = 0.0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        v = outOfRangeValue(s);
        if (std::isinf(v))
            return std::nullopt;
        return v;
    }
    if (res.ec != std::errc() || res.ptr != s.data() + s.size())
        return std::nullopt;
    return v;
}

} // namespace rt
