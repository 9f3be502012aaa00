// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the file operations only: taking a folder's lock from a holder judged gone
// (lock_life.h), through a break file that only one taker can make.
#pragma once
#include "files_base.h"
#include "lock_life.h"

#include <string>
#include <vector>

namespace rt::detail {

enum class Broken {
    Removed, // gone now: take again
    Busy,    // another takes it, or it was written meanwhile
    Stuck,   // what stands there cannot be removed (a sticky folder and another user's file)
    Failed,  // the folder refuses (error)
};
// Removes a lock (or a break file) judged gone, as the only one that may: the maker of its break
// file, and only while it is as it was judged. `depth` counts break files of break files.
Broken breakGone(int dirFd, const std::string& name, const Found& gone, int depth,
                 SysError& error);

// Removes the break files (and clock files) of the folder's lock that their makers left when
// they were cut off, judged by their makers' life as a lock is. Called by the lock's holder with
// the folder's names.
void dropLeftBreakFiles(const Dir& folder, const std::vector<std::string>& names);

} // namespace rt::detail
