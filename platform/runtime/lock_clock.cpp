// SPDX-License-Identifier: GPL-3.0-or-later
// The lock's clock: the system's steady clock unless a test set one.
#include "lock_clock.h"

#include "files_testing.h"

#include <atomic>
#include <ctime>

namespace rt {
namespace detail {
namespace {
std::atomic<testing::LockClockFunction> lockClock{nullptr};
} // namespace

long long lockClockMilliseconds() {
    if (const testing::LockClockFunction set = lockClock.load())
        return set();
    // Counting the time this machine slept: a holder that slept past its lock's time has to
    // know it, as every other machine does.
    struct timespec t {};
    ::clock_gettime(CLOCK_BOOTTIME, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

} // namespace detail

namespace testing {
LockClockFunction setLockClock(LockClockFunction f) {
    return detail::lockClock.exchange(f);
}
} // namespace testing

} // namespace rt
