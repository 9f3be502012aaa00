// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

namespace rt {

// The date and time of report stamps, and the time that paces what a long step shows on
// screen; tests install a fixed one.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::tm now() const;
    // Milliseconds from an arbitrary start; never goes back.
    virtual std::int64_t milliseconds() const;
};

// Its time stands still unless the test moves it.
class FixedClock : public Clock {
public:
    explicit FixedClock(std::tm t) : t_(t) {}
    std::tm now() const override { return t_; }
    std::int64_t milliseconds() const override { return ms_; }
    void setMilliseconds(std::int64_t ms) { ms_ = ms; }

private:
    std::tm t_;
    std::int64_t ms_ = 0;
};

// "yyyy-MM-dd HH:mm:ss": the general date of reports and file dates.
std::string generalDate(const std::tm& t);
inline std::string generalDate(const Clock& c) { return generalDate(c.now()); }

} // namespace rt
