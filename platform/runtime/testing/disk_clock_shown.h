// SPDX-License-Identifier: GPL-3.0-or-later
// The disk's clock as the file operations read it, off a file they make for that in a folder
// (named as the folder's lock, a dot and a key): shown some seconds off the disk's own time, as a
// share whose clock runs ahead (or behind) dates what is made there.
#pragma once
#include "runtime/files_testing.h"

#include <string_view>
#include <sys/stat.h>

namespace tavotest {

class DiskClockShown {
  public:
    explicit DiskClockShown(long long seconds) : was_(rt::testing::setLockLooks(&shift)) {
        offset() = seconds;
    }
    DiskClockShown(const DiskClockShown&) = delete;
    DiskClockShown& operator=(const DiskClockShown&) = delete;
    ~DiskClockShown() {
        rt::testing::setLockLooks(was_);
        offset() = 0;
    }

  private:
    static long long& offset() {
        static long long seconds = 0;
        return seconds;
    }
    static void shift(int, const char* name, bool, struct stat* st) {
        if (std::string_view(name).starts_with(".filegroup.lock."))
            st->st_mtim.tv_sec += offset();
    }
    rt::testing::LockLookFunction was_;
};

} // namespace tavotest
