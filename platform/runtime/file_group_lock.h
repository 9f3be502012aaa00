// SPDX-License-Identifier: GPL-3.0-or-later
// The lock of a folder's group saves: one save or recovery of a folder at a time, among the
// programs of every user and every machine that reaches the folder, and within this program.
#pragma once
#include "files_base.h"

#include <string_view>

namespace rt::detail {

enum class Guard {
    Held,        // this process holds the folder's lock
    Busy,        // another program holds it
    Here,        // this program holds it already (a save on another thread)
    Unsupported, // the file system keeps no locks: the work goes on unguarded
    Refused,     // the folder cannot be opened for its lock (refusal() says why)
};

// Who a lock on a folder keeps apart, by the file system it lies on.
enum class Reach {
    Local,        // its disk is this machine's: a lock on the folder keeps every program apart
    ServerLocks,  // a share whose server keeps byte-range locks for every machine (NFS, SMB)
    MachineLocal, // a share each machine locks on its own (sshfs and other FUSE mounts, 9p)
};
// How a folder's file system is judged: its type as statfs(2) gives it, and for FUSE the type
// the mount table names (a FUSE file system on a block device of this machine is a local disk).
Reach reachOf(const Dir& folder);

// A folder's lock, taken without waiting and held while it lives. On a local disk it is a lock on
// the folder itself, so that nothing a save leaves behind (a lock file with its owner, group and
// rights) can refuse a later user who may write there; the system releases it when its holder
// ends. Any user who may read the folder can hold it, but only while holding it, as a reader
// holds up a database's writer.
// On a share whose server keeps locks (NFS, SMB) a lock on a folder is kept by each machine's
// own kernel, or refused: there it is a byte-range lock on the file ".filegroup.lock", which the
// server keeps for every machine. That file is left writable by all; where it cannot be opened
// for writing (another user made it private) the work goes on unguarded rather than refuse a
// user who may write the folder.
// On a share no lock reaches across (FUSE mounts such as sshfs), the lock keeps this machine's
// programs apart only: shared() is false, and the work is done as where no lock is kept.
class FolderLock {
  public:
    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();
    Guard take(const Dir& folder);
    SysError refusal() const { return refusal_; }
    // Whether the lock held keeps out the programs of every machine that reaches the folder.
    bool shared() const { return shared_; }

  private:
    Guard takeServerLock(const Dir& folder);
    Guard held(int fd, bool shared);
    int fd_ = -1;
    bool shared_ = false;
    SysError refusal_ = SysError::None;
};

} // namespace rt::detail
