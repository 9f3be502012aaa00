// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/clock.h"
#include "runtime/numtext.h"
#include "runtime/random.h"
#include "runtime/textfile.h"

#include <gtest/gtest.h>

// Pins down exact results that callers see: the random sequence from start-up, the date text of a
// fixed clock, and the spacing of printed numbers.
TEST(RandomSource, RepeatsTheSameSequenceFromStartUp) {
    rt::RandomSource a, b;
    const double expected[] = {0.7055475, 0.5334240, 0.5795186};
    for (double e : expected) {
        double v = a.next();
        EXPECT_NEAR(v, e, 5e-8);
        EXPECT_EQ(v, b.next());
    }
    // The state is masked to 24 bits, so the largest value is 16777215 / 16777216, just under 1.
    for (int i = 0; i < 100000; ++i) {
        double v = a.next();
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
    }
}

TEST(Clock, GeneralDateOfAFixedClock) {
    // Seconds come first; month 0 is January and year 126 counts from 1900.
    rt::FixedClock c(std::tm{5, 4, 3, 2, 0, 126, 0, 0, 0, 0, nullptr});
    EXPECT_EQ(rt::generalDate(c), "2026-01-02 03:04:05");
}

// A value rounded through a pattern and then printed as a number loses its trailing zeros.
TEST(RoundedNumbers, PrintAsNumberItems) {
    rt::TextWriter w;
    w.printNum(rt::roundVia(-0.1234567, "0.0####"));
    w.printNum(rt::roundVia(0.75, "0.00"));
    w.printNum(rt::roundVia(2.0, "0.0####"));
    // A blank stands in for the sign of .75 and 2, and another follows each number, hence the
    // double blanks.
    EXPECT_EQ(w.text(), "-.12346  .75  2 ");
}
