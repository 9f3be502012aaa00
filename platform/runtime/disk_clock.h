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
#include <sys/stat.h>
#include <sys/types.h>
#include <utility>
#include <vector>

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

// One pass of judgements over files, on this thread: the question before a save, or the look
// again under the folder's lock. While it stands, folderClockNow reads a disk's clock once and
// answers every later judgement on that disk with that reading: taken before any of the bytes
// those judgements read, it is a time the disk had passed when each was read, so a group of
// files costs one file made on its disk, not one a file. A pass never outlives its judgements,
// so no reading is carried across a step of the disk's clock between two saves.
class ClockPass {
  public:
    ClockPass();
    // Where `known` is a file this program wrote on a disk before the pass (the folder's lock),
    // its time stands as that disk's reading: no file need be made for it.
    explicit ClockPass(const struct stat* known);
    ~ClockPass();
    ClockPass(const ClockPass&) = delete;
    ClockPass& operator=(const ClockPass&) = delete;

  private:
    friend std::optional<Time> folderClockNow(const Path& folder, dev_t dev);
    ClockPass* outer_;
    std::vector<std::pair<dev_t, Time>> read_;
};

} // namespace rt::detail
