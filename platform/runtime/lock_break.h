// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the file operations only: taking a folder's lock from a holder judged gone
// (lock_life.h), through a break file that only one taker can make.
#pragma once
#include "files_base.h"
#include "lock_life.h"
#include "lock_steps.h"

#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace rt::detail {

// Whether this user may remove a file of the folder: not where the folder lets each user remove
// only their own files (sticky) and the file and the folder are others'.
bool mayRemove(int dirFd, const struct stat& file);

// Removes a lock (or a break file) judged gone, as the only one that may: the maker of its break
// file, and only while it is as it was judged. A break file that a taker cut off left in the way
// is broken first, however many of them stand one behind another. Nothing where it was removed
// (take again); else why it stands: Busy (another takes it, or it was written meanwhile),
// NeverLock (what can never be a break file stands under its break file's name), Stuck (it, or
// a break file in the way, cannot be removed: a sticky folder and another user's file), Failed
// (the folder refuses, error).
std::optional<Taken> breakGone(int dirFd, const std::string& name, const Found& gone,
                               SysError& error);

// What keeps a folder's lock from being taken, as a taker's walk meets it, no lock or break file
// made or removed: told to the user once a save has found the folder held.
struct Holding {
    enum class By {
        Nothing,   // nothing stands under the lock's name
        Holder,    // its holder is at work, or a look at the lock failed
        Gone,      // its holder is gone, and the next save takes it over
        Taker,     // a taker at work breaks it, or a look at a break file in the way failed
        NeverLock, // what can never be a lock or break file stands under `name`
        Stuck,     // the lock or a break file in the way is of one gone, and this user may not
                   // remove it
    };
    By by = By::Nothing;
    std::string name; // the lock's, or the break file's that holds it
    Found found;      // what stands under `name`
    Found lock;       // what stands under the lock's name
    // Whether no wait ends it: someone must clear it.
    bool forGood() const { return by == By::NeverLock || by == By::Stuck; }
};
Holding whatHolds(int dirFd, bool serverLocks);

// Removes the break files (and clock files) of the folder's lock that their makers left when
// they were cut off, judged by their makers' life as a lock is. Called by the lock's holder with
// the names of them its listing found (FolderRecords::breakFiles); any other name is left alone.
void dropLeftBreakFiles(const Dir& folder, const std::vector<std::string>& names);

} // namespace rt::detail
