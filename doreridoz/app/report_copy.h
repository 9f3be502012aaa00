// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a copy of a temporary report or output file under a name the user picks, and
// marking it saved in the regression hub's output-status frame.
#pragma once
#include "runtime/files.h"
#include "state.h"

#include <optional>
#include <string>

namespace doreridoz {

class frmMLR1;

// A save dialog (it asks before replacing a file) opened on folder, proposing proposedName;
// nullopt when cancelled or no name was given.
std::optional<rt::Path> pickCopyName(CalState& st, const rt::Path& folder,
                                     const std::string& filter,
                                     const std::string& proposedName = {});

// Copies from to `to` whole or not at all. Only a finished copy marks the hub's row saved and
// is announced with the name; a failure (an empty name included) beeps and shows the system's
// text. True when the copy was made.
bool saveCopy(CalState& st, frmMLR1& hub, int row, const rt::Path& from, const rt::Path& to);

} // namespace doreridoz
