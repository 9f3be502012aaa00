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
//     number left it. A holder whose text says it holds its file by an open-file lock lives
//     only while that very file is so held, in the folder it was made in: a lock its holder let
//     go (a removal the share failed) and a copy of the folder (by copies or second names of its
//     files) hold nothing. Only a look through the disk the holder made it on can see that lock
//     (another view of the disk, a FUSE mount of the folder, keeps locks of its own): through
//     any other, and for a holder whose disk refused the lock or that says nothing of it (an
//     earlier release), its process alone tells.
//   - A holder whose text says the share's server took its byte-range lock is judged by that
//     lock, where this machine's mount keeps the server's locks too. Only a write lock counts,
//     which only the holder can take: a reader's read lock never keeps a lock alive.
//   - Any other holder is judged by time: gone once its file has not been written for the time
//     a save is at work (save_times.h), by the share's own clock, read off a file made there.
//     Where that clock cannot be read, or the lock is dated ahead of it, by how long this run
//     has seen the file unchanged. Its holder writes it again far more often (the heartbeat).
// - Of the programs that judge a lock gone, only the one that makes its break file removes it,
//   and only if a look after the break file was made finds the lock unchanged since the look
//   that judged it (the same file, key, size and times): a refresh meanwhile saves it. A break file
//   is judged by this same rule, by its maker's text: one left by a taker cut off holds up later
//   takers only while it is young, and never makes the lock's holder give its save up.
// - What stands under the lock's name and cannot be judged holds the folder, as the anchors of
//   such locks do: a file no one may read is judged by its times, one with a second name (a
//   backup by hard links) like any other, and a look that fails is looked at again. What no
//   program of the suite ever makes there (a folder, a link, a pipe), or a lock judged gone that
//   cannot be removed (a sticky folder), holds it for good: saves there are refused, told what
//   stands there and whose it is. No save ever goes on without the lock. A lock or break file
//   that a look finds removed since it opened it (no names left, or, where a share's client looks
//   at an open file by its name as sshfs does, no such file) is not there: its taker tries the
//   exclusive create again, and a lock let go or taken over meanwhile never lets a save in
//   unguarded.
// - Time is the share's own: a lock's age is its file's time against the time of a file this
//   program made there (disk_clock.h), never against this machine's clock, and a lock is judged
//   gone only on a file made there within the last second.
// NFS mounted `nolock` or with `local_lock` other than `none`, and SMB mounted `nobrl`, keep
// their locks on one machine, and are judged as such shares (folder_reach.cpp).
#pragma once
#include "lock_steps.h"

#include <string>
#include <sys/stat.h>

namespace rt::detail {

// Whether the holder of a lock or break file found under `name` is at work. `serverLocks`: this
// machine's mount keeps the server's byte-range locks. Only a file found a lock is judged: what
// is no lock, or could not be looked at, is never judged gone (callers tell it first as well).
bool atWork(int dirFd, const std::string& name, const Found& found, bool serverLocks);
// Whether a holder is judged by time (and so told as such).
bool judgedByTime(const Holder& h, bool serverLocks);

} // namespace rt::detail
