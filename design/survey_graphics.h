// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic of the survey graphics window: axis ranges, the mapping of a data value onto
// the plot box, point highlights by site status, axis label texts, the statistics panel texts
// and the coordinate translations. Nothing here draws.
#pragma once
#include "common/statistics.h"
#include "runtime/random.h"
#include "survey.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace design {

// Smallest and largest of the first n values.
common::MinMax rangeOf(const std::vector<double>& v, int n);
// Mean and standard deviation of the first n values.
common::MeanSD meanSDOf(const std::vector<double>& v, int n);

// Position of a value on a plot axis: the range's smallest value at -1, its largest at +1.
// A range without width puts every value at the centre rather than dividing by zero.
double axisPosition(double value, const common::MinMax& range);

// How a site is marked over its ordinary point; sites of status 0 and 9 never are.
enum class Highlight { None, Sample, Masked, Outlier };
Highlight highlightOf(int status, bool sampleSites, bool maskedSites);

// Half range of the design-space plot: the largest score magnitude, at least 3 units.
double designHalfRange(const common::MinMax& z1);
double designHalfRange(const common::MinMax& z1, const common::MinMax& z2);

// Vertical offsets that spread one-signal scores over a band of half-height 0.2.
std::vector<double> ditherOffsets(rt::RandomSource& random, int n);

// A coordinate reduced to 2 to 5 decimals; any other setting gives 0.
double RoundToAxisDP(double value, int decimals);

struct AxisLabels {
    std::string min, med, max;
};
// Coordinate labels in their shortest text after the reduction to the chosen decimals.
AxisLabels coordinateLabels(const common::MinMax& range, int decimals);
// Signal and score labels always show two decimals.
AxisLabels signalLabels(const common::MinMax& range);

// A statistics panel argument: a number, or the caption of a label.
struct StatValue {
    StatValue(double v);
    StatValue(const char* t) : text(t), number(false) {}
    StatValue(std::string t) : text(std::move(t)), number(false) {}
    std::string text; // a number's shortest decimal form, or the caption
    bool number = true;
    double value() const;
};

struct StatsTexts {
    std::string T1, m1, v1, T2, m2, v2, corr, r1, r2;
};
// The nine lines of the statistics panel; mode is "none", "hist" or the second block's title.
StatsTexts statsTexts(const StatValue& title1, const StatValue& mean1, const StatValue& dev1,
                      const std::string& mode, const StatValue& a, const StatValue& b,
                      const std::string& caption, const StatValue& r1, const StatValue& r2);
// "s= " and three decimals, or the text ("n/a") when it is not a number.
std::string sLine(const StatValue& dev);
// "r= " and four decimals, or empty when the value's text is one character or none.
std::string rLine(const StatValue& r);

// The permanent coordinate translations; rotation and mirrors turn about the sites' means.
enum class Translation { Swap, Rotate, ReverseX, ReverseY };
void translateCoordinates(SurveyData& s, Translation t, int degrees);

// ---- Histograms, line plots and colour-scale maps ----------------------------------------

inline constexpr int HistBins = 20;
// The bin (1..20) of v between L and U, counted from the largest value down so that the
// largest value falls at 21 and is put into bin 20. Without spread every value is in bin 1.
int histogramBin(double v, double L, double U);
// The 20 bin counts of the first n values; fromZero fixes the lower end at 0.
std::array<std::int32_t, HistBins> histogramCounts(const std::vector<double>& v, int n,
                                                   bool fromZero);

// The line number typed in the line box, to the nearest whole number; anything that is not a
// number reads 0. Large numbers keep their size rather than wrapping onto a valid line.
int lineNumberOf(const std::string& text);

// The colour class (1..4) of v against mean and standard deviation; a boundary belongs to
// the lower class. Without spread every value has z = 0, class 2.
int colourClass(double v, double mean, double sd);

// The map frame that keeps one scale on both axes: both frames span the larger half range
// about the displayed midpoints, and the six axis texts.
struct SquareFrame {
    common::MinMax x, y;
    AxisLabels xLabels, yLabels;
};
SquareFrame squareMapFrame(const common::MinMax& xRange, const common::MinMax& yRange,
                           int decimals);

// Mean and standard deviation (three decimals) of a line's values and their correlation
// with the positions (four decimals); one site has neither a deviation nor a correlation.
struct LineStats {
    double mean = 0, sd = 0, r = 0;
    bool single = false;
};
LineStats lineStatistics(const std::vector<double>& values, const std::vector<double>& positions,
                         int first, int last);

} // namespace design
