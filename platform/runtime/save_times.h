// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the file operations only: every rule of time a save, its lock or a recovery goes by,
// with its reason, in one place.
#pragma once
#include <cstdint>

namespace rt::detail {

// A time with no finer part than this, in nanoseconds, is one a disk gives that keeps whole
// seconds (ext4 with small inodes, a share over SFTP, a tar archive), two seconds (FAT),
// hundredths (exFAT) or milliseconds: two writes in one such tick at one size leave the same
// stamp. A disk of nanoseconds gives such a time once in a thousand writes, and is then taken
// as coarse too, which costs only a checksum.
constexpr long CoarseStepNanoseconds = 1'000'000;

// The coarsest tick of a disk (FAT keeps times to two seconds, rounded down): a file written
// this close to a save's own first write may share a tick with a later write. Only such a file
// needs the checksum of what it held, since any later write shows a later time.
constexpr std::int64_t SharedTickSeconds = 2;

// A file under a hidden name of a save, written this long after the record's own time, came
// later than the save: a save's own hidden files are written within seconds of its record, and
// a record and its hidden files restored together keep the seconds between them.
constexpr std::int64_t SaveWriteSeconds = 600;

// The lock file of a folder on a share: its holder writes it again this often while it works,
// so that a long save is never taken for one whose program is gone.
constexpr long long LockRefreshMilliseconds = 10'000;
// How long a save is taken to be at work after its last sign of life, by the share's own clock
// (another machine's may differ), where nothing better tells: a lock of another machine's that
// has not been written for this long is taken over (its program is gone, or its machine asleep);
// and where no lock can be had at all, a record whose save wrote within this time, either way of
// this machine's clock, is left alone as a save at work. Far past the refresh, for a share that
// stalls a while. A lock of this machine's whose process has ended is taken over at once.
constexpr long long AtWorkMilliseconds = 120'000;

// The two times above as tests set them (files_testing.h: setLockTimes).
long long lockRefreshMilliseconds();
long long atWorkMilliseconds();

} // namespace rt::detail
