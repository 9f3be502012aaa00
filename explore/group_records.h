// SPDX-License-Identifier: GPL-3.0-or-later
// The records of group saves the programs leave in the folders they save groups in, as the run
// reads them (killed_save.cpp): the save cut off by a kill, and the saves the other program
// watches for the files it writes.
#pragma once
#include "runtime/file_group_record.h"
#include "runtime/files.h"

#include <vector>

namespace explore {

// The folders the programs save groups in: the program folder and its projects' folders.
std::vector<rt::Path> groupFolders(const rt::Path& folder);

struct LeftRecord {
    rt::Path folder;
    rt::Path file;
    rt::detail::GroupRecord group;
};

// The records of saves in those folders (those told already left out).
std::vector<LeftRecord> recordsIn(const rt::Path& folder);

} // namespace explore
