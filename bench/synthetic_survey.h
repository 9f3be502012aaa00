// SPDX-License-Identifier: GPL-3.0-or-later
// The synthetic two-signal survey the design benchmarks search.
#pragma once
#include "design/survey.h"

#include <cmath>
#include <cstdint>

namespace benchdata {

using design::StatusActive;
using design::SurveyData;

// A square grid 5 m apart whose two scores are smooth fields of about unit spread with a
// little noise from a fixed linear congruential sequence, so every run sees the same survey.
inline SurveyData gridSurvey(int sites) {
    SurveyData s;
    s.NumSites = sites;
    s.NumSignals = 2;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(sites))));
    std::uint32_t seed = 12345;
    auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1u << 24) - 0.5;
    };
    for (int i = 0; i < sites; ++i) {
        const double x = 5.0 * (i % side), y = 5.0 * (i / side);
        const double u = x / (5.0 * side), v = y / (5.0 * side);
        s.SiteID.push_back(i + 1);
        s.SiteStatus.push_back(StatusActive);
        s.XCoord.push_back(x);
        s.YCoord.push_back(y);
        s.Z1.push_back(1.6 * std::sin(6.0 * u + 1.0) * std::cos(4.0 * v) + 0.4 * noise());
        s.Z2.push_back(1.6 * std::cos(5.0 * v - 0.5) * std::sin(3.0 * u + 0.7) + 0.4 * noise());
    }
    return s;
}

} // namespace benchdata
