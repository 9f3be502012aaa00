// SPDX-License-Identifier: GPL-3.0-or-later
#include "numtext.h"

#include <charconv>
#include <cmath>

namespace rt {

namespace {

// A value as its decimal digits: value = 0.d1d2d3... * 10^(exp + 1), so the first digit
// stands at 10^exp. Every text of this file starts from these 15 digits, never from the
// binary value, so that 2.675 rounds as the 2.675 the user sees and not as 2.67499999...
struct Decimal {
    bool negative = false;
    std::string digits; // no leading or trailing zeros; empty for zero
    int exp = 0;

    bool isZero() const { return digits.empty(); }
};

Decimal toDecimal(double value) {
    Decimal d;
    if (!std::isfinite(value) || value == 0.0)
        return d;
    d.negative = value < 0;
    // Scientific form with 14 decimals does the rounding to 15 significant digits;
    // to_chars never looks at the locale. buf: d.dddddddddddddde[+-]xxx
    char buf[40];
    auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    std::size_t e = text.find('e');
    for (char c : text.substr(0, e))
        if (c != '.')
            d.digits.push_back(c);
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), d.exp);
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// Keeps the digits down to 10^-decimals, rounding half away from zero on the digit string.
// The sign is left as it was: a negative value that rounds to zero stays negative.
void roundAt(Decimal& d, int decimals) {
    if (d.isZero())
        return;
    long keep = static_cast<long>(d.exp) + 1 + decimals; // digits left of the cut
    if (keep >= static_cast<long>(d.digits.size()))
        return;
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        std::size_t i = d.digits.size();
        while (i > 0 && d.digits[i - 1] == '9') {
            d.digits.pop_back();
            --i;
        }
        if (i == 0) {
            d.digits.assign(1, '1');
            ++d.exp;
        } else {
            ++d.digits[i - 1];
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
}

// The digit at 10^power, '0' outside the kept digits.
char digitAt(const Decimal& d, int power) {
    long i = static_cast<long>(d.exp) - power;
    if (i < 0 || i >= static_cast<long>(d.digits.size()))
        return '0';
    return d.digits[static_cast<std::size_t>(i)];
}

std::string exponentText(int exp) {
    std::string s = exp < 0 ? "-" : "+";
    std::string n = std::to_string(exp < 0 ? -exp : exp);
    if (n.size() < 2)
        s += '0';
    return s + n;
}

// Plain digits of the integer part (no leading zeros, "" below 1) and of the fraction down
// to 10^-decimals.
std::string integerDigits(const Decimal& d) {
    std::string s;
    for (int p = d.exp; p >= 0; --p)
        s += digitAt(d, p);
    return s;
}

std::string fractionDigits(const Decimal& d, int decimals) {
    std::string s;
    for (int p = -1; p >= -decimals; --p)
        s += digitAt(d, p);
    return s;
}

} // namespace

std::string decimal15(double value) {
    Decimal d = toDecimal(value);
    if (d.isZero())
        return "0";
    std::string out = d.negative ? "-" : "";
    if (d.exp > -5 && d.exp < 15) {
        std::string ip = integerDigits(d);
        out += ip.empty() ? "0" : ip;
        int decimals = static_cast<int>(d.digits.size()) - d.exp - 1;
        if (decimals > 0) {
            out += '.';
            out += fractionDigits(d, decimals);
        }
        return out;
    }
    out += d.digits[0];
    if (d.digits.size() > 1) {
        out += '.';
        out.append(d.digits, 1, std::string::npos);
    }
    out += 'E';
    out += exponentText(d.exp);
    return out;
}

std::string generalNumber(double value) {
    std::string s = decimal15(value);
    if (s.rfind("0.", 0) == 0)
        s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0)
        s.erase(1, 1);
    return s;
}

std::string displayNumber(double value) {
    std::string s = generalNumber(value);
    return s[0] == '-' ? s : " " + s;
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

    std::string ip = integerDigits(d);
    if (static_cast<int>(ip.size()) < minInt)
        ip.insert(0, static_cast<std::size_t>(minInt) - ip.size(), '0');
    std::string fp = fractionDigits(d, maxDec);
    while (static_cast<int>(fp.size()) > minDec && fp.back() == '0')
        fp.pop_back();

    std::string out = d.negative ? "-" : "";
    out += ip;
    if (!fp.empty())
        out += "." + fp;
    return out;
}

std::string formatScientific(double value) {
    Decimal d = toDecimal(value);
    if (d.isZero())
        return "0.00E+00";
    // Rounding to three significant digits is rounding at 10^(exp-2); a carry moves exp.
    roundAt(d, 2 - d.exp);
    std::string m = d.digits;
    m.resize(3, '0');
    std::string out = d.negative ? "-" : "";
    return out + m[0] + "." + m.substr(1) + "E" + exponentText(d.exp);
}

double roundVia(double value, std::string_view pattern) {
    std::string s = format(value, pattern);
    double v = 0.0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

} // namespace rt
