// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal_stats.h"

#include "common/statistics.h"
#include "report_columns.h"
#include "runtime/convert.h"
#include "runtime/numtext.h"
#include "runtime/textfile.h"

#include <cmath>

namespace doreridoz::exploration {

// Turns a survey's signal columns into summary figures, counts above ten cut-off levels and a
// plain-text report. The levels come from a preset or from checked texts; LoadSignalStats fetches
// the signals, CalcDistCounts tallies them against the levels, and sigStatText lays both results
// out. Nothing is kept between calls, so the caller must hand the report the same levels and
// statistics that the counts were made from.
Levels SetBaseLevels() {
    return {10, 20, 30, 40, 50, 75, 100, 125, 150, 200};
}

Levels presetLevels(int multiplier, bool dSm) {
    const Levels base = SetBaseLevels();
    // The base levels are in mS/m, and 1 dS/m is 100 mS/m: multiplier 2 takes the lowest level
    // from 10 to 0.2 dS/m.
    const double u = dSm ? 0.01 : 1.0;
    Levels out{};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = (double(multiplier) * u) * base[i];
    return out;
}

LevelCheck checkLevels(const std::array<std::string, 10>& texts, Levels& levels) {
    // The values are gathered here first, so a failed check leaves the caller's levels as they
    // were.
    Levels v{};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::optional<double> x = rt::parseNumber(texts[i]);
        if (!x)
            return LevelCheck::NonNumeric;
        if (*x <= 0)
            return LevelCheck::NonPositive;
        v[i] = *x;
    }
    // Runs only when all ten values have passed, so a bad text is reported ahead of an order
    // fault. The negated comparison refuses equal neighbours and would refuse a NaN too.
    for (std::size_t i = 1; i < v.size(); ++i)
        if (!(v[i - 1] < v[i]))
            return LevelCheck::NotIncreasing;
    levels = v;
    return LevelCheck::Ok;
}

std::string levelCheckMessage(LevelCheck c) {
    switch (c) {
    case LevelCheck::NonNumeric:
        return "Error!  One or more non-numeric distribution cut-off levels detected!";
    case LevelCheck::NonPositive:
        return "Error!  One or more non-positive distribution cut-off levels detected!";
    case LevelCheck::NotIncreasing:
        return "Error!  All cut-off values must be strictly increasing!";
    case LevelCheck::Ok:
        break;
    }
    return {};
}

namespace {
// Fills five consecutive elements from out on; the row indices 0 to 4 in sigStatText rely on this
// order.
void summarise(const std::vector<double>& x, double* out) {
    const common::MinMax mm = common::VectorMinMax(x);
    const common::MeanSD ms = common::VectorMeanSD(x);
    out[0] = double(x.size());
    out[1] = ms.mean;
    out[2] = ms.sd;
    out[3] = mm.min;
    out[4] = mm.max;
}
} // namespace

SignalStats LoadSignalStats(const SurveyMatrix& data, int sites, int signalCount,
                            std::string_view surveyType, std::string_view transformLabel) {
    const SignalSet set = loadSignals(data, sites, signalCount, surveyType, transformLabel);
    SignalStats s;
    s.n = sites;
    s.twoSignals = signalCount == 2;
    s.logged = set.logged;
    s.sig1 = set.s1;
    if (s.twoSignals)
        s.sig2 = set.s2;
    // The logs are undone before the summary, because the mean of the readings is not e^x of the
    // mean log. With one signal sig2 is empty and its loop does nothing.
    if (s.logged) {
        for (double& v : s.sig1)
            v = std::exp(v);
        for (double& v : s.sig2)
            v = std::exp(v);
    }
    summarise(s.sig1, &s.summary[0]);
    if (s.twoSignals)
        summarise(s.sig2, &s.summary[5]);
    return s;
}

void CountAbove(std::span<const double> sig, const Levels& levels, Levels& counts) {
    // Integer tallies: a double sum would round past 2^53 sites, and they are cheaper.
    std::array<long long, 10> c{};
    // A value counts under each level it exceeds, not in a single band: 50 against 20, 40 and 60
    // adds one to the first two counts.
    for (const double v : sig)
        for (std::size_t j = 0; j < levels.size(); ++j)
            c[j] += v > levels[j] ? 1 : 0;
    for (std::size_t j = 0; j < levels.size(); ++j)
        counts[j] = double(c[j]);
}

std::array<double, 40> CalcDistCounts(const SignalStats& s, const Levels& levels) {
    std::array<double, 40> t{};
    // One signal takes twenty elements from at on, ten counts and then ten percentages. Signal 2
    // starts at 20, so level j has its count in 20 + j and its percentage in 30 + j, where
    // sigStatText reads them.
    auto block = [&](const std::vector<double>& sig, std::size_t at) {
        Levels counts{};
        CountAbove(sig, levels, counts);
        for (std::size_t j = 0; j < 10; ++j) {
            t[at + j] = counts[j];
            // No sites: no share to report, never a division by zero.
            t[at + 10 + j] = s.n > 0 ? counts[j] / double(s.n) * 100.0 : 0.0;
        }
    };
    block(s.sig1, 0);
    if (s.twoSignals)
        block(s.sig2, 20);
    return t;
}

std::string sigStatText(const SigStatHeader& h, const SignalStats& s, const Levels& levels,
                        const std::array<double, 40>& dist) {
    ReportColumns rc;
    // w is the writer inside rc, so direct calls and the column helpers add to the same line.
    rt::TextWriter& w = rc.w;
    // Two more decimals make up for the factor of 100: 15.81 mS/m is 0.1581 dS/m.
    const std::string fmt = h.dSm ? "0.0000" : "0.00";
    auto blank = [&] { rc.blank(); };
    auto at = [&](int col, const std::string& text) { rc.at(col, text); };
    auto line = [&](int col, const std::string& text) { rc.line(col, text); };
    line(2, "Basic Conductivity Signal Data Statistics");
    blank();
    line(2, "Survey Data File:   " + h.surveyFile);
    line(2, "Data File Type:     " + h.surveyType);
    blank();
    line(2, "# of Signals/Site:  " + h.signalCount);
    line(2, "Sig-Transformation: " + h.transform);
    blank();
    line(2, "Analysis Date/Time: " + h.stamp);
    blank();
    blank();
    blank();
    line(2, h.dSm ? "1) Global Signal Data Statistics (dS/m units)"
                  : "1) Global Signal Data Statistics (mS/m units)");
    blank();
    const bool two = s.twoSignals;
    // k picks one of the five figures of signal 1, and 5 + k the same figure of signal 2. The line
    // stays open until both are placed.
    auto row = [&](const char* label, std::size_t k, const std::string& pattern) {
        at(5, label);
        at(25, rt::format(s.summary[k], pattern));
        if (two)
            at(45, rt::format(s.summary[5 + k], pattern));
        w.endLine();
    };
    at(25, "Signal 1");
    if (two)
        at(45, "Signal 2");
    w.endLine();
    blank();
    row("N:", 0, "0");
    blank();
    row("Mean:", 1, fmt);
    row("Std.Dev:", 2, fmt);
    blank();
    row("Minimum:", 3, fmt);
    row("Maximum:", 4, fmt);
    blank();
    blank();
    line(2, "2) Signal Data Distribution Counts");
    blank();
    line(5, "Signal");
    at(5, "Data >");
    at(20, "S1_#");
    at(30, "S1_%");
    if (two) {
        at(40, "S2_#");
        at(50, "S2_%");
    }
    w.endLine();
    blank();
    for (std::size_t j = 0; j < 10; ++j) {
        // printNum instead of a fixed pattern lets small and large levels share the column: 0.1
        // comes out as .1 and 400 without decimals.
        w.tab(5);
        w.printNum(levels[j]);
        at(20, rt::format(dist[j], "0"));
        at(30, rt::format(dist[10 + j], "0.0"));
        if (two) {
            at(40, rt::format(dist[20 + j], "0"));
            at(50, rt::format(dist[30 + j], "0.0"));
        }
        w.endLine();
    }
    for (int i = 0; i < 4; ++i)
        blank();
    // The note follows the header's text, not s.logged, and any text other than "log" gives the
    // raw-data wording. The figures above are in the measured scale either way.
    if (h.transform == "log") {
        line(2, "Note: The conductivity signal data is log transformed; all principal");
        line(2, "      component vectors are based on log transfomed data.");
    } else {
        line(2, "Note: The conductivity signal data is not log transformed; all principal");
        line(2, "      component vectors are based on raw signal data.");
    }
    return w.text();
}

} // namespace doreridoz::exploration
