// SPDX-License-Identifier: GPL-3.0-or-later
// The lock of a folder's group saves: one save or recovery of a folder at a time, among the
// programs of every user, and within this program.
#pragma once
#include "files_detail.h"

#include <string_view>

namespace rt::detail {

enum class Guard {
    Held,        // this process holds the folder's lock
    Busy,        // another program holds it
    Here,        // this program holds it already (a save on another thread)
    Unsupported, // the file system keeps no locks: the work goes on unguarded
    Refused,     // the folder cannot be opened for its lock (refusal() says why)
};

// A folder's lock, taken without waiting and held while it lives. It is a lock on the folder
// itself, so that nothing a save leaves behind (a lock file with its owner, group and rights)
// can refuse a later user who may write there; the system releases it when its holder ends. Any
// user who may read the folder can hold it, but only while holding it, as a reader holds up a
// database's writer.
class FolderLock {
  public:
    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();
    Guard take(const Dir& folder);
    SysError refusal() const { return refusal_; }

  private:
    int fd_ = -1;
    SysError refusal_ = SysError::None;
};

} // namespace rt::detail
