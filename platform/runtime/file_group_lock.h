// SPDX-License-Identifier: GPL-3.0-or-later
// The lock of a folder's group saves: one save or recovery of a folder at a time, among the
// programs of every user and every machine that reaches the folder, and within this program.
#pragma once
#include "files_base.h"
#include "lock_file.h"

#include <cstdint>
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

// Where a folder lies, as its lock judges a holder of another machine: a lock file is the lock
// on each of them alike.
enum class Reach {
    Local,        // a disk of this machine
    ServerLocks,  // a share whose server keeps byte-range locks for every machine (NFS, SMB)
    MachineLocal, // a share whose locks stay on each machine (sshfs and other FUSE mounts, 9p,
                  // NFS mounted `nolock` or with `local_lock`, SMB mounted `nobrl`)
};
// How a folder's file system is judged: its type as statfs(2) gives it, and for FUSE, NFS and
// SMB the type and options the mount table names (a FUSE file system on a block device of this
// machine is a local disk), read once a device a run.
Reach reachOf(const Dir& folder);
// Whether a file, found by its name on that device and mount, lies on a disk of this machine
// (Reach::Local): a look at its name there is the file system's own answer, where a share's
// client may answer from what it last saw.
bool onThisMachine(const Path& name, dev_t dev, std::uint64_t mount);
// The judgement of a mount by its entry in the mount table: its type and options, for a file
// system that is `usual` by its statfs(2) type (MachineLocal for FUSE, ServerLocks for NFS, SMB).
Reach reachOfMountEntry(const std::string& type, const std::string& options, Reach usual);

// A folder's lock, taken without waiting and held while it lives: the folder's lock file
// (lock_file.h) on every disk and share, so that a save on the folder's own disk and one through
// a share of it meet one lock. Only a user who may write the folder can make it; one whose
// holder has ended is taken over by the next save (at once on this machine).
class FolderLock {
  public:
    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    Guard take(const Dir& folder);
    SysError refusal() const { return refusal_; }
    // Whether the lock held keeps out the programs of every machine that reaches the folder.
    bool shared() const { return held_; }
    // Whether it is still held: a lock file another machine took for gone (this one slept past
    // its time) is not. The save looks before each step that changes what its user sees.
    bool stillHeld() const { return !held_ || file_.stillHeld(); }
    // Who holds a folder found busy, or whose lock stands where none can be had.
    const std::optional<Holder>& holder() const { return holder_; }
    // Of an Unsupported take: what stands under the lock file's name is no lock file at all.
    bool foreignFile() const { return file_.foreign(); }
    // The lock file's key while one is held (empty for a lock on the folder).
    const std::string& fileKey() const { return file_.key(); }

  private:
    bool held_ = false;
    SysError refusal_ = SysError::None;
    std::optional<Holder> holder_;
    LockFile file_;
};

} // namespace rt::detail
