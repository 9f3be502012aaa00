// SPDX-License-Identifier: GPL-3.0-or-later
#include "disk_clock.h"

#include "lock_clock.h"

#include <map>
#include <mutex>

namespace rt::detail {
namespace {

// A disk's time as a file made there showed it, and the lock's clock just after: the lock's
// clock counts on from there as the disk's does (both run on through a sleep).
struct Learnt {
    Time disk;
    long long at = 0;
};
std::mutex learntLock;
std::map<dev_t, Learnt> learnt;

} // namespace

void learnDiskTime(dev_t dev, const struct timespec& made) {
    // The real stamp, not as a test reads times (wholeSeconds): a lower bound either way.
    const Learnt l{{static_cast<std::int64_t>(made.tv_sec), made.tv_nsec}, lockClockMilliseconds()};
    const std::lock_guard<std::mutex> hold(learntLock);
    if (learnt.size() >= 64 && !learnt.contains(dev))
        learnt.clear(); // a run that met this many disks learns them afresh
    learnt[dev] = l;
}

std::optional<Time> diskNowAtLeast(dev_t dev, long long withinMilliseconds) {
    Learnt l;
    {
        const std::lock_guard<std::mutex> hold(learntLock);
        const auto it = learnt.find(dev);
        if (it == learnt.end())
            return std::nullopt;
        l = it->second;
    }
    const long long since = lockClockMilliseconds() - l.at;
    if (since < 0 || since > withinMilliseconds)
        return std::nullopt;
    const long long nsec = l.disk.nsec + (since % 1000) * 1'000'000;
    return Time{l.disk.sec + since / 1000 + nsec / 1'000'000'000, nsec % 1'000'000'000};
}

bool tickPastOnDisk(const Look& l) {
    if (timesTell(l))
        return true;
    const std::optional<Time> now = diskNowAtLeast(l.dev);
    return now && tickPast(l, *now);
}

} // namespace rt::detail
