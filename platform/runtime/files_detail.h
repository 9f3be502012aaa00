// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the file operations only: the steps that replacing one file and replacing a group of
// files share.
#pragma once
#include "files.h"

#include <cstdint>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace rt::detail {

constexpr std::uint64_t ChecksumStart = 14695981039346656037ull;
// FNV-1a, continued from h: enough to tell the bytes a program wrote from any others, and a
// journal damaged.
inline std::uint64_t checksum(std::string_view bytes, std::uint64_t h = ChecksumStart) {
    for (const unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Which file a name stands for: its device, its inode and when it was made (where the file
// system keeps that; an inode freed by a removal is soon given to another file). What a file
// holds can be known to anyone and written again by anyone; which file it is, only the one who
// made it knows.
struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    std::uint64_t born = 0; // nanoseconds since 1970; 0 where the file system keeps no such time
    bool known() const { return ino != 0; }
    bool operator==(const FileId& o) const {
        return dev == o.dev && ino == o.ino && (born == 0 || o.born == 0 || born == o.born);
    }
};
// The file a name of a folder stands for, not following a link (with an empty name, the file a
// descriptor holds); its details in *st where given. Unknown (errno set) where it cannot be
// looked at.
FileId identify(int dirFd, const char* name, struct stat* st = nullptr);

// Remembers that this program wrote bytes of that size and checksum as the file id, under the
// name a path stands for (links followed), for the readers of its own files.
void rememberWrite(const Path& final, std::uint64_t size, std::uint64_t sum, FileId id);

// The error errno holds, in the suite's terms.
SysError errnoError();
// Reads a descriptor to its end in pieces of up to pieceSize bytes, handing each to take, and
// again where a signal broke a read off: DeviceUnavailable where a read fails, take's failure
// where it refuses a piece (nothing more is read), None at the end of the file.
SysError readPieces(int fd, std::size_t pieceSize,
                    const std::function<SysError(std::string_view)>& take);
// Writes all of bytes to a descriptor.
SysError writeAll(int fd, std::string_view bytes);
// A failure the test hook (failWriteAfter) asks of the next file written, or None.
SysError injectedWriteFailure();

// A folder held open. Every step on the files of a save goes through it by the files' own
// names, so that a file whose path comes near the system's limit is handled as any other: the
// hidden names beside it are longer than its own.
class Dir {
  public:
    Dir() = default;
    Dir(const Dir&) = delete;
    Dir& operator=(const Dir&) = delete;
    ~Dir();
    SysError open(const Path& folder);
    // A folder named relative to another held open (or by an absolute name), so that a folder
    // swapped for a link on the way is not followed by its path.
    SysError openIn(const Dir& base, const Path& name);
    int fd() const { return fd_; }
    const Path& path() const { return path_; }
    Path operator/(const std::string& name) const { return path_ / name; }

  private:
    int fd_ = -1;
    Path path_;
};

// The file a name finally stands for: a link is followed to its target, so saving through a link
// the user made updates the file it points at instead of replacing the link by a plain file.
Path followLinks(Path p);

// A file about to be replaced or created, as judged before anything is written.
struct Target {
    Path final;             // the file the name stands for, links followed
    bool replacing = false; // a file of that name exists
    mode_t mode = 0;        // the rights its new contents get
};
// Refuses what cannot be replaced (a missing folder, a folder, a file without any write right)
// and otherwise says where the new contents go and with which rights.
SysError checkTarget(const Path& target, Target& t);
// Writes what fill puts into fd, a new temporary file, gives it t's rights, syncs it to the disk
// and closes it; the caller removes the file on failure.
SysError fillTemporary(int fd, const std::function<SysError(int fd)>& fill, const Target& t);

// Six letters or digits, not the same twice in a row.
std::string randomSuffix();
// The hidden name of a file's new contents while they are written: ".run.prd.Ab3xY9", or, where
// that and ".old" after it would pass the system's limit on a name, ".tavo.Ab3xY9".
std::string hiddenName(const std::string& name, const std::string& suffix);
// Opens a regular file of a folder for reading as openRegularFile does.
int openRegularIn(int dirFd, const char* name, SysError* error, std::uintmax_t* size = nullptr);

// The renames, removals, folder syncs and locks every replacement goes through (the test hooks
// can refuse them).
SysError renameIn(const Dir& from, const std::string& fromName, const Dir& to,
                  const std::string& toName);
SysError removeIn(const Dir& folder, const std::string& name);
// Makes the names in a folder durable (after a rename or a new file in it).
SysError syncDir(const Dir& folder);
// flock(2) on a descriptor, through the test hook.
int lockDescriptor(int fd, int operation);
// How long a save waits for another program to finish its work on the same folder.
long long lockWaitMilliseconds();
// Tells whoever waits with the user (setLockWaitSink) that a save starts or stops waiting for
// another program's lock, and between two tries; false where no one does (the caller sleeps).
bool lockWaitStep(LockWait step);
// The test hook's stop between two steps of a group's renames.
void groupStep();

} // namespace rt::detail
