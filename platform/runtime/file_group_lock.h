// SPDX-License-Identifier: GPL-3.0-or-later
// The lock of a folder's group saves: one save or recovery of a folder at a time, among the
// programs of every user and every machine that reaches the folder, and within this program;
// and what the user is told of a folder held.
#pragma once
#include "files_base.h"
#include "folder_reach.h"
#include "lock_file.h"

#include <optional>
#include <string>

namespace rt::detail {

// A folder's lock, taken without waiting and held while it lives: the folder's lock file
// (lock_file.h) on every disk and share, so that a save on the folder's own disk and one through
// a share of it meet one lock. Only a user who may write the folder can make it; one whose
// holder has ended is taken over by the next save (at once on this machine). No save goes on
// without it.
class FolderLock {
  public:
    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    Taken take(const Dir& folder);
    // Why the folder refused the lock (Failed).
    SysError refusal() const { return file_.error(); }
    // Whether it is still held: a lock file another machine took for gone (this one slept past
    // its time) is not. The save looks before each step that changes what its user sees.
    bool stillHeld() const { return file_.stillHeld(); }
    // Why a lock found not held is lost (LockFile::whyLost).
    SysError whyLost() const { return file_.whyLost(); }
    // Who holds a folder found busy, where the lock's text says.
    std::optional<Holder> holder() const;
    // What stood under the lock's name of a folder found held.
    const Found& found() const { return file_.found(); }
    // The lock file's key while held.
    const std::string& fileKey() const { return file_.key(); }
    // The lock file as last seen (LockFile::lastSeen).
    const struct stat* lastSeen() const { return file_.lastSeen(); }
    bool serverLocks() const { return reach_ == Reach::ServerLocks; }

  private:
    Reach reach_ = Reach::Local;
    LockFile file_;
};

// What holds a folder, in the user's words, as a lock's look found it: "process 4711 of user ann
// on lab-3 since 14:02:11 on 16/12/2026", "a lock of user ann's that cannot be read", "a folder
// of user ann's", or "a lock that could not be looked at".
std::string describeFound(const Found& f);

} // namespace rt::detail
