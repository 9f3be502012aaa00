// SPDX-License-Identifier: GPL-3.0-or-later
#include "survey_graphics.h"

#include "runtime/convert.h"
#include "runtime/numtext.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <span>

namespace design {

// Turns site values into plot positions, label texts, bins and classes, and rewrites survey
// coordinates in place. Apart from translateCoordinates, which changes the SurveyData it is given,
// and ditherOffsets, which advances the caller's random source, the functions only return results.
// A count n is cut to the vector's size and raised to zero, so a count from before sites were
// removed stays within the data. RoundToAxisDP serves both the coordinate labels and the midpoints
// of squareMapFrame, so a map is centred on the very number its label shows.
common::MinMax rangeOf(const std::vector<double>& v, int n) {
    const std::size_t count =
        std::min<std::size_t>(v.size(), static_cast<std::size_t>(std::max(n, 0)));
    return common::VectorMinMax(std::span<const double>(v.data(), count));
}

common::MeanSD meanSDOf(const std::vector<double>& v, int n) {
    const std::size_t count =
        std::min<std::size_t>(v.size(), static_cast<std::size_t>(std::max(n, 0)));
    return common::VectorMeanSD(std::span<const double>(v.data(), count));
}

double axisPosition(double value, const common::MinMax& range) {
    const double half = (range.max - range.min) / 2;
    // Written as a negated test so that a NaN half range also ends at the centre.
    if (!(half > 0))
        return 0;
    // In the range 100 to 300, half is 100 and the centre 200, so 150 gives -0.5. Values outside
    // the range are not clamped and land beyond -1 or +1.
    return (value - (range.min + half)) / half;
}

Highlight highlightOf(int status, bool sampleSites, bool maskedSites) {
    // The comparison needs the sample statuses to be numbered without a gap from StatusDesign1 to
    // StatusUserDesign.
    if (sampleSites && status >= StatusDesign1 && status <= StatusUserDesign)
        return Highlight::Sample;
    if (maskedSites && status == StatusMasked)
        return Highlight::Masked;
    if (maskedSites && status == StatusRemoved)
        return Highlight::Outlier;
    return Highlight::None;
}

double designHalfRange(const common::MinMax& z1) {
    // z1.max needs no abs: should it be negative, z1.min lies at or below it and has the larger
    // magnitude.
    return std::max({std::abs(z1.min), z1.max, 3.0});
}

double designHalfRange(const common::MinMax& z1, const common::MinMax& z2) {
    return std::max(designHalfRange(z1), designHalfRange(z2));
}

std::vector<double> ditherOffsets(rt::RandomSource& random, int n) {
    std::vector<double> d(static_cast<std::size_t>(std::max(n, 0)));
    // One draw per element, in order, so n decides how far the source moves on. A draw of
    // 0.7055475 becomes 0.0822.
    for (double& v : d)
        v = random.next() * 0.4 - 0.2;
    return d;
}

double RoundToAxisDP(double value, int decimals) {
    if (decimals < 2 || decimals > 5)
        return 0;
    // The pattern grows with the setting: 2 gives "0.00", which takes 634123.456 to 634123.46.
    return rt::roundVia(value, "0." + std::string(static_cast<std::size_t>(decimals), '0'));
}

AxisLabels coordinateLabels(const common::MinMax& range, int decimals) {
    auto text = [decimals](double v) { return rt::shortNumber(RoundToAxisDP(v, decimals)); };
    // The middle is computed from the unrounded ends and rounded once: 100 to 301.5 gives 200.75.
    return {text(range.min), text(range.min + (range.max - range.min) / 2), text(range.max)};
}

AxisLabels signalLabels(const common::MinMax& range) {
    return {rt::format(range.min, "0.00"),
            rt::format(range.min + (range.max - range.min) / 2, "0.00"),
            rt::format(range.max, "0.00")};
}

// number keeps its default of true here; the two text constructors set it to false.
StatValue::StatValue(double v) : text(rt::shortNumber(v)) {}

double StatValue::value() const {
    // The text is the only store, so a number handed over as text, such as "12.3456", reads back
    // like any other.
    return rt::leadingValue(text);
}

std::string sLine(const StatValue& dev) {
    // The text decides, not the number flag: "4" passed as a string is still formatted as 4.000.
    return "s= " + (rt::isNumeric(dev.text) ? rt::format(dev.value(), "0.000") : dev.text);
}

std::string rLine(const StatValue& r) {
    // 0 and 1 shorten to one character and leave the line empty, while -1 and "0.00" are printed.
    return r.text.size() > 1 ? "r= " + rt::format(r.value(), "0.0000") : std::string();
}

StatsTexts statsTexts(const StatValue& title1, const StatValue& mean1, const StatValue& dev1,
                      const std::string& mode, const StatValue& a, const StatValue& b,
                      const std::string& caption, const StatValue& r1, const StatValue& r2) {
    StatsTexts t;
    t.T1 = title1.text;
    t.m1 = "u= " + rt::format(mean1.value(), "0.000");
    t.v1 = sLine(dev1);
    // With "none" neither branch runs and T2, m2 and v2 stay empty. In "hist" mode a and b are the
    // smallest and largest value and carry no prefix.
    if (mode == "hist") {
        t.T2 = "min and max";
        t.m2 = rt::format(a.value(), "0.000");
        t.v2 = rt::format(b.value(), "0.000");
    } else if (mode != "none") {
        t.T2 = mode;
        t.m2 = "u= " + rt::format(a.value(), "0.000");
        t.v2 = "s= " + rt::format(b.value(), "0.000");
    }
    // Only the word "none" empties the line; a caption of one blank is passed on.
    t.corr = caption == "none" ? std::string() : caption;
    t.r1 = rLine(r1);
    t.r2 = rLine(r2);
    return t;
}

void translateCoordinates(SurveyData& s, Translation t, int degrees) {
    // The shortest of the three lengths bounds the loops below, which index x and y together.
    const std::size_t n = std::min(
        {static_cast<std::size_t>(std::max(s.NumSites, 0)), s.XCoord.size(), s.YCoord.size()});
    std::span<double> x(s.XCoord.data(), n), y(s.YCoord.data(), n);
    // The centre is taken once, before any site moves.
    const double xm = common::VectorMeanSD(x).mean, ym = common::VectorMeanSD(y).mean;
    switch (t) {
    case Translation::Swap:
        for (std::size_t i = 0; i < n; ++i)
            std::swap(x[i], y[i]);
        break;
    case Translation::Rotate: {
        const double a = degrees * std::numbers::pi / 180, c = std::cos(a), sn = std::sin(a);
        for (std::size_t i = 0; i < n; ++i) {
            // Both offsets are read before either coordinate is written, because the new y still
            // needs the old x.
            const double dx = x[i] - xm, dy = y[i] - ym;
            x[i] = xm + dx * c - dy * sn;
            y[i] = ym + dx * sn + dy * c;
        }
        break;
    }
    case Translation::ReverseX:
        // With a mean of 200, a site at 100 moves to 300; the mean itself stays put.
        for (double& v : x)
            v = xm - (v - xm);
        break;
    case Translation::ReverseY:
        for (double& v : y)
            v = ym - (v - ym);
        break;
    }
}

} // namespace design

namespace design {

int histogramBin(double v, double L, double U) {
    const double R = U - L;
    if (!(R > 0))
        return 1;
    // Between 0 and 100, the value 50 gives floor(20 * 0.5) + 1 = 11. Rearranging the expression
    // can move values on a bin edge through rounding.
    const double b = std::floor(20.0 * (1.0 - (U - v) / R)) + 1.0;
    // Clamped as a double, before the conversion to int. A value below L, possible when the lower
    // end is fixed at 0, goes to bin 1.
    return static_cast<int>(std::clamp(b, 1.0, static_cast<double>(HistBins)));
}

std::array<std::int32_t, HistBins> histogramCounts(const std::vector<double>& v, int n,
                                                   bool fromZero) {
    std::array<std::int32_t, HistBins> counts{};
    const std::size_t count =
        std::min<std::size_t>(v.size(), static_cast<std::size_t>(std::max(n, 0)));
    // The upper end comes from the same first values that are counted, so the largest of them
    // reaches bin 20.
    const common::MinMax r = rangeOf(v, static_cast<int>(count));
    const double L = fromZero ? 0.0 : r.min;
    for (std::size_t i = 0; i < count; ++i)
        ++counts[static_cast<std::size_t>(histogramBin(v[i], L, r.max) - 1)];
    return counts;
}

int lineNumberOf(const std::string& text) {
    const std::optional<double> v = rt::parseNumber(text);
    if (!v)
        return 0;
    // The clamp keeps the conversion within int. Halves follow the current rounding mode, by
    // default to the even number: 2.5 reads 2.
    return static_cast<int>(std::nearbyint(std::clamp(*v, -1e9, 1e9)));
}

int colourClass(double v, double mean, double sd) {
    const double z = sd > 0 ? (v - mean) / sd : 0.0;
    // With mean 10 and deviation 2, the values 8, 10 and 12 are the last of classes 1, 2 and 3.
    return z <= -1 ? 1 : z <= 0 ? 2 : z <= 1 ? 3 : 4;
}

SquareFrame squareMapFrame(const common::MinMax& xRange, const common::MinMax& yRange,
                           int decimals) {
    const double hx = (xRange.max - xRange.min) / 2, hy = (yRange.max - yRange.min) / 2;
    const double mx = RoundToAxisDP(xRange.min + hx, decimals);
    const double my = RoundToAxisDP(yRange.min + hy, decimals);
    SquareFrame f;
    // For x 0 to 20 and y 0 to 4, hx is 10 and my is 2, so y runs from -8 to 12. Equal half ranges
    // take the other branch.
    if (hx > hy) {
        f.x = xRange;
        f.y = {my - hx, my + hx};
    } else {
        f.y = yRange;
        f.x = {mx - hy, mx + hy};
    }
    auto text = [decimals](double v) { return rt::shortNumber(RoundToAxisDP(v, decimals)); };
    f.xLabels = {text(f.x.min), rt::shortNumber(mx), text(f.x.max)};
    f.yLabels = {text(f.y.min), rt::shortNumber(my), text(f.y.max)};
    return f;
}

LineStats lineStatistics(const std::vector<double>& values, const std::vector<double>& positions,
                         int first, int last) {
    LineStats s;
    // first and last are site numbers from 1, both included: 2 and 4 read indices 1 to 3.
    const auto a = static_cast<std::size_t>(first - 1);
    const std::size_t n = static_cast<std::size_t>(std::max(last - first + 1, 0));
    // An empty line, or one reaching past either vector, returns zeros with single false.
    if (n == 0 || a + n > values.size() || a + n > positions.size())
        return s;
    const std::span<const double> v(values.data() + a, n), p(positions.data() + a, n);
    const common::MeanSD m = common::VectorMeanSD(v);
    s.mean = rt::roundVia(m.mean, "0.000");
    s.sd = rt::roundVia(m.sd, "0.000");
    s.single = n == 1;
    if (!s.single)
        s.r = rt::roundVia(common::VectorCorrelation(v, p), "0.0000");
    return s;
}

} // namespace design
