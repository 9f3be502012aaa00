// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the file operations only: what a whole read (readFile) tells the one part of the program
// that asked to hear of reads. Reading keeps nothing itself; the question before a save replaces
// a file registers here, for a file read whole is one the program knows as it stood.
#pragma once
#include "path.h"

#include <string_view>
#include <sys/stat.h>

namespace rt::detail {

struct WholeRead {
    const Path& path;
    const struct ::stat& before; // the file as the read began
    bool unchanged;              // it stood so, its times and size the same, through the read
    std::string_view bytes;      // what was read
};
using WholeReadWatcher = void (*)(const WholeRead&);
// Sets the one watcher (nullptr: none) and returns the one it replaces.
WholeReadWatcher watchWholeReads(WholeReadWatcher watcher);

} // namespace rt::detail
