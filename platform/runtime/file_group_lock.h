// SPDX-License-Identifier: GPL-3.0-or-later
// The lock of a folder's group saves: one save or recovery of a folder at a time, among the
// programs of every user and every machine that reaches the folder, and within this program.
#pragma once
#include "files_base.h"
#include "lock_file.h"

#include <optional>
#include <string_view>

namespace rt::detail {

enum class Guard {
    Held,        // this process holds the folder's lock
    Busy,        // another program holds it (holder() says who, where it can be read)
    Here,        // this program holds it already (a save on another thread)
    Unsupported, // no lock can be had: the work goes on unguarded
    Refused,     // the folder cannot be locked (refusal() says why)
};

// Who a lock on a folder keeps apart, by the file system it lies on.
enum class Reach {
    Local,        // its disk is this machine's: a lock on the folder keeps every program apart
    ServerLocks,  // a share whose server keeps byte-range locks for every machine (NFS, SMB)
    MachineLocal, // a share each machine locks on its own (sshfs and other FUSE mounts, 9p)
};
// How a folder's file system is judged: its type as statfs(2) gives it, and for FUSE the type
// the mount table names (a FUSE file system on a block device of this machine is a local disk),
// read once a device a run.
Reach reachOf(const Dir& folder);

// A folder's lock, taken without waiting and held while it lives.
// On a local disk it is a lock on the folder itself, so that nothing a save leaves behind can
// refuse a later user who may write there; the system releases it when its holder ends. Any
// user who may read the folder can hold it, but only while holding it, as a reader holds up a
// database's writer.
// On a share (and a disk that keeps no locks) it is the folder's lock file (lock_file.h), which
// only a user who may write the folder can make, and which every machine sees.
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
    // Whether it is still held: a lock file another machine took for gone (this one slept past
    // its time) is not. The save looks before each step that changes what its user sees.
    bool stillHeld() const { return !byFile_ || file_.stillHeld(); }
    // Who holds a folder found busy, or whose lock stands where none can be had.
    const std::optional<Holder>& holder() const { return holder_; }
    // Of an Unsupported take: what stands under the lock file's name is no lock file at all.
    bool foreignFile() const { return file_.foreign(); }
    // The lock file's key while one is held (empty for a lock on the folder).
    const std::string& fileKey() const { return file_.key(); }

  private:
    Guard held(int fd, bool shared);
    Guard takeFile(const Dir& folder, bool serverLocks);
    int fd_ = -1;
    bool shared_ = false;
    bool byFile_ = false;
    SysError refusal_ = SysError::None;
    std::optional<Holder> holder_;
    LockFile file_;
};

} // namespace rt::detail
