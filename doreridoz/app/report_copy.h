// SPDX-License-Identifier: GPL-3.0-or-later
// Writing and showing temporary reports, saving a copy of one under a name the user picks,
// and marking it saved in the regression hub's output-status frame.
#pragma once
#include "doreridoz/app/state.h"
#include "runtime/files.h"

#include <optional>
#include <string>

namespace doreridoz {

class RegressionHub;

// A save dialog (it asks before replacing a file) opened on folder, proposing proposedName;
// nullopt when cancelled or no name was given.
std::optional<rt::Path> pickCopyName(CalState& st, const rt::Path& folder,
                                     const std::string& filter,
                                     const std::string& proposedName = {});

// Copies from to `to` whole or not at all, and only while `from` holds what this program wrote
// there: a report another program on the project has written since is not this run's. Only a
// finished copy marks the hub's row saved and is announced with the name; a failure (an empty
// name and another program's file included) beeps and shows the system's text. True when the
// copy was made.
bool saveCopy(CalState& st, RegressionHub& hub, int row, const rt::Path& from, const rt::Path& to);

// Writes a report whole. A failure beeps and says "Error!  The <what> file could not be
// written:" with the file's path and the system's reason. True when written.
bool writeReport(CalState& st, const rt::Path& file, const std::string& text,
                 const std::string& what);

// Shows a report in the text editor after writing it again from the window's own text.
// Windows whose reports share one file name (summary.tmp of the profile summary and of the
// merge logs) use it, so that each shows its own report whichever wrote last; nothing is
// shown when the write fails, or when another program has written the file in between.
void showReport(CalState& st, const rt::Path& file, const std::string& text,
                const std::string& what);

} // namespace doreridoz
