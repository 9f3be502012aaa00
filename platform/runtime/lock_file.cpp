// SPDX-License-Identifier: GPL-3.0-or-later
// Taking, keeping and letting go of a folder's lock file.
#include "lock_file.h"

#include "files_testing.h"
#include "lock_break.h"
#include "lock_heartbeat.h"
#include "lock_life.h"
#include "process_table.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace rt {
namespace detail {
namespace {

std::atomic<testing::LockTryFunction> lockTry{nullptr};

// Made where none stands, the holder's text in it: the byte-range lock first, so that a reader
// that finds the text saying so finds the lock held.
int makeLock(int dirFd, bool serverLocks, const std::string& key, long long pid,
             std::string& text, SysError& error) {
    const int fd = makeExclusive(dirFd, LockFileName, O_RDWR, 0444);
    if (fd < 0)
        return -1;
    bool range = false;
    if (serverLocks) {
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        range = ::fcntl(fd, F_OFD_SETLK, &whole) == 0;
    }
    text = holderText(key, range, pid);
    if (SysError e = writeAll(fd, text); e != SysError::None) {
        ::close(fd);
        (void)::unlinkat(dirFd, LockFileName, 0);
        error = e;
        errno = 0;
        return -2;
    }
    return fd;
}

} // namespace

LockFile::~LockFile() {
    release();
}

LockFile::Taken LockFile::take(const Dir& folder, bool share, bool serverLocks) {
    release();
    share_ = share;
    error_ = SysError::None;
    holder_ = {};
    foreign_ = false;
    const std::string name = LockFileName;
    if (const testing::LockTryFunction t = lockTry.load())
        t(folder.fd());
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string key = newKey();
        std::string text;
        const int fd = makeLock(folder.fd(), serverLocks, key, thisProcess(), text, error_);
        if (fd == -2)
            return Taken::Failed;
        if (fd >= 0) {
            fd_ = fd;
            dirFd_ = folder.fd();
            seen_ = false;
            key_ = key;
            holdAndBeat(fd_, key_, std::move(text));
            return Taken::Held;
        }
        if (errno != EEXIST) {
            error_ = errnoError();
            return Taken::Failed;
        }
        const Found found = look(folder.fd(), name);
        if (!found.there)
            continue; // let go meanwhile
        holder_ = found.holder;
        if (!found.plain) {
            foreign_ = true; // a link, or a file with a second name: no program's to remove
            return Taken::Stuck;
        }
        const Holder& h = found.holder;
        if (h.known && h.machine == thisMachine() && h.pid == thisProcess() && heldHere(h.key))
            return Taken::Here;
        if (atWork(folder.fd(), name, found, serverLocks))
            return Taken::Busy;
        switch (breakGone(folder.fd(), name, found, 0, error_)) {
        case Broken::Removed:
            continue;
        case Broken::Busy:
            return Taken::Busy;
        case Broken::Stuck:
            return Taken::Stuck;
        case Broken::Failed:
            return Taken::Failed;
        }
    }
    return Taken::Busy;
}

// Whether the name still stands for the file this holder made: the same file at the same times
// (a share that numbers files by their path gives a taker's new lock the old number, never its
// times), or where the two looks disagree, a text bearing this holder's key. Through a share,
// the text alone: its client answers a look at a name from what it keeps of the name for a
// while (a FUSE mount a second, sshfs longer), and a name another machine removed or took since
// still looks like this holder's file; the file's text is read from the server.
bool LockFile::ownsName() const {
    struct stat named {};
    if (!share_ && ::fstatat(dirFd_, LockFileName, &named, AT_SYMLINK_NOFOLLOW) == 0) {
        if (seen_ && sameFileAt(mine_, named))
            return true;
        seen_ = ::fstat(fd_, &mine_) == 0;
        if (seen_ && sameFileAt(mine_, named))
            return true;
    }
    const Found now = look(dirFd_, LockFileName);
    return now.there && now.holder.known && now.holder.key == key_;
}

bool LockFile::stillHeld() const {
    return fd_ >= 0 && ownsName();
}

void LockFile::release() {
    if (fd_ < 0)
        return;
    letGo(fd_);
    // The holder's own step: where another took it for gone meanwhile and made its own, that
    // one is left alone.
    if (ownsName())
        (void)::unlinkat(dirFd_, LockFileName, 0);
    ::close(std::exchange(fd_, -1));
    dirFd_ = -1;
    seen_ = false;
    key_.clear();
}

std::optional<Holder> lockHolder(const Dir& folder) {
    const Found f = look(folder.fd(), LockFileName);
    if (!f.there)
        return std::nullopt;
    return f.holder;
}

} // namespace detail

namespace testing {

LockTryFunction setLockTry(LockTryFunction f) {
    return detail::lockTry.exchange(f);
}

bool takeLockAs(const std::string& folder, long long pid) {
    detail::Dir d;
    if (d.open(folder) != SysError::None)
        return false;
    // As a program takes it: a lock whose holder is gone is taken over.
    for (int attempt = 0; attempt < 8; ++attempt) {
        SysError e = SysError::None;
        std::string text;
        const int fd = detail::makeLock(d.fd(), false, detail::newKey(), pid, text, e);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
        if (fd == -2 || errno != EEXIST)
            return false;
        const detail::Found found = detail::look(d.fd(), detail::LockFileName);
        if (found.there && (!found.plain || detail::atWork(d.fd(), detail::LockFileName, found,
                                                           false)))
            return false;
        if (found.there &&
            detail::breakGone(d.fd(), detail::LockFileName, found, 0, e) != detail::Broken::Removed)
            return false;
    }
    return false;
}

void dropLockAs(const std::string& folder, long long pid) {
    detail::Dir d;
    if (d.open(folder) != SysError::None)
        return;
    const detail::Found f = detail::look(d.fd(), detail::LockFileName);
    if (f.there && f.holder.known && f.holder.pid == pid)
        (void)::unlinkat(d.fd(), detail::LockFileName, 0);
}

} // namespace testing

} // namespace rt
