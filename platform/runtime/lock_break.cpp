// SPDX-License-Identifier: GPL-3.0-or-later
// Break files: one taker at a time removes a lock judged gone.
#include "lock_break.h"

#include "process_table.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace rt::detail {
namespace {

// A break file left in the way is made again once it is removed, as often as a taker's walk
// makes its lock again: one that goes on finding another's meanwhile leaves it to the next try.
constexpr int MostBreakTries = 8;

// `chain`: the names broken on the way here. Keys are never given twice, so a name met again is
// of files made to stand in one another's way, not by takers: left to whoever made them.
std::optional<Taken> breakAlong(int dirFd, const std::string& name, const Found& gone,
                                std::vector<std::string>& chain, SysError& error) {
    const std::string breakName = breakFileName(gone);
    chain.push_back(name);
    if (std::find(chain.begin(), chain.end(), breakName) != chain.end())
        return Taken::Busy;
    Descriptor b;
    for (int tries = 0; (b.fd = makeExclusive(dirFd, breakName, O_WRONLY)) < 0; ++tries) {
        if (errno != EEXIST) {
            // The folder refuses this user a file (one it may only read, a disk turned
            // read-only): no save of this user's can be made there, lock or none.
            error = errnoError();
            return Taken::Failed;
        }
        if (tries == MostBreakTries)
            return Taken::Busy;
        // Another is breaking it, or was cut off doing so: its break file is judged as a lock,
        // and one whose maker is gone is broken in turn.
        const Found other = look(dirFd, breakName);
        switch (other.is) {
        case Found::Is::Nothing:
            continue;
        case Found::Is::NeverLock:
            return Taken::NeverLock;
        case Found::Is::Unseen:
            return Taken::Busy;
        case Found::Is::Lock:
            break;
        }
        if (atWork(dirFd, breakName, other, false))
            return Taken::Busy;
        if (std::optional<Taken> t = breakAlong(dirFd, breakName, other, chain, error))
            return t;
    }
    if (SysError e = writeAll(b.fd, holderText(newKey(), false)); e != SysError::None) {
        (void)removeLockFile(dirFd, breakName);
        error = e;
        return Taken::Failed;
    }
    // No other taker may remove it now: removed only while it is the file judged gone, unwritten
    // since (a holder that wrote it again meanwhile is at work).
    std::optional<Taken> out;
    const Found now = look(dirFd, name);
    if (now.there() && !unchanged(now, gone))
        out = Taken::Busy;
    else if (now.there() && removeLockFile(dirFd, name) != 0 && errno != ENOENT) {
        out = errno == EACCES || errno == EPERM ? Taken::Stuck : Taken::Failed;
        if (out == Taken::Failed)
            error = errnoError();
    }
    (void)removeLockFile(dirFd, breakName);
    return out;
}

} // namespace

bool mayRemove(int dirFd, const struct stat& file) {
    struct stat st {};
    const uid_t me = thisUser();
    return !(::fstat(dirFd, &st) == 0 && (st.st_mode & S_ISVTX) != 0 && me != 0 &&
             file.st_uid != me && st.st_uid != me);
}

std::optional<Taken> breakGone(int dirFd, const std::string& name, const Found& gone,
                               SysError& error) {
    std::vector<std::string> chain;
    return breakAlong(dirFd, name, gone, chain, error);
}

Holding whatHolds(int dirFd, bool serverLocks) {
    Holding h;
    h.name = LockFileName;
    h.lock = h.found = look(dirFd, LockFileName);
    const auto judge = [&](bool serverLocksThere) {
        switch (h.found.is) {
        case Found::Is::Nothing:
            return Holding::By::Nothing;
        case Found::Is::Unseen:
            return Holding::By::Holder;
        case Found::Is::NeverLock:
            return Holding::By::NeverLock;
        case Found::Is::Lock:
            break;
        }
        if (atWork(dirFd, h.name, h.found, serverLocksThere))
            return Holding::By::Holder;
        return mayRemove(dirFd, h.found.st) ? Holding::By::Gone : Holding::By::Stuck;
    };
    h.by = judge(serverLocks);
    // A lock whose holder is gone is taken over, unless a break file stands in the way: one whose
    // maker is gone is broken in turn.
    std::vector<std::string> chain{h.name};
    while (h.by == Holding::By::Gone) {
        const std::string breakName = breakFileName(h.found);
        if (std::find(chain.begin(), chain.end(), breakName) != chain.end())
            break;
        Found f = look(dirFd, breakName);
        if (!f.there())
            break;
        h.name = breakName;
        h.found = std::move(f);
        const Holding::By by = judge(false);
        h.by = by == Holding::By::Holder ? Holding::By::Taker : by;
        chain.push_back(breakName);
    }
    if (h.by == Holding::By::Gone) {
        h.name = LockFileName;
        h.found = h.lock;
    }
    return h;
}

void dropLeftBreakFiles(const Dir& folder, const std::vector<std::string>& names) {
    // Where the folder lets each user remove only their own files, another user's break file is
    // no look's worth: a plain look at its owner, which the listing has mostly brought already,
    // leaves it.
    struct stat dir {};
    const uid_t me = thisUser();
    const bool keepsOthers = ::fstat(folder.fd(), &dir) == 0 && (dir.st_mode & S_ISVTX) != 0 &&
                             me != 0 && dir.st_uid != me;
    for (const std::string& name : names) {
        // Only the lock's own files: any other file of the folder is no break file, whatever
        // its age.
        if (!isBreakFileName(name))
            continue;
        struct stat st {};
        if (keepsOthers && (::fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
                            st.st_uid != me))
            continue;
        const Found f = look(folder.fd(), name);
        if (f.is == Found::Is::Lock && !atWork(folder.fd(), name, f, false))
            (void)removeLockFile(folder.fd(), name);
    }
}

} // namespace rt::detail
