// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the file operations only: the lock files this process holds, and their heartbeat. One
// thread for the run, started by the first hold, writes each again once it has stood unwritten
// for the refresh time (save_times.h), by the lock's clock (lock_clock.h), so that another
// machine, which judges it by time, never takes a long save for one whose program is gone,
// however long one write, sync or rename of the save takes. The thread sleeps until the
// earliest time a lock is due: a save shorter than the refresh time costs no write and no wake.
#pragma once
#include <string>

namespace rt::detail {

// Held, and written again from the descriptor it was made through, until let go. `written`: the
// lock's clock just before its maker wrote it.
void holdAndBeat(int fd, const std::string& key, std::string text, long long written);
void letGo(int fd);
// Whether this process holds the lock of that key (another of its saves, on another thread). A
// forked child holds none of its parent's.
bool heldHere(const std::string& key);
// Writes again every lock held that is due.
void beatDueLocks();

} // namespace rt::detail
