// SPDX-License-Identifier: GPL-3.0-or-later
// One heartbeat for the run for every lock file held.
#include "lock_heartbeat.h"

#include "files_testing.h"
#include "lock_clock.h"
#include "lock_text.h"
#include "process_table.h"
#include "save_times.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <pthread.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace rt {
namespace detail {
namespace {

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
    // When the thread wakes next by the lock's clock; -1 while it sleeps until woken (nothing
    // held, or not started).
    long long wakeAt = -1;
};
Heart& heart() {
    static Heart* h = [] {
        // A fork while the thread writes must not leave the child a list locked for good; nor
        // the parent's thread, which the child has not, counted as waiting on the child's
        // condition, where a wake would go to it.
        ::pthread_atfork([] { heart().m.lock(); }, [] { heart().m.unlock(); },
                         [] {
                             Heart& child = heart();
                             new (&child.cv) std::condition_variable;
                             child.wakeAt = -1;
                             child.m.unlock();
                         });
        return new Heart;
    }();
    return *h;
}

// Writes every lock of this process that is due, and says when the next one is (-1: none held).
long long beatDue(Heart& h) {
    const long long now = lockClockMilliseconds();
    const long long every = lockRefreshMilliseconds();
    const pid_t self = static_cast<pid_t>(thisProcess());
    long long next = -1;
    for (Beat& b : h.beats) {
        if (b.owner != self)
            continue;
        if (now - b.last >= every) {
            // Written again, so that the share's own clock dates it now, saying when by the
            // holder's.
            b.text = writtenAgain(std::move(b.text));
            (void)!::pwrite(b.fd, b.text.data(), b.text.size(), 0);
            b.last = now;
        }
        if (next < 0 || b.last + every < next)
            next = b.last + every;
    }
    return next;
}

void beatForRun(Heart& h) {
    std::unique_lock<std::mutex> hold(h.m);
    for (;;) {
        h.wakeAt = beatDue(h);
        if (h.wakeAt < 0)
            h.cv.wait(hold);
        else
            h.cv.wait_for(
                hold, std::chrono::milliseconds(std::max(1LL, h.wakeAt - lockClockMilliseconds())));
    }
}

} // namespace

void holdAndBeat(int fd, const std::string& key, std::string text, long long written) {
    Heart& h = heart();
    const std::lock_guard<std::mutex> hold(h.m);
    const pid_t self = static_cast<pid_t>(thisProcess());
    h.beats.push_back({self, fd, key, std::move(text), written});
    if (h.beating != self) {
        // Started by the first hold, not by a later step of the save: a save may spend its
        // whole time in one call from its first steps.
        try {
            std::thread([&h] { beatForRun(h); }).detach();
            h.beating = self;
        } catch (const std::system_error&) {
            // No thread to be had now: the next hold tries again.
        }
        return;
    }
    // Woken only where this lock is due before the thread would wake: a save after another
    // costs no system call here.
    const long long due = written + lockRefreshMilliseconds();
    if (h.wakeAt < 0 || due < h.wakeAt) {
        h.wakeAt = due;
        h.cv.notify_one();
    }
}

bool heldHere(const std::string& key) {
    Heart& h = heart();
    const std::lock_guard<std::mutex> hold(h.m);
    const pid_t self = static_cast<pid_t>(thisProcess());
    return std::any_of(h.beats.begin(), h.beats.end(),
                       [&](const Beat& b) { return b.owner == self && b.key == key; });
}

// The thread is not woken: where it would wake for this lock, it finds it gone, and sleeps
// until the next due or the next hold.
void letGo(int fd) {
    Heart& h = heart();
    const std::lock_guard<std::mutex> hold(h.m);
    const pid_t self = static_cast<pid_t>(thisProcess());
    std::erase_if(h.beats, [&](const Beat& b) { return b.owner != self || b.fd == fd; });
}

void beatDueLocks() {
    Heart& h = heart();
    const std::lock_guard<std::mutex> hold(h.m);
    (void)beatDue(h);
}

} // namespace detail

namespace testing {
void beatLocks() {
    detail::beatDueLocks();
}
} // namespace testing

} // namespace rt
