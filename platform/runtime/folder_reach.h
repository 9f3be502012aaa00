// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the file operations only: where a folder lies (a disk of this machine, or a share and
// what kind), and what that means for its lock: whose locks the share's server keeps, and
// whether a look at a name there is the file system's own answer.
#pragma once
#include "files_base.h"

#include <cstdint>
#include <istream>
#include <string>

namespace rt::detail {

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
// The judgement of a file system by its statfs(2) type and, for the kinds whose options tell
// more, the line of a mount table (as /proc/self/mountinfo gives it) that names its device.
Reach reachOfFileSystem(unsigned long type, std::istream& mountTable, dev_t dev);

} // namespace rt::detail
