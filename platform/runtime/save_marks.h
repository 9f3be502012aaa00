// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the file operations only: whether a save must wait for a pending save of this program
// (SaveMark) into the same folder.
#pragma once
#include "files_base.h"

namespace rt::detail {

// Whether a save of this program into the folder must wait for another of its saves there that
// is pending (marked by a SaveMark other than `mine`).
bool markedByOther(const Dir& folder, const SaveMark* mine);

} // namespace rt::detail
