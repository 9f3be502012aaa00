// SPDX-License-Identifier: GPL-3.0-or-later
// The rule of a folder's lock's life (lock_life.h says why it keeps programs apart).
#include "lock_life.h"

#include "file_identity.h"
#include "lock_clock.h"
#include "lock_heartbeat.h"
#include "files_base.h"
#include "files_testing.h"
#include "process_table.h"
#include "save_times.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace rt {
namespace detail {
namespace {

// The share's clock now, read off a file made there and removed at once; nullopt where none
// can be made (a folder this user may only read). It is named as a break file of a key no
// lock has, with its maker's text, so that one left by a cut-off program goes as break files go.
std::optional<Time> shareNow(int dirFd) {
    const std::string name = std::string(LockFileName) + "." + newKey();
    Descriptor d;
    d.fd = ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                    0444);
    if (d.fd < 0)
        return std::nullopt;
    struct stat st {};
    const bool read = writeAll(d.fd, holderText(newKey(), false)) == SysError::None &&
                      ::fstat(d.fd, &st) == 0;
    (void)::unlinkat(dirFd, name.c_str(), 0);
    return read ? std::optional(timeOf(st.st_mtim)) : std::nullopt;
}

// How long this run has seen a file unchanged: one entry a folder and name, so that a lock
// written again and again takes no more room.
std::mutex seenMutex;
struct Seen {
    std::string what;
    long long since = 0;
};
std::map<std::string, Seen> seen;
long long unchangedFor(int dirFd, const std::string& name, const Found& f) {
    struct stat dir {};
    (void)::fstat(dirFd, &dir);
    const std::string where =
        std::to_string(dir.st_dev) + ":" + std::to_string(dir.st_ino) + "/" + name;
    char what[160];
    std::snprintf(what, sizeof what, "%s %llu %llu %lld.%ld %lld.%ld", f.key().c_str(),
                  static_cast<unsigned long long>(f.st.st_ino),
                  static_cast<unsigned long long>(f.st.st_size),
                  static_cast<long long>(f.st.st_mtim.tv_sec), f.st.st_mtim.tv_nsec,
                  static_cast<long long>(f.st.st_ctim.tv_sec), f.st.st_ctim.tv_nsec);
    const long long now = lockClockMilliseconds();
    const std::lock_guard<std::mutex> hold(seenMutex);
    if (seen.size() > 256 && !seen.contains(where))
        seen.clear(); // a run that met this many folders' locks judges them afresh
    Seen& s = seen[where];
    if (s.what != what)
        s = {what, now};
    return now - s.since;
}

// Judged by time: gone once unwritten for the time a save is at work, by the share's clock
// where it can be read and the lock is not dated ahead of it.
bool staleByTime(int dirFd, const std::string& name, const Found& f) {
    const long long stale = atWorkMilliseconds();
    const long long seenFor = unchangedFor(dirFd, name, f);
    if (const std::optional<Time> now = shareNow(dirFd)) {
        const long long age = leastAgeMilliseconds(timeOf(f.st.st_mtim), *now);
        if (age >= -SharedTickSeconds * 1000)
            return age >= stale;
    }
    return seenFor >= stale;
}

// Where the server keeps the holder's write lock: a probe for a read lock meets only that
// (only a writer of the file could take it, and its holder alone may write it).
std::optional<bool> rangeHeld(int dirFd, const std::string& name) {
    Descriptor d;
    d.fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct flock probe {};
    probe.l_type = F_RDLCK;
    probe.l_whence = SEEK_SET;
    if (d.fd < 0 || ::fcntl(d.fd, F_OFD_GETLK, &probe) != 0)
        return std::nullopt;
    return probe.l_type == F_WRLCK;
}

} // namespace

std::string Found::key() const {
    if (holder.known)
        return holder.key;
    const std::string id = std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) +
                           "." + std::to_string(st.st_mtim.tv_nsec) + " " +
                           std::to_string(st.st_ino);
    return hex16(checksum(id));
}

Found look(int dirFd, const std::string& name) {
    Found f;
    Descriptor d;
    d.fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (d.fd < 0) {
        // A link under the name, or a file no one may read (a lock file is readable by all):
        // there, and no program's lock.
        f.there = errno != ENOENT;
        return f;
    }
    f.there = true;
    // Removed between the open and the look (its remover let it go): no longer there. A share's
    // client that looks at an open file by its name (sshfs) finds no such file rather than one
    // of no names, and NFS a file its server no longer has.
    if (::fstat(d.fd, &f.st) != 0) {
        f.there = errno != ENOENT && errno != ESTALE;
        return f;
    }
    if (f.st.st_nlink == 0) {
        f.there = false;
        return f;
    }
    if (!S_ISREG(f.st.st_mode) || f.st.st_nlink != 1)
        return f;
    f.plain = true;
    if (f.st.st_size > static_cast<off_t>(MaxLockBytes))
        return f;
    char text[MaxLockBytes];
    std::size_t got = 0;
    for (ssize_t n; got < sizeof text && (n = readSome(d.fd, text + got, sizeof text - got)) > 0;)
        got += static_cast<std::size_t>(n);
    f.holder = parseHolder(std::string_view(text, got));
    return f;
}

bool sameFileAt(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

bool unchanged(const Found& a, const Found& b) {
    return a.there && b.there && a.plain && b.plain && a.key() == b.key() &&
           sameFileAt(a.st, b.st);
}

bool judgedByTime(const Holder& h, bool serverLocks) {
    return !h.known || (h.machine != thisMachine() && !(h.rangeLock && serverLocks));
}

bool atWork(int dirFd, const std::string& name, const Found& found, bool serverLocks) {
    const Holder& h = found.holder;
    if (h.known && h.machine == thisMachine()) {
        // This process's lock only while it holds that key: its keys are its own, whatever its
        // number was in an earlier process.
        if (h.pid == thisProcess())
            return heldHere(h.key);
        return processAlive(h.pid, h.started);
    }
    if (h.known && h.rangeLock && serverLocks)
        if (const std::optional<bool> held = rangeHeld(dirFd, name))
            return *held;
    // Gone by time; its taker looks again before it removes it (lock_break.cpp).
    return !staleByTime(dirFd, name, found);
}

} // namespace detail
} // namespace rt
