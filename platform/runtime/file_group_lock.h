// SPDX-License-Identifier: GPL-3.0-or-later
// The lock of a folder's group saves: one save or recovery of a folder at a time, among the
// programs of every user who may write the folder, and within this program.
#pragma once
#include "files_detail.h"

#include <string_view>

namespace rt::detail {

// The hidden file whose lock a save holds, kept in the folder for good: a lock file removed
// while another program opens it would let two programs hold two locks at once.
inline constexpr std::string_view LockName = ".filegroup.lock";

enum class Guard {
    Held,        // this process holds the folder's lock
    Busy,        // another program holds it, or it cannot be taken in a folder this user writes
    Here,        // this program holds it already (a save on another thread)
    Unsupported, // the file system keeps no locks: the work goes on unguarded
    Refused,     // the folder cannot be written to (refusal() says why)
};

// A folder's lock, taken without waiting and held while it lives. It is a lock on a file opened
// for writing, so that only a user who may write the folder can hold up its saves; the file is
// made with write rights for exactly the users the folder gives them to.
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
