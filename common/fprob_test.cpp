// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/fprob.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <tuple>

namespace {

using common::FProb;

TEST(FProb, HandWorkedValues) {
    struct Case {
        int df1, df2;
        double f, prob, tol;
    };
    const Case cases[] = {
        {1, 1, 1, 0.5, 1e-9},
        {2, 2, 1.5, 0.6, 1e-9},
        {1, 10, 4.96, 0.94991, 5e-6},
        {3, 5, 2, 0.76738, 5e-6},
        {2, 1, 3, 0.62204, 5e-6},
        {1, 2, 3, 0.77460, 5e-6},
        // x is 1 in double precision, so 1 - x is replaced by 1E-37; the series still ends at 1.
        {2, 3, 1e40, 1, 0},
        // df1 times f overflows: once a non-number that passed for a probability.
        {2, 3, DBL_MAX, 1, 0},
        {60, 60, 1e308, 1, 1e-9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.df1 << "," << c.df2 << "," << c.f);
        auto r = FProb(c.df1, c.df2, c.f);
        EXPECT_EQ(r.err, 0);
        EXPECT_NEAR(r.prob, c.prob, c.tol);
    }
}

TEST(FProb, BadInputGivesZeroAndItsCode) {
    struct Case {
        int df1, df2;
        double f;
        int err;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {1, 5, 0, 1},
        {1, 5, -2, 1},
        {0, 5, 2, 2},
        {3, 0, 2, 2},
        {0, 5, -2, 1}, // the f test comes first
        {-1, -1, 1, 2},
        // Only a finite F above 0 is a statistic. An infinite one (a ratio over an error mean
        // square too small to hold) once gave a NaN probability without an error, which the
        // reports printed and judged significant.
        {1, 5, inf, 1},
        {2, 3, inf, 1},
        {1, 5, -inf, 1},
        {1, 5, nan, 1},
        {0, 5, inf, 1},
    };
    for (const Case& c : cases) {
        auto r = FProb(c.df1, c.df2, c.f);
        EXPECT_EQ(r.err, c.err) << c.df1 << "," << c.df2 << "," << c.f;
        EXPECT_EQ(r.prob, 0) << c.df1 << "," << c.df2 << "," << c.f;
    }
    // The series overflows at these degrees of freedom: its infinity comes back as computed,
    // with the error of a result out of range (it once came back as 0).
    for (const auto& [df1, df2, f] :
         {std::tuple{32767, 32767, 1e-300}, std::tuple{500, 5000, 0.5}}) {
        auto r = FProb(df1, df2, f);
        EXPECT_EQ(r.err, 3) << df1 << "," << df2 << "," << f;
        EXPECT_EQ(r.prob, inf) << df1 << "," << df2 << "," << f;
    }
}

// Every pair of degrees of freedom from 1 to 60 against the F distribution function computed
// by scipy, at f values spread over the whole range of the probability.
TEST(FProb, AgreesWithTheDistributionFunctionForDf1To60) {
    std::ifstream in(TAVO_FPROB_REFERENCE);
    ASSERT_TRUE(in) << TAVO_FPROB_REFERENCE;
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        int df1 = 0, df2 = 0;
        double f = 0, expected = 0;
        fields >> df1 >> df2 >> f >> expected;
        auto r = FProb(df1, df2, f);
        EXPECT_EQ(r.err, 0) << line;
        EXPECT_NEAR(r.prob, expected, 1e-7) << line;
        ++rows;
    }
    EXPECT_EQ(rows, 3600);
}

} // namespace
