// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the file operations only: the time by a disk's own clock. A share dates its files by its
// server's clock, which need not agree with this machine's (one without a time service drifts by
// minutes), so every judgement of a file's time against "now" (whether a tick of the disk is past,
// whether a lock has stood unwritten long enough) reads the clock of the disk the file lies on,
// off a file this program made there, and never this machine's wall clock.
#pragma once
#include "file_identity.h"
#include "path.h"

#include <optional>
#include <sys/types.h>

namespace rt::detail {

// How long a time learnt of a disk's clock is trusted, by the lock's clock: a server's clock set
// back meanwhile would otherwise date its files as older than they are.
constexpr long long DiskClockTrustMilliseconds = 60'000;

// A file this program made on a device was dated `made` by the disk as it was written: its time,
// read right after the write.
void learnDiskTime(dev_t dev, const struct timespec& made);
// The disk's time now at the least, as a file made there within the last `withinMilliseconds`
// (by the lock's clock) tells; nullopt where none was made since.
std::optional<Time> diskNowAtLeast(dev_t dev,
                                   long long withinMilliseconds = DiskClockTrustMilliseconds);
// The disk's time now, read off a file made for it in `folder` and removed at once (named as a
// break file of a key no lock has, so that one a cut-off program leaves goes as break files
// go), and learnt as above. None where no file can be made there (a folder this user may only
// read, a disk turned read-only) or the folder lies on another disk than `dev`: no time of that
// disk is then known to be past.
std::optional<Time> folderClockNow(const Path& folder, dev_t dev);
// The same in the folder a descriptor holds, whatever its disk (*dev, where given).
std::optional<Time> clockNowIn(int dirFd, dev_t* dev = nullptr);

} // namespace rt::detail
