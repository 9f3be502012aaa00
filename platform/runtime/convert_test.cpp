// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// Checks the conversions between doubles, number texts and integers. The table-driven tests state
// the accepted forms and the limits, with an empty optional where a conversion refuses its input.
// A further test runs fixed and generated texts through parseNumber and compares each result with
// std::from_chars bit for bit. The table loops use EXPECT and print the input, so one failing case
// does not hide those after it.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Rounding comes before the range check, which makes the limits uneven: 32767.5 goes to the even
// 32768 and is refused, while -32768.5 goes to the even -32768 and still fits. -32768.6 rounds to
// -32769 and is refused.
TEST(ToInt16, NearestWithHalvesToEvenAndNoWrap) {
    const struct {
        double value;
        std::optional<std::int16_t> expected;
    } cases[] = {
        {0.0, 0},
        {12.5, 12},
        {13.5, 14},
        {-2.5, -2},
        {2.5, 2},
        {3.5, 4},
        {-3.5, -4},
        {0.4999999, 0},
        {-0.5, 0},
        {-12.5, -12},
        {-13.5, -14},
        {12.51, 13},
        {32767.0, 32767},
        {32767.4, 32767},
        {32767.5, std::nullopt},
        {32768.0, std::nullopt},
        {-32768.0, -32768},
        {-32768.5, -32768},
        {-32768.6, std::nullopt},
        {-32769.0, std::nullopt},
        {1e300, std::nullopt},
        {inf, std::nullopt},
        {-inf, std::nullopt},
        {nan, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::toInt16(c.value), c.expected) << "value " << c.value;
}

// A double holds every 32-bit integer and its halves exactly, so the cases at the limits test the
// rounding itself. 4294967296.0 is 2^32, whose low 32 bits are zero: a conversion that wrapped
// would give 0 instead of no value.
TEST(ToInt32, NearestWithHalvesToEvenAndNoWrap) {
    const struct {
        double value;
        std::optional<std::int32_t> expected;
    } cases[] = {
        {12.5, 12},
        {13.5, 14},
        {-2.5, -2},
        {40000.0, 40000},
        {-40000.5, -40000},
        {2147483647.0, 2147483647},
        {2147483647.4, 2147483647},
        {2147483647.5, std::nullopt},
        {-2147483648.0, std::numeric_limits<std::int32_t>::min()},
        {-2147483648.5, std::numeric_limits<std::int32_t>::min()},
        {-2147483649.0, std::nullopt},
        {4294967296.0, std::nullopt},
        {inf, std::nullopt},
        {nan, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::toInt32(c.value), c.expected) << "value " << c.value;
}

// The verdict is for the whole text: "12abc" is false although it starts with a number.
struct TextCase {
    const char* text;
    bool numeric;
};

// Blanks may surround the number but not split it. A digit must stand on at least one side of the
// point, and an exponent mark needs whole digits after it. "inf" and "nan", which std::from_chars
// would take, are refused.
TEST(IsNumeric, WholeTextMustBeOneNumber) {
    const TextCase cases[] = {
        {"12", true},     {"  12 ", true},    {"\t12\t", true}, {"-12", true},    {"+.5", true},
        {"-.5", true},    {"5.", true},       {"0.125", true},  {"1e5", true},    {"1E+05", true},
        {"1e-5", true},   {"-1.5E-07", true}, {".5e2", true},   {"", false},      {" ", false},
        {".", false},     {"-", false},       {"+", false},     {"-.", false},    {"e5", false},
        {".e5", false},   {"1e", false},      {"1e+", false},   {"1e5.5", false}, {"1,5", false},
        {"1 5", false},   {"12abc", false},   {"--1", false},   {"+-1", false},   {"0x10", false},
        {"&H10", false},  {"1.2.3", false},   {"$5", false},    {"inf", false},   {"nan", false},
        {"\"5\"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::isNumeric(c.text), c.numeric) << "\"" << c.text << "\"";
}

// There is no failure result: a text without a leading number gives 0.0, and so does a number too
// large for a double ("1e999"). Unlike isNumeric, which refuses "1 5", this reader joins digits
// across blanks.
TEST(LeadingValue, ReadsUpToTheFirstCharacterThatCannotContinue) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12abc", 12.0},
        {"-.5x", -0.5},
        {"", 0.0},
        {"abc", 0.0},
        {"+3", 3.0},
        {"  7", 7.0},
        // blanks inside the number are skipped, not an end
        {"  7 8", 78.0},
        {"1 2", 12.0},
        {"- 5", -5.0},
        {"1\t2.\t5", 12.5},
        {"1e3x", 1000.0},
        {"1 e 3", 1000.0},
        {"1E-2", 0.01},
        // an exponent mark without digits ends the number before it
        {"1e", 1.0},
        {"1e+x", 1.0},
        {"2.5E", 2.5},
        {"5.", 5.0},
        {".", 0.0},
        {"-", 0.0},
        {"--1", 0.0},
        {"1.2.3", 1.2},
        {"1,5", 1.0},
        {"12 ,4", 12.0},
        {"1e-999", 0.0},
        {"1e999", 0.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::leadingValue(c.text), c.value) << "\"" << c.text << "\"";
}

// An empty result stands both for a text that is no number and for one too large. The value as a
// whole decides, not the exponent alone: "0e999" is 0, "0.000001e999" is 1e993 and is refused, and
// "1000e-1000" is too small and becomes 0.
TEST(ParseNumber, NumericTextsOnlyAndNoOverflow) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"12", 12.0},
        {"  12 ", 12.0},
        {"+.5", 0.5},
        {"+5", 5.0},
        {"5.", 5.0},
        {".5", 0.5},
        {"-.12346", -0.12346},
        {"1E-05", 1e-5},
        {"1e5", 1e5},
        {"1.5E+20", 1.5e20},
        {"0.1", 0.1},
        {"1.79769313486231E+308", 1.79769313486231e308},
        // the 15-digit text of the largest double is already beyond it
        {"1.79769313486232E+308", std::nullopt},
        {"1e999", std::nullopt},
        {"-1e999", std::nullopt},
        {"0.000001e999", std::nullopt},
        {"1000e-1000", 0.0},
        {"0e999", 0.0},
        {"1e", std::nullopt},
        {"", std::nullopt},
        {"1,5", std::nullopt},
        {"12abc", std::nullopt},
        {"&H10", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::parseNumber(c.text), c.value) << "\"" << c.text << "\"";
}

// The one-scan form answers as the two functions do, out-of-range numbers included.
TEST(NumberText, AnswersAsIsNumericAndParseNumber) {
    const struct {
        const char* text;
        bool numeric;
        // Empty for two reasons that only the numeric flag tells apart: "1e999" is a number out of
        // range, "1e" is no number.
        std::optional<double> value;
    } cases[] = {
        {" +.5 ", true, 0.5}, {"-12", true, -12.0},      {"1e999", true, std::nullopt},
        {"1e", false, {}},    {"12abc", false, {}},      {"", false, {}},
        {"+-1", false, {}},   {"1000e-1000", true, 0.0}, {"\t7\t", true, 7.0},
    };
    for (const auto& c : cases) {
        const rt::NumberText n = rt::numberText(c.text);
        EXPECT_EQ(n.numeric, c.numeric) << "\"" << c.text << "\"";
        EXPECT_EQ(n.value, c.value) << "\"" << c.text << "\"";
    }
}

// Most numbers are converted without from_chars; the value must be the one from_chars gives,
// to the last bit, for short and long digit strings, the edges of the exact doubles and of
// the powers of ten, and exponents of every size.
TEST(ParseNumber, SameBitsAsTheStandardConversion) {
    // 9007199254740992 is 2^53; the integer after it has no double of its own and lies halfway
    // between two, so it tests ties to even. 1e22 is the last power of ten a double holds exactly,
    // 1e23 the first it does not. Every text added here must be in range, as from_chars has to
    // succeed on it.
    std::vector<std::string> texts = {"9007199254740992",
                                      "9007199254740993",
                                      "9007199254740991.5",
                                      "-9007199254740993",
                                      "1e22",
                                      "1e23",
                                      "4.35",
                                      "0.1",
                                      "-0",
                                      "-0.0e5",
                                      "123456789012345678e-5",
                                      "1.7976931348623157e308",
                                      "2.2250738585072014e-308",
                                      "4.9e-324",
                                      "0.000000000000000000000000000001",
                                      "1e-22",
                                      "1e-23",
                                      "+7.25",
                                      "00000000000000000000000000000012.5",
                                      "3e0"};
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    std::uint32_t seed = 20261212;
    // Returns 0 to n - 1, and n must not be 0. The multiplication wraps modulo 2^32, and the low
    // eight bits are dropped because they repeat after short periods. Each call advances the
    // shared seed, so adding or moving a call changes all later texts.
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    // At most 19 digits on either side of the point and an exponent from -30 to 30 keep nonzero
    // values between 1e-49 and 1e49, well inside the range of a double.
    for (int i = 0; i < 20000; ++i) {
        std::string t = next(3) == 0 ? "-" : "";
        const std::uint32_t whole = next(20), fraction = next(4) == 0 ? 0 : next(20);
        for (std::uint32_t k = 0; k < whole; ++k)
            t += static_cast<char>('0' + next(10));
        // Without whole digits at least one fraction digit is written, so a text is never empty or
        // a lone sign or point.
        if (fraction > 0 || whole == 0) {
            t += '.';
            for (std::uint32_t k = 0; k < std::max<std::uint32_t>(fraction, 1); ++k)
                t += static_cast<char>('0' + next(10));
        }
        // The cast comes before the subtraction, which would wrap in unsigned arithmetic: 5 gives
        // "e-25".
        if (next(3) == 0)
            t += "e" + std::to_string(static_cast<int>(next(61)) - 30);
        texts.push_back(t);
    }
    for (const std::string& t : texts) {
        // from_chars takes no leading plus, so only its copy of the text loses it; parseNumber
        // still gets "+7.25" whole.
        const std::string_view plain = t[0] == '+' ? std::string_view(t).substr(1) : t;
        double expected = 0;
        const auto res = std::from_chars(plain.data(), plain.data() + plain.size(), expected);
        // On an error from_chars leaves expected at 0, and the comparison below would mean
        // nothing.
        ASSERT_EQ(res.ec, std::errc()) << t;
        const auto v = rt::parseNumber(t);
        ASSERT_TRUE(v) << t;
        // Comparing bits tells -0.0 from 0.0, which == does not; "-0" must keep its sign.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*v), std::bit_cast<std::uint64_t>(expected)) << t;
    }
}

TEST(ParseNumber, UnderflowKeepsTheSign) {
    auto v = rt::parseNumber("-1e-999");
    ASSERT_TRUE(v);
    EXPECT_EQ(*v, 0.0);
    // The comparison with 0.0 passes for either zero, so the sign needs its own check.
    EXPECT_TRUE(std::signbit(*v));
}

} // namespace
