// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the file operations only: a folder's lock as a file that only one program can make, on
// every disk and share alike. Its holder writes itself into it, writes it again while it works
// (lock_heartbeat.h) and removes it when it lets go; whether what stands under its name holds the
// folder is lock_life.h's one rule, and a lock judged gone is removed through a break file
// (lock_break.h). The file is its maker's own: read-only for all, never opened for writing once
// there.
#pragma once
#include "files_base.h"
#include "lock_steps.h"

#include <optional>
#include <string>
#include <sys/stat.h>

namespace rt::detail {

class LockFile {
  public:
    LockFile() = default;
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    ~LockFile();
    // `share`: the folder is reached through a share, whose client may answer a look at a name
    // from what it keeps of it. `serverLocks`: the share's server keeps byte-range locks for
    // every machine. The holder takes an open-file lock on its file on every disk that allows
    // one, and says so in its text (for other machines too, where the server keeps it for
    // them). The folder stays open while the lock is held: the lock is looked at and let go
    // through it.
    Taken take(const Dir& folder, bool share, bool serverLocks);
    // Whether the lock is still this program's: not taken over by another that judged it gone
    // (this machine slept, or the share stalled, past the time a lock is kept). A break file
    // beside it says nothing of that: its maker may have been cut off.
    bool stillHeld() const;
    // Of a lock stillHeld() found not held: FolderBusy where another holds the name or it is gone,
    // or where no look at it could be had, the looks' own failure (the share stopped answering):
    // never told as another program's hold that no one was seen to take.
    SysError whyLost() const { return lookFailed_; }
    // Lets it go: removed where it still bears this holder's key (also when it goes).
    void release();
    // Of a take that found the folder held: what stood under the lock's name.
    const Found& found() const { return found_; }
    SysError error() const { return error_; }
    // The lock's key while held.
    const std::string& key() const { return key_; }
    // The lock file as this holder last found it through its descriptor (the take, or a look
    // since): its times are the disk's own, a time that disk had passed then. None while not held.
    const struct stat* lastSeen() const { return fd_ >= 0 && seen_ ? &mine_ : nullptr; }

  private:
    bool ownsName() const;
    int dirFd_ = -1; // the folder's, not this lock's own
    // The lock file as this holder last saw it through its descriptor: a look at the name that
    // finds it so needs no second look (the heartbeat's writes make it look again).
    mutable struct stat mine_ {};
    mutable bool seen_ = false;
    mutable SysError lookFailed_ = SysError::FolderBusy;
    int fd_ = -1;
    std::string key_;
    Found found_;
    SysError error_ = SysError::None;
    bool share_ = false;
};

// What stands under a folder's lock's name now.
Found lockFound(const Dir& folder);

} // namespace rt::detail
