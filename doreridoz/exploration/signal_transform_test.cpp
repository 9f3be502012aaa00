// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal_transform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace doreridoz::exploration {
namespace {

// A grid survey: ID, status, X, Y, s1, s2, z1, z2.
SurveyMatrix grid(const std::vector<double>& s1, const std::vector<double>& s2) {
    SurveyMatrix m;
    for (std::size_t i = 0; i < s1.size(); ++i)
        m.push_back({double(i + 1), 0, 10.0 * double(i), 0, s1[i], s2[i], 0, 0});
    return m;
}

const double e = std::exp(1.0);

TEST(SignalColumns, ByTypeAndCount) {
    struct Case {
        const char* type;
        int signals, s1, s2, z1, z2;
    } cases[] = {{"Grid", 1, 5, 0, 6, 0},     {"Grid", 2, 5, 6, 7, 8},
                 {"Transect", 1, 6, 0, 7, 0}, {"Transect", 2, 6, 7, 8, 9},
                 {"transect", 2, 5, 6, 7, 8}, {"Grid", 3, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        const SignalColumns k = signalColumns(c.type, c.signals);
        EXPECT_EQ(k.s1, c.s1) << c.type << c.signals;
        EXPECT_EQ(k.s2, c.s2) << c.type << c.signals;
        EXPECT_EQ(k.z1, c.z1) << c.type << c.signals;
        EXPECT_EQ(k.z2, c.z2) << c.type << c.signals;
    }
}

TEST(SignalTransform, LogOfTwoRawSignalsAndBack) {
    SurveyMatrix m =
        grid({e, e * e, e * e * e, e * e * e * e}, {e * e, e, e * e * e * e, e * e * e});
    const SurveyMatrix raw = m;
    SignalSet s = loadSignals(m, 4, 2, "Grid", "none");
    EXPECT_EQ(loadState(s), 2);
    const SignalLine line = RegressS2onS1(s);
    ASSERT_TRUE(line.defined);
    EXPECT_NEAR(line.b0, 15.59224975826738, 1e-9); // numpy polyfit
    EXPECT_NEAR(line.b1, 0.26443867002905774, 1e-12);

    const RecalcResult r = RecalcPCVectors(s, m);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.transformLabel, "log");
    const double z = 0.8660256717750924; // 0.707107 sqrt(1.5), r = 0.6
    const double s1[] = {1, 2, 3, 4}, s2[] = {2, 1, 4, 3};
    const double z1[] = {-z, -z, z, z}, z2[] = {-z, z, -z, z};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(m[i][4], s1[i], 1e-12);
        EXPECT_NEAR(m[i][5], s2[i], 1e-12);
        EXPECT_NEAR(m[i][6], z1[i], 1e-9);
        EXPECT_NEAR(m[i][7], z2[i], 1e-9);
        EXPECT_EQ(m[i][2], raw[i][2]); // the other columns stay
    }

    // Reopened on the written data it offers the opposite transform.
    SignalSet back = loadSignals(m, 4, 2, "Grid", "log");
    EXPECT_EQ(loadState(back), 1);
    ASSERT_TRUE(RecalcPCVectors(back, m).ok);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(m[i][4], raw[i][4], 1e-12 * raw[i][4]);
        EXPECT_NEAR(m[i][5], raw[i][5], 1e-12 * raw[i][5]);
    }
}

TEST(SignalTransform, OneLoggedTransectSignalIsPlainlyStandardised) {
    // Transect: ID, row, status, X, Y, s1, z1.
    SurveyMatrix m{{1, 1, 0, 0, 0, 1, 9}, {2, 1, 0, 0, 0, 2, 9}, {3, 1, 0, 0, 0, 3, 9}};
    SignalSet s = loadSignals(m, 3, 1, "Transect", "log");
    EXPECT_EQ(loadState(s), 1);
    const RecalcResult r = RecalcPCVectors(s, m);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.transformLabel, "none");
    // exp(1..3) standardised from the definition (divisor n - 1).
    const double v[] = {e, e * e, e * e * e};
    const double mean = (v[0] + v[1] + v[2]) / 3;
    const double sd = std::sqrt(((v[0] - mean) * (v[0] - mean) + (v[1] - mean) * (v[1] - mean) +
                                 (v[2] - mean) * (v[2] - mean)) /
                                2);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(m[i][5], v[i], 1e-12);
        EXPECT_NEAR(m[i][6], (v[i] - mean) / sd, 1e-12);
    }
}

// A set recalculated again works in the room its earlier recalculations left: every result
// must be the one a fresh copy of the set gives, bit for bit, whatever the earlier call did.
TEST(SignalTransform, RecalculatingAgainGivesWhatAFreshSetGives) {
    for (int signals : {1, 2}) {
        SurveyMatrix m = grid({3.5, 1.25, 7, 2.2, 9.75}, {4, 2.5, 1.5, 8.25, 3});
        SignalSet s = loadSignals(m, 5, signals, "Grid", "none");
        for (int pass = 0; pass < 3; ++pass) {
            SurveyMatrix freshData = m;
            SignalSet fresh = s;
            const RecalcResult expected = RecalcPCVectors(fresh, freshData);
            const RecalcResult r = RecalcPCVectors(s, m);
            ASSERT_TRUE(r.ok && expected.ok) << signals << " signals, pass " << pass;
            EXPECT_EQ(r.transformLabel, expected.transformLabel);
            EXPECT_EQ(m, freshData) << signals << " signals, pass " << pass;
            EXPECT_EQ(s.s1, fresh.s1);
            EXPECT_EQ(s.s2, fresh.s2);
            EXPECT_EQ(s.logged, fresh.logged);
        }
        // A refused recalculation leaves its room half used; the next one starts over.
        SignalSet refused = s;
        refused.logged = false;
        refused.s1[2] = -1;
        SurveyMatrix unchanged = m;
        ASSERT_FALSE(RecalcPCVectors(refused, unchanged).ok);
        EXPECT_EQ(unchanged, m);
        refused.s1 = s.s1;
        refused.logged = s.logged;
        SignalSet fresh = refused;
        SurveyMatrix freshData = m;
        ASSERT_TRUE(RecalcPCVectors(refused, unchanged).ok);
        ASSERT_TRUE(RecalcPCVectors(fresh, freshData).ok);
        EXPECT_EQ(unchanged, freshData) << signals << " signals after a refusal";
        EXPECT_EQ(refused.s1, fresh.s1);
    }
}

TEST(SignalTransform, LoadStateAndShift) {
    // The threshold is inclusive, and either signal can raise it.
    EXPECT_EQ(loadState(loadSignals(grid({1e-9, 2}, {3, 4}), 2, 2, "Grid", "")), 3);
    EXPECT_EQ(loadState(loadSignals(grid({1.1e-9, 2}, {3, 4}), 2, 2, "Grid", "")), 2);
    EXPECT_EQ(loadState(loadSignals(grid({3, 4}, {-1, 4}), 2, 2, "Grid", "")), 3);
    // Only the exact text counts as log transformed.
    EXPECT_EQ(loadState(loadSignals(grid({-1, 4}, {3, 4}), 2, 2, "Grid", "Log")), 3);

    SignalSet s = loadSignals(grid({-0.0004, 2}, {5, 7}), 2, 2, "Grid", "none");
    const SignalMinima m = FindSignalMinima(s);
    EXPECT_EQ(m.min1, -0.0004);
    EXPECT_EQ(m.min2, 5);
    ShiftSignals(s, 0.1, -4.5);
    EXPECT_DOUBLE_EQ(s.s1[0], 0.0996);
    EXPECT_DOUBLE_EQ(s.s1[1], 2.1);
    EXPECT_DOUBLE_EQ(s.s2[0], 0.5);
    EXPECT_EQ(FindSignalMinima(loadSignals(grid({3}, {1}), 1, 1, "Grid", "")).min2, 1e9);
}

TEST(SignalTransform, DegenerateDataChangeNothing) {
    struct Case {
        std::vector<double> s1, s2;
        const char* logged;
        const char* names; // the signal the message names
    } cases[] = {
        {{2, 2, 2}, {1, 2, 3}, "none", "All s1 readings"},
        {{1, 2, 3}, {5, 5, 5}, "none", "All s2 readings"},
        // ln s2 = 2 ln s1 and ln s2 = -ln s1: r = 1 and r = -1 after the transform.
        {{1, 2, 3}, {1, 4, 9}, "none", "s1 and s2 signals are perfectly correlated"},
        {{1, 2, 4}, {1, 0.5, 0.25}, "none", "perfectly correlated"},
        {{1, -0.0001, 3}, {1, 2, 4}, "none", "A s1 reading is not positive"},
        {{1, 2, 3}, {1, 0, 4}, "none", "A s2 reading is not positive"},
        // Un-logging these is refused as an overflow, not as "all readings are equal":
        // exp(800) overflows, and exp(500) is finite but its spread is not.
        {{100, 500, 800},
         {1, 2, 3},
         "log",
         "Error!  The s1 readings are too large to un-log: exp(x) overflows.  The PC vectors "
         "have not been re-calculated."},
        {{1, 2, 3}, {100, 400, 500}, "log", "The s2 readings are too large to un-log"},
    };
    for (const Case& c : cases) {
        SurveyMatrix m = grid(c.s1, c.s2);
        const SurveyMatrix before = m;
        SignalSet s = loadSignals(m, 3, 2, "Grid", c.logged);
        const SignalSet copy = s;
        const RecalcResult r = RecalcPCVectors(s, m);
        EXPECT_FALSE(r.ok) << c.names;
        EXPECT_NE(r.message.find(c.names), std::string::npos) << r.message;
        EXPECT_EQ(m, before) << c.names;
        EXPECT_EQ(s.s1, copy.s1);
        EXPECT_EQ(s.logged, copy.logged);
    }
    // A constant s1 has no regression line, nor one whose spread the one-pass sums lose.
    EXPECT_FALSE(RegressS2onS1(loadSignals(grid({7, 7, 7}, {1, 2, 3}), 3, 2, "Grid", "")).defined);
    EXPECT_FALSE(RegressS2onS1(loadSignals(grid({500, 500.00000005, 499.99999995}, {1, 2, 3}), 3, 2,
                                           "Grid", ""))
                     .defined);
}

} // namespace
} // namespace doreridoz::exploration
