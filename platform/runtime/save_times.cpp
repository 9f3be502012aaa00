// SPDX-License-Identifier: GPL-3.0-or-later
// The lock's two times as tests set them; every other rule of time stands as save_times.h says.
#include "save_times.h"

#include "files_testing.h"

#include <atomic>

namespace rt {
namespace detail {
namespace {
std::atomic<long long> refreshMs{LockRefreshMilliseconds};
std::atomic<long long> atWorkMs{AtWorkMilliseconds};
} // namespace

long long lockRefreshMilliseconds() {
    return refreshMs.load(std::memory_order_relaxed);
}

long long atWorkMilliseconds() {
    return atWorkMs.load(std::memory_order_relaxed);
}

} // namespace detail

namespace testing {
void setLockTimes(long long refreshMilliseconds, long long staleMilliseconds) {
    detail::refreshMs =
        refreshMilliseconds < 0 ? detail::LockRefreshMilliseconds : refreshMilliseconds;
    detail::atWorkMs = staleMilliseconds < 0 ? detail::AtWorkMilliseconds : staleMilliseconds;
}
} // namespace testing

} // namespace rt
