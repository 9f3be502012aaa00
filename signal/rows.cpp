// SPDX-License-Identifier: GPL-3.0-or-later
#include "rows.h"

#include "runtime/convert.h"

#include <cmath>

namespace quendle {

namespace {

// Rebuilds one lag vector: element i is the step from site i-1 to site i; elements 0 and
// SiteCount stay 0 so that the row assignment can look one site ahead at the end.
template <typename Lag>
void rebuildLags(const SignalStore& s, std::vector<double>& lags, double& maxLag, Lag lag) {
    const int n = s.SiteCount();
    lags.assign(static_cast<std::size_t>(n) + 1, 0.0);
    maxLag = 0;
    for (int i = 1; i < n; ++i) {
        const SiteRecord& a = s.SiteData[i - 1];
        const SiteRecord& b = s.SiteData[i];
        const double d = lag(b[ColX] - a[ColX], b[ColY] - a[ColY]);
        lags[i] = d;
        if (d >= maxLag)
            maxLag = d;
    }
}

} // namespace

void Calculate_Distance(SignalStore& s) {
    rebuildLags(s, s.LagDist, s.MaxLagDist,
                [](double dx, double dy) { return std::hypot(dx, dy); });
}

void Calculate_X_Distance(SignalStore& s) {
    rebuildLags(s, s.LagDistX, s.MaxLagDistX, [](double dx, double) { return std::fabs(dx); });
}

void Calculate_Y_Distance(SignalStore& s) {
    rebuildLags(s, s.LagDistY, s.MaxLagDistY, [](double, double dy) { return std::fabs(dy); });
}

void calculateCurrentDistance(SignalStore& s) {
    if (s.UseTrueDist)
        Calculate_Distance(s);
    else if (s.UseXDist)
        Calculate_X_Distance(s);
    else if (s.UseYDist)
        Calculate_Y_Distance(s);
}

RowAssignment Assign_Row(SignalStore& s) {
    s.RowCounter = 1;
    const std::vector<double>* lags = s.currentLags();
    if (lags) {
        const int n = s.SiteCount();
        for (int i = 0; i < n; ++i) {
            s.SiteData[i][ColRow] = s.RowCounter;
            // The step into site i+1 decides whether that site opens a row. The step from
            // the first site to the second is never tested, so those two share row 1.
            const std::size_t next = static_cast<std::size_t>(i) + 1;
            // A vector shorter than the sites describes older data; treat the missing
            // steps as no break rather than reading past its end.
            if (i > 0 && next < lags->size() && (*lags)[next] > s.MinRowDist) {
                if (++s.RowCounter > MaxRows)
                    return RowAssignment::TooManyRows;
            }
        }
    }
    s.NumRows = s.RowCounter;
    return RowAssignment::Assigned;
}

void Calculate_NumPoints(SignalStore& s) {
    s.RowCounter = 1;
    if (s.SiteCount() == 0)
        return;
    s.RowPoints[1] = 1;
    for (int i = 1; i < s.SiteCount(); ++i) {
        if (s.SiteData[i][ColRow] == s.SiteData[i - 1][ColRow]) {
            ++s.RowPoints[s.RowCounter];
        } else {
            // Runs beyond the last element cannot be counted; the count stops growing there.
            if (s.RowCounter == MaxRows)
                break;
            ++s.RowCounter;
            s.RowPoints[s.RowCounter] = 1;
        }
    }
}

std::optional<int> rowNumberEntry(std::string_view text) {
    const std::optional<double> v = rt::parseNumber(text);
    if (!v)
        return std::nullopt;
    const std::optional<std::int16_t> row = rt::toInt16(*v);
    if (!row)
        return std::nullopt;
    return *row;
}

} // namespace quendle
