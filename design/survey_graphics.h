// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic of the survey graphics window: axis ranges, the mapping of a data value onto
// the plot box, point highlights by site status, axis label texts, the statistics panel texts
// and the coordinate translations. Nothing here draws.
#pragma once
#include "common/statistics.h"
#include "runtime/random.h"
#include "survey.h"

#include <string>
#include <vector>

namespace design {

// Smallest and largest of the first n values.
common::MinMax rangeOf(const std::vector<double>& v, int n);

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
// "r= " and four decimals, or empty when the value's text is one character or none.
std::string rLine(const StatValue& r);

// The permanent coordinate translations; rotation and mirrors turn about the sites' means.
enum class Translation { Swap, Rotate, ReverseX, ReverseY };
void translateCoordinates(SurveyData& s, Translation t, int degrees);

} // namespace design
