// SPDX-License-Identifier: GPL-3.0-or-later
// Break files: one taker at a time removes a lock judged gone.
#include "lock_break.h"

#include "process_table.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rt::detail {
namespace {

// Break files of break files are made only where a taker was cut off while breaking; a chain
// longer than this is no taker's.
constexpr int MostBreakDepth = 2;

} // namespace

int makeExclusive(int dirFd, const std::string& name, int flags, mode_t mode) {
    for (int tries = 0;; ++tries) {
        const int fd = ::openat(dirFd, name.c_str(), O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | flags,
                                mode);
        if (fd >= 0 || errno != EPERM)
            return fd;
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

Broken breakGone(int dirFd, const std::string& name, const Found& gone, int depth,
                 SysError& error) {
    const std::string breakName = name + "." + gone.key();
    Descriptor b;
    b.fd = makeExclusive(dirFd, breakName, O_WRONLY, 0444);
    if (b.fd < 0) {
        if (errno == EACCES || errno == EPERM || errno == EROFS)
            return Broken::Stuck;
        if (errno != EEXIST) {
            error = errnoError();
            return Broken::Failed;
        }
        // Another is breaking it, or was cut off doing so: its break file is judged as a lock.
        const Found other = look(dirFd, breakName);
        if (!other.there)
            return Broken::Removed;
        if (!other.plain)
            return Broken::Stuck;
        if (depth >= MostBreakDepth || atWork(dirFd, breakName, other, false))
            return Broken::Busy;
        const Broken under = breakGone(dirFd, breakName, other, depth + 1, error);
        return under;
    }
    if (SysError e = writeAll(b.fd, holderText(newKey(), false)); e != SysError::None) {
        (void)::unlinkat(dirFd, breakName.c_str(), 0);
        error = e;
        return Broken::Failed;
    }
    // No other taker may remove it now: removed only while it is the file judged gone, unwritten
    // since (a holder that wrote it again meanwhile is at work).
    Broken out = Broken::Removed;
    const Found now = look(dirFd, name);
    if (now.there && !unchanged(now, gone))
        out = Broken::Busy;
    else if (now.there && ::unlinkat(dirFd, name.c_str(), 0) != 0 && errno != ENOENT) {
        out = errno == EACCES || errno == EPERM ? Broken::Stuck : Broken::Failed;
        if (out == Broken::Failed)
            error = errnoError();
    }
    (void)::unlinkat(dirFd, breakName.c_str(), 0);
    return out;
}

void dropLeftBreakFiles(const Dir& folder, const std::vector<std::string>& names) {
    const std::string prefix = std::string(LockFileName) + ".";
    for (const std::string& name : names) {
        if (!name.starts_with(prefix))
            continue;
        const Found f = look(folder.fd(), name);
        if (f.plain && !atWork(folder.fd(), name, f, false))
            (void)::unlinkat(folder.fd(), name.c_str(), 0);
    }
}

} // namespace rt::detail
