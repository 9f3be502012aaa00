// SPDX-License-Identifier: GPL-3.0-or-later
// The rule of a folder's lock's life (lock_life.h says why it keeps programs apart).
#include "lock_life.h"

#include "disk_clock.h"
#include "file_identity.h"
#include "files_base.h"
#include "lock_clock.h"
#include "lock_heartbeat.h"
#include "process_table.h"
#include "save_times.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace rt {
namespace detail {
namespace {

// A lock is judged gone only on the share's clock read this recently: a server's clock set back
// since an earlier reading would make a lock at work look older than it is.
constexpr long long FreshClockMilliseconds = 1'000;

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
// where it can be read and the lock is not dated ahead of it. A lock at work is told at once
// from the clock learnt of the disk (no file made for it); one that looks gone is judged on the
// clock read afresh.
bool staleByTime(int dirFd, const std::string& name, const Found& f) {
    const long long stale = atWorkMilliseconds();
    const long long seenFor = unchangedFor(dirFd, name, f);
    const Time written = timeOf(f.st.st_mtim);
    enum class Age { Unknown, Ahead, Young, Old };
    const auto byShare = [&](long long within) {
        const std::optional<Time> now = diskNowAtLeast(f.st.st_dev, within);
        if (!now)
            return Age::Unknown;
        const long long age = leastAgeMilliseconds(written, *now);
        return age < -SharedTickSeconds * 1000 ? Age::Ahead : age < stale ? Age::Young : Age::Old;
    };
    Age age = byShare(DiskClockTrustMilliseconds);
    if (age == Age::Young)
        return false;
    if (age != Age::Ahead && byShare(FreshClockMilliseconds) == Age::Unknown && clockNowIn(dirFd))
        age = byShare(FreshClockMilliseconds);
    else if (age == Age::Old)
        age = byShare(FreshClockMilliseconds);
    // Dated ahead of the share's clock, or no clock to be had there: by how long it stood.
    if (age == Age::Ahead || age == Age::Unknown)
        return seenFor >= stale;
    return age == Age::Old;
}

// A holder of this machine whose process runs, and whose text says it holds its file by an
// open-file lock: whether it holds the very file found, in this folder. Only a look through the
// disk the holder made it on (the same disk's number) can tell: another view of the disk (a FUSE
// mount of the folder) keeps locks of its own, and there the process alone tells, as it does for
// a holder that says nothing of it (an earlier release) or whose disk refused the lock. A file no
// one holds is a copy of the holder's (a backup, a copy of the folder) or one it let go; a second
// name of its file (a copy by hard links) holds only the folder the lock was made in.
bool holdsThatFile(int dirFd, const std::string& name, const Found& found) {
    const FileLock& mine = found.holder.fileLock;
    if (mine.is != FileLock::Is::Held || found.st.st_dev != mine.dev)
        return true;
    const std::optional<bool> held = rangeHeld(dirFd, name, &found.st);
    if (!held)
        return true; // it cannot be told: held, and looked at again
    if (!*held)
        return false;
    struct stat folder {};
    return found.st.st_ino != mine.ino || ::fstat(dirFd, &folder) != 0 ||
           (folder.st_dev == mine.folderDev && folder.st_ino == mine.folderIno);
}

} // namespace

bool judgedByTime(const Holder& h, bool serverLocks) {
    return !h.known || (h.machine != thisMachine() && !(h.rangeLock && serverLocks));
}

bool atWork(int dirFd, const std::string& name, const Found& found, bool serverLocks) {
    if (found.is != Found::Is::Lock)
        return found.there(); // never judged gone
    const Holder& h = found.holder;
    if (h.known && h.machine == thisMachine()) {
        // This process's lock only while it holds that key: its keys are its own, whatever its
        // number was in an earlier process.
        if (h.pid == thisProcess())
            return heldHere(h.key);
        return processAlive(h.pid, h.started) && holdsThatFile(dirFd, name, found);
    }
    if (h.known && h.rangeLock && serverLocks)
        if (const std::optional<bool> held = rangeHeld(dirFd, name, nullptr))
            return *held;
    // Gone by time; its taker looks again before it removes it (lock_break.cpp).
    return !staleByTime(dirFd, name, found);
}

} // namespace detail
} // namespace rt
