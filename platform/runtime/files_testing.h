// SPDX-License-Identifier: GPL-3.0-or-later
// For tests of the file operations only: the rename and the removal that every replacement goes
// through, so that a test can make one fail as the system does for a file it may not replace or
// on a disk that turned read-only; and a stop at each step of a group's renames, where a test
// can end the process as a crash or a power cut would.
#pragma once

namespace rt::testing {

using RenameFunction = int (*)(const char* from, const char* to);
// Sets the rename (nullptr: the system's) and returns the one it replaces.
RenameFunction setRename(RenameFunction f);

using UnlinkFunction = int (*)(const char* path);
// Sets the removal of a file (nullptr: the system's) and returns the one it replaces.
UnlinkFunction setUnlink(UnlinkFunction f);

// Called with 0, 1, 2, ... before each step that changes a name while a group of files is
// replaced or put right (the journal made valid, each old file kept aside, each new file put in
// place, each hidden file and the journal removed) and before each new file is written.
using StepFunction = void (*)(int step);
// Sets the stop (nullptr: none), counts from 0 again and returns the one it replaces.
StepFunction setGroupSteps(StepFunction f);

} // namespace rt::testing
