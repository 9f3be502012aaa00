// SPDX-License-Identifier: GPL-3.0-or-later
// Taking, keeping and letting go of a folder's lock file.
#include "lock_file.h"

#include "disk_clock.h"
#include "file_group_notices.h"
#include "files_testing.h"
#include "lock_break.h"
#include "lock_clock.h"
#include "lock_heartbeat.h"
#include "lock_life.h"
#include "process_table.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace rt {
namespace detail {
namespace {

std::atomic<testing::LockTryFunction> lockTry{nullptr};

// A lock made: its descriptor, its text and its file as written, and the lock's clock just
// before it was.
struct Made {
    int fd = -1;
    std::string key, text;
    struct stat st {};
    long long at = 0;
    bool hidden = false; // refused: others could not have read it (st: as it showed)
};

// Whether this user may open the file under `name` to read it (any failure but a refusal of
// the right counts as may).
bool readable(int dirFd, const char* name) {
    Descriptor d;
    d.fd = refusedStep(testing::LockStep::Open, dirFd, name) != 0
               ? -1
               : ::openat(dirFd, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    return d.fd >= 0 || (errno != EACCES && errno != EPERM);
}

// Made where none stands, the holder's text in it: its open-file lock first, so that a reader
// that finds the text saying so finds the lock held. -1 with errno where the name is taken or
// the folder refuses the file; -2 where it was made but could not be written (error), or shows
// as another user's file that neither its maker nor any other user may read (a share that gives
// the files it makes to another user and will not let their rights be set, under a umask that
// keeps them from others: its maker could not know it for its own, nor anyone tell whose it is),
// and is gone again; -3 where it was removed before its text was in.
int makeLock(int dirFd, bool serverLocks, long long pid, Made& made, SysError& error) {
    made.at = lockClockMilliseconds();
    const int fd = makeExclusive(dirFd, LockFileName, O_RDWR);
    if (fd < 0)
        return -1;
    // Held through this very open file: a copy of the lock, or the lock once this holder closed
    // it, is held by no one. Where the server keeps such locks for every machine, the text says
    // so for them too; a disk that refuses it is said to. A lock made in another process's name
    // (the tests' other program) says nothing of it, as an earlier release's.
    FileLock held;
    struct stat file {};
    struct stat folder {};
    if (pid == thisProcess()) {
        held.is = FileLock::Is::Refused;
        if (holdRange(dirFd, LockFileName, fd) == 0 && ::fstat(fd, &file) == 0 &&
            ::fstat(dirFd, &folder) == 0)
            held = {FileLock::Is::Held, file.st_dev, file.st_ino, folder.st_dev, folder.st_ino};
    }
    const bool range = serverLocks && held.is == FileLock::Is::Held;
    made.key = newKey();
    made.text = holderText(made.key, range, pid, held);
    SysError e = writeAll(fd, made.text);
    // The file as written: the holder's later looks at its name compare with it, and its time
    // is the share's clock now.
    if (e == SysError::None && lookAt(dirFd, LockFileName, fd, &made.st) != 0)
        e = errnoError();
    const bool hidden = e == SysError::None && made.st.st_uid != thisUser() &&
                        (made.st.st_mode & S_IROTH) == 0 && !readable(dirFd, LockFileName);
    if (e != SysError::None || hidden) {
        // Removed since it was made, as a share's client answers for an open file whose name is
        // gone: its maker stalled past the lock's time before its text was in, and a taker
        // judged the empty lock gone. Whatever stands under the name now is another's.
        const bool removed = !hidden && (errno == ENOENT || errno == ESTALE);
        ::close(fd);
        if (removed)
            return -3;
        (void)removeLockFile(dirFd, LockFileName);
        error = hidden ? SysError::PermissionDenied : e;
        made.hidden = hidden;
        errno = 0;
        return -2;
    }
    learnDiskTime(made.st.st_dev, made.st.st_mtim);
    made.fd = fd;
    return fd;
}

// Of a lock refused as one others could not read: the share's rights, and that nothing was left.
void tellHidden(const Dir& folder, const struct stat& st) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(st.st_mode & 0777));
    const std::string whose =
        st.st_uid == thisUser() ? "this user's" : "user " + shown(userName(st.st_uid)) + "'s";
    queueNotice("The files of " + shown(folder.path().string()) +
                " were not saved: the folder's lock file (" +
                shown((folder / LockFileName).string()) + ") was made there as " + whose +
                " with rights " + mode +
                ", and the disk would not let them be set so that every user may read it. "
                "Neither this program nor any other could have told whose lock it is, so it was "
                "removed again. "
                "Ask whoever mounted the share to mount it so that each file keeps its maker's "
                "user and rights, then save again.");
}

// One taker's walk at a folder's lock: made where none stands; else what stands is judged, and
// a lock judged gone is broken and made again. `pid`: the process the lock is made for.
Taken walk(int dirFd, bool serverLocks, long long pid, Made& made, Found& found, SysError& error) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = makeLock(dirFd, serverLocks, pid, made, error);
        if (fd >= 0)
            return Taken::Held;
        if (fd == -3)
            continue; // taken for gone meanwhile: the name is looked at again
        if (fd == -2)
            return Taken::Failed;
        if (errno != EEXIST) {
            error = errnoError();
            return Taken::Failed;
        }
        found = look(dirFd, LockFileName);
        switch (found.is) {
        case Found::Is::Nothing:
            continue; // let go meanwhile
        case Found::Is::Unseen:
            return Taken::Busy;
        case Found::Is::NeverLock:
            return Taken::NeverLock;
        case Found::Is::Lock:
            break;
        }
        const Holder& h = found.holder;
        if (h.known && h.machine == thisMachine() && h.pid == thisProcess() && heldHere(h.key))
            return Taken::Here;
        if (atWork(dirFd, LockFileName, found, serverLocks))
            return Taken::Busy;
        if (const std::optional<Taken> t = breakGone(dirFd, LockFileName, found, error))
            return *t;
    }
    return Taken::Busy;
}

} // namespace

LockFile::~LockFile() {
    release();
}

Taken LockFile::take(const Dir& folder, bool share, bool serverLocks) {
    release();
    share_ = share;
    error_ = SysError::None;
    found_ = {};
    if (const testing::LockTryFunction t = lockTry.load())
        t(folder.fd());
    Made made;
    const Taken t = walk(folder.fd(), serverLocks, thisProcess(), made, found_, error_);
    if (made.hidden)
        tellHidden(folder, made.st);
    if (t == Taken::Held) {
        fd_ = made.fd;
        dirFd_ = folder.fd();
        mine_ = made.st;
        seen_ = true;
        key_ = std::move(made.key);
        holdAndBeat(fd_, key_, std::move(made.text), made.at);
    }
    return t;
}

// Whether the name still stands for the file this holder made: the same file at the same times
// (a share that numbers files by their path gives a taker's new lock the old number, never its
// times), or where the two looks disagree, a text bearing this holder's key. Through a share,
// the text alone: its client answers a look at a name from what it keeps of the name for a
// while (a FUSE mount a second, sshfs longer), and a name another machine removed or took since
// still looks like this holder's file; the file's text is read from the server. A look that
// fails says nothing either way: the name is looked at again, and only a lock seen to be
// another's, or no lock, is taken as lost. Its own lock is one its holder could read back (a
// lock others could not read is never made: makeLock).
bool LockFile::ownsName() const {
    for (int looks = 0; looks < 3; ++looks) {
        struct stat named {};
        if (!share_ && lookAt(dirFd_, LockFileName, -1, &named) == 0) {
            if (seen_ && sameFileAt(mine_, named))
                return true;
            seen_ = lookAt(dirFd_, LockFileName, fd_, &mine_) == 0;
            if (seen_ && sameFileAt(mine_, named))
                return true;
        }
        const Found now = look(dirFd_, LockFileName, false);
        if (now.is != Found::Is::Unseen) {
            lookFailed_ = SysError::FolderBusy;
            return now.is == Found::Is::Lock && now.holder.known && now.holder.key == key_;
        }
        lookFailed_ = errnoError();
        if (lookFailed_ == SysError::None || lookFailed_ == SysError::FileNotFound)
            lookFailed_ = SysError::DeviceUnavailable; // a share that stopped answering
    }
    return false;
}

bool LockFile::stillHeld() const {
    return fd_ >= 0 && ownsName();
}

void LockFile::release() {
    if (fd_ < 0)
        return;
    letGo(fd_);
    // The holder's own step: where another took it for gone meanwhile and made its own, that
    // one is left alone. A removal the share fails once is asked again; one that fails still
    // leaves a lock no one holds, which this machine's programs take over at once.
    if (ownsName() && removeLockFile(dirFd_, LockFileName) != 0 && errno != ENOENT)
        (void)removeLockFile(dirFd_, LockFileName);
    ::close(std::exchange(fd_, -1));
    dirFd_ = -1;
    seen_ = false;
    key_.clear();
}

Found lockFound(const Dir& folder) {
    return look(folder.fd(), LockFileName);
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
    detail::Made made;
    detail::Found found;
    SysError e = SysError::None;
    if (detail::walk(d.fd(), false, pid, made, found, e) != detail::Taken::Held)
        return false;
    ::close(made.fd);
    return true;
}

void dropLockAs(const std::string& folder, long long pid) {
    detail::Dir d;
    if (d.open(folder) != SysError::None)
        return;
    const detail::Found f = detail::lockFound(d);
    if (f.holder.known && f.holder.pid == pid)
        (void)detail::removeLockFile(d.fd(), detail::LockFileName);
}

} // namespace testing

} // namespace rt
