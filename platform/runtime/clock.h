// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <ctime>
#include <string>

namespace rt {

// The date and time of report stamps; tests install a fixed one.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::tm now() const;
};

class FixedClock : public Clock {
public:
    explicit FixedClock(std::tm t) : t_(t) {}
    std::tm now() const override { return t_; }

private:
    std::tm t_;
};

// "yyyy-MM-dd HH:mm:ss": the general date of reports and file dates.
std::string generalDate(const std::tm& t);
inline std::string generalDate(const Clock& c) { return generalDate(c.now()); }

} // namespace rt
