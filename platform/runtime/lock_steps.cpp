// SPDX-License-Identifier: GPL-3.0-or-later
// The steps on a folder's lock files.
#include "lock_steps.h"

#include "file_identity.h"
#include "files_base.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace rt {
namespace detail {
namespace {
std::atomic<testing::LockStepFunction> stepHook{nullptr};
std::atomic<testing::LockLookFunction> lookHook{nullptr};
} // namespace

int refusedStep(testing::LockStep step, int dirFd, const char* name) {
    const testing::LockStepFunction f = stepHook.load();
    const int e = f ? f(step, dirFd, name) : 0;
    if (e != 0)
        errno = e;
    return e;
}

// A share's client answers a look from what it last saw of the file for a while (a FUSE mount a
// second): a lock written since through another machine's view of the share would show the size
// it had then, and be read as empty (a lock that cannot be read), at the times it had then. So
// every look at a lock asks for the file as the disk has it now.
int lookAt(int dirFd, const char* name, int fd, struct stat* st, bool fresh) {
    if (lookFresh(dirFd, name, fd, false, st, fresh) != 0)
        return -1;
    if (const testing::LockLookFunction f = lookHook.load())
        f(dirFd, name, fd < 0, st);
    return 0;
}

int makeExclusive(int dirFd, const std::string& name, int flags) {
    for (int tries = 0;; ++tries) {
        const int fd = refusedStep(testing::LockStep::Create, dirFd, name.c_str()) != 0
                           ? -1
                           : ::openat(dirFd, name.c_str(),
                                      O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | flags, 0444);
        if (fd >= 0) {
            // Made through the maker's umask: one of 077 would leave it unreadable to every
            // other user, who could then not tell whose it is. A disk without the system's
            // rights refuses or ignores the change, and shows every file readable anyway.
            (void)::fchmod(fd, 0444);
            return fd;
        }
        if (errno != EPERM)
            return -1;
        struct stat st {};
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            errno = EEXIST;
            return -1;
        }
        if (tries == 1) {
            errno = EPERM;
            return -1;
        }
    }
}

std::string Found::key() const {
    if (holder.known)
        return holder.key;
    const std::string id = std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) +
                           "." + std::to_string(st.st_mtim.tv_nsec) + " " +
                           std::to_string(st.st_ino);
    return hex16(checksum(id));
}

Found look(int dirFd, const std::string& name, bool fresh) {
    using testing::LockStep;
    Found f;
    Descriptor d;
    d.fd = refusedStep(LockStep::Open, dirFd, name.c_str()) != 0
               ? -1
               : ::openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (d.fd < 0) {
        if (errno == ENOENT)
            return f;
        // Not to be opened: a link, or a file this user may not read (a lock made under a umask
        // of 077 by an earlier release, a second name of another user's file). Its look needs no
        // read right. Any other refusal is the share's failing: looked at again.
        if (errno != ELOOP && errno != EACCES && errno != EPERM && errno != ENXIO) {
            f.is = Found::Is::Unseen;
            return f;
        }
        if (refusedStep(LockStep::Look, dirFd, name.c_str()) != 0 ||
            lookAt(dirFd, name.c_str(), -1, &f.st, fresh) != 0) {
            f.is = errno == ENOENT ? Found::Is::Nothing : Found::Is::Unseen;
            return f;
        }
        f.is = S_ISREG(f.st.st_mode) ? Found::Is::Lock : Found::Is::NeverLock;
        return f;
    }
    // Removed between the open and the look (its remover let it go): no longer there. A share's
    // client that looks at an open file by its name (sshfs) finds no such file rather than one
    // of no names, and NFS a file its server no longer has.
    if (refusedStep(LockStep::Look, dirFd, name.c_str()) != 0 ||
        lookAt(dirFd, name.c_str(), d.fd, &f.st, fresh) != 0) {
        f.is = errno == ENOENT || errno == ESTALE ? Found::Is::Nothing : Found::Is::Unseen;
        return f;
    }
    if (f.st.st_nlink == 0)
        return f;
    if (!S_ISREG(f.st.st_mode)) {
        f.is = Found::Is::NeverLock;
        return f;
    }
    f.is = Found::Is::Lock;
    if (f.st.st_size > static_cast<off_t>(MaxLockBytes))
        return f; // no holder's text: judged by its times
    char text[MaxLockBytes];
    std::size_t got = 0;
    for (ssize_t n; got < sizeof text;) {
        n = refusedStep(LockStep::Read, dirFd, name.c_str()) != 0
                ? -1
                : readSome(d.fd, text + got, sizeof text - got);
        if (n < 0) {
            f.is = errno == ENOENT || errno == ESTALE ? Found::Is::Nothing : Found::Is::Unseen;
            return f;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    f.holder = parseHolder(std::string_view(text, got));
    return f;
}

bool sameFileAt(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

bool unchanged(const Found& a, const Found& b) {
    return a.is == Found::Is::Lock && b.is == Found::Is::Lock && a.key() == b.key() &&
           sameFileAt(a.st, b.st);
}

int holdRange(int dirFd, const char* name, int fd) {
    if (refusedStep(testing::LockStep::RangeLock, dirFd, name) != 0)
        return -1;
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &whole);
}

std::optional<bool> rangeHeld(int dirFd, const std::string& name, const struct stat* seen) {
    Descriptor d;
    d.fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct flock probe {};
    probe.l_type = F_RDLCK;
    probe.l_whence = SEEK_SET;
    struct stat opened {};
    if (d.fd < 0 || refusedStep(testing::LockStep::RangeLock, dirFd, name.c_str()) != 0 ||
        (seen && (::fstat(d.fd, &opened) != 0 || opened.st_dev != seen->st_dev ||
                  opened.st_ino != seen->st_ino)) ||
        ::fcntl(d.fd, F_OFD_GETLK, &probe) != 0)
        return std::nullopt;
    return probe.l_type == F_WRLCK;
}

int removeLockFile(int dirFd, const std::string& name) {
    if (refusedStep(testing::LockStep::Remove, dirFd, name.c_str()) != 0)
        return -1;
    return ::unlinkat(dirFd, name.c_str(), 0);
}

std::string breakFileName(const Found& gone) {
    return (std::string(LockFileName) + ".") + gone.key();
}

std::string spareBreakFileName() {
    return (std::string(LockFileName) + ".") + newKey();
}

bool isBreakFileName(std::string_view name) {
    return name.starts_with((std::string(LockFileName) + "."));
}

} // namespace detail

namespace testing {
LockStepFunction setLockSteps(LockStepFunction f) {
    return detail::stepHook.exchange(f);
}
LockLookFunction setLockLooks(LockLookFunction f) {
    return detail::lookHook.exchange(f);
}
} // namespace testing

} // namespace rt
