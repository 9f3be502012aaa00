// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the file operations only: the one answer to whether a name of a folder still stands for
// a file known before. A save's look before it renames, its check after, and every judgement of
// a recovery ask it here, so that each asks the same question the same way.
#pragma once
#include "files_base.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace rt::detail {

// A time as the file operations compare it: to the nanosecond where the disk keeps them.
struct Time {
    std::int64_t sec = 0;
    long nsec = 0; // 0 to 999999999
};
Time timeOf(const struct timespec& t);
// A time no finer than a millisecond: a disk of seconds, two seconds, hundredths or
// milliseconds gave it (see save_times.h).
bool coarseTime(long nsec);
// Two times compared to the precision of the coarser: whole seconds where either has no finer
// part (a tar archive, a disk of seconds), hundredths where either keeps those, and so on.
// Negative, zero or positive as a is earlier, the same or later.
int compareTimes(const Time& a, const Time& b);

// How long ago a time was at the least, in milliseconds (negative for a time ahead): a coarse
// time stands for any moment of its tick, the last of them included.
long long leastAgeMilliseconds(const Time& then, const Time& now);

// A file's size and modification time: what a record says a file was, or became.
struct Stamp {
    std::uint64_t size = 0;
    std::int64_t sec = 0;
    long nsec = 0; // 0 to 999999999
    Time time() const { return {sec, nsec}; }
};
Stamp stampOf(const struct stat& st);
// The same file as far as a stamp can tell: the same size and time (compareTimes).
bool sameStamp(const Stamp& a, const Stamp& b);

// Counts the bytes that pass through it, written or read, into a size and a content sum.
struct Tally {
    std::uint64_t size = 0;
    ContentSum sum;
    void add(std::string_view bytes) {
        size += bytes.size();
        sum.add(bytes);
    }
};
// The one sum of what a file holds: reads an open file from where it stands through a tally, to
// its end or its first `upTo` bytes, handing each piece on to `take` where one is given (nothing
// more is read once it refuses one). readPieces' answer.
SysError tallyFile(int fd, Tally& tally, std::uint64_t upTo = UINT64_MAX,
                   const std::function<SysError(std::string_view)>& take = nullptr);

// The content sum of what a file of the folder holds, where it is still the file `st` says: all
// of it, or its first `upTo` bytes.
std::optional<std::uint64_t> contentSum(const Dir& folder, const std::string& file,
                                        const struct stat& st, std::uint64_t upTo = UINT64_MAX);

// What one look at a file shows of it: which file it is, its size, and when it was last written
// and last changed (a write, a rename onto the name, its rights, its links), each as the disk keeps
// it. A write shows in the times where the disk keeps them finer than a millisecond.
struct Look {
    dev_t dev = 0;
    ino_t ino = 0;
    std::uint64_t size = 0;
    Time modified;
    Time changed;
};
Look lookOf(const struct stat& st);
// The same file (device and inode) at the same size with the same times (compareTimes).
bool sameLook(const Look& a, const Look& b);
// Its times tell a later write from it: both finer than the coarse step.
bool timesTell(const Look& l);
// The look's times leave no room for a write unseen: finer than the coarse step, or, where they
// are coarse, a tick of the coarsest disk past by `now`, the disk's own time (a later write then
// shows a later time).
bool tickPast(const Look& l, const Time& now);
// This machine's wall clock now (files_testing.h: setWallClock): what a holder writes of itself
// for the user to read, never what a file's time is judged by.
Time timeNow();

// What stands under a name of a folder, not following a link.
struct Seen {
    bool there = false;
    struct stat st {};
    bool regular() const { return there && S_ISREG(st.st_mode); }
    bool link() const { return there && S_ISLNK(st.st_mode); }
};
// `fresh`: asked of the file system itself (seeFresh). errno tells why where nothing is there.
Seen see(const Dir& folder, const std::string& name, bool fresh = false);
// The one look at a file asked of the file system itself (unless `fresh` is false), not of what
// this machine last saw of it: through `fd` where it is open, else by its name in dirFd (or a
// whole path with AT_FDCWD), a link followed only where `follow` says. 0, or -1 with errno.
int lookFresh(int dirFd, const char* name, int fd, bool follow, struct stat* st, bool fresh = true);
// The one fresh look at what stands under a name of a folder (dirFd, or AT_FDCWD with a whole
// path): asked of the file system itself, not of what this machine last saw of it (a FUSE mount
// and its driver keep what they saw for a while, and another machine's save meanwhile goes
// unseen). The file is opened, a link followed only where `follow` says, and looked at through
// `opened`, which keeps it open; what cannot be opened (a link, a pipe, a file this user may not
// read) is looked at by its name. errno tells why where the open failed (ENOENT: nothing there).
Seen seeFresh(int dirFd, const char* name, bool follow, Descriptor& opened);

// What is known of a file: none, or its stamp; where this run saw it itself, which file it was;
// where its time tells too little, the sum of what it held.
struct Known {
    std::optional<Stamp> stamp;
    std::optional<std::uint64_t> sum;
    dev_t dev = 0;
    ino_t ino = 0; // 0: not known (a record read back: an inode number can be reused or copied)
    // A save's own write after the file was known: a file known in the same tick of a coarse
    // time as that write may have been written again since without a trace.
    std::optional<Stamp> writtenAfter;
};
// What a record says of a file: its stamp (none: no file), the sum where one was kept, and the
// save's own write after it. Which file it was is not known: an inode can be reused or copied.
inline Known recorded(const std::optional<Stamp>& stamp,
                      const std::optional<std::uint64_t>& sum = std::nullopt,
                      const std::optional<Stamp>& writtenAfter = std::nullopt) {
    Known k;
    k.stamp = stamp;
    k.sum = sum;
    k.writtenAfter = writtenAfter;
    return k;
}
enum class Match {
    Same,    // the file known, as it was (or still no file)
    Changed, // another file, or the file written since
    Unsure,  // looks so, but its disk's times cannot tell, and no sum was kept
};
// The one answer. `now` is what see() gave for the name.
Match match(const Dir& folder, const std::string& name, const Seen& now, const Known& k);

} // namespace rt::detail
