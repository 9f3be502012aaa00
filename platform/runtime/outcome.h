// SPDX-License-Identifier: GPL-3.0-or-later
// How a computation of a Qt-free core ended. Files report through rt::SysError; everything a
// core refuses or cannot do is an Outcome: ok, or the reason in the words the window shows.
// A result that carries more (a table read, a fit) derives from it and is [[nodiscard]] too,
// so that no caller can drop a failure unread.
#pragma once
#include <string>

namespace rt {

struct [[nodiscard]] Outcome {
    bool ok = false;
    std::string message; // why not, when not ok; a note may stand here when ok

    static Outcome success() { return {true, {}}; }
    static Outcome failure(std::string why) { return {false, std::move(why)}; }
};

} // namespace rt
