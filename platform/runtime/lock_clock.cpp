// SPDX-License-Identifier: GPL-3.0-or-later
// The lock's clock: the system's steady clock unless a test set one.
#include "lock_clock.h"

#include "files_testing.h"

#include <atomic>
#include <chrono>

namespace rt {
namespace detail {
namespace {
std::atomic<testing::LockClockFunction> lockClock{nullptr};
} // namespace

long long lockClockMilliseconds() {
    if (const testing::LockClockFunction set = lockClock.load())
        return set();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace detail

namespace testing {
LockClockFunction setLockClock(LockClockFunction f) {
    return detail::lockClock.exchange(f);
}
} // namespace testing

} // namespace rt
