// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the file operations only: the clock of every time rule of a folder's lock but the
// share's own (how long a lock has stood unchanged, when its holder writes it again), in one
// place that tests set (files_testing.h: setLockClock).
#pragma once

namespace rt::detail {

// Milliseconds from an arbitrary start, never going back, and counting on while this machine
// sleeps.
long long lockClockMilliseconds();

} // namespace rt::detail
