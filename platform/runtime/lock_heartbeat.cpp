// SPDX-License-Identifier: GPL-3.0-or-later
// One heartbeat for the run for every lock file held.
#include "lock_heartbeat.h"

#include "files_base.h"
#include "files_testing.h"
#include "lock_clock.h"
#include "lock_text.h"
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

void noteHeld(const Heart& h);
void beatDue(Heart& h) {
    bool beaten = false;
    const long long now = lockClockMilliseconds();
    const pid_t self = static_cast<pid_t>(thisProcess());
    for (Beat& b : h.beats)
        if (b.owner == self && now - b.last >= refreshMs.load()) {
            // Written again, so that the share's own clock dates it now, saying when by the
            // holder's.
            b.text = writtenAgain(std::move(b.text));
            (void)!::pwrite(b.fd, b.text.data(), b.text.size(), 0);
            b.last = now;
            beaten = true;
        }
    if (beaten)
        noteHeld(h);
}

// When the oldest lock this process holds now was written last by its maker (-1: none held),
// read at every step of the file operations without the list's mutex.
std::atomic<long long> heldSince{-1};

// The thread, started once a hold has outlived the refresh time: a save that ends sooner never
// writes its lock again, and this process never has a second thread for it (every later system
// call of a process with threads pays for their being there).
std::atomic<pid_t> beatingIn{0}; // the process whose thread runs
void startBeating(Heart& h) {
    if (h.beating == static_cast<pid_t>(thisProcess()))
        return;
    h.beating = static_cast<pid_t>(thisProcess());
    beatingIn.store(h.beating);
    std::thread([&h] {
        std::unique_lock<std::mutex> hold(h.m);
        for (;;) {
            beatDue(h);
            h.cv.wait_for(hold, std::chrono::milliseconds(std::max(1LL, refreshMs.load() / 2)));
        }
    }).detach();
}

void keepBeating() {
    const long long since = heldSince.load(std::memory_order_relaxed);
    if (since < 0 || beatingIn.load(std::memory_order_relaxed) == thisProcess() ||
        lockClockMilliseconds() - since < refreshMs.load())
        return;
    Heart& h = heart();
    const std::lock_guard<std::mutex> hold(h.m);
    // A forked child sees its parent's holds, never its own.
    noteHeld(h);
    if (heldSince.load() >= 0)
        startBeating(h);
}

// Under the list's mutex, as beats come and go.
void noteHeld(const Heart& h) {
    const pid_t self = static_cast<pid_t>(thisProcess());
    long long oldest = -1;
    for (const Beat& b : h.beats)
        if (b.owner == self && (oldest < 0 || b.last < oldest))
            oldest = b.last;
    heldSince.store(oldest);
}

} // namespace

void holdAndBeat(int fd, const std::string& key, std::string text, long long written) {
    Heart& h = heart();
    const std::lock_guard<std::mutex> hold(h.m);
    h.beats.push_back({static_cast<pid_t>(thisProcess()), fd, key, std::move(text), written});
    noteHeld(h);
    setWhileWorking(&keepBeating);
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
    noteHeld(h);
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
