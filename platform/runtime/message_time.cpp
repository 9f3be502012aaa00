// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_time.h"

#include <ctime>

namespace rt {

// Turns seconds since 1970 into local time and date, with fixed words instead when localtime_r or
// strftime reports failure.
std::string messageTime(std::int64_t secondsSince1970) {
    const std::time_t t = static_cast<std::time_t>(secondsSince1970);
    std::tm local{};
    char text[40] = "";
    if (!::localtime_r(&t, &local) ||
        std::strftime(text, sizeof text, "%H:%M:%S on %d/%m/%Y", &local) == 0)
        return "an unknown time";
    return text;
}

} // namespace rt
