// SPDX-License-Identifier: GPL-3.0-or-later
// Putting right what a save of a group left when it was cut off: a save that committed is
// finished by renaming its own hidden files onto files that have not changed since it began;
// one that never committed loses its hidden files. Nothing else is ever removed or renamed, and
// what cannot be done is told. This file: the records of a folder, and the start.
#pragma once
#include "files_base.h"
#include "recovery_records.h"

#include <memory>
#include <string>
#include <vector>

namespace rt::detail {

// Lists a folder's records and hidden files through its handle, which no listing has read yet
// (or one put back at its start).
FolderRecords listRecords(const Dir& folder);

// Puts right the cut-off saves among `ours`, in a folder whose lock this process holds, and
// tells of the others once a run. The first failure, told. `lockKey`: the key of the folder's
// lock file this process holds, so that what takers of it left beside it goes.
SysError recoverRecords(const std::shared_ptr<Dir>& folder, const FolderRecords& records,
                        const std::string& lockKey);

} // namespace rt::detail
