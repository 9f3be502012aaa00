// SPDX-License-Identifier: GPL-3.0-or-later
#include "design/survey_graphics.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace design;

// Checks the plot arithmetic against numbers worked out by hand, from axis positions and labels to
// bins, frames and line statistics. Each test builds its own values and none relies on another
// having run. Where many cases share one check, a table of rows drives a loop, and SCOPED_TRACE or
// a streamed value tells which row failed. Label texts are compared whole, while rotated
// coordinates get a tolerance because sines and cosines are not exact.
TEST(SurveyGraphics, AxisPositionsSpanTheBoxAndAZeroRangeSitsInTheCentre) {
    const common::MinMax r{100, 300};
    EXPECT_DOUBLE_EQ(axisPosition(100, r), -1);
    EXPECT_DOUBLE_EQ(axisPosition(300, r), 1);
    EXPECT_DOUBLE_EQ(axisPosition(150, r), -0.5);
    // Every site on one north-south line: no division by a zero half range.
    EXPECT_EQ(axisPosition(634000.5, {634000.5, 634000.5}), 0);
    const AxisLabels one = coordinateLabels({634000.5, 634000.5}, 2);
    EXPECT_EQ(one.min, "634000.5");
    EXPECT_EQ(one.med, "634000.5");
    EXPECT_EQ(one.max, "634000.5");
    // The fixed two decimals keep the trailing zero that a coordinate label would drop.
    EXPECT_EQ(signalLabels({12.5, 12.5}).med, "12.50");
}

TEST(SurveyGraphics, MeanAndDeviationTakeTheFirstSitesOnly) {
    const std::vector<double> v{2, 4, 6, 1000};
    // The fourth value, 1000, would pull the mean far from 4 if the count were ignored.
    EXPECT_DOUBLE_EQ(meanSDOf(v, 3).mean, 4);
    // Compared with the library routine, so this line does not fix the divisor; the line
    // statistics test does.
    EXPECT_DOUBLE_EQ(meanSDOf(v, 3).sd, common::VectorMeanSD(std::vector<double>{2, 4, 6}).sd);
    // Sites removed since the window opened are no longer in the array.
    EXPECT_DOUBLE_EQ(meanSDOf(v, 9).mean, common::VectorMeanSD(v).mean);
}

TEST(SurveyGraphics, CoordinateLabelsFollowTheDecimalsAndDropTrailingZeros) {
    // The last two rows use 1 and 6 decimals, just outside the accepted 2 to 5, and so read "0"
    // whatever the value.
    struct {
        double value;
        int decimals;
        const char* text;
    } rows[] = {{634123.456, 2, "634123.46"},
                {634123.456, 3, "634123.456"},
                {634000.10, 2, "634000.1"},
                {634000.10, 5, "634000.1"},
                {250.0, 2, "250"},
                {-12.34567, 4, "-12.3457"},
                {634123.456, 1, "0"},
                {634123.456, 6, "0"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        // Both ends are the same value, so only the rounding and the shortening are under test.
        EXPECT_EQ(coordinateLabels({r.value, r.value}, r.decimals).min, r.text);
    }
    EXPECT_DOUBLE_EQ(RoundToAxisDP(634123.456, 2), 634123.46);
    const AxisLabels x = coordinateLabels({100, 301.5}, 2);
    // The middle is 100 + 201.5 / 2 = 200.75, which two decimals hold exactly.
    EXPECT_EQ(x.min + "|" + x.med + "|" + x.max, "100|200.75|301.5");
    const AxisLabels s = signalLabels({10, 31});
    EXPECT_EQ(s.min + "|" + s.med + "|" + s.max, "10.00|20.50|31.00");
}

TEST(SurveyGraphics, HighlightsByStatusAndOptions) {
    // Columns: both options on, sample sites off, masked sites off.
    const Highlight N = Highlight::None, S = Highlight::Sample, M = Highlight::Masked,
                    O = Highlight::Outlier;
    // One row per status from 0 to 9: 1 to 6 are sample sites, 7 is masked and 8 an outlier. The
    // last column shows that the masked option governs both 7 and 8.
    const Highlight expected[10][3] = {{N, N, N}, {S, N, S}, {S, N, S}, {S, N, S}, {S, N, S},
                                       {S, N, S}, {S, N, S}, {M, M, N}, {O, O, N}, {N, N, N}};
    for (int status = 0; status <= 9; ++status) {
        SCOPED_TRACE(status);
        EXPECT_EQ(highlightOf(status, true, true), expected[status][0]);
        EXPECT_EQ(highlightOf(status, false, true), expected[status][1]);
        EXPECT_EQ(highlightOf(status, true, false), expected[status][2]);
    }
}

TEST(SurveyGraphics, DesignSpaceIsSquareAndAtLeastThreeUnits) {
    // The largest magnitude is 2.7, so the floor of 3 applies.
    EXPECT_EQ(designHalfRange({-2.5, 2.7}, {-1.9, 2.2}), 3);
    // Here the negative end of the first range decides, and on the next line the positive end of
    // the second.
    EXPECT_EQ(designHalfRange({-4.2, 2.7}, {-1.9, 2.2}), 4.2);
    EXPECT_EQ(designHalfRange({-2.5, 2.7}, {-1.9, 4.2}), 4.2);
    EXPECT_EQ(designHalfRange({-1, 3.5}), 3.5);
    const AxisLabels three = signalLabels({-3, 3}), wide = signalLabels({-4.2, 4.2});
    EXPECT_EQ(three.min + "|" + three.med + "|" + three.max, "-3.00|0.00|3.00");
    EXPECT_EQ(wide.min + "|" + wide.med + "|" + wide.max, "-4.20|0.00|4.20");
}

TEST(SurveyGraphics, DitherRepeatsFromAFreshSourceAndStaysInItsBand) {
    // Two fresh sources start the same sequence; b stays untouched until it has to repeat what a
    // gave.
    rt::RandomSource a, b;
    const std::vector<double> d = ditherOffsets(a, 2000);
    ASSERT_EQ(d.size(), 2000u);
    // The written draws pin the start of the sequence as well as the scaling, so a change to
    // either fails here.
    EXPECT_NEAR(d[0], 0.7055475 * 0.4 - 0.2, 1e-7);
    EXPECT_NEAR(d[0], 0.082219, 1e-6);
    EXPECT_NEAR(d[1], 0.5334240 * 0.4 - 0.2, 1e-7);
    // Exact equality holds because the same draws go through the same arithmetic.
    EXPECT_EQ(ditherOffsets(b, 2000), d);
    for (double v : d) {
        EXPECT_GE(v, -0.2);
        EXPECT_LT(v, 0.2);
    }
    // The source runs on: a second plot of the same run gets new offsets.
    EXPECT_NE(ditherOffsets(a, 5), std::vector<double>(d.begin(), d.begin() + 5));
}

TEST(SurveyGraphics, StatisticsPanelTexts) {
    // r takes numbers and strings through the implicit constructors. 1.0 becomes the single
    // character "1" and gives an empty line, while the string "0.00" is long enough to print.
    struct {
        StatValue r;
        const char* line;
    } rows[] = {{0.0, ""},
                {1.0, ""},
                {-1.0, "r= -1.0000"},
                {0.5, "r= 0.5000"},
                {"0.00", "r= 0.0000"},
                {"", ""},
                {"0.8123", "r= 0.8123"},
                {-0.25, "r= -0.2500"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.r.text);
        EXPECT_EQ(rLine(row.r), row.line);
    }
    // The mean and the maximum come in as strings and are still formatted as numbers. Zeros have
    // to be written 0.0, since a plain 0 would be ambiguous between the double and the const char*
    // constructor.
    const StatsTexts h = statsTexts("s1", "12.3456", 2.0, "hist", 1.5, "20", "none", 0.0, 0.0);
    EXPECT_EQ(h.T1, "s1");
    EXPECT_EQ(h.m1, "u= 12.346");
    EXPECT_EQ(h.v1, "s= 2.000");
    EXPECT_EQ(h.T2, "min and max");
    EXPECT_EQ(h.m2, "1.500");
    EXPECT_EQ(h.v2, "20.000");
    EXPECT_EQ(h.corr, "");
    const StatsTexts n = statsTexts("z1", 0.0, 1.0, "none", 0.0, 0.0, " ", 0.0, 0.0);
    // The joined text is empty only if each of the five parts is.
    EXPECT_EQ(n.T2 + n.m2 + n.v2 + n.r1 + n.r2, "");
    EXPECT_EQ(n.corr, " ");
    // Any mode other than "none" and "hist" becomes the title of the second block, whose two
    // figures then get the u= and s= prefixes.
    const StatsTexts t = statsTexts("EMh", 1, 2, "EMv", "30.5", "4", "Corr(s1, s2)", "0.9312", "");
    EXPECT_EQ(t.T2 + "|" + t.m2 + "|" + t.v2 + "|" + t.corr + "|" + t.r1,
              "EMv|u= 30.500|s= 4.000|Corr(s1, s2)|r= 0.9312");
}

namespace {
SurveyData sites(std::vector<double> x, std::vector<double> y) {
    SurveyData s;
    // The count must be taken before x is moved from. Both vectors are expected to have the same
    // length.
    s.NumSites = static_cast<int>(x.size());
    s.XCoord = std::move(x);
    s.YCoord = std::move(y);
    return s;
}
} // namespace

TEST(SurveyGraphics, RotationTurnsEverySiteAboutTheCentre) {
    // Centre (10, 0); the site at (xm + 10, ym) goes to (xm, ym + 10).
    SurveyData s = sites({0, 20, 10, 10, 10}, {0, 0, 10, -10, 0});
    translateCoordinates(s, Translation::Rotate, 90);
    // The first site, (0, 0), lies 10 left of the centre and ends 10 below it at (10, -10). The
    // last one is the centre and stays.
    const double x[] = {10, 10, 0, 20, 10}, y[] = {-10, 10, 0, 0, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(s.XCoord[i], x[i], 1e-9) << i;
        EXPECT_NEAR(s.YCoord[i], y[i], 1e-9) << i;
    }
    // A 3 x 3 grid has a column on the centre line; 180 degrees equals both mirrors.
    SurveyData grid = sites({0, 5, 10, 0, 5, 10, 0, 5, 10}, {0, 0, 0, 7, 7, 7, 14, 14, 14});
    // All three copies start from the same grid, whose centre is (5, 7).
    SurveyData mirrored = grid, unchanged = grid, turned = grid;
    translateCoordinates(turned, Translation::Rotate, 180);
    translateCoordinates(mirrored, Translation::ReverseX, 0);
    translateCoordinates(mirrored, Translation::ReverseY, 0);
    // With cosine 1 and sine 0 only taking off and adding back the mean remains, hence the tighter
    // tolerance.
    translateCoordinates(unchanged, Translation::Rotate, 0);
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(turned.XCoord[i], mirrored.XCoord[i], 1e-9);
        EXPECT_NEAR(turned.YCoord[i], mirrored.YCoord[i], 1e-9);
        EXPECT_NEAR(unchanged.XCoord[i], grid.XCoord[i], 1e-12);
        EXPECT_NEAR(unchanged.YCoord[i], grid.YCoord[i], 1e-12);
    }
    EXPECT_NEAR(turned.XCoord[1], 5, 1e-9); // the centre column turns too
    // The site at (5, 0) is 7 below the mean of 7 and ends 7 above it.
    EXPECT_NEAR(turned.YCoord[1], 14, 1e-9);
    // Two turns by 45 degrees make one by 90.
    SurveyData twice = grid, once = grid;
    // This works because a turn leaves the mean where it was, apart from rounding, so the second
    // turn has the same centre as the first.
    translateCoordinates(twice, Translation::Rotate, 45);
    translateCoordinates(twice, Translation::Rotate, 45);
    translateCoordinates(once, Translation::Rotate, 90);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(twice.XCoord[i], once.XCoord[i], 1e-9);
}

TEST(SurveyGraphics, MirrorsAndSwapsKeepThePatternInPlace) {
    SurveyData s = sites({100, 120, 280, 300}, {5, 6, 7, 8});
    translateCoordinates(s, Translation::ReverseX, 0);
    // The mean is 200, so 100 becomes 300 and 120 becomes 280. Whole numbers this small are exact
    // in a double, which allows plain equality.
    EXPECT_EQ(s.XCoord, (std::vector<double>{300, 280, 120, 100}));
    EXPECT_EQ(s.YCoord, (std::vector<double>{5, 6, 7, 8}));
    translateCoordinates(s, Translation::ReverseY, 0);
    // The mean of 6.5 is exact in binary too; 5 goes to 8 and 6 to 7.
    EXPECT_EQ(s.YCoord, (std::vector<double>{8, 7, 6, 5}));

    // No x value occurs among the y values, so a swap that did nothing would show. A second swap
    // restores the start.
    const SurveyData before = sites({1.5, 2, 3}, {40, 50, 60});
    SurveyData swapped = before;
    translateCoordinates(swapped, Translation::Swap, 0);
    EXPECT_EQ(swapped.XCoord, before.YCoord);
    EXPECT_EQ(swapped.YCoord, before.XCoord);
    translateCoordinates(swapped, Translation::Swap, 0);
    EXPECT_EQ(swapped.XCoord, before.XCoord);
    EXPECT_EQ(swapped.YCoord, before.YCoord);
}

TEST(SurveyGraphics, HistogramBinsCountFromTheLargestValueDown) {
    // L 0, U 100: 5 and 10 both land in bin 2 through the rounding of the bin expression.
    const struct {
        double v;
        int bin;
    } rows[] = {{0, 1}, {5, 2}, {10, 2}, {50, 11}, {99.9, 20}, {100, 20}, {-3, 1}};
    // For 5, 1 - 0.95 comes out just above 0.05, and for 10, 1 - 0.9 just below 0.1; twenty times
    // either floors to 1, hence bin 2. The -3 lies below L and is clamped into bin 1.
    for (auto r : rows)
        EXPECT_EQ(histogramBin(r.v, 0, 100), r.bin) << r.v;
    // Without spread every value is in bin 1.
    EXPECT_EQ(histogramBin(7, 7, 7), 1);

    const std::vector<double> v = {0, 5, 10, 50, 100, 77};
    auto counts = histogramCounts(v, 5, false); // the sixth value is past the site count
    // The five counted values fall in bins 1, 2, 2, 11 and 20, which are indices 0, 1, 10 and 19.
    EXPECT_EQ(counts[0] + counts[1] + counts[10] + counts[19], 5);
    EXPECT_EQ(counts[1], 2);
    // The full sum shows that no value was dropped or counted twice.
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0), 5);
    EXPECT_EQ(histogramCounts({4, 4, 4}, 3, false)[0], 3);
    // Transition values start at 0: 0.5 and 1.0 of a largest 2.0 fall in bins 6 and 11.
    counts = histogramCounts({0.5, 1.0, 2.0}, 3, true);
    // Were the lower end taken from the data, 0.5 would fall in bin 1 and this sum would miss it.
    EXPECT_EQ(counts[5] + counts[10] + counts[19], 3);
    // With the largest value also 0 the range has no width, so both land in bin 1.
    EXPECT_EQ(histogramCounts({0, 0}, 2, true)[0], 2);
}

TEST(SurveyGraphics, LineNumbersClassesAndDeviationTexts) {
    // Blanks around a number are accepted, and a negative number comes back as it is: the function
    // does not judge whether such a line exists.
    const std::pair<const char*, int> lines[] = {
        {"2", 2}, {" 3 ", 3}, {"0", 0}, {"abc", 0}, {"", 0}, {"99999", 99999}, {"-4", -4}};
    for (auto [text, n] : lines)
        EXPECT_EQ(lineNumberOf(text), n) << text;

    const std::pair<double, int> signal[] = {{-1, 1}, {-1.5, 1}, {-0.2, 2}, {0, 2},
                                             {0.4, 3}, {1, 3},    {1.01, 4}};
    // Each z is turned back into a value with mean 10 and deviation 2, so -0.2 is tested as 9.6.
    for (auto [z, c] : signal)
        EXPECT_EQ(colourClass(10 + 2 * z, 10, 2), c) << z;
    // 0.5, 0.75 and 1.0 are exact in binary and sit precisely on the class boundaries at z = -1, 0
    // and 1.
    const std::pair<double, int> transition[] = {{0.5, 1}, {0.75, 2}, {1.0, 3}, {1.01, 4}};
    for (auto [v, c] : transition)
        EXPECT_EQ(colourClass(v, 0.75, 0.25), c) << v;
    EXPECT_EQ(colourClass(3, 3, 0), 2);
    // Without a deviation even a value far below the mean stays in class 2.
    EXPECT_EQ(colourClass(-100, 3, 0), 2);

    EXPECT_EQ(sLine("n/a"), "s= n/a");
    EXPECT_EQ(sLine(0.5), "s= 0.500");
}

TEST(SurveyGraphics, SquareMapFrameCentresTheShorterSide) {
    // Wider than high: x keeps its range, y spans the x half range about the y midpoint.
    SquareFrame f = squareMapFrame({0, 20}, {0, 4}, 2);
    // The x half range is 10 and the y midpoint 2, giving -8 to 12.
    EXPECT_EQ(f.y.min, -8);
    EXPECT_EQ(f.y.max, 12);
    EXPECT_EQ(f.xLabels.min + "|" + f.xLabels.med + "|" + f.xLabels.max, "0|10|20");
    EXPECT_EQ(f.yLabels.min + "|" + f.yLabels.med + "|" + f.yLabels.max, "-8|2|12");
    // A square field takes the y branch.
    f = squareMapFrame({100, 110}, {0, 10}, 2);
    EXPECT_EQ(f.y.min, 0);
    EXPECT_EQ(f.y.max, 10);
    // Both half ranges are 5, so x is rebuilt about its midpoint 105 and comes out unchanged.
    EXPECT_EQ(f.x.min, 100);
    EXPECT_EQ(f.x.max, 110);
    // Higher than wide: the x frame is centred on the displayed midpoint 100.16, not 100.1615.
    f = squareMapFrame({100.123, 100.2}, {0, 10}, 2);
    // The half height is 5, so the frame runs from 100.16 - 5 to 100.16 + 5; the raw midpoint
    // would give 95.1615.
    EXPECT_DOUBLE_EQ(f.x.min, 95.16);
    EXPECT_DOUBLE_EQ(f.x.max, 105.16);
    EXPECT_EQ(f.xLabels.min + "|" + f.xLabels.med + "|" + f.xLabels.max, "95.16|100.16|105.16");
    EXPECT_EQ(f.yLabels.min + "|" + f.yLabels.max, "0|10");
    // All sites in one place: a frame without width, every site then sits at the centre.
    f = squareMapFrame({5, 5}, {7, 7}, 2);
    EXPECT_EQ(axisPosition(5, f.x), 0);
    EXPECT_EQ(axisPosition(7, f.y), 0);
}

TEST(SurveyGraphics, LineStatistics) {
    // Sites 2..4: values 2, 4, 9 at 10, 20, 30: mean 5, sd sqrt(13) = 3.6056, r 0.9707.
    const std::vector<double> v = {100, 2, 4, 9, 100}, p = {0, 10, 20, 30, 40};
    // The values of 100 on either side of the line would spoil every figure if the bounds were off
    // by one.
    LineStats s = lineStatistics(v, p, 2, 4);
    EXPECT_DOUBLE_EQ(s.mean, 5);
    // The squared deviations 9, 1 and 16 sum to 26; divided by n - 1 = 2 that is 13, whose root
    // rounds to 3.606.
    EXPECT_DOUBLE_EQ(s.sd, 3.606);
    // The products of the deviations sum to 70, and 70 / sqrt(200 * 26) is 0.9707.
    EXPECT_DOUBLE_EQ(s.r, 0.9707);
    EXPECT_FALSE(s.single);
    // Site 4 alone is index 3, the value 9, so the mean is that value and no correlation is
    // computed.
    s = lineStatistics(v, p, 4, 4);
    EXPECT_TRUE(s.single);
    EXPECT_DOUBLE_EQ(s.mean, 9);
    // Positions all equal (the wrong direction for the transect): correlation 0.
    EXPECT_EQ(lineStatistics(v, {5, 5, 5, 5, 5}, 2, 4).r, 0);
}
