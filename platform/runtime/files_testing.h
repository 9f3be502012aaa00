// SPDX-License-Identifier: GPL-3.0-or-later
// For tests of the file operations only: the rename that every replacement goes through, so
// that a test can make one fail as the system does for a file it may not replace.
#pragma once

namespace rt::testing {

using RenameFunction = int (*)(const char* from, const char* to);
// Sets the rename (nullptr: the system's) and returns the one it replaces.
RenameFunction setRename(RenameFunction f);

} // namespace rt::testing
