// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

namespace rt {

// The unseeded random source: a 24-bit linear congruential generator whose sequence
// repeats from start-up, so a run shows the same dither as every earlier run.
class RandomSource {
public:
    // Next value in [0, 1): 0.7055475..., 0.5334240..., 0.5795186...
    double next() {
        state_ = (state_ * 1140671485u + 12820163u) & 0xFFFFFFu;
        return static_cast<double>(state_) / 16777216.0;
    }

private:
    std::uint32_t state_ = 327680u;
};

} // namespace rt
