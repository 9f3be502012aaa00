// SPDX-License-Identifier: GPL-3.0-or-later
#include "validation.h"

#include "runtime/numtext.h"
#include "runtime/textfile.h"

#include <algorithm>
#include <cmath>

namespace design {

namespace {

// Given to every site whose neighbourhood cannot be measured: above the global variability
// level of 1, so the design search keeps away from it.
constexpr double unmeasured = 1.5;
// A row needs three sites on either side of at least one site to be measured.
constexpr int shortestMeasuredSpan = 10;
constexpr double edgeFraction = 0.04;

std::size_t siteCount(const SurveyData& s) {
    return s.NumSites > 0 ? static_cast<std::size_t>(s.NumSites) : 0;
}

double distance(const SurveyData& s, int i, int j) {
    const double dx = s.XCoord[static_cast<std::size_t>(i)] - s.XCoord[static_cast<std::size_t>(j)];
    const double dy = s.YCoord[static_cast<std::size_t>(i)] - s.YCoord[static_cast<std::size_t>(j)];
    return std::sqrt(dx * dx + dy * dy);
}

// Moves the kept sites to the front, in order, and drops the rest. An array shorter than the
// survey holds no per-site data (a field the survey does not carry) and is left alone.
template <class T>
void keepSites(std::vector<T>& v, const std::vector<std::size_t>& kept, std::size_t oldCount) {
    if (v.size() < oldCount)
        return;
    std::size_t to = 0;
    for (std::size_t from : kept)
        v[to++] = v[from];
    v.resize(to);
}

// Root mean square difference between the centre score and its six neighbours.
double transitionValue(const double* z) {
    const double c = z[3];
    double sum = 0;
    for (int k = 0; k < 7; ++k)
        if (k != 3)
            sum += (z[k] - c) * (z[k] - c);
    return std::sqrt(sum / 6);
}

// A row table kept from before the survey changed may name sites it no longer has; such a
// row is passed over rather than read out of bounds.
bool rowFits(const SurveyData& s, int a, int b) {
    return 0 <= a && a <= b && static_cast<std::size_t>(b) < siteCount(s);
}

} // namespace

int deleteOutliers(SurveyData& s, bool transect) {
    const std::size_t n = std::min(siteCount(s), s.SiteStatus.size());
    std::vector<std::size_t> kept;
    kept.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        if (s.SiteStatus[i] != StatusRemoved)
            kept.push_back(i);
    const int deleted = static_cast<int>(n - kept.size());
    if (deleted == 0)
        return 0;

    // TransSTD is judged before anything moves: only a full set of values belongs to these
    // sites.
    const bool transitionValues = s.TransSTD.size() == n;
    keepSites(s.SiteID, kept, n);
    keepSites(s.XCoord, kept, n);
    keepSites(s.YCoord, kept, n);
    keepSites(s.Sig1, kept, n);
    keepSites(s.Z1, kept, n);
    keepSites(s.SiteStatus, kept, n);
    if (transect)
        keepSites(s.RowNum, kept, n);
    if (s.NumSignals == 2) {
        keepSites(s.Sig2, kept, n);
        keepSites(s.Z2, kept, n);
    }
    if (transitionValues)
        keepSites(s.TransSTD, kept, n);
    s.NumSites = static_cast<int>(kept.size());
    return deleted;
}

void maskOutliers(SurveyData& s) {
    const std::size_t n = std::min(siteCount(s), s.SiteStatus.size());
    for (std::size_t i = 0; i < n; ++i)
        if (s.SiteStatus[i] == StatusRemoved)
            s.SiteStatus[i] = StatusMasked;
}

RowTable buildRowTable(const SurveyData& s) {
    RowTable rows;
    const int n = static_cast<int>(std::min(siteCount(s), s.RowNum.size()));
    if (n == 0)
        return rows;
    int first = 0;
    for (int i = 1; i < n; ++i) {
        if (s.RowNum[static_cast<std::size_t>(i)] != s.RowNum[static_cast<std::size_t>(i - 1)]) {
            rows.emplace_back(first, i - 1);
            first = i;
        }
    }
    rows.emplace_back(first, n - 1);
    return rows;
}

int edgeBuffer(SurveyData& s, const RowTable& rows, bool maskFirstLast) {
    int count = 0;
    auto mask = [&](int i) {
        s.SiteStatus[static_cast<std::size_t>(i)] = StatusMasked;
        ++count;
    };
    for (const auto& [a, b] : rows) {
        if (!rowFits(s, a, b))
            continue;
        const double length = distance(s, a, b);
        for (int i = a; i <= b; ++i) {
            // A row whose ends meet has no length to measure the ends by: all of it is end.
            if (!(length > 0)) {
                mask(i);
                continue;
            }
            const double f = distance(s, a, i) / length;
            if (f < edgeFraction || f > 1 - edgeFraction)
                mask(i);
        }
    }
    if (maskFirstLast && !rows.empty()) {
        // Two loops even when they are the same row: the count is of assignments made.
        for (const auto& [a, b] : {rows.front(), rows.back()})
            if (rowFits(s, a, b))
                for (int i = a; i <= b; ++i)
                    mask(i);
    }
    return count;
}

void transitionAnalysis(SurveyData& s, const RowTable& rows) {
    s.TransSTD.assign(siteCount(s), 0.0);
    std::vector<double>& tv = s.TransSTD;
    auto at = [](int i) { return static_cast<std::size_t>(i); };
    for (const auto& [a, b] : rows) {
        if (!rowFits(s, a, b))
            continue;
        if (b - a < shortestMeasuredSpan) {
            std::fill(tv.begin() + a, tv.begin() + b + 1, unmeasured);
            continue;
        }
        for (int i = a + 3; i <= b - 3; ++i) {
            const double back = distance(s, i, i - 3);
            const double forward = distance(s, i, i + 3);
            const bool regular = 0.5 * forward <= back && back <= 2 * forward;
            // In 64 bits: site numbers near the top of the range must not wrap.
            const long long id = s.SiteID[at(i)];
            const bool consecutive = s.SiteID[at(i + 3)] == id + 3 && s.SiteID[at(i - 3)] == id - 3;
            tv[at(i)] = regular && consecutive ? transitionValue(&s.Z1[at(i - 3)]) : unmeasured;
        }
        std::fill(tv.begin() + a, tv.begin() + a + 3, tv[at(a + 3)]);
        std::fill(tv.begin() + b - 2, tv.begin() + b + 1, tv[at(b - 3)]);
    }
}

int countHighTV(const SurveyData& s) {
    const std::size_t n = std::min(siteCount(s), s.TransSTD.size());
    return static_cast<int>(std::count_if(s.TransSTD.begin(),
                                          s.TransSTD.begin() + static_cast<std::ptrdiff_t>(n),
                                          [](double v) { return v > 1.0; }));
}

std::string transitionFileText(const SurveyData& s, const std::string& fieldID) {
    rt::TextWriter w;
    w.printText("Transition Standard Deviations for Field ID: " + fieldID);
    w.endLine();
    for (std::size_t i = 0; i < siteCount(s); ++i) {
        w.printNum(s.SiteID[i]);
        w.printText("  ");
        w.printText(rt::format(s.XCoord[i], "0.0###"));
        w.printText("  ");
        w.printText(rt::format(s.YCoord[i], "0.0###"));
        w.printText("  ");
        w.printText(rt::format(s.TransSTD[i], "0.00##"));
        w.endLine();
    }
    return w.take();
}

} // namespace design
