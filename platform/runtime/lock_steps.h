// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the file operations only, the lowest room of a folder's lock: the steps on its files (the
// lock, break files and clock files) that every taker, holder and judge goes through. A file is
// made only by exclusive create, readable by all whatever its maker's umask; what stands under a
// name is looked at once and named for what it is; two looks are compared. Each step on a lock's
// file goes through the tests' hook (files_testing.h: setLockSteps), so that a test can answer it
// as a share does.
#pragma once
#include "files_testing.h"
#include "lock_text.h"

#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace rt::detail {

// How a take of a folder's lock came out.
enum class Taken {
    Held, // this program holds it
    Busy, // another holds it or takes it over (LockFile::found() says what stands under the
          // lock's name), or a look failed: a wait may end it
    // Nothing ends by waiting, until someone clears what stands there:
    NeverLock, // what can never be a lock stands under its name or a break file's (a folder, a
               // link, a pipe)
    Stuck,     // it, or a break file in the way, is of one gone, and this user may not remove it
               // (a sticky folder)
    Here,      // this process holds it already (a save on another thread)
    Failed,    // the folder refuses the file (LockFile::error())
};

// The answer a test set for a step (errno set to it), or 0: the step is to be taken.
int refusedStep(testing::LockStep step, int dirFd, const char* name);
// A look at a lock's file through its descriptor (fd >= 0) or by its name, as a test may show it
// (setLockLooks), asked of the disk afresh as every fresh look is (lookFresh), unless `fresh` is
// false; a name's link is not followed.
int lookAt(int dirFd, const char* name, int fd, struct stat* st, bool fresh = true);

// Makes a file by exclusive create (O_CREAT | O_EXCL and `flags`), read-only for its maker and
// readable by all: its descriptor, or -1 with errno EEXIST where the name is taken. SFTP (sshfs)
// has no word for "exists" and answers a taken name with a bare failure, shown as EPERM: there, a
// refusal is looked into, and one of a name free by then (another let it go meanwhile) is tried
// once more before it counts as the folder's.
int makeExclusive(int dirFd, const std::string& name, int flags);

// What stands under a lock's name (or a break file's), found by one look.
struct Found {
    enum class Is {
        Nothing, // no file, or one removed as it was looked at
        // A plain file: a lock or break file, or a file in its place, judged by its holder's text
        // where that can be read and by its times where it cannot (no read right, another text).
        // A second name (a backup by hard links) changes nothing of that.
        Lock,
        // What no program of the suite makes under the name, and so never judged gone: a folder,
        // a link, a pipe, a device.
        NeverLock,
        Unseen, // the look failed: held, and looked at again
    };
    Is is = Is::Nothing;
    struct stat st {}; // of a Lock or NeverLock
    Holder holder;     // where its text could be read as a holder's
    bool there() const { return is != Is::Nothing; }
    // The lock's key where its text says it, or one made of which file it is.
    std::string key() const;
};

// The one rule of a break file's name: the lock's name, a dot and the key of the file it breaks
// (a lock, or a break file its maker left when it was cut off). Keys are never given twice, so
// the name is that file's alone, and one as long however many takers were cut off before.
std::string breakFileName(const Found& gone);
// A name of the same form that breaks nothing (a key no file has): a file made there for a
// moment (the share's clock read off it), so that one its maker left when it was cut off goes as
// break files go.
std::string spareBreakFileName();
// Whether a name of the folder is one of those.
bool isBreakFileName(std::string_view name);

// `fresh`: the file's times and size as the disk has them now, for a judge of another's lock. A
// holder that asks only whether the name bears its key needs no such trip to a share: an open
// through a share's client, and the read, reach the server anyway, and a size it kept of its own
// file is that file's.
Found look(int dirFd, const std::string& name, bool fresh = true);
// The same file at the same size and times: nothing wrote it between the two looks.
bool sameFileAt(const struct stat& a, const struct stat& b);
// The same lock file, saying the same, at the same times: nothing wrote it since the first look.
bool unchanged(const Found& a, const Found& b);
// The holder's write lock on the whole of its lock file, through the open file it made it by (an
// open-file lock: it goes with that open file's last descriptor, whatever else the process
// holds): 0, or -1 with errno where the disk refuses it.
int holdRange(int dirFd, const char* name, int fd);
// Whether a writer holds that lock on the file under `name`: a probe for a read lock meets only
// a write lock, which only a writer of the file could take, and its holder alone may write it.
// Nothing is known where the file cannot be opened or probed, or where what opens is not the file
// `seen` (a look at the name).
std::optional<bool> rangeHeld(int dirFd, const std::string& name, const struct stat* seen);
// Removes a lock's file by its name: 0, or -1 with errno set.
int removeLockFile(int dirFd, const std::string& name);

} // namespace rt::detail
