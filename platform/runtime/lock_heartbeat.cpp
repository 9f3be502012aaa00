// SPDX-License-Identifier: GPL-3.0-or-later
// One heartbeat for the run for every lock file held.
#include "lock_heartbeat.h"

#include "files_testing.h"
#include "lock_clock.h"
#include "process_table.h"
#include "save_times.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace rt {
namespace detail {
namespace {

std::atomic<long long> refreshMs{LockRefreshMilliseconds};
std::atomic<long long> staleMs{AtWorkMilliseconds};

struct Beat {
    pid_t owner; // a forked child inherits the list, not the locks
    int fd;
    std::string key;
    std::string text;
    long long last;
};
// Kept for the whole run, never destroyed: the thread may outlive the statics at the end.
struct Heart {
    std::mutex m;
    std::condition_variable cv;
    std::vector<Beat> beats;
    pid_t beating = 0; // the process whose thread runs
};
Heart& heart() {
    static Heart* h = [] {
        // A fork while the thread writes must not leave the child a list locked for good.
        ::pthread_atfork([] { heart().m.lock(); }, [] { heart().m.unlock(); },
                         [] { heart().m.unlock(); });
        return new Heart;
    }();
    return *h;
}

void beatDue(Heart& h) {
    const long long now = lockClockMilliseconds();
    const pid_t self = static_cast<pid_t>(thisProcess());
    for (Beat& b : h.beats)
        if (b.owner == self && now - b.last >= refreshMs.load()) {
            // Written again, so that the share's own clock dates it now.
            (void)!::pwrite(b.fd, b.text.data(), b.text.size(), 0);
            b.last = now;
        }
}

} // namespace

void holdAndBeat(int fd, const std::string& key, std::string text) {
    Heart& h = heart();
    const std::lock_guard<std::mutex> hold(h.m);
    h.beats.push_back({static_cast<pid_t>(thisProcess()), fd, key, std::move(text), lockClockMilliseconds()});
    if (h.beating == static_cast<pid_t>(thisProcess()))
        return;
    h.beating = static_cast<pid_t>(thisProcess());
    std::thread([&h] {
        std::unique_lock<std::mutex> hold(h.m);
        for (;;) {
            h.cv.wait_for(hold, std::chrono::milliseconds(std::max(1LL, refreshMs.load() / 2)));
            beatDue(h);
        }
    }).detach();
}

bool heldHere(const std::string& key) {
    Heart& h = heart();
    const std::lock_guard<std::mutex> hold(h.m);
    const pid_t self = static_cast<pid_t>(thisProcess());
    return std::any_of(h.beats.begin(), h.beats.end(),
                       [&](const Beat& b) { return b.owner == self && b.key == key; });
}

void letGo(int fd) {
    Heart& h = heart();
    const std::lock_guard<std::mutex> hold(h.m);
    const pid_t self = static_cast<pid_t>(thisProcess());
    std::erase_if(h.beats, [&](const Beat& b) { return b.owner != self || b.fd == fd; });
}

void beatDueLocks() {
    Heart& h = heart();
    const std::lock_guard<std::mutex> hold(h.m);
    beatDue(h);
}

long long atWorkMilliseconds() {
    return staleMs.load();
}

} // namespace detail

namespace testing {
void setLockTimes(long long refreshMilliseconds, long long staleMilliseconds) {
    detail::refreshMs = refreshMilliseconds < 0 ? detail::LockRefreshMilliseconds
                                                : refreshMilliseconds;
    detail::staleMs = staleMilliseconds < 0 ? detail::AtWorkMilliseconds : staleMilliseconds;
}
void beatLocks() {
    detail::beatDueLocks();
}
} // namespace testing

} // namespace rt
