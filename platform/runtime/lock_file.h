// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the file operations only: a folder's lock as a file that only one program can make, for
// shares whose locks do not reach every machine (sshfs, bindfs and other FUSE mounts, 9p) or
// whose server keeps them (NFS, SMB), and disks that keep no locks at all. Making a file that
// must not exist yet is one step on every such share (over SFTP and through FUSE as on NFS), so
// two machines can never both make it.
#pragma once
#include "files_base.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace rt::detail {

// Who holds a folder's lock file, as it wrote itself there.
struct Holder {
    bool known = false; // its text could be read as a holder's
    std::string host;
    std::string machine; // one running system: its boot and its processes' namespace
    long long pid = 0;
    unsigned long long started = 0; // when the process started, in its system's ticks
    long long uid = -1;
    std::int64_t since = 0; // seconds since 1970, by the holder's clock
    std::string key;        // this lock's own, never the same twice
};
// "process 4711 of user ann on lab-3 since 14:02:11 on 16/12/2026", or what is known of it.
std::string describeHolder(const Holder& h);

// The name of a folder's lock file.
inline constexpr const char* LockFileName = ".filegroup.lock";

// A folder's lock file, made without waiting and removed when given up (or when its holder
// goes). A lock of a process of this machine that has ended is taken over at once; one whose
// holder's byte-range lock a server keeps, once the server has let it go; any other once it has
// not been written for a while by the share's own clock (save_times.h), while its holder writes
// it again as long as it works. Of the programs that judge one lock gone, only the one that
// makes its break file (named after the lock's key) removes it, and only after looking again:
// two never take one lock. The file is this program's own: made read-only for all others, never
// opened for writing once there, and never one with a second name.
class LockFile {
  public:
    enum class Taken {
        Held,   // this program holds it
        Busy,   // another program holds it (holder())
        Here,   // this program holds it already
        Stuck,  // its holder is gone, but what stands there cannot be removed (a sticky folder,
                // a file with a second name): no lock can be had
        Failed, // the folder refuses the file (error())
    };
    LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    ~LockFile();
    // `serverLocks`: the share's server keeps byte-range locks for every machine, and the holder
    // holds one on its file for as long as it lives.
    Taken take(const Dir& folder, bool serverLocks);
    // Whether the lock is still this program's: not taken over by another that judged it gone
    // (this machine slept, or the share stalled, past the time a lock is kept).
    bool stillHeld() const;
    // Gives it up (also when it goes).
    void release();
    const Holder& holder() const { return holder_; }
    // Of a Stuck take: what stands under the lock's name is no lock file at all (a link, a file
    // with a second name), rather than one whose holder is gone.
    bool foreign() const { return foreign_; }
    SysError error() const { return error_; }
    // The folder's own lock file's key while held, for what lies beside it.
    const std::string& key() const { return key_; }

  private:
    struct Refresh;
    int dirFd_ = -1;
    int fd_ = -1;
    std::string key_, text_;
    Holder holder_;
    SysError error_ = SysError::None;
    bool foreign_ = false;
    std::unique_ptr<Refresh> refresh_;
};

// The holder of a folder's lock file, where one is there and can be read.
std::optional<Holder> lockHolder(const Dir& folder);

// Removes what takers of the folder's lock left beside it when they were cut off (their break
// files), where older than a lock is kept. Called by the lock's holder with the folder's names.
void dropLeftBreakFiles(const Dir& folder, const std::vector<std::string>& names,
                        const std::string& heldKey);

} // namespace rt::detail
