// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock.h"

#include <chrono>
#include <cstdio>

namespace rt {

// Reads local wall time for date stamps but a steady clock for pacing, which changes to the system
// time cannot disturb.
std::tm Clock::now() const {
    std::time_t t = std::time(nullptr);
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

std::int64_t Clock::milliseconds() const {
    using namespace std::chrono;
    return duration_cast<std::chrono::milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string generalDate(const std::tm& t) {
    char buf[80];
    // tm counts years from 1900 and months from 0: 124 and 0 print as 2024-01.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

} // namespace rt
