// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert.h"

#include "number_scan.h"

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

// Whether the text is numeric (blanks around the number allowed) and its value, written
// into the caller's result: results built aside and copied out stall the readers that call
// this for every field.
void readNumeric(std::string_view text, NumberText& out) {
    out.numeric = false;
    out.value.reset();
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && isBlank(*p))
        ++p;
    const char* start = p;
    const detail::ScannedNumber scanned = detail::scanNumber(p, end);
    if (!scanned.end)
        return;
    p = scanned.end;
    while (p < end && isBlank(*p))
        ++p;
    if (p != end)
        return;
    out.numeric = true;
    if (scanned.exact) {
        out.value = scanned.value;
        return;
    }
    const char* number = *start == '+' ? start + 1 : start; // from_chars takes no '+'
    out.value = detail::numberValue(
        std::string_view(number, static_cast<std::size_t>(scanned.end - number)));
}

} // namespace

std::optional<double> detail::numberValue(std::string_view s) {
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

bool isNumeric(std::string_view text) {
    NumberText n;
    readNumeric(text, n);
    return n.numeric;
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
    // Nothing too large has a value the caller could use.
    return detail::numberValue(n).value_or(0.0);
}

std::optional<double> parseNumber(std::string_view text) {
    NumberText n;
    readNumeric(text, n);
    // Flag and value read apart: copying the optional whole reads back two fresh stores
    // in one load, which stalls.
    if (!n.value)
        return std::nullopt;
    return *n.value;
}

NumberText numberText(std::string_view text) {
    NumberText r;
    readNumeric(text, r);
    return r;
}

} // namespace rt
