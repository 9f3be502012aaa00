// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal_stats.h"
#include "report_lines_testing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace doreridoz::exploration {
namespace {

// A grid survey: ID, status, X, Y, s1, s2.
SurveyMatrix grid(const std::vector<double>& s1, const std::vector<double>& s2 = {}) {
    SurveyMatrix m;
    // Signal 1 lands in column 5, its place in any survey type but "Transect". Each row is six
    // wide even without s2, whose column then holds 0; a given s2 must be at least as long as s1,
    // as both are read with the same index.
    for (std::size_t i = 0; i < s1.size(); ++i)
        m.push_back({double(i + 1), 0, 0, 0, s1[i], s2.empty() ? 0.0 : s2[i]});
    return m;
}

using testing::lines;

// The mS/m levels are products of small whole numbers and compare exactly; the dS/m ones carry the
// factor 0.01, which has no exact binary form, and need the tolerant comparison.
TEST(SignalStats, Presets) {
    const Levels med = presetLevels(2, false);
    EXPECT_EQ(med[0], 20);
    EXPECT_EQ(med[9], 400);
    const Levels high = presetLevels(3, true);
    // The sixth base level is 75, and 75 * 0.03 = 2.25.
    EXPECT_DOUBLE_EQ(high[5], 2.25);
    EXPECT_DOUBLE_EQ(presetLevels(1, true)[1], 0.2);
}

TEST(SignalStats, LevelChecksFirstFailingBoxDecides) {
    // Boxes after the given ones get 100 + 10 * i, so three given texts are followed by 130, 140
    // and on to 190. These are numeric, positive and rising, which leaves the given texts alone to
    // decide the result.
    auto texts = [](std::vector<std::string> head) {
        std::array<std::string, 10> t;
        for (std::size_t i = 0; i < 10; ++i)
            t[i] = i < head.size() ? head[i] : std::to_string(100 + 10 * int(i));
        return t;
    };
    struct Case {
        std::vector<std::string> head;
        LevelCheck want;
    } cases[] = {{{" "}, LevelCheck::NonNumeric},
                 {{"1", "2x"}, LevelCheck::NonNumeric},
                 {{"0"}, LevelCheck::NonPositive},
                 {{"10", "-5"}, LevelCheck::NonPositive},
                 {{"10", "20", "20"}, LevelCheck::NotIncreasing},
                 // A later non-numeric box wins over an earlier order fault: values come first.
                 {{"30", "20", "abc"}, LevelCheck::NonNumeric},
                 {{"10", "20", "30"}, LevelCheck::Ok}};
    for (const Case& c : cases) {
        Levels got{};
        EXPECT_EQ(checkLevels(texts(c.head), got), c.want) << c.head.back();
    }
    EXPECT_EQ(levelCheckMessage(LevelCheck::NotIncreasing),
              "Error!  All cut-off values must be strictly increasing!");
}

TEST(SignalStats, CountAboveIsStrict) {
    const std::vector<double> sig{10, 20, 30, 40, 50};
    const Levels levels{20, 40, 60, 80, 100, 150, 200, 250, 300, 400};
    Levels counts{};
    CountAbove(sig, levels, counts);
    EXPECT_EQ(counts[0], 3); // 20 itself is not above 20
    // Only 50 is above 40.
    EXPECT_EQ(counts[1], 1);
    EXPECT_EQ(counts[2], 0);
}

TEST(SignalStats, OneSignalReport) {
    const SurveyMatrix m = grid({10, 20, 30, 40, 50});
    const SignalStats s = LoadSignalStats(m, 5, 1, "Grid", "none");
    const Levels levels = presetLevels(2, false);
    const auto dist = CalcDistCounts(s, levels);
    // Element 10 is the first percentage of signal 1: 30, 40 and 50 exceed the level 20, which is
    // 3 of 5 sites.
    EXPECT_DOUBLE_EQ(dist[10], 60.0);
    // The report prints these texts as they come, so the signal count and the transformation have
    // to be kept in step with the arguments of LoadSignalStats above.
    SigStatHeader h{"C:\\s.svy", "Grid", "1", "none", "12/12/2026 8:00:00 PM", false};
    const std::vector<std::string> L = lines(sigStatText(h, s, levels, dist));
    // The number of lines does not depend on the data: the ten level rows take indices 30 to 39,
    // four blank lines follow, and the note fills 44 and 45. A line added to the report moves each
    // index after it.
    ASSERT_EQ(L.size(), 46u);
    EXPECT_EQ(L[0], " Basic Conductivity Signal Data Statistics");
    EXPECT_EQ(L[1], "  ");
    EXPECT_EQ(L[2], " Survey Data File:   C:\\s.svy");
    EXPECT_EQ(L[12], " 1) Global Signal Data Statistics (mS/m units)");
    EXPECT_EQ(L[14], "                        Signal 1");
    EXPECT_EQ(L[16], "    N:                  5");
    EXPECT_EQ(L[18], "    Mean:               30.00");
    // The squared deviations from 30 add up to 1000; over n - 1 = 4 that is 250, whose root is
    // 15.81.
    EXPECT_EQ(L[19], "    Std.Dev:            15.81"); // numpy std(ddof=1) = 15.811
    EXPECT_EQ(L[21], "    Minimum:            10.00");
    EXPECT_EQ(L[22], "    Maximum:            50.00");
    EXPECT_EQ(L[28], "    Data >         S1_#      S1_%");
    // The level starts one column right of the label above it, because printNum puts a blank
    // before a positive number.
    EXPECT_EQ(L[30], "     20            3         60.0");
    EXPECT_EQ(L[39], "     400           0         0.0");
    EXPECT_EQ(L[44], " Note: The conductivity signal data is not log transformed; all principal");
    EXPECT_EQ(L[45], "       component vectors are based on raw signal data.");
}

TEST(SignalStats, LogSurveyTwoSignalsInDsm) {
    // Stored as natural logs of 0.05, 0.25 and 0.6 (signal 1) and 1, 2, 3 (signal 2), transect
    // layout (signals in columns 6 and 7).
    SurveyMatrix m;
    const double a[] = {0.05, 0.25, 0.6}, b[] = {1, 2, 3};
    for (int i = 0; i < 3; ++i)
        m.push_back({double(i + 1), 1, 0, 0, 0, std::log(a[i]), std::log(b[i])});
    const SignalStats s = LoadSignalStats(m, 3, 2, "Transect", "log");
    // (0.05 + 0.25 + 0.6) / 3 = 0.3, so the logs were undone before averaging. A tolerance is
    // needed because e^x of a logarithm may be off in the last bits.
    EXPECT_NEAR(s.summary[1], 0.3, 1e-12);
    // Signal 2's figures start at element 5, so its mean is element 6.
    EXPECT_NEAR(s.summary[6], 2.0, 1e-12);
    const Levels levels = presetLevels(1, true); // 0.1, 0.2, ...
    const auto dist = CalcDistCounts(s, levels);
    // 0.25 and 0.6 exceed the lowest level, 0.1, while 0.05 does not; 2 of 3 sites print as 66.7.
    EXPECT_EQ(dist[0], 2);
    // Signal 2's counts start at element 20.
    EXPECT_EQ(dist[20], 3);
    SigStatHeader h{"t.svy", "Transect", "2", "log", "now", true};
    const std::vector<std::string> L = lines(sigStatText(h, s, levels, dist));
    EXPECT_EQ(L[12], " 1) Global Signal Data Statistics (dS/m units)");
    EXPECT_EQ(L[14], "                        Signal 1            Signal 2");
    EXPECT_EQ(L[18], "    Mean:               0.3000              2.0000");
    EXPECT_EQ(L[19], "    Std.Dev:            0.2784              1.0000"); // numpy: 0.27839
    EXPECT_EQ(L[28], "    Data >         S1_#      S1_%      S2_#      S2_%");
    EXPECT_EQ(L[30], "     .1            2         66.7      3         100.0");
    EXPECT_EQ(L[44], " Note: The conductivity signal data is log transformed; all principal");
    EXPECT_EQ(L[45], "       component vectors are based on log transfomed data.");
}

} // namespace
} // namespace doreridoz::exploration
