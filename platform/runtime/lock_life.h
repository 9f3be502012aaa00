// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the file operations only: the one rule of a folder's lock's life. Every program judges
// every lock file and every break file by it, and nothing else decides whether a lock's holder
// is at work.
//
// Why no two programs ever hold a folder together:
// - The lock is a file made by exclusive create, which is one step on every disk and share
//   (local disks, FAT and NTFS, FUSE shares, NFS, SMB, Ceph, 9p): two programs never both make
//   it. Its holder alone writes it (it is read-only for all) and removes it when it lets go,
//   where it still bears the holder's key.
// - Any other program removes it only after judging its holder gone, and a live holder is never
//   judged gone:
//   - A holder of this machine (one boot, one namespace of processes) lives while the process
//     of its number *and* start time lives; a zombie is gone. A lock naming this very process
//     is this process's only while it holds that key: otherwise an earlier process of the same
//     number left it.
//   - A holder whose text says the share's server took its byte-range lock is judged by that
//     lock, where this machine's mount keeps the server's locks too. Only a write lock counts,
//     which only the holder can take: a reader's read lock never keeps a lock alive.
//   - Any other holder is judged by time: gone once its file has not been written for the time
//     a save is at work (save_times.h), by the share's own clock, read off a file made there.
//     Where that clock cannot be read, or the lock is dated ahead of it, by how long this run
//     has seen the file unchanged. Its holder writes it again far more often (the heartbeat).
// - Of the programs that judge a lock gone, only the one that makes its break file removes it,
//   and only if a look after the break file was made finds the lock unchanged since the look
//   that judged it (the same file, key, size and times): a refresh meanwhile saves it. A break file is judged by this same rule, by its
//   maker's text: one left by a taker cut off holds up later takers only while it is young, and
//   never makes the lock's holder give its save up.
// - A save goes on without the lock only where what stands under its name is no program's lock
//   (a link, a file with a second name, one no one may read) or cannot be removed. A lock or
//   break file that a look finds removed since it opened it (no names left, or, where a share's
//   client looks at an open file by its name as sshfs does, no such file) is not there: its
//   taker tries the exclusive create again, and a lock let go or taken over meanwhile never
//   lets a save in unguarded.
// NFS mounted `nolock` or with `local_lock` other than `none`, and SMB mounted `nobrl`, keep
// their locks on one machine, and are judged as such shares (file_group_lock.cpp).
#pragma once
#include "lock_text.h"

#include <string>
#include <sys/stat.h>

namespace rt::detail {

// A lock file or break file as it stands: what it says, and which file it is.
struct Found {
    bool there = false;
    bool plain = false; // a plain file of one name: anything else is no program's lock
    struct stat st {};
    Holder holder;
    // The lock's key where its text says it, or one made of which file it is.
    std::string key() const;
};
Found look(int dirFd, const std::string& name);
// The same file at the same size and times: nothing wrote it between the two looks.
bool sameFileAt(const struct stat& a, const struct stat& b);
// The same file, saying the same, at the same times: nothing wrote it since the first look.
bool unchanged(const Found& a, const Found& b);

// Whether the holder of a lock or break file found under `name` is at work. `serverLocks`: this
// machine's mount keeps the server's byte-range locks.
bool atWork(int dirFd, const std::string& name, const Found& found, bool serverLocks);
// Whether a holder is judged by time (and so told as such).
bool judgedByTime(const Holder& h, bool serverLocks);

} // namespace rt::detail
