// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the file operations only: what a folder's lock file says of its holder, as the holder
// writes it and as any program reads it back, and how the user is told of it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace rt::detail {

// The name of a folder's lock file; a break file of a lock is this name, a dot and the lock's
// key.
inline constexpr const char* LockFileName = ".filegroup.lock";
// A holder's text is a few lines; anything longer is not one.
inline constexpr std::size_t MaxLockBytes = 4096;

// The open-file lock a holder of a lock file takes on it, as its text says: held (on the file and
// in the folder it names, each by its disk and number as the holder's machine shows them), or
// refused by the disk. A holder of an earlier release says nothing of it.
struct FileLock {
    enum class Is { Unsaid, Held, Refused };
    Is is = Is::Unsaid;
    unsigned long long dev = 0, ino = 0;             // the lock file's
    unsigned long long folderDev = 0, folderIno = 0; // the folder's it was made in
};

// Who holds a folder's lock file (or made a break file), as it wrote itself there.
struct Holder {
    bool known = false; // its text could be read as a holder's
    std::string host;
    std::string machine; // one running system: its boot and its processes' namespace
    long long pid = 0;
    unsigned long long started = 0; // when the process started, in its system's ticks
    long long uid = -1;
    std::string user;       // the user's name as the holder's own machine gave it
    std::int64_t since = 0; // seconds since 1970, by the holder's clock
    // When the holder last wrote the file, by the same clock: the file's own time is that
    // moment by the disk's clock, which tells when the lock was made by the disk's (an earlier
    // release wrote no such line: then at its making).
    std::int64_t written = 0;
    std::string key;        // this lock's own, never the same twice
    bool rangeLock = false; // the share's server took the holder's byte-range lock on the file
    FileLock fileLock;
};

// A key never given twice: 16 hexadecimal digits.
std::string newKey();
// The text of a holder: this process, or for the tests' other program another process of this
// machine.
std::string holderText(const std::string& key, bool rangeLock);
std::string holderText(const std::string& key, bool rangeLock, long long pid,
                       const FileLock& fileLock = {});
Holder parseHolder(std::string_view text);
// A holder's text as written again now (its last line, when it was written, set to now by the
// holder's clock), at the same length.
std::string writtenAgain(std::string text);
// "process 4711 of user ann on lab-3 since 14:02:11 on 16/12/2026", or what is known of it.
std::string describeHolder(const Holder& h);

} // namespace rt::detail
