// SPDX-License-Identifier: GPL-3.0-or-later
#include "disk_clock.h"

#include "files_base.h"
#include "lock_clock.h"
#include "lock_steps.h"
#include "lock_text.h"

#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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

thread_local ClockPass* pass = nullptr;

} // namespace

ClockPass::ClockPass() : outer_(pass) {
    pass = this;
}

ClockPass::ClockPass(const struct stat* known) : ClockPass() {
    if (known)
        read_.emplace_back(known->st_dev, Time{static_cast<std::int64_t>(known->st_mtim.tv_sec),
                                               known->st_mtim.tv_nsec});
}

ClockPass::~ClockPass() {
    pass = outer_;
}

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

std::optional<Time> clockNowIn(int dirFd, dev_t* dev) {
    const std::string name = spareBreakFileName();
    Descriptor made;
    made.fd = makeExclusive(dirFd, name, O_WRONLY);
    if (made.fd < 0)
        return std::nullopt;
    struct stat st {};
    const bool read = writeAll(made.fd, holderText(newKey(), false)) == SysError::None &&
                      lookAt(dirFd, name.c_str(), made.fd, &st) == 0;
    // Closed before it goes: a share's client keeps a file removed while open under a hidden name
    // of its own until it is closed, which a folder's removal meanwhile trips over.
    ::close(std::exchange(made.fd, -1));
    (void)removeLockFile(dirFd, name);
    if (!read)
        return std::nullopt;
    learnDiskTime(st.st_dev, st.st_mtim);
    if (dev)
        *dev = st.st_dev;
    return Time{static_cast<std::int64_t>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec};
}

std::optional<Time> folderClockNow(const Path& folder, dev_t dev) {
    if (pass)
        for (const auto& [on, at] : pass->read_)
            if (on == dev)
                return at;
    Descriptor d;
    d.fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d.fd < 0)
        return std::nullopt;
    dev_t on = 0;
    const std::optional<Time> now = clockNowIn(d.fd, &on);
    if (now && pass)
        pass->read_.emplace_back(on, *now);
    return now && on == dev ? now : std::nullopt;
}

} // namespace rt::detail
