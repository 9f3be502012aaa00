// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the file operations only: what replacing one file and replacing a group of files share.
#pragma once
#include "files.h"
#include "folder_walk.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unistd.h>

namespace rt::detail {

constexpr std::uint64_t ChecksumStart = 14695981039346656037ull;
// FNV-1a, continued from h: enough to tell the bytes a program wrote from any others, and a
// record damaged.
inline std::uint64_t checksum(std::string_view bytes, std::uint64_t h = ChecksumStart) {
    for (const unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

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

// The renames, removals, folder syncs and locks every replacement goes through (the test hooks
// can refuse them).
SysError renameIn(const Dir& from, const std::string& fromName, const Dir& to,
                  const std::string& toName);
SysError removeIn(const Dir& folder, const std::string& name);
// Makes the names in a folder durable (after a rename or a new file in it).
SysError syncDir(const Dir& folder);
// fsync(2) on a descriptor, through the test hook: a save's record at its commit.
int syncDescriptor(int fd);
// flock(2) on a descriptor, through the test hook.
int lockDescriptor(int fd, int operation);
// The test hook's stop before each step that changes a name in a group's save or recovery.
void groupStep();

// Whether a save of this program into the folder must wait for another of its saves there that
// is pending (marked by a SaveMark other than `mine`).
bool markedByOther(const Dir& folder, const SaveMark* mine);

} // namespace rt::detail
