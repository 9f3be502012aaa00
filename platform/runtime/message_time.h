// SPDX-License-Identifier: GPL-3.0-or-later
// The one spelling of a moment in the suite's messages: "14:02:11 on 16/12/2026", local time.
#pragma once
#include <cstdint>
#include <string>

namespace rt {

// A time in seconds since 1970 as messages give it; "an unknown time" where it has no local
// form.
std::string messageTime(std::int64_t secondsSince1970);

} // namespace rt
