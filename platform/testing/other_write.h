// SPDX-License-Identifier: GPL-3.0-or-later
// Another program's save of a file, as a second copy of a program or a colleague makes it: a file
// of its own renamed over the name, dated when it was written. Nothing of this program's memory
// of its own writes knows of it.
#pragma once
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

namespace tavotest {

// 14:02:11 on 16/12/2026 in local time: "14:02:11 on 16/12/2026" in messages.
inline std::time_t atTwoPast() {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 16;
    t.tm_hour = 14;
    t.tm_min = 2;
    t.tm_sec = 11;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

inline void otherProgramSaves(const std::filesystem::path& p, const std::string& bytes,
                              std::time_t when = atTwoPast()) {
    const std::filesystem::path made = p.parent_path() / ".other-program";
    std::ofstream(made, std::ios::binary) << bytes;
    std::filesystem::rename(made, p);
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    if (::utimensat(AT_FDCWD, p.c_str(), times, 0) != 0)
        throw std::runtime_error("the other program's file could not be dated: " + p.string());
}

} // namespace tavotest
