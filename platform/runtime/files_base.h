// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the file operations only, the lowest of their files: descriptors read and written,
// folders held open, and the renames, removals, syncs and locks every replacement goes through.
// Every other file of the file operations builds on it, and it on none of them.
#pragma once
#include "files_testing.h"
#include "path.h"
#include "syserror.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <fcntl.h>
#include <unistd.h>

struct XXH3_state_s;

namespace rt::detail {

constexpr std::uint64_t ChecksumStart = 14695981039346656037ull;
// FNV-1a, continued from h: for short texts whose sums stand in files (a record's check line, a
// long name's hidden name), which must read the same in every release.
inline std::uint64_t checksum(std::string_view bytes, std::uint64_t h = ChecksumStart) {
    for (const unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}
// A sum or key as its 16 lowercase hexadecimal digits, as records and lock files write them.
std::string hex16(std::uint64_t v);
// A name made absolute (against the current folder) and lexically normal; ec set where the
// current folder cannot be had.
Path absoluteName(const Path& p, std::error_code& ec);
// The same as a key a file is known by; where the current folder cannot be had, the name as
// given, lexically normal.
std::string absoluteKey(const Path& p);

// What a file holds, in 64 bits (XXH3), taken a piece at a time: enough to tell the bytes a
// program wrote from any others, at the speed a disk reads.
class ContentSum {
  public:
    ContentSum();
    ContentSum(const ContentSum&) = delete;
    ContentSum& operator=(const ContentSum&) = delete;
    ~ContentSum();
    void add(std::string_view bytes);
    std::uint64_t value() const;

  private:
    ::XXH3_state_s* state_;
};
// The same of bytes held whole.
std::uint64_t contentSum(std::string_view bytes);

// The error errno holds, in the suite's terms.
SysError errnoError();
// Why a name could not be opened: a missing folder reads differently to the user than a
// missing file.
SysError openFailure(const Path& p, int openErrno);
// Reads up to n bytes, again where a signal broke the read off; 0 at the end of the file, -1 on
// a failure.
ssize_t readSome(int fd, char* into, std::size_t n);
// Reads until n bytes are in or the file ends: how many came, or -1 on a failure.
ssize_t readFully(int fd, char* into, std::size_t n);
// The same into a text of what came; nullopt on a failure.
std::optional<std::string> readUpTo(int fd, std::size_t n);
// Reads a descriptor to its end in pieces of up to pieceSize bytes, handing each to take, and
// again where a signal broke a read off: DeviceUnavailable where a read fails, take's failure
// where it refuses a piece (nothing more is read), None at the end of the file, or once `upTo`
// bytes are read (a file whose size a look just told is read to that size, not one read more).
SysError readPieces(int fd, std::size_t pieceSize,
                    const std::function<SysError(std::string_view)>& take,
                    std::uint64_t upTo = UINT64_MAX);
// Writes all of bytes to a descriptor.
SysError writeAll(int fd, std::string_view bytes);
// A failure the test hook (failWriteAfter) asks of the next file written, or None.
SysError injectedWriteFailure();

inline void setError(SysError* error, SysError e) {
    if (error)
        *error = e;
}

// A descriptor, closed on every way out.
struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

// Opens a regular file of a folder for reading as openRegularFile does.
int openRegularIn(int dirFd, const char* name, SysError* error, std::uintmax_t* size = nullptr);

// A file's details as statx(2) gives them, in the form every look of the file operations keeps.
struct stat statOf(const struct statx& x);

// Which file a name stands for: its device, its inode and when it was made (where the file
// system keeps that). Only this program's memory of its own writes goes by it; nothing on the
// disk is judged by it.
struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    std::uint64_t born = 0; // nanoseconds since 1970; 0 where the file system keeps no such time
    // The inode's generation, which a file system that reuses inode numbers (ext4) changes with
    // each use; 0 where it is not known (only an open file is asked, and not every file system
    // keeps one).
    std::uint64_t generation = 0;
    bool known() const { return ino != 0; }
    bool operator==(const FileId& o) const {
        return dev == o.dev && ino == o.ino && (born == 0 || o.born == 0 || born == o.born) &&
               (generation == 0 || o.generation == 0 || generation == o.generation);
    }
};
// A mounted disk: its device and the mount's number (0 where the system gives none), which is
// the system's number for the mount that no later one takes where `lasting`.
struct MountedDisk {
    dev_t dev = 0;
    std::uint64_t id = 0;
    bool lasting = false;
    bool operator==(const MountedDisk&) const = default;
};
// The inode's generation of the regular file a descriptor holds, 0 where it is not told. A disk
// that refuses the question as one it never answers (a FUSE disk: each ask a trip to its driver)
// is not asked again while that mount stands.
std::uint64_t generationOf(int fd, const MountedDisk& on);
// For tests: the ask in place of ioctl(FS_IOC_GETVERSION) (nullptr: the system's); returns the
// one it replaces.
using GenerationFunction = int (*)(int fd, int* generation);
GenerationFunction setGenerationAsk(GenerationFunction f);

// The file a name of a folder stands for, not following a link (with an empty name, the file a
// descriptor holds); its details in *st where given. Unknown (errno set) where it cannot be
// looked at.
FileId identify(int dirFd, const char* name, struct stat* st = nullptr);

// A folder held open. Every step on the files of a save goes through it by the files' own
// names, so that a file whose path comes near the system's limit is handled as any other, and a
// folder swapped for a link meanwhile is not gone through by its path.
class Dir {
  public:
    Dir() = default;
    Dir(const Dir&) = delete;
    Dir& operator=(const Dir&) = delete;
    ~Dir();
    SysError open(const Path& folder);
    // A folder of another held open by its own name (never through a link of that name), or
    // "/" for an absolute link's target.
    SysError openIn(const Dir& base, const std::string& name);
    int fd() const { return fd_; }
    const Path& path() const { return path_; }
    Path operator/(const std::string& name) const { return path_ / name; }

  private:
    int fd_ = -1;
    Path path_;
};

// The renames, removals, folder syncs and locks every replacement goes through (the test hooks
// can refuse them).
SysError renameIn(const Dir& from, const std::string& fromName, const Dir& to,
                  const std::string& toName);
SysError removeIn(const Dir& folder, const std::string& name);
// Makes the names in a folder durable (after a rename or a new file in it).
SysError syncDir(const Dir& folder);
// fsync(2) on a descriptor, through the test hook: a save's record at its commit.
int syncDescriptor(int fd);
// The test hook's stop before each step that changes a name in a group's save or recovery.
void groupStep();
// How the test hook says folders are to be taken (files_testing.h: Judged unless a test says).
testing::FolderKind folderKindSet();

} // namespace rt::detail
