// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapper/raster/classmap.h"

#include <gtest/gtest.h>

namespace mapper::raster {
namespace {

// Checks the class-map functions against numbers worked by hand: default levels as texts, the
// pattern near its steps, and labels and classes from one set of cut-offs.
TEST(ClassMap, DefaultLevelsOfAColumnWithMeanThreeAndSdOne) {
    // 3 -/+ 0.68 rounded to three decimals; the mean shows without trailing zeros.
    const auto l = defaultLevels(3, 1);
    EXPECT_EQ(l[0], " 2.32");
    EXPECT_EQ(l[1], " 3");
    EXPECT_EQ(l[2], " 3.68");
}

TEST(ClassMap, PatternSteps) {
    struct Case {
        double mean, sd;
        const char* pattern;
    };
    // The sign is dropped before sd is added: -9 with 0.991 gives 9.991, just past 9.99, so two
    // decimals. A sum equal to a step keeps the finer pattern.
    for (const Case& c : {Case{9.99, 0, "0.000"}, Case{-9, 0.991, "0.00"}, Case{99.99, 0, "0.00"},
                          Case{99.5, 0.5, "0.0"}, Case{999.99, 0, "0.0"}, Case{1000, 0, "0"}})
        EXPECT_EQ(levelPattern(c.mean, c.sd), c.pattern) << c.mean << " " << c.sd;
    // Two decimals: 12.3456 -> 12.35, 12.3456 +/- 0.68 * 0.5 = 12.0056 / 12.6856.
    const auto l = defaultLevels(12.3456, 0.5);
    EXPECT_EQ(l[0], " 12.01");
    EXPECT_EQ(l[1], " 12.35");
    EXPECT_EQ(l[2], " 12.69");
    // A constant column gets three equal levels; a negative mean keeps its sign.
    const auto z = defaultLevels(-2, 0);
    EXPECT_EQ(z[0], "-2");
    EXPECT_EQ(z[2], "-2");
}

TEST(ClassMap, LabelsAndClasses) {
    const CutOffs cut{2.32, 3, 3.68};
    const auto lab = classLabels(cut);
    // A number that is not negative carries a leading blank where a minus would stand, hence two
    // blanks after the sign here.
    EXPECT_EQ(lab[0], "<  2.32");
    EXPECT_EQ(lab[1], " 2.32 -  3");
    EXPECT_EQ(lab[2], " 3 -  3.68");
    EXPECT_EQ(lab[3], ">  3.68");
    EXPECT_EQ(classLabels({-1, 0, 1})[1], "-1 -  0");

    EXPECT_EQ(classOf(1, cut), 1);
    EXPECT_EQ(classOf(2.32, cut), 1);
    EXPECT_EQ(classOf(3, cut), 2);
    // The smallest excess over a level is enough to move a value up a class.
    EXPECT_EQ(classOf(3.000001, cut), 3);
    EXPECT_EQ(classOf(3.68, cut), 3);
    EXPECT_EQ(classOf(9, cut), 4);
}

} // namespace
} // namespace mapper::raster
