// SPDX-License-Identifier: GPL-3.0-or-later
#include "numtext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace rt {

namespace {

// A value as its decimal digits: value = 0.d1d2d3... * 10^(exp + 1), so the first digit
// stands at 10^exp. Every text of this file starts from these 15 digits, never from the
// binary value, so that 2.675 rounds as the 2.675 the user sees and not as 2.67499999...
// The digits live in the struct: writers of many numbers build one per number.
struct Decimal {
    bool negative = false;
    char digits[15] = {}; // the first count are kept: no leading or trailing zeros
    int count = 0;        // 0 for zero
    int exp = 0;

    bool isZero() const { return count == 0; }
};

Decimal toDecimal(double value) {
    Decimal d;
    if (!std::isfinite(value) || value == 0.0)
        return d;
    d.negative = value < 0;
    // Scientific form with 14 decimals does the rounding to 15 significant digits;
    // to_chars never looks at the locale. buf: d.dddddddddddddde[+-]xx[x]
    char buf[32];
    const char* end =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14)
            .ptr;
    d.digits[0] = buf[0];
    std::memcpy(d.digits + 1, buf + 2, 14);
    d.count = 15;
    while (d.count > 0 && d.digits[d.count - 1] == '0')
        --d.count;
    int exp = 0;
    for (const char* p = buf + 18; p < end; ++p)
        exp = exp * 10 + (*p - '0');
    d.exp = buf[17] == '-' ? -exp : exp;
    return d;
}

// Keeps the digits down to 10^-decimals, rounding half away from zero on the digit string.
// The sign is left as it was: a negative value that rounds to zero stays negative.
void roundAt(Decimal& d, int decimals) {
    if (d.isZero())
        return;
    const long keep = static_cast<long>(d.exp) + 1 + decimals; // digits left of the cut
    if (keep >= d.count)
        return;
    if (keep < 0) {
        d.count = 0;
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.count = static_cast<int>(keep);
    if (up) {
        while (d.count > 0 && d.digits[d.count - 1] == '9')
            --d.count;
        if (d.count == 0) {
            d.digits[0] = '1';
            d.count = 1;
            ++d.exp;
        } else {
            ++d.digits[d.count - 1];
        }
    }
    while (d.count > 0 && d.digits[d.count - 1] == '0')
        --d.count;
}

// The digit at 10^power, '0' outside the kept digits.
char digitAt(const Decimal& d, int power) {
    const long i = static_cast<long>(d.exp) - power;
    if (i < 0 || i >= d.count)
        return '0';
    return d.digits[i];
}

// Writers into a buffer the caller sized; each returns the end of what it wrote.

// Sign and at least two digits: "+05", "-300".
char* writeExponent(char* p, int exp) {
    *p++ = exp < 0 ? '-' : '+';
    const unsigned e = static_cast<unsigned>(exp < 0 ? -exp : exp);
    if (e >= 100)
        *p++ = static_cast<char>('0' + e / 100);
    *p++ = static_cast<char>('0' + e / 10 % 10);
    *p++ = static_cast<char>('0' + e % 10);
    return p;
}

// Plain digits of the integer part, no leading zeros, nothing below 1.
char* writeIntegerDigits(char* p, const Decimal& d) {
    for (int power = d.exp; power >= 0; --power)
        *p++ = digitAt(d, power);
    return p;
}

char* writeFractionDigits(char* p, const Decimal& d, int decimals) {
    for (int power = -1; power >= -decimals; --power)
        *p++ = digitAt(d, power);
    return p;
}

// Plain digits of a whole number.
char* writeWhole(char* p, std::uint64_t n) {
    char digits[20];
    char* q = digits + sizeof digits;
    do {
        *--q = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n);
    const auto size = static_cast<std::size_t>(digits + sizeof digits - q);
    std::memcpy(p, q, size);
    return p + size;
}

constexpr double powersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr std::uint64_t wholePowersOfTen[] = {1,
                                              10,
                                              100,
                                              1000,
                                              10000,
                                              100000,
                                              1000000,
                                              10000000,
                                              100000000,
                                              1000000000,
                                              10000000000,
                                              100000000000,
                                              1000000000000,
                                              10000000000000,
                                              100000000000000,
                                              1000000000000000};

// The 15-digit form of a value with at most four decimals and fewer than 15 digits, the
// common number of the suite's files (counts, IDs, rows, coordinates to the centimetre,
// readings), found without the decimal conversion: such a decimal that rounds to the value
// is the nearest decimal of 15 digits, so it is the value's 15-digit form. nullptr for
// other values (not zero).
char* writeShortDecimal(char* p, double value, bool general) {
    const double magnitude = std::fabs(value);
    for (int decimals = 0; decimals <= 4; ++decimals) {
        const double scaled = magnitude * powersOfTen[decimals];
        if (!(scaled < 1e15))
            return nullptr;
        // The nearest whole number: exact below 2^52 in the mode the programs never change.
        const double whole = (scaled + 0x1p52) - 0x1p52;
        if (std::fabs(scaled - whole) > scaled * 0x1p-50 || whole == 0 ||
            whole / powersOfTen[decimals] != magnitude)
            continue;
        auto n = static_cast<std::uint64_t>(whole);
        const std::uint64_t unit = wholePowersOfTen[decimals];
        if (value < 0)
            *p++ = '-';
        if (n >= unit || !general)
            p = writeWhole(p, n / unit);
        std::uint64_t fraction = n % unit;
        int shown = decimals;
        while (shown > 0 && fraction % 10 == 0) {
            fraction /= 10;
            --shown;
        }
        if (shown > 0) {
            *p++ = '.';
            for (int i = shown; i > 0; --i) {
                p[i - 1] = static_cast<char>('0' + fraction % 10);
                fraction /= 10;
            }
            p += shown;
        }
        return p;
    }
    return nullptr;
}

// The decimal15 text, its "0" before the point dropped when general (".5", "-.5").
// At most 22 characters.
char* writeDecimal15(char* p, double value, bool general) {
    if (std::isfinite(value) && value != 0)
        if (char* end = writeShortDecimal(p, value, general))
            return end;
    const Decimal d = toDecimal(value);
    if (d.isZero()) {
        *p++ = '0';
        return p;
    }
    if (d.negative)
        *p++ = '-';
    if (d.exp > -5 && d.exp < 15) {
        if (d.exp >= 0)
            p = writeIntegerDigits(p, d);
        else if (!general)
            *p++ = '0';
        const int decimals = d.count - d.exp - 1;
        if (decimals > 0) {
            *p++ = '.';
            p = writeFractionDigits(p, d, decimals);
        }
        return p;
    }
    *p++ = d.digits[0];
    if (d.count > 1) {
        *p++ = '.';
        std::memcpy(p, d.digits + 1, static_cast<std::size_t>(d.count - 1));
        p += d.count - 1;
    }
    *p++ = 'E';
    return writeExponent(p, d.exp);
}

// format(value, "0.00…") with `decimals` zeros, from the binary value where that gives the
// same text: the value shown to `decimals` decimals is the nearest whole number to
// |value| * 10^decimals unless a half lies between the value and its 15-digit form, which
// is at most half a unit of the 15th digit away. Values within 10^-14 (relative) of a half,
// and values too large for their 15 digits to reach the decimal after the last shown, take
// the digits. nullptr when the digits must decide.
char* writeFixedFromBinary(char* p, double value, int decimals) {
    const double magnitude = std::fabs(value);
    if (!(magnitude < powersOfTen[14 - decimals]))
        return nullptr;
    const double scaled = magnitude * powersOfTen[decimals]; // below 10^14: exact whole part
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole; // exact
    if (std::fabs(fraction - 0.5) <= scaled * 1e-14)
        return nullptr;
    const std::uint64_t n = static_cast<std::uint64_t>(whole) + (fraction > 0.5);
    const std::uint64_t unit = wholePowersOfTen[decimals];
    // A negative value that rounds to zero keeps its sign, as format() keeps it.
    if (value < 0)
        *p++ = '-';
    p = writeWhole(p, n / unit);
    if (decimals > 0) {
        *p++ = '.';
        std::uint64_t f = n % unit;
        for (int i = decimals; i > 0; --i) {
            p[i - 1] = static_cast<char>('0' + f % 10);
            f /= 10;
        }
        p += decimals;
    }
    return p;
}

} // namespace

std::string decimal15(double value) {
    char buf[32];
    return std::string(buf, writeDecimal15(buf, value, false));
}

std::string generalNumber(double value) {
    char buf[32];
    return std::string(buf, writeDecimal15(buf, value, true));
}

void appendDisplayNumber(std::string& out, double value) {
    if (!std::isfinite(value))
        value = 0;
    char buf[32];
    char* p = buf;
    if (!(value < 0))
        *p++ = ' ';
    p = writeDecimal15(p, value, true);
    out.append(buf, p);
}

std::string displayNumber(double value) {
    std::string s;
    appendDisplayNumber(s, value);
    return s;
}

std::string shortNumber(double value) {
    return decimal15(value);
}

std::string format(double value, std::string_view pattern) {
    int minInt = 0, minDec = 0, maxDec = 0;
    bool inFraction = false;
    for (char c : pattern) {
        if (c == '.')
            inFraction = true;
        else if (c == '0')
            (inFraction ? minDec : minInt)++;
        if (inFraction && (c == '0' || c == '#'))
            ++maxDec;
    }

    Decimal d = toDecimal(value);
    roundAt(d, maxDec);

    std::string out = d.negative ? "-" : "";
    const int integerDigits = std::max(d.exp + 1, 0);
    if (integerDigits < minInt)
        out.append(static_cast<std::size_t>(minInt - integerDigits), '0');
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(integerDigits));
    writeIntegerDigits(out.data() + at, d);
    std::string fp(static_cast<std::size_t>(maxDec), '0');
    writeFractionDigits(fp.data(), d, maxDec);
    while (static_cast<int>(fp.size()) > minDec && fp.back() == '0')
        fp.pop_back();
    if (!fp.empty())
        out += "." + fp;
    return out;
}

void appendFixed(std::string& out, double value, int decimals) {
    decimals = std::clamp(decimals, 0, 14);
    // Room for a sign, the 309 integer digits of the largest double, the point and decimals.
    char buf[340];
    char* p = writeFixedFromBinary(buf, value, decimals);
    if (!p) {
        Decimal d = toDecimal(value);
        roundAt(d, decimals);
        p = buf;
        if (d.negative)
            *p++ = '-';
        if (d.exp >= 0 && !d.isZero())
            p = writeIntegerDigits(p, d);
        else
            *p++ = '0';
        if (decimals > 0) {
            *p++ = '.';
            p = writeFractionDigits(p, d, decimals);
        }
    }
    out.append(buf, p);
}

std::string formatScientific(double value) {
    Decimal d = toDecimal(value);
    if (d.isZero())
        return "0.00E+00";
    // Rounding to three significant digits is rounding at 10^(exp-2); a carry moves exp.
    roundAt(d, 2 - d.exp);
    char buf[16];
    char* p = buf;
    if (d.negative)
        *p++ = '-';
    *p++ = d.digits[0];
    *p++ = '.';
    *p++ = d.count > 1 ? d.digits[1] : '0';
    *p++ = d.count > 2 ? d.digits[2] : '0';
    *p++ = 'E';
    p = writeExponent(p, d.exp);
    return std::string(buf, p);
}

double roundVia(double value, std::string_view pattern) {
    std::string s = format(value, pattern);
    double v = 0.0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

} // namespace rt
