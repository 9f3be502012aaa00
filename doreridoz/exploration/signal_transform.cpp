// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal_transform.h"

#include "common/statistics.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace doreridoz::exploration {

namespace {

// Reads one or two signals out of a survey table, offers a minimum scan, a shift and a line fit on
// them, and switches them between raw and natural-log scale. loadSignals stores the column numbers
// in the SignalSet, and RecalcPCVectors later uses them to write the switched signals and their
// scores to the table. ShiftSignals changes the set alone, so shifted readings reach the table
// with the next successful recalculation, already in the other scale.
const char* signalName(int which) {
    return which == 1 ? "s1" : "s2";
}

// col is 1-based and must be at least 1. A short row grows with zeros: writing column 8 of a
// six-wide row leaves column 7 at 0.
void put(SurveyMatrix& data, std::size_t row, int col, double v) {
    std::vector<double>& r = data[row];
    const auto c = static_cast<std::size_t>(col - 1);
    if (r.size() <= c)
        r.resize(c + 1, 0.0);
    r[c] = v;
}

} // namespace

// The score columns follow the signal columns, so a second signal moves them: a "Transect" survey
// has its first score in column 7 with one signal and in 8 with two. A 0 marks a column that does
// not exist.
SignalColumns signalColumns(std::string_view surveyType, int signalCount) {
    const int first = surveyType == "Transect" ? 6 : 5;
    if (signalCount == 1)
        return {first, 0, first + 1, 0};
    if (signalCount == 2)
        return {first, first + 1, first + 2, first + 3};
    return {};
}

// The result has one value per row, up to the smaller of sites and the table's rows; a negative
// sites counts as 0. A cell missing from a short row reads as 0, which keeps positions in step
// with the table's rows.
std::vector<double> surveyColumn(const SurveyMatrix& data, int sites, int col) {
    const std::size_t n = std::min(data.size(), static_cast<std::size_t>(std::max(sites, 0)));
    std::vector<double> v(n, 0.0);
    if (col < 1)
        return v;
    const auto c = static_cast<std::size_t>(col - 1);
    for (std::size_t i = 0; i < n; ++i)
        if (c < data[i].size())
            v[i] = data[i][c];
    return v;
}

SignalSet loadSignals(const SurveyMatrix& data, int sites, int signalCount,
                      std::string_view surveyType, std::string_view transformLabel) {
    SignalSet s;
    s.signalCount = signalCount;
    s.logged = transformLabel == "log";
    s.cols = signalColumns(surveyType, signalCount);
    s.s1 = surveyColumn(data, sites, s.cols.s1);
    if (signalCount == 2)
        s.s2 = surveyColumn(data, sites, s.cols.s2);
    s.sites = static_cast<int>(s.s1.size());
    return s;
}

// Gives 1 for logged signals, 3 for raw ones with a minimum of 1e-9 or less, and 2 for other raw
// ones. Logged signals skip the scan because a negative logarithm is an ordinary value.
int loadState(const SignalSet& s) {
    if (s.logged)
        return 1;
    const SignalMinima m = FindSignalMinima(s);
    return m.min1 <= 1e-9 || (s.signalCount == 2 && m.min2 <= 1e-9) ? 3 : 2;
}

SignalLine RegressS2onS1(const SignalSet& s) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const std::size_t n = std::min(s.s1.size(), s.s2.size());
    for (std::size_t i = 0; i < n; ++i) {
        const double x = s.s1[i] / 100;
        const double y = s.s2[i] / 100;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double nn = static_cast<double>(n);
    const double d = nn * sxx - sx * sx;
    SignalLine line;
    // All s1 equal leave no line. The sums are taken in one pass: a determinant within their
    // rounding is a spread lost to cancellation.
    if (!common::HasSpread(std::span(s.s1.data(), n)) || !common::Differ(nn * sxx, sx * sx, nn))
        return line;
    line.defined = true;
    // The sums use signals divided by 100, which cancels in the slope but not in the intercept,
    // hence the factor here. For s1 = 100, 200, 300 and s2 = 300, 500, 700, d is 6, b0 is 100 *
    // (210 - 204) / 6 = 100 and b1 is (102 - 90) / 6 = 2.
    line.b0 = 100 * (sy * sxx - sx * sxy) / d;
    line.b1 = (nn * sxy - sy * sx) / d;
    return line;
}

SignalMinima FindSignalMinima(const SignalSet& s) {
    SignalMinima m;
    for (double v : s.s1)
        if (v < m.min1)
            m.min1 = v;
    if (s.signalCount == 2)
        for (double v : s.s2)
            if (v < m.min2)
                m.min2 = v;
    return m;
}

void ShiftSignals(SignalSet& s, double d1, double d2) {
    for (double& v : s.s1)
        v += d1;
    if (s.signalCount == 2)
        for (double& v : s.s2)
            v += d2;
}

// All work is done on scratch copies, and each refusal returns before the signals, the logged flag
// or the table change. Success flips the scale, so a second call goes back to the first one, apart
// from rounding.
RecalcResult RecalcPCVectors(SignalSet& s, SurveyMatrix& data) {
    RecalcResult result;
    const bool two = s.signalCount == 2;
    std::vector<double>& t1 = s.scratch.t1;
    std::vector<double>& t2 = s.scratch.t2;
    t1.assign(s.s1.begin(), s.s1.end());
    // The scratch vectors outlive the call, so with one signal t2 has to be emptied: SignalScores
    // is handed it either way.
    if (two)
        t2.assign(s.s2.begin(), s.s2.end());
    else
        t2.clear();
    for (int which : {1, 2}) {
        std::vector<double>& t = which == 1 ? t1 : t2;
        for (double& v : t) {
            // Written as a negation so that a NaN is refused along with zero and negative
            // readings.
            if (!s.logged && !(v > 0)) {
                result.message = std::string("Error!  A ") + signalName(which) +
                                 " reading is not positive and has no logarithm.  The PC "
                                 "vectors have not been re-calculated.";
                return result;
            }
            v = s.logged ? std::exp(v) : std::log(v);
        }
        // Large logged readings are legal, but their exponentials (or the spread of these)
        // leave the number range; the scores would then report a zero spread instead.
        const common::MeanSD ms = s.logged ? common::VectorMeanSD(t) : common::MeanSD{};
        // The spread can overflow while each reading is still finite: e^400 is about 5e173, and
        // its square is beyond the largest double.
        if (!(std::isfinite(ms.mean) && std::isfinite(ms.sd))) {
            result.message = std::string("Error!  The ") + signalName(which) +
                             " readings are too large to un-log: exp(x) overflows.  The PC "
                             "vectors have not been re-calculated.";
            return result;
        }
    }
    std::vector<double>& z1 = s.scratch.z1;
    std::vector<double>& z2 = s.scratch.z2;
    const common::ScoreFault fault = common::SignalScores(t1, t2, z1, z2);
    switch (fault) {
    case common::ScoreFault::None:
        break;
    case common::ScoreFault::NoSpread1:
    case common::ScoreFault::NoSpread2: {
        result.message = std::string("Error!  All ") +
                         signalName(fault == common::ScoreFault::NoSpread1 ? 1 : 2) +
                         " readings are equal, so its standard deviation is zero.  The PC "
                         "vectors have not been re-calculated.";
        return result;
    }
    case common::ScoreFault::Collinear:
        result.message = "Error!  The s1 and s2 signals are perfectly correlated (r = 1 or "
                         "r = -1).  The PC vectors have not been re-calculated.";
        return result;
    }
    // Table rows past the last signal value keep their old contents.
    const std::size_t n = std::min(data.size(), t1.size());
    for (std::size_t i = 0; i < n; ++i) {
        put(data, i, s.cols.s1, t1[i]);
        put(data, i, s.cols.z1, z1[i]);
        if (two) {
            put(data, i, s.cols.s2, t2[i]);
            put(data, i, s.cols.z2, z2[i]);
        }
    }
    // The readings taken before become the room of the next recalculation.
    s.s1.swap(t1);
    s.s2.swap(t2);
    // Must come before the flag is flipped, since it names the new scale from the old flag. It is
    // the text loadSignals compares with "log", so a caller that keeps it can reload the table in
    // the right scale.
    result.transformLabel = s.logged ? "none" : "log";
    s.logged = !s.logged;
    result.ok = true;
    return result;
}

} // namespace doreridoz::exploration
