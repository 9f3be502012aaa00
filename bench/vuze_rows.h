// SPDX-License-Identifier: GPL-3.0-or-later
// The synthetic VUZE profile and survey the VUZE benchmark runs on. vuze_bench_peer.py
// builds the same rows from the same formulas, so the two timings compare like with like.
#pragma once
#include "doreridoz/data/profile.h"

#include <cmath>
#include <string>
#include <vector>

namespace benchdata {

inline double wave(double x) {
    return 0.5 + 0.5 * std::sin(x);
}

// sites x depths rows of 6 + extra columns: ID, depth, ECe, SP, water, bulk density, then
// extra further variables; every value positive and within the validated ranges.
inline doreridoz::ProfileData vuzeProfile(int sites, int depths, int extra) {
    doreridoz::ProfileData p;
    for (int i = 0; i < sites; ++i)
        for (int j = 0; j < depths; ++j) {
            std::vector<double> r{double(i + 1),
                                  15.0 + 30 * j,
                                  1 + 10 * wave(0.37 * i + 0.9 * j),
                                  35 + 25 * wave(0.11 * i + 1.3) + 2 * j,
                                  0.2 + 0.2 * wave(0.23 * i + 0.5 * j + 1.5),
                                  1.25 + 0.3 * wave(0.05 * i + 0.7 * j)};
            for (int k = 0; k < extra; ++k)
                r.push_back(1 + k + wave(0.013 * (k + 1) * i + j));
            p.ProData.push_back(std::move(r));
        }
    for (int c = 0; c < 6 + extra; ++c)
        p.ProLabel.push_back("c" + std::to_string(c + 1));
    p.ProUnits.assign(p.ProLabel.size(), "");
    return p;
}

// Transect records with two signals (ID, row, status, X, Y, s1, s2, z1, z2), IDs 1..records.
inline std::vector<std::vector<double>> transectSurvey(int records) {
    std::vector<std::vector<double>> s;
    s.reserve(static_cast<std::size_t>(records));
    for (int k = 0; k < records; ++k)
        s.push_back({double(k + 1), double(k / 100 + 1), double(k % 7 == 0), 1000.0 + k % 100,
                     2000.0 + k / 100, 3 + wave(0.01 * k), 3 + wave(0.013 * k),
                     wave(0.02 * k) - 0.5, wave(0.03 * k) - 0.5});
    return s;
}

} // namespace benchdata
