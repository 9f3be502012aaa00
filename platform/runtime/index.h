// SPDX-License-Identifier: GPL-3.0-or-later
// Counts and indices are int in the programs; the standard containers take std::size_t.
#pragma once
#include <cassert>
#include <cstddef>

namespace rt {

// The container position of an index that the caller has checked to be in range.
constexpr std::size_t at(int i) {
    assert(i >= 0);
    return static_cast<std::size_t>(i);
}

} // namespace rt
