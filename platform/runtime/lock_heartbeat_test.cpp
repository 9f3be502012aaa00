// SPDX-License-Identifier: GPL-3.0-or-later
// The heartbeat of the lock files a process holds: each written again on time by the process's
// own clock, however long one step of its save takes, by one thread for the run.
#include "runtime/file_group_lock.h"
#include "runtime/save_times.h"
#include "runtime/testing/lock_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <optional>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace tavotest::group;
using namespace tavotest::lock;
using rt::testing::FolderKind;
using namespace std::chrono_literals;

class Heartbeat : public LockFolder {
  protected:
    // A second project folder beside the first, made.
    fs::path south() const {
        const fs::path s = dir / "data" / "south";
        fs::create_directories(s);
        return s;
    }
    static long long threads() {
        return std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator());
    }
    // When a lock file was last written, by the disk's clock.
    static struct timespec writtenAt(const fs::path& lock) {
        struct stat st {};
        (void)::stat(lock.c_str(), &st);
        return st.st_mtim;
    }
};

bool operator==(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A save held up in one call from its first steps (one write of a large file over a slow share,
// an fsync, a stalled rename) wrote its lock again only once a later step of it came, so it
// never did: another machine took the live save for one whose program had gone, and the holder's
// save failed. Held here at a step for several times the at-work time, with the lock's times
// scaled down, its lock stays written and the other machine finds it at work; so too where the
// holder's parent runs a heartbeat of its own (a forked child holds none of its parent's locks,
// nor its thread).
TEST_F(Heartbeat, ASaveHeldUpInOneStepKeepsItsLockAlive) {
    constexpr long long Refresh = 100, AtWork = 800;
    const Kind machines(FolderKind::ProcessLocal, Refresh, AtWork);
    const fs::path south = this->south();
    for (const bool parentHolds : {false, true})
        for (const int step : {0, FirstRename}) {
            SCOPED_TRACE(step);
            SCOPED_TRACE(parentHolds ? "the parent holds a lock" : "the parent holds none");
            reset(true, true);
            rt::detail::Dir other;
            ASSERT_EQ(other.open(south), SysError::None);
            rt::detail::FolderLock parents;
            if (parentHolds) {
                ASSERT_EQ(parents.take(other), rt::detail::Taken::Held);
            }
            held::Save first(step, newGroup());
            std::this_thread::sleep_for(std::chrono::milliseconds(5 * AtWork / 2));
            EXPECT_EQ(rt::replaceFiles(secondGroup()), SysError::FolderBusy);
            EXPECT_EQ(first.end(), 0);
            EXPECT_EQ(group(), "new");
            EXPECT_EQ(told(), std::vector<std::string>{});
        }
}

// A process holding two folders' locks writes the older again once it is due, whatever the
// newer's age: the heartbeat sleeps until the earliest time a lock it holds is due, not one
// refresh time from the latest take.
TEST_F(Heartbeat, TheOlderOfTwoLocksIsWrittenAgainWhenDue) {
    constexpr long long Refresh = 600;
    const Kind own(FolderKind::Local, Refresh, 10 * Refresh);
    reset(true, true);
    const fs::path south = this->south();
    const child::Ran ran = child::run([&] {
        rt::detail::Dir one, two;
        rt::detail::FolderLock first, second;
        if (one.open(project) != SysError::None || two.open(south) != SysError::None ||
            first.take(one) != rt::detail::Taken::Held)
            return 2;
        std::this_thread::sleep_for(std::chrono::milliseconds(Refresh / 2));
        if (second.take(two) != rt::detail::Taken::Held)
            return 2;
        const struct timespec olderWas = writtenAt(project / LockName);
        const struct timespec newerWas = writtenAt(south / LockName);
        for (int look = 0; look < 400; ++look) {
            const bool older = !(writtenAt(project / LockName) == olderWas);
            const bool newer = !(writtenAt(south / LockName) == newerWas);
            if (older)
                return newer ? 3 : 0;
            std::this_thread::sleep_for(5ms);
        }
        return 1;
    });
    EXPECT_EQ(ran.code, 0) << "1: the older never written again; 3: only with the newer";
}

// A forked child holds none of its parent's locks, nor its thread: its own first hold starts its
// heartbeat, which sleeps with nothing held until the next hold wakes it, again and again. The
// parent's thread, waiting when the child was forked, must not be counted as one that a wake may
// go to.
TEST_F(Heartbeat, AForkedChildsHeartbeatWakesForEachLaterHold) {
    constexpr long long Refresh = 100;
    const Kind own(FolderKind::Local, Refresh, 20 * Refresh);
    reset(true, true);
    const fs::path south = this->south();
    rt::detail::Dir other;
    ASSERT_EQ(other.open(south), SysError::None);
    rt::detail::FolderLock parents;
    ASSERT_EQ(parents.take(other), rt::detail::Taken::Held);
    const child::Ran ran = child::run([&] {
        rt::detail::Dir d;
        if (d.open(project) != SysError::None)
            return 2;
        for (int hold = 0; hold < 6; ++hold) {
            std::optional<rt::detail::FolderLock> lock(std::in_place);
            if (lock->take(d) != rt::detail::Taken::Held)
                return 2;
            const struct timespec was = writtenAt(project / LockName);
            int look = 0;
            for (; look < 1000 && writtenAt(project / LockName) == was; ++look)
                std::this_thread::sleep_for(5ms);
            // However long a loaded machine keeps the thread waiting: it must write at all.
            if (look == 1000)
                return 10 + hold;
            lock.reset();
            // Past the let-go lock's time: the heartbeat finds nothing held and sleeps.
            std::this_thread::sleep_for(std::chrono::milliseconds(2 * Refresh));
        }
        return 0;
    });
    EXPECT_EQ(ran.code, 0) << "10 + the hold whose lock was never written again";
}

// The heartbeat is one thread for the run: the saves after the first start none, however many
// (a fresh process, which has none yet).
TEST_F(Heartbeat, SavesAfterTheFirstStartNoThread) {
    const Kind own(FolderKind::Local);
    reset(true, true);
    const child::Ran ran = child::run([&] {
        if (rt::replaceFiles(newGroup()) != SysError::None)
            return 2;
        const long long after = threads();
        for (int save = 0; save < 3; ++save)
            if (rt::replaceFiles(secondGroup()) != SysError::None)
                return 2;
        return threads() == after ? 0 : 1;
    });
    EXPECT_EQ(ran.code, 0);
    EXPECT_EQ(group(), "second var | second prd");
}

} // namespace
