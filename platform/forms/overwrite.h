// SPDX-License-Identifier: GPL-3.0-or-later
// The question before a save replaces what another program wrote (rt::otherWrite), and the
// words that tell the user's No. The save road (file_waits.h) asks it and tells the answer.
#pragma once
#include "dialogs.h"
#include "runtime/files.h"
#include "runtime/overwrite_guard.h"

#include <string>
#include <vector>

namespace forms {

// Asks, with a beep and one question for all of them, before a save replaces any of `targets`
// that another program wrote since this program knew it; No is the default. None where nothing
// needs asking or the user said Yes (the files then count as chosen, so a retry does not ask
// again), KeptOthersFile where the user said No, *failed then the index of the first such file
// and *kept every one of them. `pending`: the save's mark, held from the question on.
rt::SysError askBeforeReplacing(Dialogs& dialogs, const std::vector<rt::Path>& targets,
                                std::size_t* failed = nullptr,
                                std::vector<rt::Path>* kept = nullptr,
                                rt::SaveMark* pending = nullptr);
// The question's words: one line a file, "Replace it?" or "Replace them?" after, and what Yes
// and No do.
std::string replaceQuestion(const std::vector<std::pair<rt::Path, rt::OtherFile>>& files);
// What the user is told after that No: that they chose to keep these files, each named, that
// nothing was saved, then `unsaved` (the step's sentence on what it did not save, if any).
std::string keptText(const std::vector<rt::Path>& kept, const std::string& unsaved);

} // namespace forms
