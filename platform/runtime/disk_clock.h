// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the file operations only: the time by a disk's own clock. A share dates its files by its
// server's clock, which need not agree with this machine's (one without a time service drifts by
// minutes), so every judgement of a file's time against "now" (whether a tick of the disk is past,
// whether a lock has stood unwritten long enough) reads the clock of the disk the file lies on,
// off a file this program made there, and never this machine's wall clock.
#pragma once
#include "file_identity.h"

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
// Whether a look's times leave no room for a write unseen: finer than the coarse step, or a tick
// of the coarsest disk past by the disk's own clock. Where the disk's clock is not known, they
// do not.
bool tickPastOnDisk(const Look& l);

} // namespace rt::detail
