// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the file operations only: the steps that replacing one file and replacing a group of
// files share.
#pragma once
#include "files.h"

#include <functional>
#include <sys/types.h>

namespace rt::detail {

// The error errno holds, in the suite's terms.
SysError errnoError();
// Writes all of bytes to a descriptor.
SysError writeAll(int fd, std::string_view bytes);
// A failure the test hook (failWriteAfter) asks of the next file written, or None.
SysError injectedWriteFailure();

// A file about to be replaced or created, as judged before anything is written.
struct Target {
    Path final;             // the file the name stands for, links followed
    bool replacing = false; // a file of that name exists
    mode_t mode = 0;        // the rights its new contents get
};
// Refuses what cannot be replaced (a missing folder, a folder, a file without any write right)
// and otherwise says where the new contents go and with which rights.
SysError checkTarget(const Path& target, Target& t);
// Writes what fill puts into fd, a new temporary file, syncs it to the disk, gives it t's rights
// and closes it; the caller removes the file on failure.
SysError fillTemporary(int fd, const std::function<SysError(int fd)>& fill, const Target& t);

// The rename and the removal every replacement goes through (the test hooks can refuse them).
SysError renameFile(const Path& from, const Path& to);
SysError removeFile(const Path& p);
// Makes the names in a folder durable (after a rename or a new file in it).
SysError syncFolder(const Path& folder);
// The test hook's stop between two steps of a group's renames.
void groupStep();

} // namespace rt::detail
