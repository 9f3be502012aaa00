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

Broken breakGone(int dirFd, const std::string& name, const Found& gone, int depth,
                 SysError& error) {
    const std::string breakName = name + "." + gone.key();
    Descriptor b;
    b.fd = makeExclusive(dirFd, breakName, O_WRONLY);
    if (b.fd < 0) {
        if (errno != EEXIST) {
            // The folder refuses this user a file (one it may only read, a disk turned
            // read-only): no save of this user's can be made there, lock or none.
            error = errnoError();
            return Broken::Failed;
        }
        // Another is breaking it, or was cut off doing so: its break file is judged as a lock.
        const Found other = look(dirFd, breakName);
        switch (other.is) {
        case Found::Is::Nothing:
            return Broken::Removed;
        case Found::Is::NeverLock:
            return Broken::Stuck;
        case Found::Is::Unseen:
            return Broken::Busy;
        case Found::Is::Lock:
            break;
        }
        if (depth >= MostBreakDepth || atWork(dirFd, breakName, other, false))
            return Broken::Busy;
        return breakGone(dirFd, breakName, other, depth + 1, error);
    }
    if (SysError e = writeAll(b.fd, holderText(newKey(), false)); e != SysError::None) {
        (void)removeLockFile(dirFd, breakName);
        error = e;
        return Broken::Failed;
    }
    // No other taker may remove it now: removed only while it is the file judged gone, unwritten
    // since (a holder that wrote it again meanwhile is at work).
    Broken out = Broken::Removed;
    const Found now = look(dirFd, name);
    if (now.there() && !unchanged(now, gone))
        out = Broken::Busy;
    else if (now.there() && removeLockFile(dirFd, name) != 0 && errno != ENOENT) {
        out = errno == EACCES || errno == EPERM ? Broken::Stuck : Broken::Failed;
        if (out == Broken::Failed)
            error = errnoError();
    }
    (void)removeLockFile(dirFd, breakName);
    return out;
}

void dropLeftBreakFiles(const Dir& folder, const std::vector<std::string>& names) {
    const std::string prefix = std::string(LockFileName) + ".";
    for (const std::string& name : names) {
        // Only the lock's own files: any other file of the folder is no break file, whatever
        // its age.
        if (!name.starts_with(prefix))
            continue;
        const Found f = look(folder.fd(), name);
        if (f.is == Found::Is::Lock && !atWork(folder.fd(), name, f, false))
            (void)removeLockFile(folder.fd(), name);
    }
}

} // namespace rt::detail
